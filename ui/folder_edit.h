// A folder edit: a one-line edit with a browse button beside it.
#pragma once

#include <functional>
#include <string>

#include "ui/control.h"

namespace ui {

class FolderEdit : public Control {
 public:
  using Control::Control;
  ControlKind Kind() const override { return ControlKind::FolderEdit; }

  const std::string& Text() const { return text_; }
  void SetText(const std::string& text);
  // The user types into the edit.
  void SetTextByUser(const std::string& text);
  // The browse button's hint.
  const std::string& ButtonHint() const { return buttonHint_; }
  void SetButtonHint(const std::string& hint);

  // The user presses the browse button: the folder browser opens on the
  // current text; a folder the user named that does not exist yet is created
  // (with its parents) once the user confirms, and becomes the text.
  void Browse();
  std::function<void()> OnChange;

 private:
  std::string text_;
  std::string buttonHint_;
};

}  // namespace ui
