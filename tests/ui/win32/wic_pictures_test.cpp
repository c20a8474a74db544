// Pictures decoded through WIC: a built-in BMP with its see-through colour,
// and an animated GIF composed frame by frame.
#include <gtest/gtest.h>
#include <objbase.h>

#include <string>
#include <vector>

#include "tests/support/picture_files.h"
#include "tests/support/test_folder.h"
#include "ui/builtin_picture_data.h"
#include "ui/picture_headers.h"
#include "ui/win32/wic_pictures.h"

namespace {

using ui::win32::Animation;
using ui::win32::Picture;

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

// A 2 x 2 GIF with the colours red, green, blue, white. Frame 1 covers the
// screen (red green / blue white) for 200 ms and is then cleared to the
// background; frame 2 covers the right column (transparent over red) with
// no delay given.
const uint8_t kTwoFrameGif[] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x02, 0x00, 0x02, 0x00, 0x81, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0xff,
    0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff, 0x21, 0xf9, 0x04, 0x08, 0x14, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00,
    0x00, 0x00, 0x02, 0x00, 0x02, 0x00, 0x00, 0x02, 0x03, 0x44, 0xa8, 0x15, 0x00, 0x21, 0xf9, 0x04, 0x05, 0x00,
    0x00, 0x03, 0x00, 0x2c, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00, 0x02, 0x02, 0x1c, 0x0a, 0x00,
    0x3b,
};

// WIC is a COM service: the thread must have entered COM, as the backend does.
class WicPictures : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))); }
  void TearDown() override { CoUninitialize(); }
};

TEST_F(WicPictures, BuiltinCheckMarkLosesItsBottomLeftColour) {
  Picture picture;
  ASSERT_TRUE(ui::win32::LoadPicture(ui::BuiltinPictureBytes(ui::kCheckMarkPicture.name), picture));
  ASSERT_EQ(picture.width, ui::kCheckMarkPicture.designedSize.Width);
  ASSERT_EQ(picture.height, ui::kCheckMarkPicture.designedSize.Height);
  const uint32_t corner = picture.pixels.back();
  EXPECT_EQ(corner >> 24, 0xFFu);
  ui::win32::MakeBottomLeftColourTransparent(picture);
  EXPECT_EQ(picture.pixels.front(), 0u);  // the top-left corner has the same colour
  EXPECT_EQ(picture.pixels[static_cast<size_t>(picture.height - 1) * picture.width], 0u);
  EXPECT_EQ(picture.pixels[12 * picture.width + 10] >> 24, 0xFFu);  // the mark itself stays
}

TEST_F(WicPictures, AnimatedGifFramesAreComposedWithTheirDisposalAndDelays) {
  support::TestFolder folder;
  const std::string path = folder.Path() + "two.gif";
  support::WriteWholeFile(path, std::string(std::begin(kTwoFrameGif), std::end(kTwoFrameGif)));
  Animation animation;
  ASSERT_TRUE(ui::win32::LoadAnimation(path, animation));
  EXPECT_EQ(animation.width, 2);
  EXPECT_EQ(animation.height, 2);
  ASSERT_EQ(animation.frames.size(), 2u);
  EXPECT_EQ(animation.frames[0].pixels, (std::vector<uint32_t>{kRed, kGreen, kBlue, kWhite}));
  EXPECT_EQ(animation.frames[1].pixels, (std::vector<uint32_t>{0, 0, 0, kRed}));
  EXPECT_EQ(animation.delaysMs, (std::vector<int>{200, 100}));
}

TEST_F(WicPictures, UnreadableDataIsRefused) {
  const uint8_t junk[] = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'};
  Picture picture;
  EXPECT_FALSE(ui::win32::LoadPicture(std::span<const uint8_t>(junk), picture));
  Animation animation;
  EXPECT_FALSE(ui::win32::LoadAnimation("Z:\\no\\such\\picture.gif", animation));
}

// A PNG or JPEG logo shows on this backend as on the headless one: both give
// the size the file's header names.
TEST_F(WicPictures, PngAndJpegLogosDecodeToTheSizeTheirHeadersGive) {
  support::TestFolder folder;
  const struct {
    const char* name;
    std::string bytes;
    uint32_t pixel;
  } cases[] = {
      {"logo.png", support::FileBytes(support::kPngPicture), 0xFFC82828},
      {"logo.jpg", support::FileBytes(support::kJpegPicture), 0xFF808080},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    support::WriteWholeFile(folder.Path() + c.name, c.bytes);
    Animation animation;
    ASSERT_TRUE(ui::win32::LoadAnimation(folder.Path() + c.name, animation));
    const auto header = ui::PictureHeaderSize(c.bytes);
    ASSERT_TRUE(header);
    EXPECT_EQ(animation.width, header->Width);
    EXPECT_EQ(animation.height, header->Height);
    ASSERT_EQ(animation.frames.size(), 1u);
    const uint32_t pixel = animation.frames[0].pixels[0];
    for (int shift : {0, 8, 16}) {
      EXPECT_NEAR(static_cast<int>((pixel >> shift) & 0xFF), static_cast<int>((c.pixel >> shift) & 0xFF), 2);
    }
  }
}

}  // namespace
