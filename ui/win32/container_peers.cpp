// Peers of the controls that hold others: forms, panels with bevels, group
// boxes, notebooks and their pages, and the gradient panel of the setup
// screen.
#include <functional>

#include "ui/buttons.h"
#include "ui/form.h"
#include "ui/panels.h"
#include "ui/win32/drawing.h"
#include "ui/win32/peers.h"
#include "ui/win32/win32_backend.h"

namespace ui::win32 {
namespace {

constexpr DWORD kContainerStyle = WS_CLIPCHILDREN;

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

class FormPeer : public WindowPeer {
 public:
  FormPeer(Win32Backend& backend, Form& form) : WindowPeer(backend, form), form_(form) {
    CreateWindowFor(OwnWindowClass(), StyleFor(form.Border()), WS_EX_CONTROLPARENT | WS_EX_APPWINDOW);
    ShowTitle();
  }

 protected:
  static DWORD StyleFor(FormBorder border) {
    return WS_POPUP | kContainerStyle | (border == FormBorder::Dialog ? WS_CAPTION : 0);
  }
  void ChangedOwn(Property what) override {
    if (what == Property::Appearance) {
      SetWindowLongPtrA(Handle(), GWL_STYLE, StyleFor(form_.Border()) | (form_.Visible() ? WS_VISIBLE : 0));
      SetWindowPos(Handle(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
      ApplyBounds();
    } else if (what == Property::Visible && form_.Visible()) {
      SetForegroundWindow(Handle());
    } else if (what == Property::Caption) {
      ShowTitle();
    }
  }
  // A form without a caption of its own shows the application's title,
  // which is what the task bar names it by.
  void ShowTitle() {
    const std::string& caption = form_.Caption().empty() ? GetBackend().ApplicationTitle() : form_.Caption();
    SetWindowTextA(Handle(), caption.c_str());
  }
  void Paint(HDC dc, const RECT& client) override { FillWith(dc, client, form_.Color()); }
  LRESULT HandleMessage(UINT message, WPARAM w, LPARAM l) override {
    if (message == WM_CLOSE) {
      form_.Close();
      return 0;
    }
    if (message == WM_COMMAND && l == 0 && (LOWORD(w) == IDOK || LOWORD(w) == IDCANCEL)) {
      // Enter and Escape, as the dialog manager reports them
      if (Button* button = ButtonFor(form_, LOWORD(w) == IDOK)) button->Click();
      return 0;
    }
    return WindowPeer::HandleMessage(message, w, l);
  }

 private:
  Form& form_;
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
    TEXTMETRICA metrics;
    GetTextMetricsA(dc, &metrics);
    RECT frame = client;
    frame.top += metrics.tmHeight / 2;
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    const std::string& caption = GetControl().Caption();
    SIZE extent;
    GetTextExtentPoint32A(dc, caption.c_str(), static_cast<int>(caption.size()), &extent);
    RECT text{Scale(8), 0, Scale(8) + extent.cx, metrics.tmHeight};
    FillWith(dc, text, GetControl().Color());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorRef(GetControl().GetFont().Color));
    DrawTextA(dc, caption.c_str(), -1, &text, DT_NOPREFIX | DT_SINGLELINE);
    SelectObject(dc, oldFont);
  }
};

// The setup screen's background, painted once into a cache for every size,
// effect and picture, and copied from there to the window and to the
// transparent labels on it.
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
    if (what == Property::Picture) {
      Picture picture;
      picture_ = DecodeSource(panel_.Bitmap(), picture) ? Dib(picture) : Dib();
    }
    if (what == Property::Picture || what == Property::Appearance || what == Property::Bounds) {
      DropCache();
      RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    }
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
    PaintEffect(cacheDc_, client, panel_.BackGroundEffect(), ColorRef(panel_.ColorStart()),
                ColorRef(panel_.ColorEnd()), picture_);
    return cacheDc_;
  }
  void DropCache() {
    if (!cacheDc_) return;
    SelectObject(cacheDc_, oldBitmap_);
    DeleteObject(cacheBitmap_);
    DeleteDC(cacheDc_);
    cacheDc_ = nullptr;
  }

  GradientPanel& panel_;
  Dib picture_;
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
