// Containers: plain and framed panels, the group box, the gradient panel
// that paints the setup screen, and the notebook with named pages.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ui/backend.h"
#include "ui/control.h"

namespace ui {

enum class Bevel { None, Lowered, Raised };

// A panel framed by an outer bevel, a border and an inner bevel, each bevel
// BevelWidth wide. Children are placed from the panel's top-left corner;
// docked children fill the inside of the frame.
class Panel : public Control {
 public:
  using Control::Control;
  ControlKind Kind() const override { return ControlKind::Panel; }

  Bevel BevelOuter() const { return bevelOuter_; }
  Bevel BevelInner() const { return bevelInner_; }
  int BevelWidth() const { return bevelWidth_; }
  int BorderWidth() const { return borderWidth_; }
  void SetFrame(Bevel outer, Bevel inner, int borderWidth);
  // A line along the top edge, as above a button bar.
  bool TopLine() const { return topLine_; }
  void SetTopLine(bool topLine);
  // The width of the frame on each side.
  int FrameWidth() const;
  Rect ClientRect() const override;

 private:
  Bevel bevelOuter_ = Bevel::Raised;
  Bevel bevelInner_ = Bevel::None;
  int bevelWidth_ = 1;
  int borderWidth_ = 0;
  bool topLine_ = false;
};

// A frame with its caption in the top edge.
class GroupBox : public Control {
 public:
  using Control::Control;
  ControlKind Kind() const override { return ControlKind::GroupBox; }
};

// Background effects, in this order (the ordinals are stored).
enum TDirection {
  bdFlat,          // a plain fill in ColorStart
  bdStretchImage,  // Bitmap stretched over the panel
  bdTileImage,     // Bitmap tiled from the top-left corner
  bdUp,
  bdDown,
  bdLeft,
  bdRight,
  bdHorzIn,
  bdHorzOut,
  bdVertIn,
  bdVertOut,
};

// A panel painted with a colour gradient, a plain colour or a picture.
// The gradients run from ColorStart to ColorEnd in the direction the effect
// names: "Up" ends at the top, "HorzIn" runs from both sides to the middle.
class GradientPanel : public Control {
 public:
  using Control::Control;
  ControlKind Kind() const override { return ControlKind::GradientPanel; }

  TDirection BackGroundEffect() const { return effect_; }
  void SetBackGroundEffect(TDirection effect);
  TColor ColorStart() const { return colorStart_; }
  TColor ColorEnd() const { return colorEnd_; }
  void SetColors(TColor start, TColor end);
  const PictureSource& Bitmap() const { return bitmap_; }
  // Throws EPictureError (the previous picture stays) when it cannot be read.
  void SetBitmap(const PictureSource& source);

 private:
  TDirection effect_ = bdHorzIn;
  TColor colorStart_ = clBlue;
  TColor colorEnd_ = clBlack;
  PictureSource bitmap_;
};

class NotebookPage : public Control {
 public:
  NotebookPage(Backend& backend, Control* parent, std::string pageName);
  ControlKind Kind() const override { return ControlKind::NotebookPage; }
  const std::string& PageName() const { return pageName_; }

 private:
  std::string pageName_;
};

// Pages on top of one another; only the current page is visible.
class Notebook : public Control {
 public:
  using Control::Control;
  ControlKind Kind() const override { return ControlKind::Notebook; }

  // Adds a page filling the notebook; the first page added is current.
  NotebookPage& AddPage(const std::string& pageName);
  int PageCount() const { return static_cast<int>(pages_.size()); }
  NotebookPage& Page(int index) const { return *pages_.at(index); }
  int PageIndex() const { return pageIndex_; }
  // Makes page index current; runs OnPageChanged when the page changes.
  void SetPageIndex(int index);

  std::function<void()> OnPageChanged;

 private:
  std::vector<NotebookPage*> pages_;
  int pageIndex_ = -1;
};

}  // namespace ui
