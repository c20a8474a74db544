// Sizes, places, colours and fonts of the control layer. Every length is in
// 96-DPI units; only a backend that draws scales them to the screen.
#pragma once

#include <cstdint>
#include <string>

namespace ui {

struct Size {
  int Width = 0;
  int Height = 0;
  bool operator==(const Size&) const = default;
};

// A place and size relative to the parent's top-left corner.
struct Rect {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  int Right() const { return Left + Width; }
  int Bottom() const { return Top + Height; }
  bool operator==(const Rect&) const = default;
};

// Windows colour: 0x00BBGGRR, or 0x80000000 + n for system colour n.
using TColor = int32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clNavy = 0x800000;
constexpr TColor clBtnFace = static_cast<TColor>(0x8000000Fu);
constexpr TColor clWindow = static_cast<TColor>(0x80000005u);

// Style bits, the same as the setup's font styles.
constexpr uint8_t kFontBold = 1;
constexpr uint8_t kFontItalic = 2;
constexpr uint8_t kFontUnderline = 4;
constexpr uint8_t kFontStrikeOut = 8;

// Height in the Windows sense: negative is the character height (internal
// leading excluded), positive the cell height.
struct Font {
  std::string Name = "MS Sans Serif";
  int Height = -11;
  uint8_t Style = 0;
  TColor Color = clBlack;
  bool operator==(const Font&) const = default;
};

}  // namespace ui
