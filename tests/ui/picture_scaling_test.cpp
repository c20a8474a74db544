/*
 * Checks that ResamplePixels averages the area each target pixel covers when shrinking,
 * interpolates between pixel centres when enlarging, weights colour by alpha, and gives an empty
 * result for an empty target.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ui/picture_scaling.h"

namespace ui {
namespace {

// Pixels are 0xAARRGGBB, so kSeeThrough has zero alpha and adds nothing to the colour.
constexpr GifPixel kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;
constexpr GifPixel kSeeThrough = 0;

GifPixel Grey(uint32_t level) { return 0xFF000000 | level << 16 | level << 8 | level; }

// Worked numbers: four into one averages red 510/4, about 128. For three quarters, each target
// pixel covers 4/3 of a source, so the first gets 255 * 1/3 / (4/3), about 64. Doubling puts the
// second target centre a quarter of the way from 0 to 255, about 64.
TEST(ResamplePixels, AveragesWhenSmallerAndBlendsWhenLarger) {
  const struct {
    const char* name;
    std::vector<GifPixel> pixels;
    Size from, to;
    std::vector<GifPixel> expected;
  } cases[] = {
      {"the same size", {kRed, kGreen, kBlue, kWhite}, {2, 2}, {2, 2}, {kRed, kGreen, kBlue, kWhite}},
      {"four pixels into one", {kRed, kGreen, kBlue, kWhite}, {2, 2}, {1, 1}, {Grey(128)}},
      {"a see-through pixel lends no colour", {kRed, kSeeThrough}, {2, 1}, {1, 1}, {0x80FF0000}},
      {"three quarters: each pixel the area it covers", {Grey(0), Grey(255), Grey(0), Grey(255)}, {4, 1}, {3, 1},
       {Grey(64), Grey(128), Grey(191)}},
      {"twice as large: between the centres", {Grey(0), Grey(255)}, {2, 1}, {4, 1},
       {Grey(0), Grey(64), Grey(191), Grey(255)}},
      {"one pixel filling a larger one", {kBlue}, {1, 1}, {2, 3}, std::vector<GifPixel>(6, kBlue)},
      {"nothing to draw", {kRed}, {1, 1}, {0, 5}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ResamplePixels(c.pixels, c.from, c.to), c.expected) << c.name;
}

}  // namespace
}  // namespace ui
