/*
 * Each label setter stores its value and reports Changed. Setters that affect the text's extent
 * also call FitToText, which measures the caption through the backend and resizes the label only
 * while AutoSize is on.
 */
#include "ui/text_controls.h"

#include "ui/backend.h"

namespace ui {

Label::Label(Backend& backend, Control* parent) : Control(backend, parent) {}

void Label::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  FitToText();
}

void Label::SetWordWrap(bool wordWrap) {
  wordWrap_ = wordWrap;
  Changed(Property::Appearance);
  FitToText();
}

void Label::SetAlignment(TextAlignment alignment) {
  alignment_ = alignment;
  Changed(Property::Appearance);
}

void Label::SetTransparent(bool transparent) {
  transparent_ = transparent;
  Changed(Property::Appearance);
}

void Label::SetShadow(TColor color, int size) {
  shadowColor_ = color;
  shadowSize_ = size;
  Changed(Property::Appearance);
  FitToText();
}

// A new caption re-fits the label.
void Label::TextChanged() { FitToText(); }

void Label::FitToText() {
  if (!autoSize_) return;
  // With WordWrap the current width is the wrap width; 0 asks for the unwrapped extent.
  const Size text = GetBackend().MeasureText(GetFont(), Caption(), wordWrap_ ? Width() : 0);
  // The shadow adds to both dimensions: text of 40 × 12 with a shadow of 1 gives 41 × 13.
  const int width = text.Width + shadowSize_;
  const int height = text.Height + shadowSize_;
  // A wrapped label, or one docked to the top or bottom, keeps its width, and only its height
  // follows the text.
  const bool keepWidth = wordWrap_ || GetAlign() == Align::Top || GetAlign() == Align::Bottom;
  SetSize(keepWidth ? Width() : width, height);
}

ShadowLabel::ShadowLabel(Backend& backend, Control* parent) : Label(backend, parent) {
  SetShadow(clBlack, 1);
  SetTransparent(true);
}

Memo::Memo(Backend& backend, Control* parent) : Control(backend, parent) { SetColor(clWindow); }

void Memo::SetLines(std::vector<std::string> lines) {
  lines_ = std::move(lines);
  Changed(Property::Lines);
}

void Memo::AddLine(const std::string& line) {
  lines_.push_back(line);
  Changed(Property::Lines);
}

void Memo::SetLayout(bool wordWrap, bool scrollBars) {
  wordWrap_ = wordWrap;
  scrollBars_ = scrollBars;
  Changed(Property::Appearance);
}

}  // namespace ui
