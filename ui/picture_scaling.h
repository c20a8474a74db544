// Pictures drawn anew at the pixel size a screen of any DPI shows them at.
#pragma once

#include <vector>

#include "ui/geometry.h"
#include "ui/gif_frames.h"

namespace ui {

// pixels (from.Width x from.Height, 0xAARRGGBB, row by row from the top) at
// the size to: a smaller picture averages the area each of its pixels
// covers, a larger one blends the nearest pixels (bilinear). Colours count by
// their alpha, so that see-through pixels lend none to their neighbours. No
// pixels for an empty size.
std::vector<GifPixel> ResamplePixels(const std::vector<GifPixel>& pixels, Size from, Size to);

}  // namespace ui
