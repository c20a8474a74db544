// Windows bound to peers, scaling, fonts and double-buffered painting.
#include "ui/win32/window_peer.h"

#include <commctrl.h>
#include <oleacc.h>

#include <string>

#include "platform/win32/wide_text.h"
#include "ui/win32/win32_backend.h"

namespace ui::win32 {
namespace {

const wchar_t kPeerProperty[] = L"TolvanePeer";
const wchar_t kNameProperty[] = L"TolvaneName";  // a global atom: drivers read it from outside

// A DPI of 0 from the device context is replaced by 96, so Scale and Unscale never divide by zero.
int SystemDpi() {
  HDC screen = GetDC(nullptr);
  const int value = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return value > 0 ? value : 96;
}

// Shared by Scale, Unscale, CreateScaledFont and AdjustFrame, so every size made after
// SetCurrentDpi uses the new value.
int currentDpi = 0;  // 0: not known yet, the system's

// Functions of newer Windows, looked up in the user32 the program has
// loaded anyway, so that it still starts where they are missing.
template <class Function>
Function User32Function(const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

// One tooltip window shows the hints of every control.
HWND HintWindow() {
  static HWND tooltip =
      CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0, 0,
                      nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  return tooltip;
}

}  // namespace

int CurrentDpi() {
  if (!currentDpi) currentDpi = SystemDpi();
  return currentDpi;
}

// Zero or a negative dpi resets to the system value rather than storing it.
void SetCurrentDpi(int dpi) { currentDpi = dpi > 0 ? dpi : SystemDpi(); }

int WindowDpi(HWND window) {
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  // Looked up once per process; the null result on a user32 without the function is kept too.
  static const auto getDpiForWindow = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
  const UINT dpi = getDpiForWindow && window ? getDpiForWindow(window) : 0;
  // Without the function, without a window or when it returns 0, the system DPI stands in.
  return dpi ? static_cast<int>(dpi) : SystemDpi();
}

HMONITOR StartMonitor() {
  // Evaluated once, at the first call: the monitor under the pointer then, or the primary one.
  // Later calls return the same monitor even if the pointer has moved.
  static const HMONITOR monitor = [] {
    POINT pointer{0, 0};
    GetCursorPos(&pointer);
    return MonitorFromPoint(pointer, MONITOR_DEFAULTTOPRIMARY);
  }();
  return monitor;
}

void AdjustFrame(RECT& client, DWORD style, DWORD exStyle) {
  using AdjustForDpiFunction = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  static const auto adjustForDpi = User32Function<AdjustForDpiFunction>("AdjustWindowRectExForDpi");
  // The DPI-aware form is tried first with CurrentDpi; when it is missing or fails, the plain call
  // adjusts for the system DPI instead.
  if (!adjustForDpi || !adjustForDpi(&client, style, FALSE, exStyle, CurrentDpi()))
    AdjustWindowRectEx(&client, style, FALSE, exStyle);
}

// MulDiv rounds to nearest: at 144 DPI, 10 units give 15 pixels, and Unscale(15) gives 10 again.
int Scale(int units) { return MulDiv(units, CurrentDpi(), 96); }
int Unscale(int pixels) { return MulDiv(pixels, 96, CurrentDpi()); }

COLORREF ColorRef(TColor color) {
  if (color < 0) return GetSysColor(color & 0xFF);  // 0x80000000 + system colour index
  return static_cast<COLORREF>(color) & 0xFFFFFF;
}

HFONT CreateScaledFont(const Font& font) {
  LOGFONTW face{};
  // as Windows takes it: negative the character height, positive the cell height
  face.lfHeight = font.Height < 0 ? -Scale(-font.Height) : Scale(font.Height);
  face.lfWeight = font.Style & kFontBold ? FW_BOLD : FW_NORMAL;
  face.lfItalic = (font.Style & kFontItalic) != 0;
  face.lfUnderline = (font.Style & kFontUnderline) != 0;
  face.lfStrikeOut = (font.Style & kFontStrikeOut) != 0;
  face.lfCharSet = DEFAULT_CHARSET;
  face.lfQuality = DEFAULT_QUALITY;
  lstrcpynW(face.lfFaceName, platform::WideFromUtf8(font.Name).c_str(), LF_FACESIZE);
  return CreateFontIndirectW(&face);
}

HBRUSH Brush::Get(COLORREF colour) {
  // A new brush is made only when the colour differs, so repeated WM_CTLCOLOR* messages reuse one
  // brush, and the handle stays valid after the message returns.
  if (!brush_ || colour != colour_) {
    Reset();
    brush_ = CreateSolidBrush(colour);
    colour_ = colour;
  }
  return brush_;
}

void Brush::Reset() {
  if (brush_) DeleteObject(brush_);
  brush_ = nullptr;
}

const wchar_t* OwnWindowClass() {
  // The class is registered once, on the first call. The lambda returns the literal class name,
  // which CreateWindowFor also compares against to know a window is of this class.
  static const wchar_t* name = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = DefWindowProcW;  // each window binds its peer's procedure on creation
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hIcon = LoadIconW(windowClass.hInstance, L"PROGRAM_ICON");
    windowClass.lpszClassName = L"TolvaneWindow";
    RegisterClassExW(&windowClass);
    return L"TolvaneWindow";
  }();
  return name;
}

int NextControlId() {
  // Child IDs count up from 100 across every window of the process and are never reused.
  static int next = 100;
  return next++;
}

WindowPeer::WindowPeer(Win32Backend& backend, Control& control) : backend_(backend), control_(control) {}

WindowPeer::~WindowPeer() {
  DestroyOwnWindow();
  if (font_) DeleteObject(font_);
}

void WindowPeer::DestroyOwnWindow() {
  if (!window_) return;
  RemovePropW(window_, kPeerProperty);  // no message reaches this object from here on
  // The atom was stored in the handle itself, so the value RemovePropW returns is the atom to
  // release. A window with no name returns 0 and nothing is deleted.
  if (auto atom = static_cast<ATOM>(reinterpret_cast<UINT_PTR>(RemovePropW(window_, kNameProperty))))
    GlobalDeleteAtom(atom);
  // Only our own procedure is swapped back; if another procedure has replaced it, that one is left
  // in place.
  if (GetWindowLongPtrW(window_, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&WindowProcedure))
    SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(DefWindowProcW));
  DestroyWindow(window_);
  window_ = nullptr;
  // Cleared so that the next BindName attaches the name to a new window.
  nameBound_ = false;
}

void WindowPeer::RecreateWindow(DWORD style) {
  // className_ and exStyle_ come from the earlier CreateWindowFor, so a window must have been made
  // once before. The name and the hint are bound anew because both were tied to the old handle.
  DestroyOwnWindow();
  CreateWindowFor(className_, style, exStyle_);
  BindName();
  SetWindowHint(window_, control_.Hint());
}

WindowPeer* WindowPeer::FromHandle(HWND window) {
  return static_cast<WindowPeer*>(GetPropW(window, kPeerProperty));
}

void WindowPeer::CreateWindowFor(const wchar_t* className, DWORD style, DWORD exStyle) {
  className_ = className;
  exStyle_ = exStyle;
  Control* parent = control_.Parent();
  // The parent's peer is taken to be a WindowPeer; a parent without a window yields a top-level
  // window.
  auto* parentPeer = parent ? static_cast<WindowPeer*>(parent->GetPeer()) : nullptr;
  HWND parentWindow = parentPeer ? parentPeer->Handle() : nullptr;
  if (parentWindow) style |= WS_CHILD | WS_CLIPSIBLINGS;
  if (control_.Visible()) style |= WS_VISIBLE;
  if (!control_.Enabled()) style |= WS_DISABLED;
  const bool own = lstrcmpW(className, OwnWindowClass()) == 0;
  // Only child windows get an ID, since for a top-level window the HMENU argument means a menu.
  HMENU id = parentWindow ? reinterpret_cast<HMENU>(static_cast<INT_PTR>(NextControlId())) : nullptr;
  const Rect& r = control_.Bounds();
  window_ = CreateWindowExW(exStyle, className, platform::WideFromUtf8(control_.Caption()).c_str(), style,
                            Scale(r.Left), Scale(r.Top), Scale(r.Width), Scale(r.Height), parentWindow, id,
                            GetModuleHandleW(nullptr), nullptr);
  // On failure window_ stays null, and Changed, Repaint, Focus and Rescale then do nothing.
  if (!window_) return;
  SetPropW(window_, kPeerProperty, this);
  // Until here the class procedure is DefWindowProcW, so the messages sent during CreateWindowExW
  // never reach a peer. The property is set first, so WindowProcedure finds the peer from the very
  // first message.
  if (own) SetWindowLongPtrW(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProcedure));
  ApplyFont();
  if (parentWindow) {
    StackBelowSiblings();
  } else {
    ApplyBounds();  // a top-level window's bounds are its client area
  }
}

// Siblings stack in the order they were made, the first on top, as the
// keyboard walks them; a gradient panel is a background and stays beneath.
void WindowPeer::StackBelowSiblings() {
  const UINT keep = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
  // Each new child goes to the bottom, so earlier siblings stay above it. Then every gradient
  // panel among the siblings is pushed below it again.
  SetWindowPos(window_, HWND_BOTTOM, 0, 0, 0, 0, keep);
  for (auto& sibling : control_.Parent()->Children()) {
    auto* peer = static_cast<WindowPeer*>(sibling->GetPeer());
    if (peer && peer != this && sibling->Kind() == ControlKind::GradientPanel)
      SetWindowPos(peer->Handle(), HWND_BOTTOM, 0, 0, 0, 0, keep);
  }
}

// The control's name as a window property, once it has one: names are
// given after the control is made.
void WindowPeer::BindName() {
  // Called from each Changed, so a name given after creation is bound at the next property change,
  // and only once per window.
  if (nameBound_ || control_.Name().empty()) return;
  const ATOM name = GlobalAddAtomW(platform::WideFromUtf8(control_.Name()).c_str());
  SetPropW(window_, kNameProperty, reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(name)));
  nameBound_ = true;
}

void WindowPeer::Changed(Property what) {
  if (!window_) return;
  BindName();
  switch (what) {
    case Property::AccessibleName: SetAccessibleName(window_, control_.AccessibleName()); break;
    case Property::Bounds: ApplyBounds(); break;
    // SW_SHOWNA shows the window without activating it, so focus stays where it was.
    case Property::Visible: ShowWindow(window_, control_.Visible() ? SW_SHOWNA : SW_HIDE); break;
    case Property::Enabled: EnableWindow(window_, control_.Enabled()); break;
    case Property::Caption:
      SetWindowTextW(window_, platform::WideFromUtf8(control_.Caption()).c_str());
      // No erase is asked for, since WM_ERASEBKGND is swallowed and WM_PAINT paints the whole
      // client area.
      InvalidateRect(window_, nullptr, FALSE);
      break;
    case Property::Font:
      ApplyFont();
      InvalidateRect(window_, nullptr, FALSE);
      break;
    case Property::Color: InvalidateRect(window_, nullptr, FALSE); break;
    case Property::Hint: SetWindowHint(window_, control_.Hint()); break;
    default: break;
  }
  ChangedOwn(what);
}

void WindowPeer::Repaint() {
  if (window_) RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void WindowPeer::Focus() {
  if (window_) SetFocus(window_);
}

void WindowPeer::Rescale() {
  if (!window_) return;
  // The font is applied before the bounds, and Rescaled comes after both, so it sees the new
  // sizes.
  ApplyFont();
  ApplyBounds();
  Rescaled();
  InvalidateRect(window_, nullptr, FALSE);
}

void WindowPeer::ApplyBounds() {
  const Rect& r = control_.Bounds();
  // The edges are scaled, not the width and height, so two controls that share an edge in units
  // still meet exactly in pixels.
  RECT place{Scale(r.Left), Scale(r.Top), Scale(r.Right()), Scale(r.Bottom())};
  if (!GetParent(window_)) {
    // A top-level window's bounds describe its client area; AdjustFrame grows them by the caption
    // and borders that its styles imply.
    AdjustFrame(place, static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)),
                static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE)));
  }
  SetWindowPos(window_, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(window_, nullptr, FALSE);
}

void WindowPeer::ApplyFont() {
  // The old font is deleted only after the window has taken the new one, so the window never holds
  // a deleted font. With FALSE there is no redraw, and callers invalidate.
  HFONT old = font_;
  font_ = CreateScaledFont(control_.GetFont());
  SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  if (old) DeleteObject(old);
}

void SetWindowHint(HWND window, const std::string& hint) {
  TOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V1_SIZE;
  // With TTF_IDISHWND, uId is the control's own handle; TTF_SUBCLASS lets the tooltip see the
  // control's mouse messages by itself.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = GetParent(window) ? GetParent(window) : window;
  tool.uId = reinterpret_cast<UINT_PTR>(window);
  std::wstring text = platform::WideFromUtf8(hint);
  tool.lpszText = text.data();
  // Any earlier tool for this window is removed first, so setting a hint replaces it, and an empty
  // hint leaves none.
  SendMessageW(HintWindow(), TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  if (!text.empty()) SendMessageW(HintWindow(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

std::string WindowText(HWND window) {
  // One extra character for the terminator. The string is then cut to the count actually copied,
  // which can be shorter if the text changed in between.
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return platform::Utf8FromWide(text);
}

void SetAccessibleName(HWND window, const std::string& name) {
  // Direct annotation of the accessibility layer (oleacc's AccPropServices,
  // made through COM; nothing is linked for it). Where it is missing, the
  // window keeps the name its text gives it.
  static const CLSID kAccPropServices = {0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
  static const IID kAccPropServicesInterface = {
      0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};
  static const MSAAPROPID kNameProperty = {0x608d3df8, 0x8128, 0x4aa7, {0xa4, 0x28, 0xf5, 0x5e, 0x49, 0x26, 0x72, 0x91}};
  // Any COM failure simply returns, leaving the name that the window text gives.
  IAccPropServices* services = nullptr;
  if (FAILED(CoCreateInstance(kAccPropServices, nullptr, CLSCTX_INPROC_SERVER, kAccPropServicesInterface,
                              reinterpret_cast<void**>(&services))))
    return;
  // OBJID_CLIENT with CHILDID_SELF annotates the window's client object itself, not an element
  // inside it.
  services->SetHwndPropStr(window, OBJID_CLIENT, CHILDID_SELF, kNameProperty, platform::WideFromUtf8(name).c_str());
  services->Release();
}

HBRUSH WindowPeer::ControlColor(HDC dc) {
  // A child's background is the colour of the control it stands on.
  Control* parent = control_.Parent();
  // A top-level window has no parent, so its own colour is used.
  COLORREF colour = ColorRef(parent ? parent->Color() : control_.Color());
  SetBkColor(dc, colour);
  // The brush is kept in the member because Windows uses it after this message returns; it changes
  // only with the colour.
  return background_.Get(colour);
}

void WindowPeer::PaintBackground(HDC dc, const RECT& area) {
  HBRUSH brush = CreateSolidBrush(ColorRef(control_.Color()));
  FillRect(dc, &area, brush);
  DeleteObject(brush);
}

void WindowPeer::PaintParentBackground(HDC dc, const RECT& client) {
  HWND parentWindow = GetParent(window_);
  WindowPeer* parent = parentWindow ? FromHandle(parentWindow) : nullptr;
  if (!parent) {
    PaintBackground(dc, client);
    return;
  }
  POINT origin{0, 0};
  // Example: for a child at (20, 30) in its parent, the viewport moves by (-20, -30) and the area
  // becomes (20, 30) to (20 + w, 30 + h). The parent then paints in its own coordinates, and the
  // result lands on the child's (0, 0).
  MapWindowPoints(window_, parentWindow, &origin, 1);
  POINT old;
  OffsetViewportOrgEx(dc, -origin.x, -origin.y, &old);
  RECT area = client;
  OffsetRect(&area, origin.x, origin.y);
  parent->PaintBackground(dc, area);
  SetViewportOrgEx(dc, old.x, old.y, nullptr);
}

void WindowPeer::PaintBuffered() {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window_, &paint);
  RECT client;
  GetClientRect(window_, &client);
  // A window of zero width or height is not painted; EndPaint still runs, so the update region is
  // validated either way.
  if (client.right > 0 && client.bottom > 0) {
    HDC memory = CreateCompatibleDC(dc);
    // The bitmap is made compatible with the window's DC, not the memory DC, whose initial bitmap
    // is monochrome.
    HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
    HGDIOBJ old = SelectObject(memory, bitmap);
    Paint(memory, client);
    BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
  }
  EndPaint(window_, &paint);
}

LRESULT WindowPeer::HandleMessage(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_ERASEBKGND: return 1;  // all painting happens in WM_PAINT, off screen
    case WM_PAINT: PaintBuffered(); return 0;
    case WM_COMMAND:
      // A null lParam marks a menu or accelerator command. A child's notification is routed to the
      // child's peer, with the notification code in HIWORD.
      if (WindowPeer* child = l ? FromHandle(reinterpret_cast<HWND>(l)) : nullptr) {
        child->Command(HIWORD(w));
        return 0;
      }
      break;
    case WM_NOTIFY:
      // Notifications are routed to the peer of the control that sent them, which decides the
      // result.
      if (WindowPeer* child = FromHandle(reinterpret_cast<NMHDR*>(l)->hwndFrom))
        return child->Notify(reinterpret_cast<NMHDR*>(l));
      break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
      // Each child chooses its own colours and brush; children that are not peers get the default
      // handling.
      if (WindowPeer* child = FromHandle(reinterpret_cast<HWND>(l)))
        return reinterpret_cast<LRESULT>(child->ControlColor(reinterpret_cast<HDC>(w)));
      break;
    default: break;
  }
  return DefWindowProcW(window_, message, w, l);
}

// No exception may cross Windows' own frames: it is kept and thrown again
// where our message loop dispatched the message.
LRESULT CALLBACK WindowPeer::WindowProcedure(HWND window, UINT message, WPARAM w, LPARAM l) {
  WindowPeer* peer = FromHandle(window);
  // Messages that arrive before the property is set or after it is removed get the default
  // handling.
  if (!peer) return DefWindowProcW(window, message, w, l);
  try {
    return peer->HandleMessage(message, w, l);
  } catch (...) {
    // Only the first kept exception survives until the message loop throws it; later ones are
    // dropped.
    peer->GetBackend().KeepException(std::current_exception());
    return 0;
  }
}

}  // namespace ui::win32
