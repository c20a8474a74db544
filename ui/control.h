// The base of every control: state kept here (place, visibility, caption,
// font, colour, docking), children owned here, and a peer created by the
// backend that shows the state. Setters push each change to the peer; the
// peer reports what the user does by calling the control (Click(),
// SetCheckedByUser(), ...).
//
//   auto form = ui::Form::Create(backend);
//   ui::Label& label = form->Add<ui::Label>();
//   label.SetCaption("Hello");   // the peer is told: Property::Caption
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/geometry.h"

namespace ui {

class Backend;

enum class ControlKind {
  Form,
  Panel,
  GroupBox,
  GradientPanel,
  Notebook,
  NotebookPage,
  Label,
  Button,
  RadioButton,
  CheckBox,
  ListView,
  Memo,
  ProgressBar,
  Timer,
  Picture,
  GifView,
  FolderEdit,
};

// What changed, so that a peer updates only that.
enum class Property {
  Bounds,
  Visible,
  Enabled,
  Caption,
  Hint,
  Font,
  Color,
  Appearance,  // a kind's own look: alignment, word wrap, bevels, effect, flags
  Checked,
  Items,       // list view columns and rows, check marks included
  Lines,       // memo text
  Progress,    // progress bar range and position
  Picture,
  PageIndex,
  Timer,       // interval or enabled state of a timer
  Text,        // folder edit text
  AccessibleName,
};

// Where a control docks inside its parent's client area.
enum class Align { None, Top, Bottom, Client };

class Control;

// The backend's side of one control. Its owner, the control, outlives it.
class Peer {
 public:
  virtual ~Peer() = default;
  // The control's state named by what changed; read it from the control.
  virtual void Changed(Property what) = 0;
  // Draw the control now instead of when the window system gets to it.
  virtual void Repaint() {}
  // Give the control the keyboard's focus.
  virtual void Focus() {}
};

class Control {
 public:
  Control(Backend& backend, Control* parent);
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  virtual ControlKind Kind() const = 0;

  // Creates a child owned by this control; its peer exists on return.
  template <class T, class... Args>
  T& Add(Args&&... args) {
    auto child = std::make_unique<T>(backend_, this, std::forward<Args>(args)...);
    T& added = *child;
    children_.push_back(std::move(child));
    added.Realize();
    return added;
  }

  Backend& GetBackend() const { return backend_; }
  Control* Parent() const { return parent_; }
  const std::vector<std::unique_ptr<Control>>& Children() const { return children_; }
  // The control's name in its form (Next1, Notebook1): for drivers and tests.
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  const Rect& Bounds() const { return bounds_; }
  int Left() const { return bounds_.Left; }
  int Top() const { return bounds_.Top; }
  int Width() const { return bounds_.Width; }
  int Height() const { return bounds_.Height; }
  void SetBounds(const Rect& bounds);
  void SetLeft(int left) { SetBounds({left, bounds_.Top, bounds_.Width, bounds_.Height}); }
  void SetTop(int top) { SetBounds({bounds_.Left, top, bounds_.Width, bounds_.Height}); }
  void SetPlace(int left, int top) { SetBounds({left, top, bounds_.Width, bounds_.Height}); }
  void SetSize(int width, int height) { SetBounds({bounds_.Left, bounds_.Top, width, height}); }

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }
  // Visible together with every parent: what a person can see.
  bool Showing() const;
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Showing and enabled together with every parent: what a person can
  // click or type into. A disabled panel takes no input for anything on it.
  bool Reachable() const;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  const std::string& Hint() const { return hint_; }
  void SetHint(const std::string& hint);
  const Font& GetFont() const { return font_; }
  void SetFont(const Font& font);
  TColor Color() const { return color_; }
  void SetColor(TColor color);

  Align GetAlign() const { return align_; }
  void SetAlign(Align align);
  // The area docked children share, in this control's own coordinates.
  virtual Rect ClientRect() const { return {0, 0, bounds_.Width, bounds_.Height}; }

  // Draws the control now.
  void Repaint();
  // Measures text again, here and below: the screen's scale changed, and
  // text extents in units with it.
  void Remeasure();

  // A control a person reaches with Tab to press it, tick it or type or
  // page in it: buttons, radio buttons, check boxes, lists, text boxes and
  // folder edits.
  bool TakesFocus() const;
  // What a screen reader announces the control by: the name given it (for
  // a control whose text is its content, or a picture), else its caption
  // without the "&" that marks its accelerator.
  std::string AccessibleName() const;
  void SetAccessibleName(std::string name);
  // Moves the keyboard's focus to the control; its form remembers it.
  void Focus();
  // Of a form: the control that last took the focus; null before any.
  Control* FocusedControl() const { return focused_; }
  Peer* GetPeer() const { return peer_.get(); }

 protected:
  void Changed(Property what);
  // Lets a kind re-measure itself after its caption or font changed.
  virtual void TextChanged() {}
  // Runs after the control's size changed, its docked children placed.
  virtual void Resized() {}
  // Places the docked children again after this control's size changed.
  void Realign();

 private:
  template <class T>
  friend std::unique_ptr<T> CreateTopLevel(Backend& backend);
  void Realize();

  Backend& backend_;
  Control* parent_;
  std::vector<std::unique_ptr<Control>> children_;
  std::unique_ptr<Peer> peer_;
  std::string name_;
  Rect bounds_;
  bool visible_ = true;
  bool enabled_ = true;
  std::string caption_;
  std::string hint_;
  Font font_;
  TColor color_ = clBtnFace;
  Align align_ = Align::None;
  bool realigning_ = false;
  std::string accessibleName_;
  Control* focused_ = nullptr;
};

// A control without a parent (a form), with its peer created.
template <class T>
std::unique_ptr<T> CreateTopLevel(Backend& backend) {
  auto control = std::make_unique<T>(backend, nullptr);
  control->Realize();
  return control;
}

// Runs an event handler through a copy of it, so that the handler may
// detach itself (or its control's other handlers) while it runs.
inline void Fire(const std::function<void()>& event) {
  if (const std::function<void()> handler = event) handler();
}

// The first control named name below root (root included); null if none.
Control* FindControl(Control& root, const std::string& name);

}  // namespace ui
