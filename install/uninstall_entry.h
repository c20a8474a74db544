// The installation's entry under the system's Uninstall key, whose command
// line leads back to the installed setup program and the log beside it.
#pragma once

#include <cstdint>
#include <string>

#include "app/setup.h"
#include "install/install_journal.h"
#include "platform/clock.h"

namespace install {

using setup::kUninstallKey;
using setup::UninstallKeyPath;

constexpr const char* kSetupProgramName = "setup.exe";

// "yyyymmdd", as the Uninstall entry's "InstallDate".
std::string InstallDateText(const platform::LocalTime& date);

// The command line that uninstalls through the Uninstall entry: the quoted
// setup program and the quoted title, so that blanks, a double blank or a
// "/" in it come back as they are.
std::string UninstallCommand(const std::string& setupProgram, const std::string& title);
// The same without any window: "/VERYSILENT" before the title.
std::string QuietUninstallCommand(const std::string& setupProgram, const std::string& title);

// Writes the entry of title through journal: "DisplayName",
// "UninstallString" and "QuietUninstallString" (see the commands above),
// "InstallLocation", "DisplayIcon", "NoModify" and "NoRepair" (1),
// "EstimatedSize" (installedKilobytes), "InstallDate" (today), and
// "Publisher", "DisplayVersion" and "HelpLink" from details; one of these
// three that is empty is deleted, so that no earlier version's value stays.
// installFolder ends in "\"; the commands and the icon name the setup
// program in programFolder (the installation folder, or the folder of its
// protected copy where users may write in the installation folder). Nothing
// is written when the title is empty (the entry would be the Uninstall key
// itself). A key that cannot be made or a value refused throws
// platform::ERegistryException.
void CreateUninstaller(const std::string& title, const std::string& installFolder, const std::string& programFolder,
                       uint32_t installedKilobytes, const setup::UninstallEntryDetails& details,
                       InstallJournal& journal);

}  // namespace install
