// Push buttons, radio buttons and check boxes. A caption's "&" marks the
// accelerator letter (Alt plus the letter presses the button).
#pragma once

#include <functional>
#include <string>

#include "ui/backend.h"
#include "ui/control.h"

namespace ui {

class Button : public Control {
 public:
  using Control::Control;
  ControlKind Kind() const override { return ControlKind::Button; }

  // Enter presses the default button, Escape the cancel button.
  bool Default() const { return default_; }
  void SetDefault(bool isDefault);
  bool Cancel() const { return cancel_; }
  void SetCancel(bool isCancel);
  // A picture left of the caption.
  const PictureSource& Picture() const { return picture_; }
  void SetPicture(const PictureSource& picture);

  // A person presses the button: runs OnClick, unless the button cannot be
  // reached (hidden or disabled, itself or a parent), as a click that Windows
  // had queued before may still arrive.
  void Click();
  std::function<void()> OnClick;

 private:
  bool default_ = false;
  bool cancel_ = false;
  PictureSource picture_;
};

// Radio buttons with the same parent form one group: checking one clears
// the others.
class RadioButton : public Control {
 public:
  using Control::Control;
  ControlKind Kind() const override { return ControlKind::RadioButton; }

  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  // The user picks this button: checks it and runs OnClick; nothing when it
  // cannot be reached.
  void SetCheckedByUser();
  std::function<void()> OnClick;

 private:
  bool checked_ = false;
};

class CheckBox : public Control {
 public:
  using Control::Control;
  ControlKind Kind() const override { return ControlKind::CheckBox; }

  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  // The user ticks or clears the box: sets it and runs OnClick; nothing
  // when it cannot be reached.
  void SetCheckedByUser(bool checked);
  std::function<void()> OnClick;

 private:
  bool checked_ = false;
};

}  // namespace ui
