// The bytes of the built-in pictures that ui/builtin_pictures.h names: each
// the whole file of a 24-bit BMP of the picture's designed size, and of a PNG
// of twice that size, which screens of more than 96 DPI draw from (the
// transparent ones leave out the colour of their bottom-left pixel). On
// Windows they are resources of the program (ui/pictures/pictures.rc, id 100
// or, for the larger one, 200 plus the picture's place in kBuiltinPictures);
// elsewhere a table built from the same files.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "ui/builtin_pictures.h"

namespace ui {

// The place of the picture named name in kBuiltinPictures; -1 if none.
inline int BuiltinPictureIndex(const std::string& name) {
  for (size_t i = 0; i < kBuiltinPictures.size(); ++i)
    if (name == kBuiltinPictures[i].name) return static_cast<int>(i);
  return -1;
}

// The renderings of every built-in picture, by how many times larger than
// designed they are.
constexpr int kBuiltinPictureScales[] = {1, 2};

// The file of the picture named name at scale (1: the BMP, 2: the PNG);
// empty for an unknown name or scale, or in a Windows program linked
// without the pictures' resources.
std::span<const uint8_t> BuiltinPictureBytes(const std::string& name, int scale = 1);

}  // namespace ui
