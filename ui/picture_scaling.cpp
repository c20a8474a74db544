/*
 * Resizes a 0xAARRGGBB picture in two passes. Taps lists, for each output column and each output
 * row, the source pixels and weights that feed it. ResamplePixels then resizes every source row
 * across into premultiplied float colours, resizes those columns down, and turns each final sum
 * back into straight alpha.
 */
#include "ui/picture_scaling.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ui {
namespace {

// Premultiplied alpha, red, green, blue.
using Colour = std::array<float, 4>;

// A source index and its share in one output pixel; the shares of one output pixel add up to about
// 1.
struct Tap {
  int source;
  float weight;
};

// The source pixels, with their weights, that make each of `to` pixels out of `from`.
std::vector<std::vector<Tap>> Taps(int from, int to) {
  std::vector<std::vector<Tap>> taps(to);
  const double scale = double(to) / from;
  for (int out = 0; out < to; ++out) {
    if (scale < 1) {  // the area the output pixel covers
      // For example, 4 pixels to 3 gives scale 0.75: output 0 covers source 0 to 1.33, so source 0
      // weighs 1 × 0.75 and source 1 weighs 0.33 × 0.75 = 0.25.
      const double begin = out / scale, end = (out + 1) / scale;
      for (int in = int(begin); in < std::min<double>(end, from); ++in) {
        const double covered = std::min<double>(end, in + 1) - std::max<double>(begin, in);
        if (covered > 0) taps[out].push_back({in, float(covered * scale)});
      }
    } else {  // the two nearest centres
      // The clamp keeps both taps inside the row. From 2 to 4, output 0 has centre -0.25, clamped
      // to 0, so it gets one tap; output 1 has centre 0.25, split 0.75 and 0.25 between sources 0
      // and 1.
      const double centre = std::clamp((out + 0.5) / scale - 0.5, 0.0, double(from - 1));
      const int left = int(centre);
      const float right = float(centre - left);
      taps[out].push_back({left, 1 - right});
      if (right > 0) taps[out].push_back({left + 1, right});
    }
  }
  return taps;
}

Colour Premultiplied(GifPixel pixel) {
  const float alpha = float(pixel >> 24) / 255;
  return {alpha, float((pixel >> 16) & 0xFF) * alpha, float((pixel >> 8) & 0xFF) * alpha, float(pixel & 0xFF) * alpha};
}

GifPixel Straight(const Colour& colour) {
  const float alpha = std::clamp(colour[0], 0.0f, 1.0f);
  // Nothing visible is left, and returning 0 here avoids dividing by a zero alpha.
  if (alpha <= 0) return 0;
  auto channel = [&](int i) { return uint32_t(std::clamp(std::lround(colour[i] / alpha), 0L, 255L)); };
  return uint32_t(std::lround(alpha * 255)) << 24 | channel(1) << 16 | channel(2) << 8 | channel(3);
}

}  // namespace

std::vector<GifPixel> ResamplePixels(const std::vector<GifPixel>& pixels, Size from, Size to) {
  if (to.Width <= 0 || to.Height <= 0 || from.Width <= 0 || from.Height <= 0) return {};
  const auto across = Taps(from.Width, to.Width), down = Taps(from.Height, to.Height);
  // The intermediate buffer is already to.Width wide but still from.Height tall, so the second
  // pass indexes it by source row.
  std::vector<Colour> rows(size_t(to.Width) * from.Height);  // resized across, not yet down
  for (int y = 0; y < from.Height; ++y) {
    for (int x = 0; x < to.Width; ++x) {
      Colour sum{};
      for (const Tap& tap : across[x]) {
        const Colour c = Premultiplied(pixels[size_t(y) * from.Width + tap.source]);
        for (int i = 0; i < 4; ++i) sum[i] += c[i] * tap.weight;
      }
      rows[size_t(y) * to.Width + x] = sum;
    }
  }
  std::vector<GifPixel> out(size_t(to.Width) * to.Height);
  for (int y = 0; y < to.Height; ++y) {
    for (int x = 0; x < to.Width; ++x) {
      Colour sum{};
      for (const Tap& tap : down[y]) {
        const Colour& c = rows[size_t(tap.source) * to.Width + x];
        for (int i = 0; i < 4; ++i) sum[i] += c[i] * tap.weight;
      }
      out[size_t(y) * to.Width + x] = Straight(sum);
    }
  }
  return out;
}

}  // namespace ui
