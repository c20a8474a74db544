// The installation's entry under the system's Uninstall key, whose command
// line leads back to the installed setup program and the log beside it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/clock.h"

namespace install {

// The key below HKEY_LOCAL_MACHINE that holds every installation's entry.
constexpr const char* kUninstallKey = "Software\\Microsoft\\Windows\\currentversion\\uninstall";
constexpr const char* kSetupProgramName = "setup.exe";

// The key of title's entry below HKEY_LOCAL_MACHINE.
std::string UninstallKeyPath(const std::string& title);

// "yyyymmdd", as the Uninstall entry's "InstallDate".
std::string InstallDateText(const platform::LocalTime& date);

// Writes the entry of title: "DisplayName", "UninstallString" (the quoted
// installed setup program and the title), "InstallLocation", "DisplayIcon",
// "NoModify" and "NoRepair" (1), "EstimatedSize" (installedKilobytes) and
// "InstallDate" (today). installFolder ends in "\". Nothing is written when
// the key cannot be opened or the title is empty (the entry would be the
// Uninstall key itself). A refused value throws "Failed to set data for '<name>'".
void CreateUninstaller(const std::string& title, const std::string& installFolder, uint32_t installedKilobytes);

}  // namespace install
