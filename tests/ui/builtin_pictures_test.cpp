// The built-in pictures are whole BMP files of the sizes the screens expect.
#include <gtest/gtest.h>

#include <vector>

#include "ui/builtin_pictures.h"

namespace {

using ui::BuiltinPicture;

TEST(BuiltinPictures, AreBmpFilesOfTheirDesignedSizes) {
  struct Case {
    BuiltinPicture picture;
    int width, height;
  };
  const Case cases[] = {
      {BuiltinPicture::SidePanel, 89, 215},
      {BuiltinPicture::CheckMark, 20, 20},
      {BuiltinPicture::Uninstall, 32, 32},
      {BuiltinPicture::BackgroundTile, 32, 32},
  };
  // For example, CheckMark: 20 * 3 = 60 bytes a row, already a multiple of 4, gives 54 + 60 * 20 =
  // 1254 bytes.
  for (const auto& c : cases) {
    auto bytes = ui::BuiltinPictureBytes(c.picture);
    ASSERT_GT(bytes.size(), 54u);
    auto size = ui::BuiltinPictureSize(c.picture);
    EXPECT_EQ(size.width, c.width);
    EXPECT_EQ(size.height, c.height);
    // 24-bit rows padded to 4 bytes after the 54-byte headers
    EXPECT_EQ(bytes.size(), 54u + ((c.width * 3 + 3) & ~3) * c.height);
  }
}

TEST(BmpPictureSize, ReadsTopDownHeadersAndRejectsShortOrForeignData) {
  std::vector<uint8_t> header(26, 0);
  header[0] = 'B';
  header[1] = 'M';
  header[18] = 3;                                     // width 3
  // The bytes FE FF FF FF are -2, a top-down picture, and BmpPictureSize reports its height as 2.
  header[22] = 0xFE, header[23] = header[24] = header[25] = 0xFF;  // height -2: top-down
  EXPECT_EQ(ui::BmpPictureSize(header).width, 3);
  EXPECT_EQ(ui::BmpPictureSize(header).height, 2);
  // Twenty bytes stop before the height at 22..25, so the size comes back as 0. A first byte other
  // than 'B' gives 0 too.
  EXPECT_EQ(ui::BmpPictureSize(std::span(header).first(20)).width, 0);
  header[0] = 'G';
  EXPECT_EQ(ui::BmpPictureSize(header).height, 0);
}

}  // namespace
