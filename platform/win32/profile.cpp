// Profile files through the Windows profile functions.
#include "platform/profile.h"

#include <windows.h>

#include "platform/files.h"
#include "platform/win32/wide_text.h"

namespace platform {

// The wide functions keep a file that starts with a UTF-16 byte-order mark in
// UTF-16 and read any other in the ANSI code page.
std::string ReadProfileString(const std::string& file, const std::string& section, const std::string& key,
                              const std::string& fallback) {
  wchar_t buffer[kProfileValueBuffer];
  DWORD length = GetPrivateProfileStringW(WideFromUtf8(section).c_str(), WideFromUtf8(key).c_str(),
                                          WideFromUtf8(fallback).c_str(), buffer, kProfileValueBuffer,
                                          WideFromUtf8(file).c_str());
  return Utf8FromWide(std::wstring_view(buffer, length));
}

namespace {

// The names of a list buffer: each name ends in a zero, the list in a second
// one.
std::vector<std::string> NamesInBuffer(std::vector<wchar_t>& buffer) {
  std::vector<std::string> names;
  buffer.back() = L'\0';
  const wchar_t* end = buffer.data() + buffer.size();
  for (const wchar_t* name = buffer.data(); name < end && *name;) {
    const std::wstring_view wide(name);
    names.push_back(Utf8FromWide(wide));
    name += wide.size() + 1;
  }
  return names;
}

constexpr size_t kFirstListBuffer = 16384;

// Reads a name list with read(buffer, size), which returns the characters
// copied and size - 2 when the list did not fit: then again with twice the
// buffer.
template <typename Read>
std::vector<std::string> WholeNameList(Read read) {
  std::vector<wchar_t> buffer(kFirstListBuffer, L'\0');
  while (read(buffer.data(), static_cast<DWORD>(buffer.size())) >= buffer.size() - 2)
    buffer.assign(2 * buffer.size(), L'\0');
  return NamesInBuffer(buffer);
}

}  // namespace

std::vector<std::string> ReadProfileKeys(const std::string& file, const std::string& section) {
  const std::wstring wideSection = WideFromUtf8(section), wideFile = WideFromUtf8(file);
  return WholeNameList([&](wchar_t* buffer, DWORD size) {
    return GetPrivateProfileStringW(wideSection.c_str(), nullptr, L"", buffer, size, wideFile.c_str());
  });
}

std::vector<std::string> ReadProfileSections(const std::string& file) {
  const std::wstring wideFile = WideFromUtf8(file);
  return WholeNameList(
      [&](wchar_t* buffer, DWORD size) { return GetPrivateProfileSectionNamesW(buffer, size, wideFile.c_str()); });
}

bool WriteProfileEntry(const std::string& file, const std::string& section, const std::string& key,
                       const std::string& value) {
  return WritePrivateProfileStringW(WideFromUtf8(section).c_str(), WideFromUtf8(key).c_str(),
                                    WideFromUtf8(value).c_str(), WideFromUtf8(file).c_str()) != 0;
}

namespace {

// Without the file, the profile functions would make one to delete from. A
// bare file name lies in the Windows folder.
bool ProfileFileExists(const std::string& file) {
  return FileExists(file.find_first_of("\\/:") == std::string::npos ? WindowsFolder() + "\\" + file : file);
}

}  // namespace

bool DeleteProfileKey(const std::string& file, const std::string& section, const std::string& key) {
  return ProfileFileExists(file) && WritePrivateProfileStringW(WideFromUtf8(section).c_str(), WideFromUtf8(key).c_str(),
                                                               nullptr, WideFromUtf8(file).c_str()) != 0;
}

bool DeleteProfileSection(const std::string& file, const std::string& section) {
  return ProfileFileExists(file) &&
         WritePrivateProfileStringW(WideFromUtf8(section).c_str(), nullptr, nullptr, WideFromUtf8(file).c_str()) != 0;
}

}  // namespace platform
