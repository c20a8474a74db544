/*
 * Checks that PictureHeaderSize reads width and height from the first bytes of BMP, GIF, PNG and
 * JPEG data, and gives std::nullopt for data cut short or not a picture. BMP headers are built in
 * place, the GIF from a literal, and PNG and JPEG from the support files, some of them altered, so
 * each case needs no decoder.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/support/picture_files.h"
#include "ui/picture_headers.h"

namespace ui {
namespace {

// Builds a 54-byte BMP start: "BM", the header size at offset 14, then width and height
// little-endian from offset 18. They are 2-byte fields for the 12-byte core header and 4-byte
// fields otherwise, so a height of -10 is stored as F6 FF FF FF.
std::string BmpHeader(int headerSize, int width, int height) {
  std::string bmp(54, '\0');
  bmp[0] = 'B', bmp[1] = 'M', bmp[14] = static_cast<char>(headerSize);
  const int sizeBytes = headerSize == 12 ? 2 : 4;
  for (int i = 0; i < sizeBytes; ++i) {
    bmp[18 + i] = static_cast<char>(width >> (8 * i));
    bmp[18 + sizeBytes + i] = static_cast<char>(height >> (8 * i));
  }
  return bmp;
}

// A JPEG whose frame header comes after an application segment and fill
// bytes, as cameras write them.
std::string JpegAfterAnApplicationSegment() {
  const std::string jpeg = support::FileBytes(support::kJpegPicture);
  // Inserts eight bytes after the two-byte start marker: FF E1, a length of 6 that counts itself
  // and "Exif", then two FF fill bytes. The explicit length 8 keeps the embedded zero byte, which
  // would otherwise end the literal.
  return jpeg.substr(0, 2) + std::string("\xff\xe1\x00\x06" "Exif", 8) + "\xff\xff" + jpeg.substr(2);
}

// Each case gives the expected size or std::nullopt. The GIF literal also needs its explicit
// length 10 for its zero bytes, and it names 0x78 by 0x3C, 120 by 60.
TEST(PictureHeaders, GiveTheSizeOfTheKindsTheScreenShows) {
  const struct {
    const char* kind;
    std::string file;
    std::optional<Size> size;
  } cases[] = {
      {"BMP", BmpHeader(40, 33, 10), Size{33, 10}},
      {"BMP stored top-down", BmpHeader(40, 33, -10), Size{33, 10}},
      {"BMP with the old core header", BmpHeader(12, 300, 2), Size{300, 2}},
      {"GIF", std::string("GIF89a\x78\x00\x3c\x00", 10), Size{120, 60}},
      {"PNG", support::FileBytes(support::kPngPicture), Size{30, 20}},
      {"JPEG", support::FileBytes(support::kJpegPicture), Size{24, 16}},
      {"JPEG with an application segment first", JpegAfterAnApplicationSegment(), Size{24, 16}},
      {"PNG cut short", support::FileBytes(support::kPngPicture).substr(0, 20), std::nullopt},
      {"JPEG cut before its frame header", support::FileBytes(support::kJpegPicture).substr(0, 60), std::nullopt},
      {"text", "logo", std::nullopt},
      {"nothing", "", std::nullopt},
  };
  // Streaming the kind names which case failed.
  for (const auto& c : cases) EXPECT_EQ(PictureHeaderSize(c.file), c.size) << c.kind;
}

}  // namespace
}  // namespace ui
