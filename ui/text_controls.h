// Controls that show text: labels (the shadowed label included) and the
// read-only multi-line text box.
#pragma once

#include <string>
#include <vector>

#include "ui/control.h"

namespace ui {

enum class TextAlignment { Left, Center, Right };

// A caption. With AutoSize the label takes the extent of its text (with
// WordWrap only its height changes; docked to the top or bottom only the
// height). A shadow, when ShadowSize > 0, lies ShadowSize units to the lower
// right in ShadowColor, and adds to the size.
class Label : public Control {
 public:
  Label(Backend& backend, Control* parent);
  ControlKind Kind() const override { return ControlKind::Label; }

  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool autoSize);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool wordWrap);
  TextAlignment Alignment() const { return alignment_; }
  void SetAlignment(TextAlignment alignment);
  // The parent shows through where there is no text.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent);
  TColor ShadowColor() const { return shadowColor_; }
  int ShadowSize() const { return shadowSize_; }
  void SetShadow(TColor color, int size);

 protected:
  void TextChanged() override;

 private:
  void FitToText();

  bool autoSize_ = true;
  bool wordWrap_ = false;
  TextAlignment alignment_ = TextAlignment::Left;
  bool transparent_ = false;
  TColor shadowColor_ = clBlack;
  int shadowSize_ = 0;
};

// A label with a one-unit black shadow to the lower right, transparent.
class ShadowLabel : public Label {
 public:
  ShadowLabel(Backend& backend, Control* parent);
};

// Read-only lines of text. Without scroll bars the user pages through them
// with the keyboard.
class Memo : public Control {
 public:
  Memo(Backend& backend, Control* parent);
  ControlKind Kind() const override { return ControlKind::Memo; }

  const std::vector<std::string>& Lines() const { return lines_; }
  void SetLines(std::vector<std::string> lines);
  void AddLine(const std::string& line);
  void Clear() { SetLines({}); }
  bool WordWrap() const { return wordWrap_; }
  bool ScrollBars() const { return scrollBars_; }
  void SetLayout(bool wordWrap, bool scrollBars);

 private:
  std::vector<std::string> lines_;
  bool wordWrap_ = true;
  bool scrollBars_ = false;
};

}  // namespace ui
