// Our modal box.
#include "ui/win32/modal_box.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/win32/wide_text.h"
#include "ui/geometry.h"
#include "ui/win32/window_peer.h"

namespace ui::win32 {
namespace {

// Button i gets id 1000 + i, and its click answers i.
constexpr int kFirstButtonId = 1000;
const wchar_t kBoxClass[] = L"TolvaneBox";

// Shared by RunModalBox's loop and the window procedure through GWLP_USERDATA; an answer of -1
// means closed without a button, and done ends the loop.
struct BoxState {
  ModalBox* box;
  HWND edit = nullptr;
  int answer = -1;
  bool done = false;
};

void Finish(BoxState& state, int answer) {
  // The edit's text goes back into box.input only when a button answered; a closed box leaves
  // input as it was given.
  if (answer >= 0 && state.edit) {
    try {
      state.box->input = WindowText(state.edit);
    } catch (...) {
      answer = -1;  // no exception crosses Windows' frames: the box counts as closed
    }
  }
  state.answer = answer;
  state.done = true;
}

LRESULT CALLBACK BoxProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  // Null until RunModalBox stores the state after creation, so messages sent while the window is
  // being made get the default handling.
  auto* state = reinterpret_cast<BoxState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (state && message == WM_COMMAND && HIWORD(w) == BN_CLICKED) {
    const int id = LOWORD(w);
    // Button ids start at 1000, above IDOK, IDCANCEL and the edit's 999, so each test picks out
    // one source.
    if (id >= kFirstButtonId) Finish(*state, id - kFirstButtonId);
    if (id == IDOK) Finish(*state, 0);   // Enter
    if (id == IDCANCEL) Finish(*state, -1);  // Escape
    return 0;
  }
  if (state && message == WM_CLOSE) {
    // Closing from the caption or the system menu counts as closed, with answer -1.
    Finish(*state, -1);
    return 0;
  }
  // The static text is coloured like the box's background regardless of state.
  if (message == WM_CTLCOLORSTATIC) {
    SetBkColor(reinterpret_cast<HDC>(w), GetSysColor(COLOR_BTNFACE));  // the text's own background too
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
  }
  return DefWindowProcW(window, message, w, l);
}

void RegisterBoxClass() {
  // The class is registered once per process on first use; if registration fails, creating the
  // window fails and the box returns -1.
  static bool registered = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = BoxProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = kBoxClass;
    return RegisterClassExW(&windowClass) != 0;
  }();
  (void)registered;
}

HWND Child(HWND parent, const wchar_t* className, const std::string& text, DWORD style, DWORD exStyle, int id,
           const RECT& r, HFONT font) {
  // Every child is visible and gets the box's font without a redraw; the caller keeps the font
  // alive while the child exists.
  HWND child = CreateWindowExW(exStyle, className, platform::WideFromUtf8(text).c_str(), WS_CHILD | WS_VISIBLE | style,
                               r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return child;
}

// The work area of the monitor that shows owner (or, without one, the
// mouse pointer): where a box belongs.
RECT WorkAreaFor(HWND owner) {
  POINT pointer{0, 0};
  GetCursorPos(&pointer);
  // With an owner the monitor nearest to it is used; without one, the monitor under the pointer,
  // or the primary one.
  HMONITOR monitor = owner ? MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST)
                           : MonitorFromPoint(pointer, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO info{};
  info.cbSize = sizeof info;
  // Should the monitor info fail, the primary monitor's work area is used.
  if (!GetMonitorInfoW(monitor, &info)) SystemParametersInfoW(SPI_GETWORKAREA, 0, &info.rcWork, 0);
  return info.rcWork;
}

}  // namespace

int RunModalBox(HWND owner, ModalBox& box) {
  RegisterBoxClass();
  HFONT font = CreateScaledFont(Font{});
  const int margin = Scale(12), buttonWidth = Scale(75), buttonHeight = Scale(23), gap = Scale(8);
  // Buttons of buttonWidth separated by gap: at 96 DPI two buttons take 2 * 83 - 8 = 158 pixels.
  const int buttonsWidth = static_cast<int>(box.buttons.size()) * (buttonWidth + gap) - gap;

  // The text's extent, wrapped at a comfortable width.
  HDC screen = GetDC(nullptr);
  HGDIOBJ oldFont = SelectObject(screen, font);
  // DT_CALCRECT only measures: the width stays at least 300 scaled units or the buttons' width,
  // and right and bottom become the wrapped text's extent.
  RECT text{0, 0, std::max(Scale(300), buttonsWidth), 0};
  DrawTextW(screen, platform::WideFromUtf8(box.text).c_str(), -1, &text, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
  SelectObject(screen, oldFont);
  ReleaseDC(nullptr, screen);

  const int inner = std::max<int>(text.right, buttonsWidth);
  const int editTop = margin + text.bottom + gap;
  // At 96 DPI a text of 300 by 40 gives editTop 60; with an input field the buttons start at 60 +
  // 21 + 16 = 97, without one at 68, and the client area is 324 by 97 + 23 + 12 = 132.
  const int buttonsTop = box.withInput ? editTop + Scale(21) + gap * 2 : editTop + gap;
  RECT frame{0, 0, inner + 2 * margin, buttonsTop + buttonHeight + margin};
  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  // Grows the client rectangle to the outer window size for these styles.
  AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  const RECT area = WorkAreaFor(owner);
  HWND window =
      CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, kBoxClass, platform::WideFromUtf8(box.caption).c_str(),
                      style, (area.left + area.right - width) / 2, (area.top + area.bottom - height) / 2, width, height,
                      owner, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!window) {
    DeleteObject(font);
    return -1;  // as if closed; the owner was never disabled
  }
  BoxState state{&box};
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&state));

  Child(window, WC_STATICW, box.text, SS_NOPREFIX, 0, -1, {margin, margin, margin + inner, margin + text.bottom},
        font);
  if (box.withInput)
    state.edit = Child(window, WC_EDITW, box.input, WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, 999,
                       {margin, editTop, margin + inner, editTop + Scale(21)}, font);
  // Buttons are right-aligned with the text: with inner 300 and 158 for two buttons the first
  // starts at 12 + 300 - 158 = 154.
  int left = margin + inner - buttonsWidth;
  for (size_t i = 0; i < box.buttons.size(); ++i, left += buttonWidth + gap)
    Child(window, WC_BUTTONW, box.buttons[i], WS_TABSTOP | (i == 0 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), 0,
          kFirstButtonId + static_cast<int>(i), {left, buttonsTop, left + buttonWidth, buttonsTop + buttonHeight},
          font);

  // The owner is disabled only once the box exists, which makes the box modal to it.
  if (owner) EnableWindow(owner, FALSE);
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  // Focus goes to the input field if there is one, else to the first button, which is also the
  // default.
  SetFocus(state.edit ? state.edit : GetDlgItem(window, kFirstButtonId));
  MSG msg;
  while (!state.done) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) {
      // The program is asked to end: the box goes as if closed, and the
      // loop that owns the request hears it.
      if (got == 0) PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    // IsDialogMessageW handles Tab between children and turns Enter and Escape into commands.
    if (IsDialogMessageW(window, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  // The owner is enabled again before the box is destroyed, so Windows can give it the activation
  // back.
  if (owner) EnableWindow(owner, TRUE);
  DestroyWindow(window);
  // The font goes last, after the children that use it are gone.
  DeleteObject(font);
  // The clicked button's index, or -1 when the box was closed.
  return state.answer;
}

}  // namespace ui::win32
