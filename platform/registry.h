// The registry, as the setup uses it through TRegistry and TRegIniFile.
// Key paths are below a root, with or without a leading backslash, and their
// names compare without regard to case. Values are strings.
//
// The emulated backend keeps the registry in a text file in the Windows
// folder, tolvane-registry.txt (see platform/emulated/sandbox.h to put values
// of other types for tests).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/exception.h"
#include "platform/little_endian.h"

namespace platform {

enum class RegistryRoot { LocalMachine, CurrentUser, ClassesRoot, Users, CurrentConfig };

// Every root, and the name Windows gives it ("HKEY_LOCAL_MACHINE", ...).
constexpr RegistryRoot kRegistryRoots[] = {RegistryRoot::LocalMachine, RegistryRoot::CurrentUser,
                                           RegistryRoot::ClassesRoot, RegistryRoot::Users,
                                           RegistryRoot::CurrentConfig};
const char* RegistryRootName(RegistryRoot root);

// Registry value types, with the numbers Windows gives them.
constexpr unsigned kRegString = 1;        // REG_SZ
constexpr unsigned kRegExpandString = 2;  // REG_EXPAND_SZ
constexpr unsigned kRegBinary = 3;        // REG_BINARY
constexpr unsigned kRegDword = 4;         // REG_DWORD

// A refused registry operation; the message is the one the setup shows:
// "Invalid data type for '%s'", "Failed to set data for '%s'",
// "Failed to create key %s".
class ERegistryException : public Exception {
 public:
  using Exception::Exception;
};

// A registry value as stored: its type (kReg* or another number) and bytes.
struct RegistryData {
  unsigned type = kRegString;
  std::string bytes;

  bool operator==(const RegistryData& other) const = default;
};

// text as Windows stores a REG_SZ value: with its terminating zero byte.
inline RegistryData RegistryString(const std::string& text) { return {kRegString, text + '\0'}; }
// value as a REG_DWORD: four bytes, lowest first.
inline RegistryData RegistryNumber(uint32_t value) {
  std::string bytes(4, '\0');
  PutLittleEndian(reinterpret_cast<uint8_t*>(bytes.data()), value, bytes.size());
  return {kRegDword, bytes};
}

// An open registry key; closes itself on destruction.
class RegistryKey {
 public:
  RegistryKey();
  RegistryKey(RegistryKey&& other) noexcept;
  RegistryKey& operator=(RegistryKey&& other) noexcept;
  ~RegistryKey();

  // Opens root\path with full access without creating it. The result is not
  // IsOpen() when the key is missing or cannot be opened so.
  static RegistryKey Open(RegistryRoot root, const std::string& path);
  // Opens root\path, creating it and its missing parents. Not IsOpen() when
  // refused; never throws.
  static RegistryKey OpenOrCreate(RegistryRoot root, const std::string& path);

  bool IsOpen() const;
  // The string value of name ("" is the key's default value). A missing
  // value reads as "". REG_EXPAND_SZ comes back unexpanded. Throws
  // ERegistryException "Invalid data type for '<name>'" for any other type.
  std::string ReadString(const std::string& name) const;
  // Writes name = value as REG_SZ. Throws ERegistryException
  // "Failed to set data for '<name>'" when refused.
  void WriteString(const std::string& name, const std::string& value);
  // Writes name = value as REG_DWORD. Throws as WriteString.
  void WriteInteger(const std::string& name, uint32_t value);
  // The REG_DWORD value of name; nullopt when it is missing or of another type.
  std::optional<uint32_t> ReadInteger(const std::string& name) const;
  // The value of name as stored, of any type; nullopt when it is missing.
  std::optional<RegistryData> ReadValue(const std::string& name) const;
  // Writes name exactly as data holds it. Throws as WriteString.
  void WriteValue(const std::string& name, const RegistryData& data);
  // Deletes the value name. False when it is missing or the system refuses.
  bool DeleteValue(const std::string& name);
  // True when the key holds neither values nor subkeys.
  bool IsEmpty() const;

 private:
  // Writes name as a value of type with the raw bytes data.
  void PutValue(const std::string& name, unsigned type, const std::string& data);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Opens root\path without creating it and reads the string value name, as
// RegistryKey does; "" when the key cannot be opened.
std::string ReadRegistryString(RegistryRoot root, const std::string& path, const std::string& name);

// The text of a value that names a folder or a command line, read as
// Windows itself reads such values: REG_SZ as stored, REG_EXPAND_SZ with its
// %variables% expanded; "" when the key or the value is missing or the
// value is of any other type. Never throws.
// Emulated: %SystemRoot% and %windir% are the Windows folder, %SystemDrive%
// its drive ("C:"); other variables stay as written, as Windows leaves
// unknown ones.
std::string ReadRegistryPathText(RegistryRoot root, const std::string& path, const std::string& name);

// Creates root\path and its missing parents (an existing key is fine).
// Throws ERegistryException "Failed to create key <path>" when refused.
void CreateRegistryKey(RegistryRoot root, const std::string& path);

// Deletes root\path with every key below it. False when it is missing or
// cannot be deleted (a key below may then be gone already).
bool DeleteRegistryKey(RegistryRoot root, const std::string& path);

bool RegistryKeyExists(RegistryRoot root, const std::string& path);

// Deletes root\path when it holds neither values nor subkeys. False when it
// is missing, not empty, or cannot be deleted.
bool DeleteEmptyRegistryKey(RegistryRoot root, const std::string& path);

}  // namespace platform
