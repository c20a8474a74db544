// The built-in pictures' bytes are BMP files of the sizes the layer declares.
#include <gtest/gtest.h>

#include "ui/builtin_picture_data.h"

namespace {

int32_t Int32At(std::span<const uint8_t> bytes, size_t offset) {
  return static_cast<int32_t>(bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
                              static_cast<uint32_t>(bytes[offset + 3]) << 24);
}

TEST(BuiltinPictureBytes, AreBmpFilesOfTheDesignedSizes) {
  for (const auto& picture : ui::kBuiltinPictures) {
    auto bytes = ui::BuiltinPictureBytes(picture.name);
    ASSERT_GT(bytes.size(), 54u) << picture.name;
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(Int32At(bytes, 18), picture.designedSize.Width) << picture.name;
    EXPECT_EQ(Int32At(bytes, 22), picture.designedSize.Height) << picture.name;
    const size_t stride = (picture.designedSize.Width * 3 + 3) & ~3;  // 24-bit rows
    EXPECT_EQ(bytes.size(), 54 + stride * picture.designedSize.Height) << picture.name;
  }
}

TEST(BuiltinPictureBytes, UnknownNameHasNoBytes) { EXPECT_TRUE(ui::BuiltinPictureBytes("no-such").empty()); }

}  // namespace
