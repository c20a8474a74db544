// Peers of the controls that hold others: forms, panels with bevels, group
// boxes, notebooks and their pages, and the gradient panel of the setup
// screen.
#include <functional>

#include "platform/win32/wide_text.h"
#include "ui/buttons.h"
#include "ui/form.h"
#include "ui/panels.h"
#include "ui/win32/drawing.h"
#include "ui/win32/peers.h"
#include "ui/win32/win32_backend.h"

namespace ui::win32 {
namespace {

constexpr DWORD kContainerStyle = WS_CLIPCHILDREN;
// Sent to a window whose DPI changed (Windows 8.1 on); the headers for the
// oldest Windows the program runs on lack it.
constexpr UINT kDpiChanged = 0x02E0;

void FillWith(HDC dc, const RECT& area, TColor color) {
  HBRUSH brush = CreateSolidBrush(ColorRef(color));
  FillRect(dc, &area, brush);
  DeleteObject(brush);
}

// One bevel, width pixels wide, shrinking r to its inside.
void DrawBevel(HDC dc, RECT& r, Bevel bevel, int width) {
  if (bevel == Bevel::None) return;
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW);
  const COLORREF topLeft = bevel == Bevel::Raised ? light : dark;
  const COLORREF bottomRight = bevel == Bevel::Raised ? dark : light;
  for (int i = 0; i < width; ++i) {
    RECT edge;
    HBRUSH tl = CreateSolidBrush(topLeft), br = CreateSolidBrush(bottomRight);
    edge = {r.left, r.top, r.right, r.top + 1}; FillRect(dc, &edge, tl);
    edge = {r.left, r.top, r.left + 1, r.bottom}; FillRect(dc, &edge, tl);
    edge = {r.left, r.bottom - 1, r.right, r.bottom}; FillRect(dc, &edge, br);
    edge = {r.right - 1, r.top, r.right, r.bottom}; FillRect(dc, &edge, br);
    DeleteObject(tl);
    DeleteObject(br);
    InflateRect(&r, -1, -1);
  }
}

// The button of form that answers Enter (the default one) or Escape.
Button* ButtonFor(Control& root, bool wantDefault) {
  if (root.Kind() == ControlKind::Button) {
    auto& button = static_cast<Button&>(root);
    if ((wantDefault ? button.Default() : button.Cancel()) && button.Reachable()) return &button;
  }
  for (auto& child : root.Children())
    if (Button* found = ButtonFor(*child, wantDefault)) return found;
  return nullptr;
}

// Every peer below control, parents first, made again for a new DPI.
void RescaleBelow(Control& control) {
  for (auto& child : control.Children()) {
    if (auto* peer = static_cast<WindowPeer*>(child->GetPeer())) peer->Rescale();
    RescaleBelow(*child);
  }
}

// The whole of the monitor a window lies on (or, before it shows, the one
// the program started on), in pixels.
RECT MonitorArea(HMONITOR monitor) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(monitor, &info)) {
    info.rcMonitor = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  return info.rcMonitor;
}

// A top-level window. A maximized form covers the whole of its monitor, in
// pixels, whatever its bounds in units say, and lays itself out again when
// the monitor's size or DPI changes.
class FormPeer : public WindowPeer {
 public:
  FormPeer(Win32Backend& backend, Form& form) : WindowPeer(backend, form), form_(form) {
    CreateWindowFor(OwnWindowClass(), StyleFor(form.Border()), WS_EX_CONTROLPARENT | WS_EX_APPWINDOW);
    // A window takes the DPI of the monitor it lies on: ours start on the
    // monitor the program was started on, and are measured for it.
    const RECT monitor = MonitorArea(StartMonitor());
    SetWindowPos(Handle(), nullptr, monitor.left, monitor.top, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
    SetCurrentDpi(WindowDpi(Handle()));
    ShowTitle();
  }

 protected:
  static DWORD StyleFor(FormBorder border) {
    return WS_POPUP | kContainerStyle | (border == FormBorder::Dialog ? WS_CAPTION : 0);
  }
  void ChangedOwn(Property what) override {
    if (what == Property::Appearance) {
      SetWindowLongPtrW(Handle(), GWL_STYLE, StyleFor(form_.Border()) | (form_.Visible() ? WS_VISIBLE : 0));
      SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
      ApplyBounds();
    } else if (what == Property::Visible && form_.Visible()) {
      SetForegroundWindow(Handle());
      // The focus and the accelerators show from the start, not only once
      // the keyboard has been used.
      SendMessageW(Handle(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
    } else if (what == Property::Caption) {
      ShowTitle();
    }
  }
  void ApplyBounds() override {
    if (rearranging_) return;  // the form takes the bounds the window has
    if (!form_.Maximized()) return WindowPeer::ApplyBounds();
    const RECT monitor = MonitorArea(MonitorFromWindow(Handle(), MONITOR_DEFAULTTONEAREST));
    placing_ = true;
    SetWindowPos(Handle(), nullptr, monitor.left, monitor.top, monitor.right - monitor.left,
                 monitor.bottom - monitor.top, SWP_NOZORDER | SWP_NOACTIVATE);
    placing_ = false;
    InvalidateRect(Handle(), nullptr, FALSE);
  }
  // A form without a caption of its own shows the application's title,
  // which is what the task bar names it by.
  void ShowTitle() {
    const std::string& caption = form_.Caption().empty() ? GetBackend().ApplicationTitle() : form_.Caption();
    SetWindowTextW(Handle(), platform::WideFromUtf8(caption).c_str());
  }
  void Paint(HDC dc, const RECT& client) override { FillWith(dc, client, form_.Color()); }
  LRESULT HandleMessage(UINT message, WPARAM w, LPARAM l) override {
    switch (message) {
      case WM_CLOSE:
        form_.Close();
        return 0;
      case WM_COMMAND:
        if (l == 0 && (LOWORD(w) == IDOK || LOWORD(w) == IDCANCEL)) {
          // Enter and Escape, as the dialog manager reports them
          if (Button* button = ButtonFor(form_, LOWORD(w) == IDOK)) button->Click();
          return 0;
        }
        break;
      case WM_SIZE:
        if (!placing_ && form_.Maximized() && w != SIZE_MINIMIZED) Rearrange(false);
        break;
      case WM_DISPLAYCHANGE:
        if (form_.Maximized()) {
          ApplyBounds();  // the monitor's new size
          Rearrange(false);
        }
        break;
      case kDpiChanged:
        SetCurrentDpi(HIWORD(w));
        RescaleBelow(form_);
        if (!form_.Maximized()) {
          const RECT* suggested = reinterpret_cast<const RECT*>(l);
          SetWindowPos(Handle(), nullptr, suggested->left, suggested->top, 0, 0,
                       SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
        }
        ApplyBounds();
        Rearrange(true);
        return 0;
      default:
        break;
    }
    return WindowPeer::HandleMessage(message, w, l);
  }

 private:
  // Tells the form the size its window has, in units, so that it lays
  // itself out again; rescaled: text measures anew.
  void Rearrange(bool rescaled) {
    RECT client{};
    GetClientRect(Handle(), &client);
    Rect bounds = form_.Bounds();
    if (form_.Maximized()) bounds = {bounds.Left, bounds.Top, Unscale(client.right), Unscale(client.bottom)};
    rearranging_ = true;
    form_.Rearrange(bounds, rescaled);
    rearranging_ = false;
  }

  Form& form_;
  bool placing_ = false;      // our own SetWindowPos: its WM_SIZE is no news
  bool rearranging_ = false;  // the form takes the window's bounds
};

class PanelPeer : public WindowPeer {
 public:
  PanelPeer(Win32Backend& backend, Control& control) : WindowPeer(backend, control) {
    CreateWindowFor(OwnWindowClass(), kContainerStyle, WS_EX_CONTROLPARENT);
  }

 protected:
  void ChangedOwn(Property what) override {
    if (what == Property::Appearance) InvalidateRect(Handle(), nullptr, FALSE);
  }
  void Paint(HDC dc, const RECT& client) override {
    FillWith(dc, client, GetControl().Color());
    if (GetControl().Kind() == ControlKind::Panel) PaintFrame(dc, client, static_cast<Panel&>(GetControl()));
    if (GetControl().Kind() == ControlKind::GroupBox) PaintGroupFrame(dc, client);
  }

 private:
  static void PaintFrame(HDC dc, RECT r, const Panel& panel) {
    if (panel.TopLine()) {
      RECT line = r;
      DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP);
    }
    DrawBevel(dc, r, panel.BevelOuter(), Scale(panel.BevelWidth()));
    InflateRect(&r, -Scale(panel.BorderWidth()), -Scale(panel.BorderWidth()));
    DrawBevel(dc, r, panel.BevelInner(), Scale(panel.BevelWidth()));
  }
  void PaintGroupFrame(HDC dc, const RECT& client) {
    HGDIOBJ oldFont = SelectObject(dc, FontHandle());
    TEXTMETRICW metrics;
    GetTextMetricsW(dc, &metrics);
    RECT frame = client;
    frame.top += metrics.tmHeight / 2;
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    const std::wstring caption = platform::WideFromUtf8(GetControl().Caption());
    SIZE extent;
    GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &extent);
    RECT text{Scale(8), 0, Scale(8) + extent.cx, metrics.tmHeight};
    FillWith(dc, text, GetControl().Color());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorRef(GetControl().GetFont().Color));
    DrawTextW(dc, caption.c_str(), -1, &text, DT_NOPREFIX | DT_SINGLELINE);
    SelectObject(dc, oldFont);
  }
};

// The setup screen's background, painted once into a cache for every size,
// effect, picture and DPI, and copied from there to the window and to the
// transparent labels on it. The picture is stretched over the whole of it,
// or tiled at its size in units, resampled from its sharpest form.
class GradientPanelPeer : public WindowPeer {
 public:
  GradientPanelPeer(Win32Backend& backend, GradientPanel& panel) : WindowPeer(backend, panel), panel_(panel) {
    CreateWindowFor(OwnWindowClass(), kContainerStyle, WS_EX_CONTROLPARENT);
  }
  ~GradientPanelPeer() override { DropCache(); }

  void PaintBackground(HDC dc, const RECT& area) override {
    RECT client;
    GetClientRect(Handle(), &client);
    HDC cache = Cache(dc, client);
    BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, cache, area.left, area.top,
           SRCCOPY);
  }

 protected:
  void ChangedOwn(Property what) override {
    if (what == Property::Picture) LoadPicture();
    if (what == Property::Picture || what == Property::Appearance || what == Property::Bounds) {
      DropCache();
      RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    }
  }
  void Rescaled() override {
    LoadPicture();
    DropCache();
  }
  void Paint(HDC dc, const RECT& client) override { PaintBackground(dc, client); }

 private:
  HDC Cache(HDC like, const RECT& client) {
    if (cacheDc_ && cacheSize_.cx == client.right && cacheSize_.cy == client.bottom) return cacheDc_;
    DropCache();
    cacheDc_ = CreateCompatibleDC(like);
    cacheBitmap_ = CreateCompatibleBitmap(like, client.right, client.bottom);
    oldBitmap_ = SelectObject(cacheDc_, cacheBitmap_);
    cacheSize_ = {client.right, client.bottom};
    const TDirection effect = panel_.BackGroundEffect();
    Dib picture;
    if (!picture_.pixels.pixels.empty() && (effect == bdStretchImage || effect == bdTileImage)) {
      const bool stretch = effect == bdStretchImage;
      picture = Dib(Resampled(picture_.pixels, stretch ? client.right : Scale(picture_.units.Width),
                              stretch ? client.bottom : Scale(picture_.units.Height)));
    }
    PaintEffect(cacheDc_, client, effect, ColorRef(panel_.ColorStart()), ColorRef(panel_.ColorEnd()), picture);
    return cacheDc_;
  }
  void LoadPicture() {
    if (!DecodeForScreen(panel_.Bitmap(), picture_)) picture_ = {};
  }
  void DropCache() {
    if (!cacheDc_) return;
    SelectObject(cacheDc_, oldBitmap_);
    DeleteObject(cacheBitmap_);
    DeleteDC(cacheDc_);
    cacheDc_ = nullptr;
  }

  GradientPanel& panel_;
  ScreenPicture picture_;
  HDC cacheDc_ = nullptr;
  HBITMAP cacheBitmap_ = nullptr;
  HGDIOBJ oldBitmap_ = nullptr;
  SIZE cacheSize_{0, 0};
};

}  // namespace

std::unique_ptr<Peer> MakeContainerPeer(Win32Backend& backend, Control& control) {
  switch (control.Kind()) {
    case ControlKind::Form: return std::make_unique<FormPeer>(backend, static_cast<Form&>(control));
    case ControlKind::Panel:
    case ControlKind::GroupBox:
    case ControlKind::Notebook:
    case ControlKind::NotebookPage: return std::make_unique<PanelPeer>(backend, control);
    case ControlKind::GradientPanel:
      return std::make_unique<GradientPanelPeer>(backend, static_cast<GradientPanel&>(control));
    default: return nullptr;
  }
}

}  // namespace ui::win32
