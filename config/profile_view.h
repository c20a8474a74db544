// One INI file seen through the platform's profile functions, with the typed
// reads the setup files use. Each call goes to the file at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace config {

class ProfileView {
 public:
  explicit ProfileView(std::string path) : path_(std::move(path)) {}

  // The value of key, or nullopt when the key is missing.
  std::optional<std::string> ReadValue(const std::string& section, const std::string& key) const;
  std::string ReadString(const std::string& section, const std::string& key, const std::string& fallback) const;
  // The value as a number (see ParseProfileInteger); nullopt when missing or no number.
  std::optional<int32_t> ReadInteger(const std::string& section, const std::string& key) const;
  // Any number but 0 is true; fallback when missing or no number.
  bool ReadBool(const std::string& section, const std::string& key, bool fallback) const;
  // The key names of section in file order.
  std::vector<std::string> ReadSection(const std::string& section) const;
  // Throws platform::Exception "Unable to write to <path>" when refused.
  void WriteString(const std::string& section, const std::string& key, const std::string& value) const;

 private:
  std::string path_;
};

}  // namespace config
