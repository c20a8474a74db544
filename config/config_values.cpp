/*
 * Turns install.cfg text into typed values: integers written in decimal or hexadecimal, the
 * comma-separated registry form of "Main Directory", and the plain install folder path.
 * ParseProfileInteger chooses a parser by the text's prefix. The parsers return nullopt for
 * malformed text instead of throwing, and callers then fall back to their defaults.
 */
#include "config/config_values.h"

#include <limits>

#include "app/Routines.h"

namespace config {

namespace {

// Eight hex digits fill exactly 32 bits, so no shift in ParseHex can push a digit out.
constexpr size_t kMaxHexDigits = 8;

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A bare "$" or "0x" leaves empty digits and is no number. Example: "FFFFFFFF" builds 0xFFFFFFFF,
// which the cast turns into -1.
std::optional<int32_t> ParseHex(const std::string& digits) {
  if (digits.empty() || digits.size() > kMaxHexDigits) return std::nullopt;
  uint32_t value = 0;
  for (char c : digits) {
    const int digit = HexDigitValue(c);
    if (digit < 0) return std::nullopt;
    value = value << 4 | static_cast<uint32_t>(digit);
  }
  return static_cast<int32_t>(value);
}

std::optional<int32_t> ParseDecimal(const std::string& text) {
  size_t position = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) position = 1;
  // A lone sign, or empty text, is no number.
  if (position == text.size()) return std::nullopt;
  // The negative limit is 2147483648, one more than the positive limit. It is computed in 64 bits
  // so that "-2147483648" still parses. Because magnitude is checked after every digit, it stays
  // far below the int64 range.
  const int64_t limit = negative ? -static_cast<int64_t>(std::numeric_limits<int32_t>::min())
                                 : std::numeric_limits<int32_t>::max();
  int64_t magnitude = 0;
  for (; position < text.size(); ++position) {
    const char c = text[position];
    if (c < '0' || c > '9') return std::nullopt;
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > limit) return std::nullopt;
  }
  return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace

std::optional<int32_t> ParseProfileInteger(const std::string& text) {
  // "$" is tried before "0x". A lone "0" fails the size check and is parsed as decimal.
  if (text.size() > 0 && text[0] == '$') return ParseHex(text.substr(1));
  if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) return ParseHex(text.substr(2));
  return ParseDecimal(text);
}

std::optional<MainDirectoryReference> ParseMainDirectoryReference(const std::string& mainDirectory) {
  // Only the prefix is compared here. A root other than exactly HKEY_LOCAL_MACHINE later counts as
  // the current user.
  if (mainDirectory.compare(0, 5, "HKEY_") != 0) return std::nullopt;
  std::string rest = mainDirectory;
  std::string root;
  MainDirectoryReference reference;
  setup::SplitFirst(rest, ',', root);
  setup::SplitFirst(rest, ',', reference.keyPath);
  setup::SplitFirst(rest, ',', reference.valueName);
  // Whatever remains after the three splits becomes the fallback folder, including any further
  // commas.
  reference.fallbackFolder = rest;
  reference.localMachine = root == "HKEY_LOCAL_MACHINE";
  // Example: "Software\App" becomes "\Software\App"; a key path that already starts with a
  // backslash is kept as it is.
  if (reference.keyPath.empty() || reference.keyPath[0] != '\\') reference.keyPath = "\\" + reference.keyPath;
  return reference;
}

// The parts are joined with no separator added, so systemDrive is used exactly as given.
std::string PlainInstallFolder(const std::string& systemDrive, bool underProgramFiles, const std::string& folder) {
  return systemDrive + (underProgramFiles ? "Program Files\\" : "") + folder;
}

}  // namespace config
