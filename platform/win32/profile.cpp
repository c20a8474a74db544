// Profile files through the Windows profile functions.
#include "platform/profile.h"

#include <windows.h>

#include "platform/files.h"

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

constexpr size_t kFirstListBuffer = 16384;

// Reads a name list with read(buffer, size), which returns the bytes copied
// and size - 2 when the list did not fit: then again with twice the buffer.
template <typename Read>
std::vector<std::string> WholeNameList(Read read) {
  std::vector<char> buffer(kFirstListBuffer, '\0');
  while (read(buffer.data(), static_cast<DWORD>(buffer.size())) >= buffer.size() - 2) buffer.assign(2 * buffer.size(), '\0');
  return NamesInBuffer(buffer);
}

}  // namespace

std::vector<std::string> ReadProfileKeys(const std::string& file, const std::string& section) {
  return WholeNameList([&](char* buffer, DWORD size) {
    return GetPrivateProfileStringA(section.c_str(), nullptr, "", buffer, size, file.c_str());
  });
}

std::vector<std::string> ReadProfileSections(const std::string& file) {
  return WholeNameList(
      [&](char* buffer, DWORD size) { return GetPrivateProfileSectionNamesA(buffer, size, file.c_str()); });
}

bool WriteProfileEntry(const std::string& file, const std::string& section, const std::string& key,
                       const std::string& value) {
  return WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), file.c_str()) != 0;
}

namespace {

// Without the file, the profile functions would make one to delete from. A
// bare file name lies in the Windows folder.
bool ProfileFileExists(const std::string& file) {
  return FileExists(file.find_first_of("\\/:") == std::string::npos ? WindowsFolder() + "\\" + file : file);
}

}  // namespace

bool DeleteProfileKey(const std::string& file, const std::string& section, const std::string& key) {
  return ProfileFileExists(file) &&
         WritePrivateProfileStringA(section.c_str(), key.c_str(), nullptr, file.c_str()) != 0;
}

bool DeleteProfileSection(const std::string& file, const std::string& section) {
  return ProfileFileExists(file) && WritePrivateProfileStringA(section.c_str(), nullptr, nullptr, file.c_str()) != 0;
}

}  // namespace platform
