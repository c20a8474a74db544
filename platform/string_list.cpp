/*
 * Compares and searches text ignoring case for the ASCII letters only, and walks a TStringList's
 * lines to find one or to copy their texts. The whole-string compare and the substring search both
 * use one matcher that works at a given position, so bytes outside a to z must match exactly.
 */
#include "platform/string_list.h"

namespace platform {

namespace {

// The caller keeps offset + part.size() within text.size(); nothing is checked here. A letter
// folds by subtracting 32, so 'a' (97) compares as 'A' (65); bytes of 128 and up stay as they are,
// because x and y are unsigned char.
bool SameAsciiAt(const std::string& text, size_t offset, const std::string& part) {
  for (size_t i = 0; i < part.size(); ++i) {
    unsigned char x = text[offset + i], y = part[i];
    if (x >= 'a' && x <= 'z') x -= 32;
    if (y >= 'a' && y <= 'z') y -= 32;
    if (x != y) return false;
  }
  return true;
}

}  // namespace

bool SameTextAscii(const std::string& a, const std::string& b) {
  return a.size() == b.size() && SameAsciiAt(a, 0, b);
}

std::string UpperCaseAscii(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return text;
}

// Tries each start offset in turn. An empty part matches at offset 0, even in empty text, and a
// part longer than text never enters the loop.
bool ContainsTextAscii(const std::string& text, const std::string& part) {
  for (size_t offset = 0; offset + part.size() <= text.size(); ++offset)
    if (SameAsciiAt(text, offset, part)) return true;
  return false;
}

int TStringList::IndexOf(const std::string& text) const {
  for (size_t i = 0; i < lines_.size(); ++i)
    if (SameTextAscii(lines_[i].text, text)) return static_cast<int>(i);
  return -1;
}

std::vector<std::string> TStringList::Lines() const {
  std::vector<std::string> out;
  out.reserve(lines_.size());
  for (const auto& line : lines_) out.push_back(line.text);
  return out;
}

}  // namespace platform
