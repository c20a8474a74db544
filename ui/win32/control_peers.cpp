// Peers of the controls that show or take something: labels (shadowed and
// transparent ones included), buttons, radio buttons and check boxes, the
// report list, the read-only text box, the progress bar, the timer,
// pictures, the animated GIF view and the folder edit.
#include <windows.h>
#include <commctrl.h>

#include "platform/shell.h"
#include "platform/win32/wide_text.h"
#include "ui/buttons.h"
#include "ui/folder_edit.h"
#include "ui/list_view.h"
#include "ui/pictures.h"
#include "ui/progress_controls.h"
#include "ui/text_controls.h"
#include "ui/win32/drawing.h"
#include "ui/win32/peers.h"
#include "ui/win32/win32_backend.h"

namespace ui::win32 {
namespace {

// The DrawTextW flags shared by the shadow and the caption, so both wrap and align alike;
// DT_NOPREFIX draws an ampersand as it is rather than as an underline marker.
UINT LabelFormat(const Label& label) {
  UINT format = DT_NOPREFIX | DT_EXPANDTABS | (label.WordWrap() ? DT_WORDBREAK : 0);
  if (label.Alignment() == TextAlignment::Center) format |= DT_CENTER;
  if (label.Alignment() == TextAlignment::Right) format |= DT_RIGHT;
  return format;
}

class LabelPeer : public WindowPeer {
 public:
  LabelPeer(Win32Backend& backend, Label& label) : WindowPeer(backend, label), label_(label) {
    // The label draws itself in Paint, so it uses the backend's own window class with no extra
    // style.
    CreateWindowFor(OwnWindowClass(), 0);
  }

 protected:
  void ChangedOwn(Property what) override {
    // An appearance change only marks the whole label for repainting, without erasing, since Paint
    // covers the full client area; other properties need no work here.
    if (what == Property::Appearance) InvalidateRect(Handle(), nullptr, FALSE);
  }
  void Paint(HDC dc, const RECT& client) override {
    // A transparent label shows the parent's background behind its text; otherwise it fills its
    // own background first.
    if (label_.Transparent()) {
      PaintParentBackground(dc, client);
    } else {
      PaintBackground(dc, client);
    }
    HGDIOBJ oldFont = SelectObject(dc, FontHandle());
    // With a transparent background mode the text draws only its glyphs over what was just
    // painted.
    SetBkMode(dc, TRANSPARENT);
    RECT text = client;
    const int shadow = Scale(label_.ShadowSize());
    const std::wstring caption = platform::WideFromUtf8(label_.Caption());
    // The text area shrinks by the shadow size on the right and bottom so that the shadow, drawn
    // offset by that amount, stays inside the client area. Example: a 100 by 20 client with a
    // shadow of 2 draws the caption in 98 by 18 at the origin and the shadow in the same size at
    // (2, 2).
    text.right -= shadow;
    text.bottom -= shadow;
    // The shadow goes first so the caption is drawn over it.
    if (shadow > 0) {
      RECT behind = text;
      OffsetRect(&behind, shadow, shadow);
      SetTextColor(dc, ColorRef(label_.ShadowColor()));
      DrawTextW(dc, caption.c_str(), -1, &behind, LabelFormat(label_));
    }
    SetTextColor(dc, ColorRef(label_.GetFont().Color));
    DrawTextW(dc, caption.c_str(), -1, &text, LabelFormat(label_));
    // The previous font is put back into the device context before painting ends.
    SelectObject(dc, oldFont);
  }

 private:
  Label& label_;
};

// Buttons report clicks through their parent, which reflects them here.
class ButtonPeer : public WindowPeer {
 public:
  ButtonPeer(Win32Backend& backend, Button& button) : WindowPeer(backend, button), button_(button) {
    // A standard push button; whether it is the default one is chosen by Style and set again on
    // each appearance change.
    CreateWindowFor(WC_BUTTONW, WS_TABSTOP | Style());
  }
  // Releases the image list, detaching it from the button first while the window still exists.
  ~ButtonPeer() override { DropImages(); }

  void Command(int notification) override {
    // Only clicks are passed on to the control; other button notifications are ignored.
    if (notification == BN_CLICKED) button_.Click();
  }

 protected:
  void ChangedOwn(Property what) override {
    // BM_SETSTYLE with TRUE switches between default and plain push button and redraws it.
    if (what == Property::Appearance) SendMessageW(Handle(), BM_SETSTYLE, Style(), TRUE);
    if (what == Property::Picture) ApplyPicture();
  }
  DWORD Style() const { return button_.Default() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON; }
  // A DPI change decodes and resamples the picture again for the new pixel size.
  void Rescaled() override { ApplyPicture(); }

 private:
  // The picture, its bottom-left colour left out, left of the caption.
  void ApplyPicture() {
    // Any earlier image list goes first, so a failed decode leaves the button without a picture.
    DropImages();
    ScreenPicture picture;
    if (!DecodeForScreen(button_.Picture(), picture)) return;
    MakeBottomLeftColourTransparent(picture.pixels);
    // The picture's unit size scaled to the current DPI gives the image list's size, and the
    // pixels are resampled to exactly that, e.g. a 16 by 16 unit picture at 150 percent becomes 24
    // by 24.
    const int width = Scale(picture.units.Width), height = Scale(picture.units.Height);
    const Dib image(Resampled(picture.pixels, width, height));
    images_ = ImageList_Create(width, height, ILC_COLOR32, 1, 0);
    ImageList_Add(images_, image.Handle(), nullptr);
    // Margins of two scaled units left and right of the picture separate it from the button's edge
    // and its caption.
    BUTTON_IMAGELIST list{images_, {Scale(2), 0, Scale(2), 0}, BUTTON_IMAGELIST_ALIGN_LEFT};
    SendMessageW(Handle(), BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&list));
  }
  void DropImages() {
    if (!images_) return;
    BUTTON_IMAGELIST none{};
    none.himl = reinterpret_cast<HIMAGELIST>(-1);  // BCCL_NOGLYPH: no picture
    // The button is told to drop the list only while it has a window; the list itself is destroyed
    // either way.
    if (Handle()) SendMessageW(Handle(), BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&none));
    ImageList_Destroy(images_);
    images_ = nullptr;
  }

  Button& button_;
  HIMAGELIST images_ = nullptr;
};

class RadioButtonPeer : public WindowPeer {
 public:
  RadioButtonPeer(Win32Backend& backend, RadioButton& radio) : WindowPeer(backend, radio), radio_(radio) {
    // BS_RADIOBUTTON is not automatic: the button never checks itself, so its mark follows only
    // the control's Checked state, set here at once and on each Checked change.
    CreateWindowFor(WC_BUTTONW, WS_TABSTOP | BS_RADIOBUTTON);
    ChangedOwn(Property::Checked);
  }
  void Command(int notification) override {
    // A click asks the control to check this button; the shown mark changes when the control
    // reports Checked back through ChangedOwn.
    if (notification == BN_CLICKED) radio_.SetCheckedByUser();
  }

 protected:
  void ChangedOwn(Property what) override {
    if (what == Property::Checked)
      SendMessageW(Handle(), BM_SETCHECK, radio_.Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
  }

 private:
  RadioButton& radio_;
};

class CheckBoxPeer : public WindowPeer {
 public:
  CheckBoxPeer(Win32Backend& backend, CheckBox& box) : WindowPeer(backend, box), box_(box) {
    // BS_CHECKBOX does not toggle itself either; the box shows the new state only once Checked
    // comes back from the control.
    CreateWindowFor(WC_BUTTONW, WS_TABSTOP | BS_CHECKBOX);
    ChangedOwn(Property::Checked);
  }
  void Command(int notification) override {
    // The new state is the opposite of the control's current one, not of what the box happens to
    // show.
    if (notification == BN_CLICKED) box_.SetCheckedByUser(!box_.Checked());
  }

 protected:
  void ChangedOwn(Property what) override {
    if (what == Property::Checked) SendMessageW(Handle(), BM_SETCHECK, box_.Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
  }

 private:
  CheckBox& box_;
};

// The report list. The system's small-icon list is shared
// (LVS_SHAREIMAGELISTS): the view never destroys it, and neither do we.
class ListViewPeer : public WindowPeer {
 public:
  ListViewPeer(Win32Backend& backend, ListView& list) : WindowPeer(backend, list), list_(list) {
    CreateWindowFor(WC_LISTVIEWW,
                    WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SHAREIMAGELISTS | LVS_SINGLESEL | LVS_SHOWSELALWAYS);
    // Sets the extended styles and the image list, then fills columns and rows.
    ApplyAppearance();
  }

  // The user ticked or cleared a row (mouse or space bar).
  LRESULT Notify(NMHDR* header) override {
    // Changes the peer makes itself, while syncing_ is set, are not reported back to the control.
    if (header->code != LVN_ITEMCHANGED || syncing_) return 0;
    auto* change = reinterpret_cast<NMLISTVIEW*>(header);
    // Only a state change of a row the control knows, whose state image (the check box) actually
    // changed, counts; selection and focus changes leave the state image bits equal and are
    // ignored.
    if (!(change->uChanged & LVIF_STATE) || change->iItem < 0 ||
        change->iItem >= static_cast<int>(list_.Items().size()) ||
        ((change->uNewState ^ change->uOldState) & LVIS_STATEIMAGEMASK) == 0)
      return 0;
    // State image 2 is the ticked box and 1 the cleared one, the list view's convention for
    // LVS_EX_CHECKBOXES.
    const bool checked = (change->uNewState & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2);
    // The control hears only a real difference, so a repeated notification causes no second
    // change.
    if (checked != list_.Items()[change->iItem].Checked) list_.SetItemCheckedByUser(change->iItem, checked);
    return 0;
  }

 protected:
  void ChangedOwn(Property what) override {
    if (what == Property::Appearance) ApplyAppearance();
    if (what == Property::Items) Sync();
  }
  void Rescaled() override {
    // Column widths are in units; each is set anew in scaled pixels, in column order.
    int index = 0;
    for (const ListColumn& column : list_.Columns())
      SendMessageW(Handle(), LVM_SETCOLUMNWIDTH, index++, Scale(column.Width));
  }

 private:
  void ApplyAppearance() {
    // Double buffering and info tips are always on; full-row select and check boxes follow the
    // control.
    DWORD extended = LVS_EX_DOUBLEBUFFER | LVS_EX_INFOTIP | (list_.RowSelect() ? LVS_EX_FULLROWSELECT : 0) |
                     (list_.CheckBoxes() ? LVS_EX_CHECKBOXES : 0);
    syncing_ = true;
    // A mask of all bits makes this set the whole extended style, so options turned off in the
    // control are cleared too; syncing_ hides the row notifications this may cause.
    SendMessageW(Handle(), LVM_SETEXTENDEDLISTVIEWSTYLE, ~0u, extended);
    syncing_ = false;
    // The shared system list is only attached, never released (see the class comment).
    if (list_.SystemSmallImages())
      SendMessageW(Handle(), LVM_SETIMAGELIST, LVSIL_SMALL,
                   reinterpret_cast<LPARAM>(platform::SystemSmallImageList()));
    Sync();  // check boxes switched on start cleared
  }

  // Makes the view's columns and rows match the control's.
  void Sync() {
    syncing_ = true;
    HWND view = Handle();
    // The column count is read from the header control the list view owns.
    auto columnCount = static_cast<int>(
        SendMessageW(reinterpret_cast<HWND>(SendMessageW(view, LVM_GETHEADER, 0, 0)), HDM_GETITEMCOUNT, 0, 0));
    // Columns are rebuilt only when their number differs: every column is deleted from the last
    // down and all are inserted again with caption and scaled width. With an equal count captions
    // and widths are left as they are.
    if (columnCount != static_cast<int>(list_.Columns().size())) {
      while (columnCount > 0) SendMessageW(view, LVM_DELETECOLUMN, --columnCount, 0);
      int index = 0;
      for (const ListColumn& column : list_.Columns()) {
        LVCOLUMNW entry{};
        entry.mask = LVCF_TEXT | LVCF_WIDTH;
        entry.cx = Scale(column.Width);
        // The wide caption must outlive the insert message that reads it through pszText.
        std::wstring caption = platform::WideFromUtf8(column.Caption);
        entry.pszText = caption.data();
        SendMessageW(view, LVM_INSERTCOLUMNW, index++, reinterpret_cast<LPARAM>(&entry));
      }
    }
    const auto& items = list_.Items();
    auto rows = static_cast<int>(SendMessageW(view, LVM_GETITEMCOUNT, 0, 0));
    // When the view has more rows than the control, all rows are removed and inserted again;
    // otherwise rows already present are kept and only those past the view's count are added.
    // Example: a view of 3 rows and a control of 5 appends rows 3 and 4; a view of 5 and a control
    // of 3 clears and inserts rows 0 to 2.
    if (rows > static_cast<int>(items.size())) {
      SendMessageW(view, LVM_DELETEALLITEMS, 0, 0);
      rows = 0;
    }
    for (int i = rows; i < static_cast<int>(items.size()); ++i) InsertRow(i, items[i]);
    // Every row's check box is set from the control, so kept rows also show the current Checked
    // state; without check boxes no state is touched.
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
      LVITEMW state{};
      state.stateMask = LVIS_STATEIMAGEMASK;
      state.state = INDEXTOSTATEIMAGEMASK(items[i].Checked ? 2 : 1);
      if (list_.CheckBoxes()) SendMessageW(view, LVM_SETITEMSTATE, i, reinterpret_cast<LPARAM>(&state));
    }
    syncing_ = false;
  }
  void InsertRow(int index, const ListItem& item) {
    LVITEMW row{};
    // The main column carries the caption and the index into the small-icon list.
    row.mask = LVIF_TEXT | LVIF_IMAGE;
    row.iItem = index;
    std::wstring caption = platform::WideFromUtf8(item.Caption);
    row.pszText = caption.data();
    row.iImage = item.ImageIndex;
    SendMessageW(Handle(), LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&row));
    // Sub-item texts fill columns 1 onwards: SubItems[0] goes into column 1.
    for (size_t column = 0; column < item.SubItems.size(); ++column) {
      LVITEMW sub{};
      sub.iSubItem = static_cast<int>(column + 1);
      std::wstring text = platform::WideFromUtf8(item.SubItems[column]);
      sub.pszText = text.data();
      SendMessageW(Handle(), LVM_SETITEMTEXTW, index, reinterpret_cast<LPARAM>(&sub));
    }
  }

  ListView& list_;
  bool syncing_ = false;
};

// A read-only edit: the user pages through it with the keyboard.
class MemoPeer : public WindowPeer {
 public:
  MemoPeer(Win32Backend& backend, Memo& memo) : WindowPeer(backend, memo), memo_(memo) {
    // A sunken multiline edit whose style comes from the control's options.
    CreateWindowFor(WC_EDITW, Style(), WS_EX_CLIENTEDGE);
    ApplyLines();
  }
  // The colour answer the parent asks of this edit: both the text background and the returned
  // brush take the control's colour.
  HBRUSH ControlColor(HDC dc) override {
    SetBkColor(dc, ColorRef(memo_.Color()));
    return brush_.Get(ColorRef(memo_.Color()));
  }

 protected:
  void ChangedOwn(Property what) override {
    if (what == Property::Lines) ApplyLines();
    if (what == Property::Appearance) {
      // ApplyLines then puts the lines into the window as it now is.
      RecreateWindow(Style());  // word wrap is fixed when an edit is made
      ApplyLines();
    }
  }

 private:
  DWORD Style() const {
    // Without word wrap, ES_AUTOHSCROLL lets lines run past the right edge; the vertical scroll
    // bar is there only when the control asks for scroll bars.
    return WS_TABSTOP | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | (memo_.WordWrap() ? 0 : ES_AUTOHSCROLL) |
           (memo_.ScrollBars() ? WS_VSCROLL : 0);
  }
  void ApplyLines() {
    const auto& lines = memo_.Lines();
    std::string text;
    // Lines are joined with CRLF, the break a multiline edit shows: {"a", "b"} gives "a\r\nb", and
    // no lines give an empty text.
    for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
    SetWindowTextW(Handle(), platform::WideFromUtf8(text).c_str());
  }

  Memo& memo_;
  Brush brush_;
};

class ProgressBarPeer : public WindowPeer {
 public:
  ProgressBarPeer(Win32Backend& backend, ProgressBar& bar) : WindowPeer(backend, bar), bar_(bar) {
    CreateWindowFor(PROGRESS_CLASSW, 0);
    // The range and position are taken from the control at once.
    ChangedOwn(Property::Progress);
  }

 protected:
  void ChangedOwn(Property what) override {
    if (what != Property::Progress) return;
    // The range goes before the position so the position is measured against the new bounds, not
    // clamped to the old ones.
    SendMessageW(Handle(), PBM_SETRANGE32, bar_.Min(), bar_.Max());
    SendMessageW(Handle(), PBM_SETPOS, bar_.Position(), 0);
  }

 private:
  ProgressBar& bar_;
};

// A hidden window whose WM_TIMER ticks the timer.
class TimerPeer : public WindowPeer {
 public:
  TimerPeer(Win32Backend& backend, Timer& timer) : WindowPeer(backend, timer), timer_(timer) {
    // Never shown; the window only receives WM_TIMER.
    CreateWindowFor(OwnWindowClass(), 0);
    ChangedOwn(Property::Timer);
  }

 protected:
  void ChangedOwn(Property what) override {
    if (what != Property::Timer) return;
    // Timer 1 is always stopped first, so a changed interval restarts the count and a stopped
    // timer stays silent.
    KillTimer(Handle(), 1);
    if (timer_.Running()) SetTimer(Handle(), 1, static_cast<UINT>(timer_.Interval()), nullptr);
  }
  LRESULT HandleMessage(UINT message, WPARAM w, LPARAM l) override {
    if (message == WM_TIMER) {
      // Any WM_TIMER reaching this window ticks the control; the peer itself sets only timer 1.
      timer_.Tick();
      return 0;
    }
    return WindowPeer::HandleMessage(message, w, l);
  }

 private:
  Timer& timer_;
};

// A still picture or an animated GIF over its parent's background, drawn
// from its sharpest form resampled to the pixels it covers at the current
// DPI.
class PicturePeer : public WindowPeer {
 public:
  PicturePeer(Win32Backend& backend, PictureControl& control) : WindowPeer(backend, control), control_(control) {
    // Load and Animate run once from the constructor through the Picture property.
    CreateWindowFor(OwnWindowClass(), 0);
    ChangedOwn(Property::Picture);
  }

 protected:
  void ChangedOwn(Property what) override {
    // A visibility change only starts or stops the animation; picture and appearance changes
    // reload the pixels first.
    if (what == Property::Picture || what == Property::Appearance) Load();
    if (what == Property::Picture || what == Property::Appearance || what == Property::Visible) Animate();
  }
  // After a DPI change DecodeForScreen may choose a different form of the picture, so everything
  // is loaded anew.
  void Rescaled() override { Load(); }
  void Paint(HDC dc, const RECT& client) override {
    PaintParentBackground(dc, client);
    // When nothing was decoded only the parent's background is shown.
    if (pictures_.empty()) return;
    // A stretched picture fills the client area; any other keeps its unit size scaled to the DPI,
    // drawn from the top-left corner.
    const SIZE drawn = Stretched() ? SIZE{client.right, client.bottom} : SIZE{Scale(units_.Width), Scale(units_.Height)};
    if (drawn.cx <= 0 || drawn.cy <= 0) return;
    // Resampled frames are cached at drawnSize_ and rebuilt for all frames only when the drawn
    // size changes or Load has cleared the cache.
    if (frames_.empty() || drawn.cx != drawnSize_.cx || drawn.cy != drawnSize_.cy) {
      frames_.clear();
      for (const Picture& picture : pictures_) frames_.emplace_back(Resampled(picture, drawn.cx, drawn.cy));
      drawnSize_ = drawn;
    }
    // The modulo keeps the index inside the cached frames.
    frames_[frame_ % frames_.size()].Draw(dc, {0, 0, drawn.cx, drawn.cy});
  }
  LRESULT HandleMessage(UINT message, WPARAM w, LPARAM l) override {
    if (message == WM_TIMER && !pictures_.empty()) {
      // Advances and wraps, e.g. frame 2 of 3 goes back to 0; setting timer 1 again replaces its
      // period with the new frame's delay.
      frame_ = (frame_ + 1) % pictures_.size();
      InvalidateRect(Handle(), nullptr, FALSE);
      SetTimer(Handle(), 1, static_cast<UINT>(delays_[frame_]), nullptr);
      return 0;
    }
    return WindowPeer::HandleMessage(message, w, l);
  }

 private:
  bool Stretched() const {
    // Stretch and transparency apply only to the plain picture kind; a GIF view is never stretched
    // or keyed.
    return control_.Kind() == ControlKind::Picture && static_cast<const ui::Picture&>(control_).Stretch();
  }
  bool TransparentColour() const {
    return control_.Kind() == ControlKind::Picture && static_cast<const ui::Picture&>(control_).Transparent();
  }
  void Load() {
    // All state goes, so a picture that fails to decode leaves the control empty, and an animation
    // restarts from its first frame.
    pictures_.clear();
    frames_.clear();
    delays_.clear();
    frame_ = 0;
    const PictureSource& source = control_.Source();
    Animation animation;
    ScreenPicture still;
    // A GIF view from a file tries the animation first; when that fails, or for any other source,
    // the still picture is decoded instead.
    if (control_.Kind() == ControlKind::GifView && source.from == PictureSource::From::File &&
        LoadAnimation(source.name, animation)) {
      pictures_ = std::move(animation.frames);
      delays_ = animation.delaysMs;
      units_ = {animation.width, animation.height};
    } else if (DecodeForScreen(source, still)) {
      // With Transparent set, the bottom-left pixel's colour is left out of the picture, as for
      // buttons.
      if (TransparentColour()) MakeBottomLeftColourTransparent(still.pixels);
      pictures_.push_back(std::move(still.pixels));
      // A still picture is one frame with a delay of 0, which Animate never uses since it needs
      // more than one frame.
      delays_.push_back(0);
      units_ = still.units;
    }
    InvalidateRect(Handle(), nullptr, FALSE);
  }
  void Animate() {
    KillTimer(Handle(), 1);
    // The timer runs only for a GIF view asking to animate, with more than one frame, while
    // visible; otherwise it stays stopped on the current frame.
    const bool animate = control_.Kind() == ControlKind::GifView && static_cast<GifView&>(control_).Animate();
    if (animate && pictures_.size() > 1 && control_.Visible())
      SetTimer(Handle(), 1, static_cast<UINT>(delays_[frame_]), nullptr);
  }

  PictureControl& control_;
  std::vector<Picture> pictures_;  // each frame's pixels as decoded
  Size units_;                     // the picture's size in units
  std::vector<Dib> frames_;        // each frame at drawnSize_
  // The size frames_ was made at; {0, 0} until the first paint.
  SIZE drawnSize_{0, 0};
  // Each frame's delay in milliseconds, parallel to pictures_.
  std::vector<int> delays_;
  // Index of the frame now shown.
  size_t frame_ = 0;
};

// A one-line edit and a browse button beside it, both children of our own
// window, which hears their notifications itself.
class FolderEditPeer : public WindowPeer {
 public:
  FolderEditPeer(Win32Backend& backend, FolderEdit& edit) : WindowPeer(backend, edit), edit_(edit) {
    // WS_CLIPCHILDREN keeps this window's painting off the two children, and WS_EX_CONTROLPARENT
    // lets dialog keyboard navigation tab into them.
    CreateWindowFor(OwnWindowClass(), WS_CLIPCHILDREN, WS_EX_CONTROLPARENT);
    // Both children start with zero size; Layout places them.
    text_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_EDITW, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0,
                            0, 0, 0, Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(NextControlId())),
                            GetModuleHandleW(nullptr), nullptr);
    browse_ = CreateWindowExW(0, WC_BUTTONW, L"...", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0, 0,
                              Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(NextControlId())),
                              GetModuleHandleW(nullptr), nullptr);
    // Font, positions and the initial text are then applied in that order.
    ShareFont();
    Layout();
    ChangedOwn(Property::Text);
  }
  // Focusing the control focuses its edit, not the container.
  void Focus() override { SetFocus(text_); }

 protected:
  void ChangedOwn(Property what) override {
    if (what == Property::Bounds) Layout();
    if (what == Property::Hint) {
      // The hint belongs to the browse button and also serves as its accessible name.
      SetWindowHint(browse_, edit_.ButtonHint());
      SetAccessibleName(browse_, edit_.ButtonHint());
    }
    if (what == Property::AccessibleName) SetAccessibleName(text_, edit_.AccessibleName());
    if (what == Property::Font) ShareFont();
    // While typing_ is set the text came from this very edit, so it is not written back.
    if (what == Property::Text && !typing_) {
      // SetWindowTextW makes the edit send EN_CHANGE; updating_ keeps that from returning as a
      // change by the user.
      updating_ = true;
      SetWindowTextW(text_, platform::WideFromUtf8(edit_.Text()).c_str());
      updating_ = false;
    }
  }
  void Rescaled() override {
    ShareFont();
    Layout();
  }
  void Paint(HDC dc, const RECT& client) override { PaintParentBackground(dc, client); }
  LRESULT HandleMessage(UINT message, WPARAM w, LPARAM l) override {
    // Notifications from the two children arrive here directly, since this window is their parent.
    if (message == WM_COMMAND && reinterpret_cast<HWND>(l) == text_ && HIWORD(w) == EN_CHANGE && !updating_) {
      const std::string text = WindowText(text_);
      // typing_ keeps ChangedOwn from setting the text back into the edit, which would reset its
      // caret and selection.
      typing_ = true;
      edit_.SetTextByUser(text);
      typing_ = false;
      return 0;
    }
    if (message == WM_COMMAND && reinterpret_cast<HWND>(l) == browse_ && HIWORD(w) == BN_CLICKED) {
      edit_.Browse();
      return 0;
    }
    return WindowPeer::HandleMessage(message, w, l);
  }

 private:
  // The edit and the button use the font of the control, made anew with it.
  void ShareFont() {
    // TRUE redraws each child with the new font.
    SendMessageW(text_, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle()), TRUE);
    SendMessageW(browse_, WM_SETFONT, reinterpret_cast<WPARAM>(FontHandle()), TRUE);
  }
  void Layout() {
    RECT client;
    GetClientRect(Handle(), &client);
    // The button's side equals the client height. Example: a 200 by 24 client gives the edit 0 to
    // 176 and a 24 by 24 button from 176 to 200.
    const int button = client.bottom;  // a square button at the right end
    MoveWindow(text_, 0, 0, client.right - button, client.bottom, TRUE);
    MoveWindow(browse_, client.right - button, 0, button, client.bottom, TRUE);
  }

  FolderEdit& edit_;
  HWND text_ = nullptr;
  HWND browse_ = nullptr;
  bool updating_ = false;  // the program sets the text: no change by the user
  bool typing_ = false;    // the user's text goes to the control: keep the edit as it is
};

}  // namespace

// Picks the peer by the control's kind and casts the control to the matching type; Picture and
// GifView share one peer, and any other kind gets no peer (nullptr).
std::unique_ptr<Peer> MakeControlPeer(Win32Backend& backend, Control& control) {
  switch (control.Kind()) {
    case ControlKind::Label: return std::make_unique<LabelPeer>(backend, static_cast<Label&>(control));
    case ControlKind::Button: return std::make_unique<ButtonPeer>(backend, static_cast<Button&>(control));
    case ControlKind::RadioButton:
      return std::make_unique<RadioButtonPeer>(backend, static_cast<RadioButton&>(control));
    case ControlKind::CheckBox: return std::make_unique<CheckBoxPeer>(backend, static_cast<CheckBox&>(control));
    case ControlKind::ListView: return std::make_unique<ListViewPeer>(backend, static_cast<ListView&>(control));
    case ControlKind::Memo: return std::make_unique<MemoPeer>(backend, static_cast<Memo&>(control));
    case ControlKind::ProgressBar:
      return std::make_unique<ProgressBarPeer>(backend, static_cast<ProgressBar&>(control));
    case ControlKind::Timer: return std::make_unique<TimerPeer>(backend, static_cast<Timer&>(control));
    case ControlKind::Picture:
    case ControlKind::GifView:
      return std::make_unique<PicturePeer>(backend, static_cast<PictureControl&>(control));
    case ControlKind::FolderEdit:
      return std::make_unique<FolderEditPeer>(backend, static_cast<FolderEdit&>(control));
    default: return nullptr;
  }
}

}  // namespace ui::win32
