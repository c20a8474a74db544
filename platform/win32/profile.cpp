// Profile files through the Windows profile functions.
#include "platform/profile.h"

#include <windows.h>

namespace platform {

std::string ReadProfileString(const std::string& file, const std::string& section, const std::string& key,
                              const std::string& fallback) {
  char buffer[kProfileValueBuffer];
  DWORD length = GetPrivateProfileStringA(section.c_str(), key.c_str(), fallback.c_str(), buffer,
                                          sizeof buffer, file.c_str());
  return std::string(buffer, length);
}

std::vector<std::string> ReadProfileKeys(const std::string& file, const std::string& section) {
  std::vector<char> buffer(kProfileKeyListBuffer, '\0');
  GetPrivateProfileStringA(section.c_str(), nullptr, "", buffer.data(), static_cast<DWORD>(buffer.size()),
                           file.c_str());
  std::vector<std::string> keys;
  buffer.back() = '\0';
  const char* end = buffer.data() + buffer.size();
  for (const char* name = buffer.data(); name < end && *name; name += keys.back().size() + 1)
    keys.emplace_back(name);
  return keys;
}

bool WriteProfileEntry(const std::string& file, const std::string& section, const std::string& key,
                       const std::string& value) {
  return WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), file.c_str()) != 0;
}

}  // namespace platform
