// The built-in pictures' bytes are BMP files of the sizes the layer declares,
// and PNG files of twice those sizes.
#include <gtest/gtest.h>

#include <string_view>

#include "ui/builtin_picture_data.h"
#include "ui/picture_headers.h"

namespace {

// Reads 4 little-endian bytes. The top byte is widened to uint32_t before the 24-bit shift, and
// the cast back makes FE FF FF FF read as -2.
int32_t Int32At(std::span<const uint8_t> bytes, size_t offset) {
  return static_cast<int32_t>(bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
                              static_cast<uint32_t>(bytes[offset + 3]) << 24);
}

TEST(BuiltinPictureBytes, AreBmpFilesOfTheDesignedSizes) {
  for (const auto& picture : ui::kBuiltinPictures) {
    auto bytes = ui::BuiltinPictureBytes(picture.name);
    // A BMP starts with a 14-byte file header and a 40-byte info header, 54 bytes together, which
    // hold width at 18 and height at 22.
    ASSERT_GT(bytes.size(), 54u) << picture.name;
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(Int32At(bytes, 18), picture.designedSize.Width) << picture.name;
    EXPECT_EQ(Int32At(bytes, 22), picture.designedSize.Height) << picture.name;
    // Each row is padded to a multiple of 4 bytes: a width of 89 gives 267 bytes, padded to 268.
    const size_t stride = (picture.designedSize.Width * 3 + 3) & ~3;  // 24-bit rows
    EXPECT_EQ(bytes.size(), 54 + stride * picture.designedSize.Height) << picture.name;
  }
}

TEST(BuiltinPictureBytes, TheLargerRenderingsArePngFilesOfTwiceTheSize) {
  for (const auto& picture : ui::kBuiltinPictures) {
    // Scale 2 selects the PNG rendering, whose size PictureHeaderSize reads from the PNG header.
    auto bytes = ui::BuiltinPictureBytes(picture.name, 2);
    const std::string_view file(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    EXPECT_TRUE(file.starts_with("\x89PNG")) << picture.name;
    EXPECT_EQ(ui::PictureHeaderSize(file),
              (ui::Size{2 * picture.designedSize.Width, 2 * picture.designedSize.Height}))
        << picture.name;
  }
}

TEST(BuiltinPictureBytes, UnknownNameOrScaleHasNoBytes) {
  EXPECT_TRUE(ui::BuiltinPictureBytes("no-such").empty());
  // The check mark exists, but scale 3 does not, so an empty span comes back just as for an
  // unknown name.
  EXPECT_TRUE(ui::BuiltinPictureBytes(ui::kCheckMarkPicture.name, 3).empty());
}

}  // namespace
