// Pictures decoded by Windows Imaging Component: BMP and the other still
// formats WIC knows as one picture, GIF as every frame composed onto its
// logical screen, with the time each frame stays.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "ui/gif_frames.h"

namespace ui::win32 {

// Pixels as 0xAARRGGBB (not premultiplied), row by row from the top.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<GifPixel> pixels;
};

struct Animation {
  int width = 0;
  int height = 0;
  std::vector<Picture> frames;  // each one the whole screen
  std::vector<int> delaysMs;    // display time of each frame
};

// The calling thread must have entered COM (the backend does so).

// Decodes the first frame of a picture file, or of a file's bytes. False
// (and picture untouched) when WIC cannot read it.
bool LoadPicture(const std::string& path, Picture& picture);
bool LoadPicture(std::span<const uint8_t> bytes, Picture& picture);

// Decodes every frame of an animated GIF (a still picture gives one frame).
bool LoadAnimation(const std::string& path, Animation& animation);

// Makes every pixel of the colour of the bottom-left pixel transparent, as
// transparent bitmaps are drawn.
void MakeBottomLeftColourTransparent(Picture& picture);

}  // namespace ui::win32
