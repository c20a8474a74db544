// The setup screen's layout as arithmetic: where the logo goes, how the
// heading lines stack, where a panel is centred, which background effect a
// display style names, and how a heading line's font follows its keys. All
// in 96-DPI units; x / 2 rounds toward zero as the screen's integer halves do.
#pragma once

#include <optional>
#include <string>

#include "config/setup_config.h"
#include "ui/geometry.h"
#include "ui/panels.h"

namespace wizard {

struct Point {
  int Left = 0;
  int Top = 0;
  bool operator==(const Point&) const = default;
};

// What the logo's place depends on.
struct LogoFrame {
  ui::Size screen;        // SetupScreen's size
  ui::Size holder;        // ImageHolder1's size
  int underHeadings = 0;  // TextInfo3's bottom edge
  int bottomLineTop = 0;  // TextInfo4's top
};

// The logo's place for a "Logo Pos" value (compared exactly, case
// included); nullopt for any other value: the logo stays where it is.
std::optional<Point> LogoPlace(const std::string& logoPos, const LogoFrame& frame);

// The tops of the heading lines 2 and 3 below line 1 (top and height), with
// 2 units between the lines.
struct HeadingTops {
  int second = 0;
  int third = 0;
};
HeadingTops StackHeadingLines(int firstTop, int firstHeight, int secondHeight);

// The place that centres size in outer.
Point CenteredPlace(ui::Size outer, ui::Size size);

// The background effect a "Display Style" value names (compared exactly,
// case included); nullopt for any other value: the effect stays.
std::optional<ui::TDirection> EffectForDisplayStyle(const std::string& displayStyle);

// The licence text box below the licence page's first line, which wraps
// where the screen's font makes it wider than the page: at its designed
// place (8, 24, 415 x 161) while the line fits, else 3 units below the
// line's bottom, its own bottom staying where designed.
ui::Rect LicenceTextPlace(int lineBottom);

// The logo frame around a GIF logo: 4 units on each side.
ui::Size GifLogoFrame(ui::Size animation);

// True when a "Logo File" names a bitmap: ".BMP" anywhere in it, any case.
bool IsBitmapLogo(const std::string& logoFile);

// A heading line's font after its keys are applied in order: font name,
// size in points (through pixelsPerInch), pixels per inch, colour, height
// (wins over the size), style. pixelsPerInch is the line's value, kept
// from load to load.
ui::Font ApplyHeadingFont(const ui::Font& font, int& pixelsPerInch, const config::HeadingLineConfig& keys);

}  // namespace wizard
