/*
 * Wraps one INI path behind typed reads. ReadValue tells a missing key apart with a sentinel
 * fallback, ReadInteger parses what ReadValue returns, and ReadBool interprets what ReadInteger
 * returns. A refused write becomes an exception.
 */
#include "config/profile_view.h"

#include "config/config_values.h"
#include "platform/exception.h"
#include "platform/profile.h"

namespace config {

namespace {

// A value can never hold a line end, so this fallback tells a missing key
// from any value the file can give.
const std::string kMissing = "\x01\n\x01";

}  // namespace

std::optional<std::string> ProfileView::ReadValue(const std::string& section, const std::string& key) const {
  std::string value = platform::ReadProfileString(path_, section, key, kMissing);
  // Only a missing key can come back as the sentinel, so equality means the key is missing.
  if (value == kMissing) return std::nullopt;
  return value;
}

std::string ProfileView::ReadString(const std::string& section, const std::string& key,
                                     const std::string& fallback) const {
  // Unlike ReadValue, this cannot tell a missing key from a key whose value equals fallback.
  return platform::ReadProfileString(path_, section, key, fallback);
}

std::optional<int32_t> ProfileView::ReadInteger(const std::string& section, const std::string& key) const {
  const auto value = ReadValue(section, key);
  if (!value) return std::nullopt;
  return ParseProfileInteger(*value);
}

bool ProfileView::ReadBool(const std::string& section, const std::string& key, bool fallback) const {
  const auto value = ReadInteger(section, key);
  // Example: "0x10" reads as 16 and gives true, while "yes" is no number and gives fallback.
  return value ? *value != 0 : fallback;
}

std::vector<std::string> ProfileView::ReadSection(const std::string& section) const {
  return platform::ReadProfileKeys(path_, section);
}

void ProfileView::WriteString(const std::string& section, const std::string& key, const std::string& value) const {
  if (!platform::WriteProfileEntry(path_, section, key, value)) {
    throw platform::Exception("Unable to write to " + path_);
  }
}

}  // namespace config
