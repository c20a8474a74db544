// Pictures and background effects.
#include "ui/win32/drawing.h"

#include <utility>

#include "ui/builtin_picture_data.h"
#include "ui/picture_scaling.h"
#include "ui/win32/window_peer.h"

namespace ui::win32 {
namespace {

// Gradient vertices take 16-bit channels, so each 8-bit channel moves to the high byte: 0xFF
// becomes 0xFF00 and 0x80 becomes 0x8000; alpha stays 0.
TRIVERTEX Vertex(int x, int y, COLORREF colour) {
  return {x, y, static_cast<COLOR16>(GetRValue(colour) << 8), static_cast<COLOR16>(GetGValue(colour) << 8),
          static_cast<COLOR16>(GetBValue(colour) << 8), 0};
}

// One smooth run from `from` at the rectangle's first edge to `to` at its last.
void Gradient(HDC dc, RECT r, COLORREF from, COLORREF to, bool vertical) {
  // An empty or inverted rectangle draws nothing.
  if (r.right <= r.left || r.bottom <= r.top) return;
  TRIVERTEX corners[2] = {Vertex(r.left, r.top, from), Vertex(r.right, r.bottom, to)};
  // One rectangle from vertex 0 (top-left) to vertex 1 (bottom-right).
  GRADIENT_RECT mesh{0, 1};
  // gdi32's own, which msimg32's GradientFill forwards to: msimg32 is no
  // KnownDLL, and a copy planted beside setup.exe would load with it.
  GdiGradientFill(dc, corners, 2, &mesh, 1, vertical ? GRADIENT_FILL_RECT_V : GRADIENT_FILL_RECT_H);
}

// Two runs meeting in the middle: from the edges inwards, or outwards.
void SplitGradient(HDC dc, const RECT& r, COLORREF edge, COLORREF middle, bool vertical) {
  RECT first = r, second = r;
  if (vertical) {
    // The split point is the integer midpoint: top 0 and bottom 101 give halves 0 to 50 and 50 to
    // 101.
    first.bottom = second.top = (r.top + r.bottom) / 2;
  } else {
    first.right = second.left = (r.left + r.right) / 2;
  }
  // The first half runs edge to middle and the second middle back to edge, so both outer edges
  // share one colour.
  Gradient(dc, first, edge, middle, vertical);
  Gradient(dc, second, middle, edge, vertical);
}

}  // namespace

bool DecodeSource(const PictureSource& source, Picture& picture) {
  switch (source.from) {
    case PictureSource::From::File: return LoadPicture(source.name, picture);
    // A built-in picture is decoded from its bundled bytes at its designed size.
    case PictureSource::From::Builtin: return LoadPicture(BuiltinPictureBytes(source.name), picture);
    // Any other source decodes nothing.
    default: return false;
  }
}

bool DecodeForScreen(const PictureSource& source, ScreenPicture& picture) {
  constexpr int kLarger = 2;
  // On a screen above 96 DPI a built-in picture is first tried in its twice-as-large form, whose
  // units are half its pixels: a 64 by 64 form stands for 32 by 32 units. If that form cannot be
  // loaded, the designed size is decoded below.
  if (source.from == PictureSource::From::Builtin && CurrentDpi() > 96 &&
      LoadPicture(BuiltinPictureBytes(source.name, kLarger), picture.pixels)) {
    picture.units = {picture.pixels.width / kLarger, picture.pixels.height / kLarger};
    return true;
  }
  if (!DecodeSource(source, picture.pixels)) return false;
  // At the designed size each pixel counts as one unit.
  picture.units = {picture.pixels.width, picture.pixels.height};
  return true;
}

Picture Resampled(const Picture& picture, int width, int height) {
  // At the same size the picture comes back unchanged, without resampling.
  if (picture.width == width && picture.height == height) return picture;
  return {width, height, ResamplePixels(picture.pixels, {picture.width, picture.height}, {width, height})};
}

HBITMAP CreateDib32(int width, int height, void** bits) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

Dib::Dib(const Picture& picture) : width_(picture.width), height_(picture.height) {
  void* bits = nullptr;
  bitmap_ = CreateDib32(width_, height_, &bits);
  // If the section cannot be made the Dib stays empty, and Draw and Tile do nothing.
  if (!bitmap_) return;
  auto* out = static_cast<uint32_t*>(bits);
  // Pixels are copied in order into the top-down section, so picture.pixels must hold width times
  // height entries. Each colour channel is scaled by alpha: with alpha 128, red 200 becomes 200 *
  // 128 / 255 = 100.
  for (size_t i = 0; i < picture.pixels.size(); ++i) {
    uint32_t p = picture.pixels[i];
    uint32_t a = p >> 24;
    auto channel = [&](int shift) { return (((p >> shift) & 0xFF) * a / 255) << shift; };
    out[i] = a << 24 | channel(16) | channel(8) | channel(0);  // AlphaBlend wants premultiplied colours
  }
}

Dib::Dib(Dib&& other) noexcept
    : bitmap_(std::exchange(other.bitmap_, nullptr)), width_(other.width_), height_(other.height_) {}

Dib& Dib::operator=(Dib&& other) noexcept {
  // Swapping hands this object's old bitmap to other, which deletes it when destroyed.
  std::swap(bitmap_, other.bitmap_);
  std::swap(width_, other.width_);
  std::swap(height_, other.height_);
  return *this;
}

Dib::~Dib() {
  if (bitmap_) DeleteObject(bitmap_);
}

void Dib::Draw(HDC dc, const RECT& dest) const {
  if (!bitmap_) return;
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, bitmap_);
  // A constant alpha of 255 with AC_SRC_ALPHA blends by each pixel's own alpha alone.
  BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  // HALFTONE smooths the stretch when dest differs from the bitmap's size.
  SetStretchBltMode(dc, HALFTONE);
  // gdi32's own, as for GdiGradientFill.
  GdiAlphaBlend(dc, dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, memory, 0, 0, width_,
                height_, blend);
  // The bitmap is selected out before the memory DC is deleted.
  SelectObject(memory, old);
  DeleteDC(memory);
}

void Dib::Tile(HDC dc, const RECT& area) const {
  // A zero or negative size would keep the loops from advancing.
  if (!bitmap_ || width_ <= 0 || height_ <= 0) return;
  // Each tile is drawn at full size; tiles in the last row and column may reach past area.
  for (int y = area.top; y < area.bottom; y += height_)
    for (int x = area.left; x < area.right; x += width_) Draw(dc, {x, y, x + width_, y + height_});
}

void PaintEffect(HDC dc, const RECT& area, TDirection effect, COLORREF start, COLORREF end, const Dib& picture) {
  // An effect not named in the switch paints nothing.
  switch (effect) {
    case bdStretchImage:
    case bdTileImage:
      if (!picture.Empty()) {
        if (effect == bdStretchImage) picture.Draw(dc, area);
        else picture.Tile(dc, area);
        return;
      }
      [[fallthrough]];  // no picture: a plain fill
    case bdFlat: {
      HBRUSH brush = CreateSolidBrush(start);
      FillRect(dc, &area, brush);
      DeleteObject(brush);
      return;
    }
    // Up puts end at the top fading to start at the bottom; Left likewise puts end at the left
    // edge.
    case bdUp: Gradient(dc, area, end, start, true); return;
    case bdDown: Gradient(dc, area, start, end, true); return;
    case bdLeft: Gradient(dc, area, end, start, false); return;
    case bdRight: Gradient(dc, area, start, end, false); return;
    // In has start at the edges and end in the middle; Out swaps the two.
    case bdHorzIn: SplitGradient(dc, area, start, end, false); return;
    case bdHorzOut: SplitGradient(dc, area, end, start, false); return;
    case bdVertIn: SplitGradient(dc, area, start, end, true); return;
    case bdVertOut: SplitGradient(dc, area, end, start, true); return;
  }
}

}  // namespace ui::win32
