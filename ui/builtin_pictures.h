// The pictures built into the setup program: the side panel of the wizard
// pages, the check mark of the install and uninstall steps, the picture of
// the Uninstall button and the small tile of the setup screen. Each is the
// whole file of a 24-bit BMP; the transparent ones (check mark, Uninstall)
// leave out the colour of their bottom-left pixel. On Windows the bytes are
// the program's resources, elsewhere a table built from the same files.
#pragma once

#include <cstdint>
#include <span>

namespace ui {

enum class BuiltinPicture { SidePanel, CheckMark, Uninstall, BackgroundTile };

// The BMP file of picture; empty only when a Windows program was linked
// without the pictures' resources.
std::span<const uint8_t> BuiltinPictureBytes(BuiltinPicture picture);

struct PictureSize {
  int width = 0;
  int height = 0;
};

// The width and height a BMP file gives in its header (a bottom-up or
// top-down one alike); 0 x 0 when bmp is too short to hold one.
PictureSize BmpPictureSize(std::span<const uint8_t> bmp);

// The size of a built-in picture.
inline PictureSize BuiltinPictureSize(BuiltinPicture picture) {
  return BmpPictureSize(BuiltinPictureBytes(picture));
}

}  // namespace ui
