// Value forms of install.cfg: integers, booleans and colours as the setup
// reads them, and the registry form of "Main Directory".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace config {

// Windows colour: 0x00BBGGRR, or 0x80000000 + n for system colour n.
using TColor = int32_t;

// Decimal with an optional sign, or hexadecimal after "$", "0x" or "0X"
// (up to 8 digits, taken as the 32-bit pattern). Nothing else is a number:
// blanks, other characters, or a decimal outside the 32-bit range give nullopt.
std::optional<int32_t> ParseProfileInteger(const std::string& text);

// "Main Directory" in registry form: root,key path,value name,fallback folder.
struct MainDirectoryReference {
  bool localMachine = false;  // HKEY_LOCAL_MACHINE when the root is exactly that, else HKEY_CURRENT_USER
  std::string keyPath;        // starts with "\"
  std::string valueName;
  std::string fallbackFolder;  // the rest, commas included
};

// The reference when mainDirectory starts with exactly "HKEY_", else nullopt.
std::optional<MainDirectoryReference> ParseMainDirectoryReference(const std::string& mainDirectory);

// The proposed folder without a registry lookup: the system drive, then
// "Program Files\" when underProgramFiles, then folder.
std::string PlainInstallFolder(const std::string& systemDrive, bool underProgramFiles, const std::string& folder);

}  // namespace config
