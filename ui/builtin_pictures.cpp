// Sizes of BMP files, read from their headers.
#include "ui/builtin_pictures.h"

#include <cstdlib>

namespace ui {
namespace {

int32_t Int32At(std::span<const uint8_t> bytes, size_t offset) {
  return static_cast<int32_t>(bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
                              static_cast<uint32_t>(bytes[offset + 3]) << 24);
}

}  // namespace

PictureSize BmpPictureSize(std::span<const uint8_t> bmp) {
  constexpr size_t kWidthOffset = 18;  // BITMAPFILEHEADER, then the info header's size
  if (bmp.size() < kWidthOffset + 8 || bmp[0] != 'B' || bmp[1] != 'M') return {};
  return {Int32At(bmp, kWidthOffset), std::abs(Int32At(bmp, kWidthOffset + 4))};
}

}  // namespace ui
