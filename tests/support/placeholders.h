// Test texts with placeholders such as <u> or <I>, filled in per test, so a
// table of cases can name folders that only exist while the test runs.
#pragma once

#include <map>
#include <string>

namespace support {

// text with every placeholder replaced by its value.
inline std::string Expand(std::string text, const std::map<std::string, std::string>& values) {
  for (const auto& [placeholder, value] : values)
    for (size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size()))
      text.replace(at, placeholder.size(), value);
  return text;
}

}  // namespace support
