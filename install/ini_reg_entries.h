// The INI and registry entries of install.cfg ("INIREG n" of section
// "INI\Registry"): what an earlier installation wrote where they write is
// put back before the installation copies anything; they are written and
// owned after the program folders. Entries of section "Autoexec.bat" change
// no file.
#pragma once

#include <string>

#include "install/install_journal.h"
#include "install/install_screen.h"
#include "install/ownership.h"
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

// The INI section (file, section) or registry key an entry writes, and the
// key or value name, as the log names them.
struct EntryPlace {
  std::string file;     // INI: the file's full path; registry: empty
  std::string section;  // INI: the section; registry: the key (root name + "\" + path)
  std::string name;
};
EntryPlace PlaceOf(const IniRegEntry& entry, const std::string& windowsDir);

// Before installing: every INI value and registry value that ownership holds
// from an earlier installation in a section or key that entries write, and
// that no entry writes again, is put back as it was before that
// installation (through journal) and given up. Nothing else is touched.
void EraseEarlierEntries(const platform::TStringList& entries, const std::string& windowsDir, Ownership& ownership,
                         InstallJournal& journal, InstallScreen& screen);

// Writes each value through journal (as a string) and adds it, with the
// registry keys made for it, to ownership. A refused write throws: "Unable
// to write to <INI file>", "Failed to create key <path>" or "Failed to set
// data for '<name>'".
void CreateIniRegEntries(const platform::TStringList& entries, const std::string& windowsDir, Ownership& ownership,
                         InstallJournal& journal, InstallScreen& screen);

}  // namespace install
