// Program entry's plain steps: following an installation title on the
// command line to its folder, deciding the mode, and the paths of the setup
// state. The wizard program (wizard/setup_program.h) calls them in order.
#pragma once

#include <string>
#include <vector>

#include "app/Global.h"
#include "platform/clock.h"

namespace setup {

// The key below HKEY_LOCAL_MACHINE that holds every installation's entry.
constexpr const char* kUninstallKey = "Software\\Microsoft\\Windows\\currentversion\\uninstall";
constexpr const char* kUninstallStringName = "UninstallString";

// The key of title's entry below HKEY_LOCAL_MACHINE.
std::string UninstallKeyPath(const std::string& title);

// The command-line arguments joined with single blanks: a title with blanks
// arrives as several arguments.
std::string JoinArguments(const std::vector<std::string>& args);

// The folder (with its "\") of the "UninstallString" registered for title
// (REG_EXPAND_SZ expanded); empty when the entry or the value is missing or
// the value is no string.
std::string RegisteredInstallFolder(const std::string& title);

// Makes the folder registered for the title on the command line current.
// Without arguments, without an entry, or when the folder cannot be entered,
// the current folder stays.
void EnterUninstallFolder(const std::vector<std::string>& args);

// The time of day as "hhnnss".
std::string TimeStamp(const platform::LocalTime& time);

// Fills the paths of state and empties its lists. A folder named on the
// command line (the joined arguments end in "\" or ":") becomes SourceDir
// exactly and the current folder; when it cannot be entered this throws
// platform::EInOutError and state is left as it was. ExtractDir is only
// named here; CreateFreshFolder makes it.
void InitSetupState(TSetupState& state, const std::vector<std::string>& args, const std::string& windowsDir);

// Creates folder (ending in "\") with its missing parents, making sure no
// one else uses it: when the name is taken, the first free of folder_2\,
// folder_3\, ... is created instead. Returns the folder made. Throws
// platform::EInOutError when none can be made.
std::string CreateFreshFolder(const std::string& folder);

// Empties the six lists.
void ReleaseSetupLists(TSetupState& state);

}  // namespace setup
