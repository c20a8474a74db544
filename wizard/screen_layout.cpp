/*
 * Works out the setup screen's geometry and style choices from sizes and configuration strings,
 * and returns places, sizes, effects and fonts without touching any control. The screen code
 * applies the results itself. The constants below are the margins, gaps and frame widths, in
 * layout units.
 */
#include "wizard/screen_layout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

namespace wizard {

namespace {

constexpr int kLogoMargin = 5;
constexpr int kLogoBelowHeadings = 10;
constexpr int kHeadingGap = 2;
constexpr int kGifFrame = 4;
constexpr int kPointsPerInch = 72;

}  // namespace

std::optional<Point> LogoPlace(const std::string& logoPos, const LogoFrame& frame) {
  const int W = frame.screen.Width, H = frame.screen.Height;
  const int w = frame.holder.Width, h = frame.holder.Height;
  // With a screen of 800 by 600 and a holder of 161 by 73: right = 800 - 166 = 634, center = 400 -
  // 80 = 320, bottom = 600 - 78 = 522.
  const int right = W - (w + kLogoMargin);
  const int center = W / 2 - w / 2;
  const int bottom = H - (h + kLogoMargin);
  const int underHeadings = frame.underHeadings + kLogoBelowHeadings;
  if (logoPos == "Upper Right") return Point{right, kLogoMargin};
  if (logoPos == "Bottom Right") return Point{right, bottom};
  if (logoPos == "Upper Left (Under Text)") return Point{kLogoMargin, underHeadings};
  if (logoPos == "Bottom Left") return Point{kLogoMargin, bottom};
  if (logoPos == "Upper Center") return Point{center, underHeadings};
  // "Lower Center" ends 5 units above the top of the bottom heading line.
  if (logoPos == "Lower Center") return Point{center, frame.bottomLineTop - (h + kLogoMargin)};
  if (logoPos == "Center") return Point{center, H / 2 - h / 2};
  return std::nullopt;
}

HeadingTops StackHeadingLines(int firstTop, int firstHeight, int secondHeight) {
  const int second = firstTop + firstHeight + kHeadingGap;
  return {second, second + secondHeight + kHeadingGap};
}

Point CenteredPlace(ui::Size outer, ui::Size size) {
  return {outer.Width / 2 - size.Width / 2, outer.Height / 2 - size.Height / 2};
}

std::optional<ui::TDirection> EffectForDisplayStyle(const std::string& displayStyle) {
  static const std::pair<const char*, ui::TDirection> kStyles[] = {
      {"Solid Color", ui::bdFlat},     {"Horizontal In", ui::bdHorzIn},
      {"Horizontal Out", ui::bdHorzOut}, {"Vertical In", ui::bdVertIn},
      {"Vertical Out", ui::bdVertOut}, {"Left", ui::bdLeft},
      {"Right", ui::bdRight},          {"Up", ui::bdUp},
      {"Down", ui::bdDown},            {"Stretch Bitmap Image", ui::bdStretchImage},
      {"Tile Bitmap Image", ui::bdTileImage},
  };
  for (const auto& [name, effect] : kStyles) {
    if (displayStyle == name) return effect;
  }
  return std::nullopt;
}

ui::Rect LicenceTextPlace(int lineBottom) {
  constexpr ui::Rect kDesigned = {8, 24, 415, 161};
  constexpr int kBelowTheLine = 3;
  // A line ending at 13 gives max(24, 16) = 24, the designed top; a line ending at 30 gives top 33
  // and height 185 - 33 = 152.
  const int top = std::max(kDesigned.Top, lineBottom + kBelowTheLine);
  return {kDesigned.Left, top, kDesigned.Width, kDesigned.Bottom() - top};
}

ui::Size GifLogoFrame(ui::Size animation) {
  return {animation.Width + 2 * kGifFrame, animation.Height + 2 * kGifFrame};
}

bool IsBitmapLogo(const std::string& logoFile) {
  std::string upper = logoFile;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  // Any name containing ".bmp" counts, so "logo.bmp.gif" is read as a bitmap.
  return upper.find(".BMP") != std::string::npos;
}

ui::Font ApplyHeadingFont(const ui::Font& font, int& pixelsPerInch, const config::HeadingLineConfig& keys) {
  ui::Font applied = font;
  if (keys.FontName) applied.Name = *keys.FontName;
  if (keys.FontSize) {
    // The size uses pixelsPerInch before FontPitch updates it, so a new pitch only affects the
    // next load; 12 points at 96 gives a height of -16.
    applied.Height = -static_cast<int>(std::lround(double(*keys.FontSize) * pixelsPerInch / kPointsPerInch));
  }
  if (keys.FontPitch) pixelsPerInch = *keys.FontPitch;
  if (keys.FontColor) applied.Color = *keys.FontColor;
  // A FontHeight key, applied after the size, replaces the height the size gave.
  if (keys.FontHeight) applied.Height = *keys.FontHeight;
  // FontStyle is not optional, so it always replaces the style.
  applied.Style = keys.FontStyle;
  return applied;
}

}  // namespace wizard
