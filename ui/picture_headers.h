// The kinds of picture file the setup screen shows (BMP, GIF, PNG, JPEG)
// and the size each stores in its header. Both backends accept exactly these
// kinds, so that a logo shows on one when it shows on the other.
#pragma once

#include <optional>
#include <string_view>

#include "ui/geometry.h"

namespace ui {

// The picture's size as its header gives it (a GIF's logical screen); nullopt
// for any other kind of file, or one cut short before its size.
std::optional<Size> PictureHeaderSize(std::string_view file);

}  // namespace ui
