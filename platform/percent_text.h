// Bytes written as %XX where a text form cannot hold them as they are: in
// the emulated registry's file and in the uninstall log's keys. Pure.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// text with every byte for which needsEscape is true written as %XX
// (upper-case hex digits).
std::string PercentEscape(std::string_view text, bool (*needsEscape)(unsigned char));
// Every %XX of text back to its byte; a "%" not followed by two hex digits
// stands as it is.
std::string PercentUnescape(std::string_view text);
// The value of a hex digit (either case); -1 for any other character.
int HexDigitValue(char c);

}  // namespace platform
