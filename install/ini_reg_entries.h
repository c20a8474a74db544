// The INI and registry entries of install.cfg ("INIREG n" of section
// "INI\Registry"): erased before the installation copies anything, written
// and logged after the program folders. Entries of section "Autoexec.bat"
// change no file.
#pragma once

#include <string>

#include "config/uninstall_log.h"
#include "install/install_screen.h"
#include "platform/string_list.h"

namespace install {

// One entry: four fields cut at commas; missing fields are empty, text
// after the fourth is dropped.
struct IniRegEntry {
  std::string target;   // INI file name, or registry path with its root
  std::string section;  // INI section, or the key below the target
  std::string name;     // INI key, or value name ("" is the key's default value)
  std::string value;
};

IniRegEntry ParseIniRegEntry(const std::string& line);
// An INI entry when the target contains ".INI" in any case; else a registry entry.
bool IsIniEntry(const IniRegEntry& entry);
// The INI file an entry writes: a bare file name lies in the Windows
// folder, a path with a folder part is taken as it is (relative to the
// current folder when relative).
std::string IniFilePath(const std::string& target, const std::string& windowsDir);

// Deletes every INI file the entries name and every registry key they write
// (target + "\" + section), so that only this installation's values remain.
// Failures are ignored.
void ClearIniRegEntries(const platform::TStringList& entries, const std::string& windowsDir, InstallScreen& screen);

// Logs each INI file ("Files") or registry key ("Registry"), then writes the
// value as a string. A refused write throws: "Unable to write to <INI file>",
// "Failed to create key <path>" or "Failed to set data for '<name>'".
void CreateIniRegEntries(const platform::TStringList& entries, const std::string& windowsDir,
                         const config::TUninstallLogWriter& log, InstallScreen& screen);

}  // namespace install
