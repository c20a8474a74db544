// The win32 backend: peers, measuring, the message loop and the dialogs.
#include "ui/win32/win32_backend.h"

#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <utility>

#include "platform/files.h"
#include "platform/win32/wide_text.h"
#include "ui/form.h"
#include "ui/picture_headers.h"
#include "ui/win32/drawing.h"
#include "ui/win32/modal_box.h"
#include "ui/win32/peers.h"

namespace ui::win32 {
namespace {

// The window a dialog belongs to: the active one of ours, if any.
HWND DialogOwner() { return GetActiveWindow(); }

// Keyboard handling of the top-level window msg is for (Tab, Enter, Escape,
// Alt+letter); true when it took the message.
bool KeyboardTakes(MSG& msg) {
  HWND top = GetAncestor(msg.hwnd, GA_ROOT);
  return top && WindowPeer::FromHandle(top) && IsDialogMessageW(top, &msg);
}

void Dispatch(MSG& msg) {
  if (KeyboardTakes(msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

struct BrowseState {
  std::string selected;  // the folder selected in the tree
  std::string chosen;    // a typed name of a folder that does not exist yet, once confirmed
};

// The folder the text of the browser's edit names: a full path, the name
// shown for the selected folder, or a name inside the selected folder.
std::string TypedFolder(const std::string& typed, const std::string& selected) {
  const bool full = (typed.size() >= 2 && typed[1] == ':') || typed.starts_with("\\");
  if (full) return typed;
  const size_t cut = selected.find_last_of('\\');
  if (typed == selected.substr(cut == std::string::npos ? 0 : cut + 1)) return selected;
  return selected + (selected.ends_with("\\") ? "" : "\\") + typed;
}

// OK in the folder browser: a typed folder that does not exist yet is
// chosen once the user confirms it (the dialog then closes as cancelled and
// the choice stands); any other OK goes on as usual.
LRESULT CALLBACK BrowseDialogProcedure(HWND dialog, UINT message, WPARAM w, LPARAM l, UINT_PTR, DWORD_PTR data) {
  auto* state = reinterpret_cast<BrowseState*>(data);
  if (message == WM_COMMAND && LOWORD(w) == IDOK) try {
    const std::string typed = WindowText(FindWindowExW(dialog, nullptr, WC_EDITW, nullptr));
    const std::string folder = typed.empty() ? "" : TypedFolder(typed, state->selected);
    if (!folder.empty() && !platform::FolderExists(folder)) {
      const std::string question = "The folder " + folder + " does not exist. Create it?";
      if (MessageBoxW(dialog, platform::WideFromUtf8(question).c_str(), L"Select Directory",
                      MB_YESNO | MB_ICONQUESTION) == IDYES) {
        state->chosen = folder;
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
      }
      return 0;
    }
  } catch (...) {
    return 0;  // no exception crosses the shell's frames; the dialog stays open
  }
  return DefSubclassProc(dialog, message, w, l);
}

int CALLBACK BrowseCallback(HWND dialog, UINT message, LPARAM l, LPARAM data) {
  auto* state = reinterpret_cast<BrowseState*>(data);
  if (message == BFFM_INITIALIZED) {
    SetWindowSubclass(dialog, BrowseDialogProcedure, 1, reinterpret_cast<DWORD_PTR>(state));
    const std::wstring selected = platform::WideFromUtf8(state->selected);
    SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(selected.c_str()));
  } else if (message == BFFM_SELCHANGED) {
    wchar_t path[MAX_PATH] = L"";
    try {
      if (SHGetPathFromIDListW(reinterpret_cast<LPCITEMIDLIST>(l), path))
        state->selected = platform::Utf8FromWide(path);
    } catch (...) {
      // no exception crosses the shell's frames; the selection stays as it was
    }
  }
  return 0;
}

}  // namespace

Win32Backend::Win32Backend() {
  comReady_ = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
}

Win32Backend::~Win32Backend() {
  if (comReady_) CoUninitialize();
}

std::unique_ptr<Peer> Win32Backend::CreatePeer(Control& control) {
  if (auto peer = MakeContainerPeer(*this, control)) return peer;
  return MakeControlPeer(*this, control);
}

Rect Win32Backend::ScreenArea() {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(StartMonitor(), &info))
    info.rcMonitor = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  const RECT& area = info.rcMonitor;
  return {Unscale(area.left), Unscale(area.top), Unscale(area.right - area.left), Unscale(area.bottom - area.top)};
}

Size Win32Backend::MeasureText(const Font& font, const std::string& text, int wrapWidth) {
  HDC screen = GetDC(nullptr);
  HFONT handle = CreateScaledFont(font);
  HGDIOBJ old = SelectObject(screen, handle);
  RECT extent{0, 0, wrapWidth > 0 ? Scale(wrapWidth) : 0, 0};
  UINT format = DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS | (wrapWidth > 0 ? DT_WORDBREAK : 0);
  DrawTextW(screen, text.empty() ? L" " : platform::WideFromUtf8(text).c_str(), -1, &extent, format);
  SelectObject(screen, old);
  DeleteObject(handle);
  ReleaseDC(nullptr, screen);
  // rounded up, so that scaling back gives at least the pixels measured
  return {Unscale(extent.right + Scale(1) - 1), Unscale(extent.bottom + Scale(1) - 1)};
}

Size Win32Backend::PictureSize(const PictureSource& source) {
  if (source.from == PictureSource::From::File) {
    // Only the kinds the headless backend knows too, though WIC reads more.
    const std::optional<std::string> file = platform::ReadFileBytes(source.name);
    Animation animation;
    if (!file || !PictureHeaderSize(*file) || !LoadAnimation(source.name, animation))
      throw EPictureError("Unreadable picture " + source.name);
    return {animation.width, animation.height};
  }
  Picture picture;
  if (!DecodeSource(source, picture)) throw EPictureError("No picture " + source.name);
  return {picture.width, picture.height};
}

void Win32Backend::KeepException(std::exception_ptr error) {
  if (!kept_) kept_ = std::move(error);
}

void Win32Backend::ThrowKeptException() {
  if (kept_) std::rethrow_exception(std::exchange(kept_, nullptr));
}

void Win32Backend::ProcessMessages() {
  ThrowKeptException();  // caught in a modal loop of Windows meanwhile
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop that owns it
      return;
    }
    Dispatch(msg);
    ThrowKeptException();
  }
}

void Win32Backend::RunMessageLoop(Application& application) {
  MSG msg;
  ThrowKeptException();
  while (!application.Finished()) {
    // Waits at most a little while, so that a termination asked for outside
    // any message is seen.
    if (MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT) == WAIT_TIMEOUT) continue;
    while (!application.Finished() && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return;
      Dispatch(msg);
      ThrowKeptException();
    }
  }
}

void Win32Backend::ShowMessage(const std::string& text) {
  MessageBoxW(DialogOwner(), platform::WideFromUtf8(text).c_str(), platform::WideFromUtf8(title_).c_str(), MB_OK);
}

YesNoAllAnswer Win32Backend::AskYesNoAll(const std::string& text) {
  ModalBox box{title_, text, {"&Yes", "&No", "&All"}, false, ""};
  switch (RunModalBox(DialogOwner(), box)) {
    case 0: return YesNoAllAnswer::Yes;
    case 1: return YesNoAllAnswer::No;
    case 2: return YesNoAllAnswer::All;
    default: return YesNoAllAnswer::Cancel;
  }
}

bool Win32Backend::AskRetry(const std::string& text) {
  return MessageBoxW(DialogOwner(), platform::WideFromUtf8(text).c_str(), platform::WideFromUtf8(title_).c_str(),
                     MB_OKCANCEL | MB_ICONERROR) == IDOK;
}

bool Win32Backend::InputText(const std::string& caption, const std::string& prompt, std::string& text) {
  ModalBox box{caption, prompt, {"OK", "Cancel"}, true, text};
  if (RunModalBox(DialogOwner(), box) != 0) return false;
  text = box.input;
  return true;
}

bool Win32Backend::BrowseForFolder(const std::string& title, std::string& folder) {
  BrowseState state{folder, ""};
  BROWSEINFOW info{};
  info.hwndOwner = DialogOwner();
  const std::wstring wideTitle = platform::WideFromUtf8(title);
  info.lpszTitle = wideTitle.c_str();
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE | BIF_NONEWFOLDERBUTTON | BIF_EDITBOX;
  info.lpfn = BrowseCallback;
  info.lParam = reinterpret_cast<LPARAM>(&state);
  LPITEMIDLIST picked = SHBrowseForFolderW(&info);
  if (!state.chosen.empty()) {
    if (picked) CoTaskMemFree(picked);
    folder = state.chosen;
    return true;
  }
  if (!picked) return false;
  wchar_t path[MAX_PATH] = L"";
  const bool ok = SHGetPathFromIDListW(picked, path);
  CoTaskMemFree(picked);
  if (ok) folder = platform::Utf8FromWide(path);
  return ok;
}

}  // namespace ui::win32
