// Composition of GIF frames onto the logical screen.
#include "ui/gif_frames.h"

#include <algorithm>

namespace ui {

GifComposer::GifComposer(int width, int height, GifPixel background)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      background_(background),
      screen_(static_cast<size_t>(width_) * height_, background) {}

GifComposer::Rect GifComposer::ClipToScreen(const GifFrame& frame) const {
  // Edges are clamped to the screen; e.g. a 10-wide frame at left -4 on a 20-wide screen covers
  // columns 0 to 6.
  Rect r{std::max(frame.left, 0), std::max(frame.top, 0), std::min(frame.left + frame.width, width_),
         std::min(frame.top + frame.height, height_)};
  // A frame wholly outside the screen gives an empty rectangle instead of an inverted one, so the
  // drawing loops do nothing.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

void GifComposer::DisposePrevious() {
  const Rect& r = lastRect_;
  for (int y = r.top; y < r.bottom; ++y) {
    size_t row = static_cast<size_t>(y) * width_;
    for (int x = r.left; x < r.right; ++x) {
      // Keep writes nothing; saved_ holds a full copy of the screen whenever the last disposal was
      // Previous.
      if (lastDisposal_ == GifDisposal::Background)
        screen_[row + x] = background_;
      else if (lastDisposal_ == GifDisposal::Previous)
        screen_[row + x] = saved_[row + x];
    }
  }
}

const std::vector<GifPixel>& GifComposer::Add(const GifFrame& frame) {
  DisposePrevious();
  // The copy is taken after the previous frame's disposal and before this frame is drawn, which is
  // exactly what Previous restores on the next Add.
  if (frame.disposal == GifDisposal::Previous) saved_ = screen_;
  Rect r = ClipToScreen(frame);
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      // Offsets are taken against the unclipped frame, so a frame clipped at its left or top still
      // reads the right pixels.
      size_t source = static_cast<size_t>(y - frame.top) * frame.width + (x - frame.left);
      // A short pixel vector ends this row; later rows start further on and stop too, so drawing
      // ends where the pixels do.
      if (source >= frame.pixels.size()) break;
      GifPixel pixel = frame.pixels[source];
      // Only the alpha byte is tested: any nonzero alpha overwrites, alpha 0 leaves the screen as
      // it is.
      if (pixel >> 24) screen_[static_cast<size_t>(y) * width_ + x] = pixel;
    }
  }
  lastRect_ = r;
  lastDisposal_ = frame.disposal;
  return screen_;
}

// Example: 0, 10 or a negative delay become 100; 20 stays 20.
int GifDisplayDelayMs(int delayMs) { return delayMs <= 10 ? 100 : delayMs; }

}  // namespace ui
