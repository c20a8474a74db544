// The installation's entry under the system's Uninstall key, whose command
// line leads back to the installed setup program and the log beside it.
#pragma once

#include <cstdint>
#include <string>

#include "app/setup.h"
#include "platform/clock.h"

namespace install {

using setup::kUninstallKey;
using setup::UninstallKeyPath;

constexpr const char* kSetupProgramName = "setup.exe";

// "yyyymmdd", as the Uninstall entry's "InstallDate".
std::string InstallDateText(const platform::LocalTime& date);

// The command line that uninstalls without any window: the quoted setup
// program, "/VERYSILENT" and the title.
std::string QuietUninstallCommand(const std::string& setupProgram, const std::string& title);

// Writes the entry of title: "DisplayName", "UninstallString" (the quoted
// installed setup program and the title), "QuietUninstallString" (see
// QuietUninstallCommand), "InstallLocation", "DisplayIcon", "NoModify" and
// "NoRepair" (1), "EstimatedSize" (installedKilobytes), "InstallDate"
// (today), and "Publisher", "DisplayVersion" and "HelpLink" from details
// when they are not empty. installFolder ends in "\". Nothing is written when
// the key cannot be opened or the title is empty (the entry would be the
// Uninstall key itself). A refused value throws "Failed to set data for '<name>'".
void CreateUninstaller(const std::string& title, const std::string& installFolder, uint32_t installedKilobytes,
                       const setup::UninstallEntryDetails& details);

}  // namespace install
