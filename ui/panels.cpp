/*
 * Panels derive their client rectangle from their frame settings, the gradient panel checks a
 * picture before keeping it, and notebooks keep a list of pages of which only the current one is
 * visible.
 */
#include "ui/panels.h"

namespace ui {

void Panel::SetFrame(Bevel outer, Bevel inner, int borderWidth) {
  bevelOuter_ = outer;
  bevelInner_ = inner;
  borderWidth_ = borderWidth;
  Changed(Property::Appearance);
  // The frame width changes the client rectangle that docked children fill, so the children are
  // aligned again.
  Realign();
}

void Panel::SetTopLine(bool topLine) {
  topLine_ = topLine;
  Changed(Property::Appearance);
}

int Panel::FrameWidth() const {
  // Example: a raised outer bevel, no inner bevel and border 2 give 1 + 2 + 0 = 3.
  return (bevelOuter_ != Bevel::None ? bevelWidth_ : 0) + borderWidth_ +
         (bevelInner_ != Bevel::None ? bevelWidth_ : 0);
}

Rect Panel::ClientRect() const {
  const int frame = FrameWidth();
  // Inset by the frame on every side; with frame 3 a 100x50 panel gives (3, 3, 94, 44).
  return {frame, frame, Width() - 2 * frame, Height() - 2 * frame};
}

void GradientPanel::SetBackGroundEffect(TDirection effect) {
  effect_ = effect;
  Changed(Property::Appearance);
}

void GradientPanel::SetColors(TColor start, TColor end) {
  colorStart_ = start;
  colorEnd_ = end;
  Changed(Property::Appearance);
}

void GradientPanel::SetBitmap(const PictureSource& source) {
  // The size is asked only so an unreadable picture throws before bitmap_ changes; an empty source
  // replaces the picture unchecked.
  if (!source.Empty()) GetBackend().PictureSize(source);  // throws when unreadable
  bitmap_ = source;
  Changed(Property::Picture);
}

NotebookPage::NotebookPage(Backend& backend, Control* parent, std::string pageName)
    : Control(backend, parent), pageName_(std::move(pageName)) {
  SetName(pageName_);
}

NotebookPage& Notebook::AddPage(const std::string& pageName) {
  NotebookPage& page = Add<NotebookPage>(pageName);
  pages_.push_back(&page);
  // The first page becomes current and stays visible; every later page is hidden when added.
  if (pageIndex_ < 0) {
    pageIndex_ = 0;
  } else {
    page.Hide();
  }
  page.SetAlign(Align::Client);
  return page;
}

void Notebook::SetPageIndex(int index) {
  // Out-of-range indices and the current index are ignored, so OnPageChanged runs only when the
  // page really changes.
  if (index < 0 || index >= PageCount() || index == pageIndex_) return;
  // Every page's visibility is set, not just the old and the new page.
  for (int i = 0; i < PageCount(); ++i) pages_[i]->SetVisible(i == index);
  pageIndex_ = index;
  Changed(Property::PageIndex);
  Fire(OnPageChanged);
}

}  // namespace ui
