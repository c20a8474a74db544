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

namespace {

// The names of a list buffer: each name ends in a zero byte, the list in a
// second one.
std::vector<std::string> NamesInBuffer(std::vector<char>& buffer) {
  std::vector<std::string> names;
  buffer.back() = '\0';
  const char* end = buffer.data() + buffer.size();
  for (const char* name = buffer.data(); name < end && *name; name += names.back().size() + 1)
    names.emplace_back(name);
  return names;
}

}  // namespace

std::vector<std::string> ReadProfileKeys(const std::string& file, const std::string& section) {
  std::vector<char> buffer(kProfileKeyListBuffer, '\0');
  GetPrivateProfileStringA(section.c_str(), nullptr, "", buffer.data(), static_cast<DWORD>(buffer.size()),
                           file.c_str());
  return NamesInBuffer(buffer);
}

std::vector<std::string> ReadProfileSections(const std::string& file) {
  std::vector<char> buffer(kProfileKeyListBuffer, '\0');
  GetPrivateProfileSectionNamesA(buffer.data(), static_cast<DWORD>(buffer.size()), file.c_str());
  return NamesInBuffer(buffer);
}

bool WriteProfileEntry(const std::string& file, const std::string& section, const std::string& key,
                       const std::string& value) {
  return WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), file.c_str()) != 0;
}

}  // namespace platform
