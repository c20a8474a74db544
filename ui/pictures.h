// Pictures: a still picture (BMP and the other kinds the backend reads) and
// the animated-GIF view.
#pragma once

#include "ui/backend.h"
#include "ui/control.h"

namespace ui {

// What both picture controls share: the source, its size and AutoSize,
// which gives the control the picture's size.
class PictureControl : public Control {
 public:
  using Control::Control;

  const PictureSource& Source() const { return source_; }
  // The picture's own size (a GIF's logical screen).
  Size PictureSize() const { return pictureSize_; }
  // Throws EPictureError when it cannot be read; the control is then empty.
  void Load(const PictureSource& source);
  void ClearPicture();
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool autoSize);

 private:
  void FitToPicture();

  PictureSource source_;
  Size pictureSize_;
  bool autoSize_ = false;
};

// A still picture. With Stretch the picture fills the control. Transparent
// leaves out every pixel of the colour of the picture's bottom-left pixel.
class Picture : public PictureControl {
 public:
  using PictureControl::PictureControl;
  ControlKind Kind() const override { return ControlKind::Picture; }

  bool Stretch() const { return stretch_; }
  void SetStretch(bool stretch);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent);

 private:
  bool stretch_ = false;
  bool transparent_ = false;
};

// An animated GIF; the animation runs while Animate is on.
class GifView : public PictureControl {
 public:
  using PictureControl::PictureControl;
  ControlKind Kind() const override { return ControlKind::GifView; }

  bool Animate() const { return animate_; }
  void SetAnimate(bool animate);

 private:
  bool animate_ = false;
};

}  // namespace ui
