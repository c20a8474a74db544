/*
 * Keeps a picture control's source and size in step with the backend. Load asks the backend for
 * the size before storing anything, and AutoSize then gives the control that size.
 */
#include "ui/pictures.h"

namespace ui {

void PictureControl::Load(const PictureSource& source) {
  Size size;
  try {
    size = GetBackend().PictureSize(source);
  } catch (const EPictureError&) {
    ClearPicture();
    throw;
  }
  source_ = source;
  pictureSize_ = size;
  Changed(Property::Picture);
  FitToPicture();
}

void PictureControl::ClearPicture() {
  source_ = {};
  pictureSize_ = {};
  Changed(Property::Picture);
}

void PictureControl::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  FitToPicture();
}

void PictureControl::FitToPicture() {
  if (autoSize_ && !source_.Empty()) SetSize(pictureSize_.Width, pictureSize_.Height);
}

void Picture::SetStretch(bool stretch) {
  stretch_ = stretch;
  Changed(Property::Appearance);
}

void Picture::SetTransparent(bool transparent) {
  transparent_ = transparent;
  Changed(Property::Appearance);
}

void GifView::SetAnimate(bool animate) {
  animate_ = animate;
  Changed(Property::Appearance);
}

}  // namespace ui
