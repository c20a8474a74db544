// The registry through the Win32 API.
#include "platform/registry.h"

#include <windows.h>

#include <vector>

namespace platform {
namespace {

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

HKEY CreateKey(RegistryRoot root, const std::string& path) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(RootHandle(root), Relative(path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
    return nullptr;
  return key;
}

// Deletes the keys below key one by one, then key itself.
bool DeleteTree(HKEY parent, const std::string& name) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(parent, name.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return false;
  char child[256];
  for (;;) {
    DWORD length = sizeof child;
    if (RegEnumKeyExA(key, 0, child, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    if (!DeleteTree(key, child)) break;
  }
  RegCloseKey(key);
  return RegDeleteKeyA(parent, name.c_str()) == ERROR_SUCCESS;
}

}  // namespace

struct RegistryKey::Impl {
  HKEY handle;
  ~Impl() { RegCloseKey(handle); }
};

RegistryKey::RegistryKey() = default;
RegistryKey::RegistryKey(RegistryKey&& other) noexcept = default;
RegistryKey& RegistryKey::operator=(RegistryKey&& other) noexcept = default;
RegistryKey::~RegistryKey() = default;

RegistryKey RegistryKey::Open(RegistryRoot root, const std::string& path) {
  RegistryKey key;
  HKEY handle = nullptr;
  if (RegOpenKeyExA(RootHandle(root), Relative(path).c_str(), 0, KEY_ALL_ACCESS, &handle) == ERROR_SUCCESS)
    key.impl_.reset(new Impl{handle});
  return key;
}

RegistryKey RegistryKey::OpenOrCreate(RegistryRoot root, const std::string& path) {
  RegistryKey key;
  if (HKEY handle = CreateKey(root, path)) key.impl_.reset(new Impl{handle});
  return key;
}

bool RegistryKey::IsOpen() const { return impl_ != nullptr; }

std::string RegistryKey::ReadString(const std::string& name) const {
  DWORD type = 0, size = 0;
  if (!impl_ || RegQueryValueExA(impl_->handle, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
    return "";
  if (type != REG_SZ && type != REG_EXPAND_SZ) throw ERegistryException("Invalid data type for '" + name + "'");
  std::vector<char> data(size + 1, '\0');
  if (RegQueryValueExA(impl_->handle, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                       &size) != ERROR_SUCCESS)
    return "";
  return std::string(data.data());
}

void RegistryKey::WriteString(const std::string& name, const std::string& value) {
  WriteValue(name, RegistryString(value));
}

void RegistryKey::WriteInteger(const std::string& name, uint32_t value) { WriteValue(name, RegistryNumber(value)); }

std::optional<uint32_t> RegistryKey::ReadInteger(const std::string& name) const {
  DWORD type = 0, value = 0, size = sizeof value;
  if (!impl_ || RegQueryValueExA(impl_->handle, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&value),
                                 &size) != ERROR_SUCCESS || type != REG_DWORD)
    return std::nullopt;
  return value;
}

std::optional<RegistryData> RegistryKey::ReadValue(const std::string& name) const {
  DWORD type = 0, size = 0;
  if (!impl_ || RegQueryValueExA(impl_->handle, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
    return std::nullopt;
  std::string bytes(size, '\0');
  if (RegQueryValueExA(impl_->handle, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(bytes.data()), &size) !=
      ERROR_SUCCESS)
    return std::nullopt;
  bytes.resize(size);
  return RegistryData{type, bytes};
}

void RegistryKey::WriteValue(const std::string& name, const RegistryData& data) { PutValue(name, data.type, data.bytes); }

bool RegistryKey::DeleteValue(const std::string& name) {
  return impl_ && RegDeleteValueA(impl_->handle, name.c_str()) == ERROR_SUCCESS;
}

bool RegistryKey::IsEmpty() const {
  DWORD subkeys = 0, values = 0;
  return impl_ &&
         RegQueryInfoKeyA(impl_->handle, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
                          nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
         subkeys == 0 && values == 0;
}

void RegistryKey::PutValue(const std::string& name, unsigned type, const std::string& data) {
  if (!impl_ || RegSetValueExA(impl_->handle, name.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                               static_cast<DWORD>(data.size())) != ERROR_SUCCESS)
    throw ERegistryException("Failed to set data for '" + name + "'");
}

std::string ReadRegistryString(RegistryRoot root, const std::string& path, const std::string& name) {
  RegistryKey key = RegistryKey::Open(root, path);
  return key.IsOpen() ? key.ReadString(name) : "";
}

std::string ReadRegistryPathText(RegistryRoot root, const std::string& path, const std::string& name) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(RootHandle(root), Relative(path).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return "";
  DWORD type = 0, size = 0;
  std::vector<char> data;
  LONG result = RegQueryValueExA(key, name.c_str(), nullptr, &type, nullptr, &size);
  while (result == ERROR_SUCCESS || result == ERROR_MORE_DATA) {
    data.assign(size + 1, '\0');  // room for a zero the value may lack
    result = RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
    if (result == ERROR_SUCCESS) break;
  }
  RegCloseKey(key);
  if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return "";
  const std::string text(data.data());
  if (type == REG_SZ) return text;
  std::vector<char> expanded(text.size() + 1);
  for (;;) {
    const DWORD needed = ExpandEnvironmentStringsA(text.c_str(), expanded.data(), static_cast<DWORD>(expanded.size()));
    if (needed == 0) return text;
    if (needed <= expanded.size()) return std::string(expanded.data());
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
  if (relative.empty()) return false;
  return DeleteTree(RootHandle(root), relative);
}

bool DeleteEmptyRegistryKey(RegistryRoot root, const std::string& path) {
  const std::string relative = Relative(path);
  if (relative.empty() || !RegistryKey::Open(root, relative).IsEmpty()) return false;
  return RegDeleteKeyA(RootHandle(root), relative.c_str()) == ERROR_SUCCESS;
}

bool RegistryKeyExists(RegistryRoot root, const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(RootHandle(root), Relative(path).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

}  // namespace platform
