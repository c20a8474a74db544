/*
 * Control keeps each control's state and pushes every change to its peer as a Property. A change
 * of size or visibility in a docked control makes the parent dock its children again through
 * Realign. A change of size also docks the control's own children again and then calls Resized.
 * Showing and Reachable walk up the parent chain, and focus is recorded on the top-level control.
 */
#include "ui/control.h"

#include "ui/backend.h"

namespace ui {

Control::Control(Backend& backend, Control* parent) : backend_(backend), parent_(parent) {}

Control::~Control() {
  // Children and their peers go before this control's peer.
  children_.clear();
  peer_.reset();
}

// Called by Add and CreateTopLevel once the control is built; until then Changed has no peer to
// tell.
void Control::Realize() { peer_ = backend_.CreatePeer(*this); }

void Control::Changed(Property what) {
  if (peer_) peer_->Changed(what);
}

void Control::SetBounds(const Rect& bounds) {
  // Only a change of width or height counts as a resize: {0,0,100,20} to {5,0,100,20} docks the
  // parent's children again but not this control's own.
  if (bounds == bounds_) return;
  const bool resized = bounds.Width != bounds_.Width || bounds.Height != bounds_.Height;
  bounds_ = bounds;
  Changed(Property::Bounds);
  if (align_ != Align::None && parent_) parent_->Realign();
  if (resized) {
    Realign();
    Resized();
  }
}

void Control::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  Changed(Property::Visible);
  if (align_ != Align::None && parent_) parent_->Realign();
}

bool Control::Showing() const { return visible_ && (!parent_ || parent_->Showing()); }

bool Control::Reachable() const { return visible_ && enabled_ && (!parent_ || parent_->Reachable()); }

void Control::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Changed(Property::Enabled);
}

void Control::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  Changed(Property::Caption);
  TextChanged();
}

void Control::SetHint(const std::string& hint) {
  hint_ = hint;
  Changed(Property::Hint);
}

void Control::SetFont(const Font& font) {
  if (font == font_) return;
  font_ = font;
  Changed(Property::Font);
  TextChanged();
}

void Control::SetColor(TColor color) {
  color_ = color;
  Changed(Property::Color);
}

void Control::SetAlign(Align align) {
  align_ = align;
  if (parent_) parent_->Realign();
}

void Control::Repaint() {
  if (peer_) peer_->Repaint();
}

bool Control::TakesFocus() const {
  switch (Kind()) {
    case ControlKind::Button:
    case ControlKind::RadioButton:
    case ControlKind::CheckBox:
    case ControlKind::ListView:
    case ControlKind::Memo:
    case ControlKind::FolderEdit:
      return true;
    default:
      return false;
  }
}

std::string Control::AccessibleName() const {
  if (!accessibleName_.empty()) return accessibleName_;
  std::string name;
  for (size_t i = 0; i < caption_.size(); ++i) {
    // "Save &As" gives "Save As", "A && B" gives "A & B", and a lone "&" at the end is dropped.
    if (caption_[i] == '&' && ++i == caption_.size()) break;  // "&&" stands for one "&"
    name += caption_[i];
  }
  return name;
}

void Control::SetAccessibleName(std::string name) {
  accessibleName_ = std::move(name);
  Changed(Property::AccessibleName);
}

void Control::Focus() {
  Control* root = this;
  while (root->parent_) root = root->parent_;
  // The focus is stored on the root, so FocusedControl means something only on a form.
  root->focused_ = this;
  if (peer_) peer_->Focus();
}

void Control::Remeasure() {
  TextChanged();
  for (auto& child : children_) child->Remeasure();
}

// Top-docked children stack downwards from the top of the client area,
// bottom-docked ones upwards from its bottom, in the order they were added;
// a client-docked child takes what is left.
void Control::Realign() {
  // The guard stops re-entry: a docked child's SetBounds calls back into this Realign.
  if (realigning_) return;
  realigning_ = true;
  Rect area = ClientRect();
  for (auto& child : children_) {
    if (!child->visible_) continue;
    const int height = child->bounds_.Height;
    if (child->align_ == Align::Top) {
      // For a client area 300 high, a top child 40 high leaves area.Top at 40 and Height at 260.
      child->SetBounds({area.Left, area.Top, area.Width, height});
      area.Top += height;
      area.Height -= height;
    } else if (child->align_ == Align::Bottom) {
      // A bottom child leaves area.Top as it was and only shrinks Height, so the next one sits
      // above it.
      child->SetBounds({area.Left, area.Bottom() - height, area.Width, height});
      area.Height -= height;
    }
  }
  // Client children come in a second pass, after every strip is taken, and each one gets the same
  // remaining area.
  for (auto& child : children_) {
    if (child->visible_ && child->align_ == Align::Client) child->SetBounds(area);
  }
  realigning_ = false;
}

Control* FindControl(Control& root, const std::string& name) {
  if (root.Name() == name) return &root;
  for (auto& child : root.Children()) {
    if (Control* found = FindControl(*child, name)) return found;
  }
  return nullptr;
}

}  // namespace ui
