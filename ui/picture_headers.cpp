#include "ui/picture_headers.h"

#include <cstdint>

namespace ui {
namespace {

uint32_t Little(std::string_view bytes, size_t at, int count) {
  uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

uint32_t Big(std::string_view bytes, size_t at, int count) {
  uint32_t value = 0;
  for (int i = 0; i < count; ++i) value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

std::optional<Size> BmpSize(std::string_view file) {
  if (file.size() < 26 || !file.starts_with("BM")) return std::nullopt;
  if (Little(file, 14, 4) == 12) {  // the old core header: 16-bit sizes
    return Size{static_cast<int>(Little(file, 18, 2)), static_cast<int>(Little(file, 20, 2))};
  }
  const auto height = static_cast<int32_t>(Little(file, 22, 4));  // negative: stored top-down
  return Size{static_cast<int>(Little(file, 18, 4)), height < 0 ? -height : height};
}

std::optional<Size> GifSize(std::string_view file) {
  if (file.size() < 10 || !(file.starts_with("GIF87a") || file.starts_with("GIF89a"))) return std::nullopt;
  return Size{static_cast<int>(Little(file, 6, 2)), static_cast<int>(Little(file, 8, 2))};
}

// The first chunk of a PNG is its header, IHDR: width and height first.
std::optional<Size> PngSize(std::string_view file) {
  if (file.size() < 24 || !file.starts_with("\x89PNG\r\n\x1a\n") || file.substr(12, 4) != "IHDR") return std::nullopt;
  return Size{static_cast<int>(Big(file, 16, 4)), static_cast<int>(Big(file, 20, 4))};
}

// A JPEG is a row of marked segments; the size is in the frame header, the
// SOF segment of any coding (markers C0 to CF but C4, C8 and CC).
std::optional<Size> JpegSize(std::string_view file) {
  if (!file.starts_with("\xff\xd8")) return std::nullopt;
  size_t at = 2;
  while (at + 4 <= file.size() && static_cast<uint8_t>(file[at]) == 0xFF) {
    const uint8_t marker = static_cast<uint8_t>(file[at + 1]);
    if (marker == 0xFF) {  // fill byte before a marker
      ++at;
      continue;
    }
    const uint32_t length = Big(file, at + 2, 2);
    const bool frameHeader = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frameHeader) {
      if (at + 9 > file.size()) return std::nullopt;
      return Size{static_cast<int>(Big(file, at + 7, 2)), static_cast<int>(Big(file, at + 5, 2))};
    }
    if (marker == 0xD9 || marker == 0xDA || length < 2) return std::nullopt;  // no frame before the image data
    at += 2 + length;
  }
  return std::nullopt;
}

}  // namespace

std::optional<Size> PictureHeaderSize(std::string_view file) {
  for (auto sizeOf : {BmpSize, GifSize, PngSize, JpegSize}) {
    if (const std::optional<Size> size = sizeOf(file)) return size;
  }
  return std::nullopt;
}

}  // namespace ui
