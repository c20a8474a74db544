/*
 * Converts text between UTF-8 and UTF-16LE byte strings, tests for pure ASCII and reads stored
 * text that may open with a UTF-8 mark. The two converters are loops that decode one value and
 * append its encoding: NextCodePoint reads UTF-8 and advances a shared index, AppendUnit writes a
 * UTF-16LE unit, and AppendUtf8 writes UTF-8. Ill-formed input and unpaired surrogates turn into
 * U+FFFD, so every converter returns a string and none reports failure.
 */
#include "platform/code_page.h"

namespace platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The code point that starts at text[at], moving at past it.
char32_t NextCodePoint(std::string_view text, size_t& at) {
  const auto lead = static_cast<unsigned char>(text[at++]);
  if (lead < 0x80) return lead;
  // The lead byte fixes how many continuation bytes follow. 0xC0 and 0xC1 could only start
  // overlong two-byte forms, so they are refused here, as are stray continuation bytes 0x80..0xBF.
  const int extra = lead >= 0xF0 && lead < 0xF5 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 && lead < 0xE0 ? 1 : -1;
  if (extra < 0) return kReplacement;
  // The mask keeps the payload bits of the lead byte: 0x1F for one extra byte, 0x0F for two and
  // 0x07 for three. For example, C3 A9 gives 0x03, then 0x03 << 6 | 0x29 = U+00E9.
  char32_t point = lead & (0x3F >> extra);
  for (int i = 0; i < extra; ++i) {
    // A missing or non-continuation byte is left unconsumed, so it starts the next code point
    // instead of being swallowed.
    if (at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) return kReplacement;
    point = point << 6 | (static_cast<unsigned char>(text[at++]) & 0x3F);
  }
  const char32_t least[] = {0, 0x80, 0x800, 0x10000};
  // Overlong forms (below the least value for their length), values above U+10FFFF and surrogate
  // code points all decode to U+FFFD.
  if (point < least[extra] || point > 0x10FFFF || (point >= 0xD800 && point < 0xE000)) return kReplacement;
  return point;
}

// Writes the low byte first, as little-endian order needs. The unit must be below 0x10000.
void AppendUnit(std::string& bytes, char32_t unit) {
  bytes += static_cast<char>(unit & 0xFF);
  bytes += static_cast<char>(unit >> 8);
}

void AppendUtf8(std::string& text, char32_t point) {
  if (point < 0x80) {
    text += static_cast<char>(point);
  } else if (point < 0x800) {
    text += static_cast<char>(0xC0 | point >> 6);
    text += static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    text += static_cast<char>(0xE0 | point >> 12);
    text += static_cast<char>(0x80 | (point >> 6 & 0x3F));
    text += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | point >> 18);
    text += static_cast<char>(0x80 | (point >> 12 & 0x3F));
    text += static_cast<char>(0x80 | (point >> 6 & 0x3F));
    text += static_cast<char>(0x80 | (point & 0x3F));
  }
}

}  // namespace

bool IsAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

bool StartsWithUtf8Mark(std::string_view bytes) { return bytes.substr(0, kUtf8Mark.size()) == kUtf8Mark; }

std::string Utf8FromStoredText(std::string_view bytes) {
  if (StartsWithUtf8Mark(bytes)) return std::string(bytes.substr(kUtf8Mark.size()));
  return Utf8FromAnsi(bytes);
}

// Each code point gives two bytes, or four for a surrogate pair. For example, U+1F600 gives 0xF600
// after subtracting 0x10000, and splits into 0xD83D and 0xDE00.
std::string Utf16LeFromUtf8(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (size_t at = 0; at < text.size();) {
    const char32_t point = NextCodePoint(text, at);
    if (point < 0x10000) {
      AppendUnit(bytes, point);
    } else {
      AppendUnit(bytes, 0xD800 + ((point - 0x10000) >> 10));
      AppendUnit(bytes, 0xDC00 + ((point - 0x10000) & 0x3FF));
    }
  }
  return bytes;
}

std::string Utf8FromUtf16Le(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  // Integer division drops an odd last byte.
  const size_t units = bytes.size() / 2;
  const auto unit = [&](size_t i) {
    return static_cast<char32_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                 static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
  };
  for (size_t i = 0; i < units; ++i) {
    char32_t point = unit(i);
    // A high surrogate joins the next unit only when that unit is a low surrogate, and ++i
    // consumes it. Any other surrogate becomes U+FFFD.
    if (point >= 0xD800 && point < 0xDC00 && i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) < 0xE000) {
      point = 0x10000 + ((point - 0xD800) << 10) + (unit(++i) - 0xDC00);
    } else if (point >= 0xD800 && point < 0xE000) {
      point = kReplacement;
    }
    AppendUtf8(text, point);
  }
  return text;
}

}  // namespace platform
