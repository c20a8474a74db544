// Composition of the frames of an animated GIF onto its logical screen. Each
// frame covers a sub-rectangle of the screen and says what becomes of it
// before the next frame is drawn; the composer keeps the screen between
// frames and hands out the whole picture after each one. No decoding here:
// a decoder supplies each frame's pixels.
#pragma once

#include <cstdint>
#include <vector>

namespace ui {

// A pixel as 0xAARRGGBB; alpha 0 is the GIF's transparent colour.
using GifPixel = uint32_t;

// What happens to a frame's rectangle once the frame has been shown.
enum class GifDisposal {
  Keep,        // left as drawn (also "unspecified")
  Background,  // cleared to the screen's background
  Previous,    // restored to what lay there before the frame was drawn
};

struct GifFrame {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::vector<GifPixel> pixels;  // width * height, row by row from the top
  GifDisposal disposal = GifDisposal::Keep;
  int delayMs = 0;               // as the file gives it; see GifDisplayDelayMs
};

class GifComposer {
 public:
  // A screen of width x height, filled with background (normally transparent).
  GifComposer(int width, int height, GifPixel background = 0);

  // Undoes the previous frame as its disposal asks, lays frame over the
  // screen (its transparent pixels leave the screen as it is; the parts
  // outside the screen are dropped) and returns the whole screen, row by row.
  // A frame whose pixel count does not match its size is drawn as far as
  // its pixels reach.
  const std::vector<GifPixel>& Add(const GifFrame& frame);

  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  struct Rect {
    int left, top, right, bottom;
  };
  Rect ClipToScreen(const GifFrame& frame) const;
  void DisposePrevious();

  int width_;
  int height_;
  GifPixel background_;
  std::vector<GifPixel> screen_;
  std::vector<GifPixel> saved_;  // the screen before a frame that is to be restored
  Rect lastRect_{0, 0, 0, 0};
  GifDisposal lastDisposal_ = GifDisposal::Keep;
};

// The time a frame stays on screen: delays of 10 ms and less (which many
// files give and no display honours) are shown for 100 ms, as browsers do.
int GifDisplayDelayMs(int delayMs);

}  // namespace ui
