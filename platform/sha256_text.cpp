/*
 * Writes each digest byte as two lower-case hex digits, high nibble first: 0x3A becomes "3a".
 */
#include "platform/sha256.h"

namespace platform {

std::string HexText(const Sha256Digest& digest) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (uint8_t byte : digest) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  return text;
}

}  // namespace platform
