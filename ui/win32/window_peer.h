// The base of every win32 peer: one window per control, bound to its peer
// object once and unbound before the window dies, the control's place
// scaled from 96-DPI units to the screen, and the messages a parent hears
// from its children (WM_COMMAND, WM_NOTIFY, WM_CTLCOLOR...) reflected to the
// child's own peer. Windows of our own class paint double-buffered.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "ui/control.h"

namespace ui::win32 {

class Win32Backend;

// The DPI our windows are shown at: the one of the monitor the program
// started on, as the setup's own windows have it (GetDpiForWindow, where
// Windows has it), and after a change the new one. Every window of ours lies
// on that monitor: the dialogs are centred over the screen.
int CurrentDpi();
void SetCurrentDpi(int dpi);
// The DPI window is shown at: its own where Windows tells (Windows 10 from
// 1607 on), else the system's.
int WindowDpi(HWND window);
// The monitor the program started on: the one under the mouse pointer, where
// the person started it.
HMONITOR StartMonitor();
// A top-level window's frame around client for style, at the current DPI.
void AdjustFrame(RECT& client, DWORD style, DWORD exStyle);

// Device pixels from 96-DPI units at the current DPI, and back.
int Scale(int units);
int Unscale(int pixels);
COLORREF ColorRef(TColor color);
// A font of the control layer at the current DPI; the caller deletes it.
HFONT CreateScaledFont(const Font& font);

// A solid brush, deleted with the object.
class Brush {
 public:
  Brush() = default;
  Brush(const Brush&) = delete;
  Brush& operator=(const Brush&) = delete;
  ~Brush() { Reset(); }
  HBRUSH Get(COLORREF colour);

 private:
  void Reset();
  HBRUSH brush_ = nullptr;
  COLORREF colour_ = 0;
};

class WindowPeer : public Peer {
 public:
  WindowPeer(Win32Backend& backend, Control& control);
  ~WindowPeer() override;

  void Changed(Property what) override;
  void Repaint() override;
  void Focus() override;
  // The current DPI changed: font, place and size, and what the kind
  // scales itself, are made again for it.
  void Rescale();

  HWND Handle() const { return window_; }
  Control& GetControl() const { return control_; }
  Win32Backend& GetBackend() const { return backend_; }
  // The peer bound to window, or null for windows that are not ours.
  static WindowPeer* FromHandle(HWND window);

  // What the parent reflects to its child.
  virtual void Command(int notification) {}
  virtual LRESULT Notify(NMHDR* header) { return 0; }
  // The brush a static, button or read-only edit child paints its background with.
  virtual HBRUSH ControlColor(HDC dc);
  // Paints into dc, whose origin is this window's top-left corner, what a
  // transparent child sees of this control behind it.
  virtual void PaintBackground(HDC dc, const RECT& area);

 protected:
  // Makes the window. A control without a parent becomes a top-level window.
  void CreateWindowFor(const wchar_t* className, DWORD style, DWORD exStyle = 0);
  // Makes the window again with another style (for styles a window cannot change).
  void RecreateWindow(DWORD style);
  // Messages of windows of our own class.
  virtual LRESULT HandleMessage(UINT message, WPARAM w, LPARAM l);
  // Draws the whole window into a memory DC of the client area's size.
  virtual void Paint(HDC dc, const RECT& client) {}
  // A property this kind shows itself; the base handles the shared ones.
  virtual void ChangedOwn(Property what) {}
  virtual void ApplyBounds();
  // What a kind scales beyond its font, place and size, after a DPI change.
  virtual void Rescaled() {}
  // Paints the parent's background into dc at this window's place.
  void PaintParentBackground(HDC dc, const RECT& client);
  HFONT FontHandle() const { return font_; }

 private:
  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM w, LPARAM l);
  void PaintBuffered();
  void ApplyFont();
  void DestroyOwnWindow();
  void StackBelowSiblings();
  void BindName();

  Win32Backend& backend_;
  const wchar_t* className_ = nullptr;
  DWORD exStyle_ = 0;
  Control& control_;
  HWND window_ = nullptr;
  HFONT font_ = nullptr;
  bool nameBound_ = false;
  Brush background_;
};

// Shows hint when the mouse rests on window; an empty hint removes it.
void SetWindowHint(HWND window, const std::string& hint);
// Tells screen readers the name of window, whose window text is its
// content (an edit, a list) or says little (a "..." button).
void SetAccessibleName(HWND window, const std::string& name);
// The text of window (an edit's content), whatever its length.
std::string WindowText(HWND window);
// Our window class, registered on first use.
const wchar_t* OwnWindowClass();
// A control id no two children share (100 up, clear of IDOK and IDCANCEL).
int NextControlId();

}  // namespace ui::win32
