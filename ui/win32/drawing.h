// Drawing helpers of the win32 peers: pictures as 32-bit DIB sections drawn
// with their transparency, and the background effects of the gradient panel.
#pragma once

#include <windows.h>

#include "ui/backend.h"
#include "ui/panels.h"
#include "ui/win32/wic_pictures.h"

namespace ui::win32 {

// Decodes a picture file or built-in picture (at its designed size); false
// when it cannot be read.
bool DecodeSource(const PictureSource& source, Picture& picture);

// A picture decoded to be drawn at the current DPI: the pixels of its
// sharpest form (a built-in picture's larger rendering on a screen of more
// than 96 DPI) and its size in units (a file's pixels count as units).
struct ScreenPicture {
  Picture pixels;
  Size units;
};
bool DecodeForScreen(const PictureSource& source, ScreenPicture& picture);

// picture drawn anew at width x height pixels (see ui/picture_scaling.h).
Picture Resampled(const Picture& picture, int width, int height);

// A top-down 32-bit DIB section of width x height; its pixels at *bits.
HBITMAP CreateDib32(int width, int height, void** bits);

// A picture as a premultiplied 32-bit DIB section, deleted with the object.
class Dib {
 public:
  Dib() = default;
  explicit Dib(const Picture& picture);
  Dib(Dib&& other) noexcept;
  Dib& operator=(Dib&& other) noexcept;
  Dib(const Dib&) = delete;
  Dib& operator=(const Dib&) = delete;
  ~Dib();

  bool Empty() const { return bitmap_ == nullptr; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  HBITMAP Handle() const { return bitmap_; }
  // Draws the picture into dest, blending by alpha; a dest of another size
  // than the picture's stretches it coarsely: resample first.
  void Draw(HDC dc, const RECT& dest) const;
  // Repeats the picture from area's top-left corner until area is covered.
  void Tile(HDC dc, const RECT& area) const;

 private:
  HBITMAP bitmap_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

// Paints area with effect: a plain fill in start, the picture stretched or
// tiled, or a gradient from start to end in the named direction.
void PaintEffect(HDC dc, const RECT& area, TDirection effect, COLORREF start, COLORREF end, const Dib& picture);

}  // namespace ui::win32
