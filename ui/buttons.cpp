/*
 * Each setter stores a state and tells the peer which property changed. Click and the ByUser
 * setters stand for a person's input, so they do nothing unless the control is Reachable, and then
 * they run OnClick.
 */
#include "ui/buttons.h"

namespace ui {

void Button::SetDefault(bool isDefault) {
  default_ = isDefault;
  Changed(Property::Appearance);
}

void Button::SetCancel(bool isCancel) {
  cancel_ = isCancel;
  Changed(Property::Appearance);
}

void Button::SetPicture(const PictureSource& picture) {
  picture_ = picture;
  Changed(Property::Picture);
}

void Button::Click() {
  if (Reachable()) Fire(OnClick);
}

void RadioButton::SetChecked(bool checked) {
  // The early return on an unchanged state ends the group walk, because clearing a sibling that is
  // already clear does nothing.
  if (checked == checked_) return;
  checked_ = checked;
  Changed(Property::Checked);
  // Only checking clears the group: every other radio button with the same parent, whatever lies
  // between them.
  if (!checked || !Parent()) return;
  for (auto& sibling : Parent()->Children()) {
    if (sibling.get() != this && sibling->Kind() == ControlKind::RadioButton) {
      static_cast<RadioButton&>(*sibling).SetChecked(false);
    }
  }
}

void RadioButton::SetCheckedByUser() {
  if (!Reachable()) return;
  SetChecked(true);
  Fire(OnClick);
}

void CheckBox::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  Changed(Property::Checked);
}

void CheckBox::SetCheckedByUser(bool checked) {
  if (!Reachable()) return;
  SetChecked(checked);
  Fire(OnClick);
}

}  // namespace ui
