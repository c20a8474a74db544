/*
 * Converts bytes to and from %XX escapes with upper-case hex digits. The caller's predicate
 * decides which bytes are escaped, and unescaping accepts digits of either case through
 * HexDigitValue.
 */
#include "platform/percent_text.h"

#include <cstdio>

namespace platform {

std::string PercentEscape(std::string_view text, bool (*needsEscape)(unsigned char)) {
  std::string escaped;
  for (unsigned char c : text) {
    if (needsEscape(c)) {
      char code[4];
      // code holds "%", two hex digits and the terminator; the byte 0x0A becomes "%0A".
      std::snprintf(code, sizeof code, "%%%02X", c);
      escaped += code;
    } else {
      escaped += static_cast<char>(c);
    }
  }
  return escaped;
}

std::string PercentUnescape(std::string_view text) {
  std::string plain;
  for (size_t i = 0; i < text.size(); ++i) {
    // A "%" without two hex digits after it, as in "%zz" or "%4" at the end, is copied as it is.
    if (text[i] == '%' && i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0 && HexDigitValue(text[i + 2]) >= 0) {
      plain += static_cast<char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2]));
      i += 2;
    } else {
      plain += text[i];
    }
  }
  return plain;
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace platform
