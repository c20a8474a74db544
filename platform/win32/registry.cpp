// The registry through the Win32 API.
#include "platform/registry.h"

#include <windows.h>

#include <vector>

#include "platform/win32/wide_text.h"

namespace platform {
namespace {

// RegistryRoot::CurrentUser, and any value the switch does not list, falls through to
// HKEY_CURRENT_USER.
HKEY RootHandle(RegistryRoot root) {
  switch (root) {
    case RegistryRoot::LocalMachine:
      return HKEY_LOCAL_MACHINE;
    case RegistryRoot::ClassesRoot:
      return HKEY_CLASSES_ROOT;
    case RegistryRoot::Users:
      return HKEY_USERS;
    case RegistryRoot::CurrentConfig:
      return HKEY_CURRENT_CONFIG;
    case RegistryRoot::CurrentUser:
      break;
  }
  return HKEY_CURRENT_USER;
}

// Windows wants key paths without a leading backslash.
std::string Relative(const std::string& path) { return !path.empty() && path[0] == '\\' ? path.substr(1) : path; }

std::wstring WideRelative(const std::string& path) { return WideFromUtf8(Relative(path)); }

// These three types are stored as UTF-16 and converted to and from UTF-8 at this edge.
bool IsTextType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// The stored UTF-16 bytes of a text value as UTF-8, zeros included.
std::string Utf8FromStoredText(const std::string& bytes) {
  // An odd trailing byte is dropped: 7 stored bytes give 3 wide characters.
  return Utf8FromWide(std::wstring_view(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2));
}

std::string StoredTextFromUtf8(const std::string& text) {
  const std::wstring wide = WideFromUtf8(text);
  // No terminating zero is added: "ab" becomes 4 bytes.
  return std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
}

// The value name's type and bytes as stored; nullopt when it cannot be read.
std::optional<RegistryData> QueryValue(HKEY key, const std::string& name) {
  const std::wstring wideName = WideFromUtf8(name);
  DWORD type = 0, size = 0;
  // A null buffer asks only for the size.
  LONG result = RegQueryValueExW(key, wideName.c_str(), nullptr, &type, nullptr, &size);
  std::string bytes;
  // The value can grow between calls: ERROR_MORE_DATA updates size, so the buffer is reassigned at
  // the new size and read again.
  while (result == ERROR_SUCCESS || result == ERROR_MORE_DATA) {
    bytes.assign(size, '\0');
    result = RegQueryValueExW(key, wideName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(bytes.data()), &size);
    if (result == ERROR_SUCCESS) break;
  }
  if (result != ERROR_SUCCESS) return std::nullopt;
  // The bytes written can be fewer than the size first reported.
  bytes.resize(size);
  return RegistryData{type, bytes};
}

// A text value's characters up to its first zero, as UTF-8.
std::string StoredText(const RegistryData& data) {
  const std::string text = Utf8FromStoredText(data.bytes);
  // With no zero the whole text is kept.
  return text.substr(0, text.find('\0'));
}

// Opens the key when it already exists; the caller owns the handle and must close it, and gets
// null on failure.
HKEY CreateKey(RegistryRoot root, const std::string& path) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(RootHandle(root), WideRelative(path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return nullptr;
  return key;
}

// Deletes the keys below key one by one, then key itself.
bool DeleteTree(HKEY parent, const std::wstring& name) {
  HKEY key = nullptr;
  // Every child is taken at index 0, because each deletion moves the rest up.
  if (RegOpenKeyExW(parent, name.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return false;
  // Room for the registry's 255-character key names and a zero.
  wchar_t child[256];
  for (;;) {
    DWORD length = sizeof child / sizeof child[0];
    if (RegEnumKeyExW(key, 0, child, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    // Stopping on a child that cannot go keeps the loop from retrying it forever; the final delete
    // then fails because subkeys remain.
    if (!DeleteTree(key, child)) break;
  }
  RegCloseKey(key);
  return RegDeleteKeyW(parent, name.c_str()) == ERROR_SUCCESS;
}

}  // namespace

// Holds a handle that opened successfully and closes it on destruction.
struct RegistryKey::Impl {
  HKEY handle;
  ~Impl() { RegCloseKey(handle); }
};

// Defaulted here, where Impl is a complete type.
RegistryKey::RegistryKey() = default;
RegistryKey::RegistryKey(RegistryKey&& other) noexcept = default;
RegistryKey& RegistryKey::operator=(RegistryKey&& other) noexcept = default;
RegistryKey::~RegistryKey() = default;

// Asks for full access, so a key the process may only read stays closed; no exception either way.
RegistryKey RegistryKey::Open(RegistryRoot root, const std::string& path) {
  RegistryKey key;
  HKEY handle = nullptr;
  if (RegOpenKeyExW(RootHandle(root), WideRelative(path).c_str(), 0, KEY_ALL_ACCESS, &handle) == ERROR_SUCCESS)
    key.impl_.reset(new Impl{handle});
  return key;
}

RegistryKey RegistryKey::OpenOrCreate(RegistryRoot root, const std::string& path) {
  RegistryKey key;
  if (HKEY handle = CreateKey(root, path)) key.impl_.reset(new Impl{handle});
  return key;
}

bool RegistryKey::IsOpen() const { return impl_ != nullptr; }

// A closed key or a missing value gives ""; a value of any other type, REG_MULTI_SZ included,
// throws.
std::string RegistryKey::ReadString(const std::string& name) const {
  const std::optional<RegistryData> data = impl_ ? QueryValue(impl_->handle, name) : std::nullopt;
  if (!data) return "";
  if (data->type != REG_SZ && data->type != REG_EXPAND_SZ)
    throw ERegistryException("Invalid data type for '" + name + "'");
  return StoredText(*data);
}

void RegistryKey::WriteString(const std::string& name, const std::string& value) {
  WriteValue(name, RegistryString(value));
}

void RegistryKey::WriteInteger(const std::string& name, uint32_t value) { WriteValue(name, RegistryNumber(value)); }

std::optional<uint32_t> RegistryKey::ReadInteger(const std::string& name) const {
  // Reads straight into a DWORD: a larger value fails the query and gives nullopt, as does any
  // type other than REG_DWORD.
  DWORD type = 0, value = 0, size = sizeof value;
  if (!impl_ || RegQueryValueExW(impl_->handle, WideFromUtf8(name).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value),
                                 &size) != ERROR_SUCCESS || type != REG_DWORD)
    return std::nullopt;
  return value;
}

// Text values come back as UTF-8, as the rest of the program holds text.
std::optional<RegistryData> RegistryKey::ReadValue(const std::string& name) const {
  std::optional<RegistryData> data = impl_ ? QueryValue(impl_->handle, name) : std::nullopt;
  // REG_MULTI_SZ separators and terminating zeros remain as zero bytes in the UTF-8.
  if (data && IsTextType(data->type)) data->bytes = Utf8FromStoredText(data->bytes);
  return data;
}

// PutValue turns text back into UTF-16, so what ReadValue returns can be written back unchanged.
void RegistryKey::WriteValue(const std::string& name, const RegistryData& data) { PutValue(name, data.type, data.bytes); }

bool RegistryKey::DeleteValue(const std::string& name) {
  // False for a closed key or a missing value.
  return impl_ && RegDeleteValueW(impl_->handle, WideFromUtf8(name).c_str()) == ERROR_SUCCESS;
}

bool RegistryKey::IsEmpty() const {
  DWORD subkeys = 0, values = 0;
  // A closed key or a failed query counts as not empty.
  return impl_ &&
         RegQueryInfoKeyW(impl_->handle, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
                          nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
         subkeys == 0 && values == 0;
}

void RegistryKey::PutValue(const std::string& name, unsigned type, const std::string& data) {
  // Text is stored with a terminating zero only when data ends with one; a closed key throws as a
  // failed write does.
  const std::string stored = IsTextType(type) ? StoredTextFromUtf8(data) : data;
  if (!impl_ || RegSetValueExW(impl_->handle, WideFromUtf8(name).c_str(), 0, type,
                               reinterpret_cast<const BYTE*>(stored.data()), static_cast<DWORD>(stored.size())) != ERROR_SUCCESS)
    throw ERegistryException("Failed to set data for '" + name + "'");
}

std::string ReadRegistryString(RegistryRoot root, const std::string& path, const std::string& name) {
  RegistryKey key = RegistryKey::Open(root, path);
  // A missing key gives "", but a value of the wrong type still throws.
  return key.IsOpen() ? key.ReadString(name) : "";
}

std::string ReadRegistryPathText(RegistryRoot root, const std::string& path, const std::string& name) {
  HKEY key = nullptr;
  // Read access only, so keys that RegistryKey::Open cannot open still work here.
  if (RegOpenKeyExW(RootHandle(root), WideRelative(path).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return "";
  const std::optional<RegistryData> data = QueryValue(key, name);
  RegCloseKey(key);
  if (!data || (data->type != REG_SZ && data->type != REG_EXPAND_SZ)) return "";
  const std::wstring text = WideFromUtf8(StoredText(*data));
  if (data->type == REG_SZ) return Utf8FromWide(text);
  // The result size includes the terminator: "%TEMP%" starts with 7 slots; if it needs 21, the
  // buffer grows to 21 and the second call fits.
  std::wstring expanded(text.size() + 1, L'\0');
  for (;;) {
    const DWORD needed = ExpandEnvironmentStringsW(text.c_str(), expanded.data(), static_cast<DWORD>(expanded.size()));
    // Zero means failure, and the text comes back unexpanded.
    if (needed == 0) return Utf8FromWide(text);
    // c_str stops at the terminator, dropping unused slots.
    if (needed <= expanded.size()) return Utf8FromWide(expanded.c_str());
    expanded.resize(needed);
  }
}

void CreateRegistryKey(RegistryRoot root, const std::string& path) {
  HKEY key = CreateKey(root, path);
  if (!key) throw ERegistryException("Failed to create key " + path);
  RegCloseKey(key);
}

bool DeleteRegistryKey(RegistryRoot root, const std::string& path) {
  const std::string relative = Relative(path);
  // An empty path is refused so that a root is never deleted.
  if (relative.empty()) return false;
  return DeleteTree(RootHandle(root), WideFromUtf8(relative));
}

bool DeleteEmptyRegistryKey(RegistryRoot root, const std::string& path) {
  const std::string relative = Relative(path);
  // Deletes only when the key opens with full access and reports no subkeys and no values.
  if (relative.empty() || !RegistryKey::Open(root, relative).IsEmpty()) return false;
  return RegDeleteKeyW(RootHandle(root), WideFromUtf8(relative).c_str()) == ERROR_SUCCESS;
}

bool RegistryKeyExists(RegistryRoot root, const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(RootHandle(root), WideRelative(path).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

}  // namespace platform
