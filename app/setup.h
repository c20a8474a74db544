// Program entry's plain steps: following an installation title on the
// command line to its folder, deciding the mode, and the paths of the setup
// state. The wizard program (wizard/setup_program.h) calls them in order.
#pragma once

#include <string>
#include <vector>

#include "app/Global.h"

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
// (REG_EXPAND_SZ expanded): the installation folder, or the folder of its
// protected copy, which the uninstall maps back to it; empty when the entry or the value is missing or
// the value is no string.
std::string RegisteredInstallFolder(const std::string& title);

// Makes the folder registered for the title on the command line current.
// Without arguments, without an entry, or when the folder cannot be entered,
// the current folder stays.
void EnterUninstallFolder(const std::vector<std::string>& args);

// The start of the unpack folder's name.
constexpr const char* kExtractFolderPrefix = "tolvane_";

// Fills the paths of state and empties its lists. A folder named on the
// command line (the joined arguments end in "\" or ":") becomes SourceDir
// exactly and the current folder; when it cannot be entered, or the system
// has no random source, this throws platform::EInOutError and state is left
// as it was. ExtractDir is named
// with UnguessableFolderName below the user's temporary folder, and the
// segment reader's scratch files go into it (SegTempDir) when installing;
// nothing is made here: CreatePrivateWorkFolder makes it.
void InitSetupState(TSetupState& state, const std::vector<std::string>& args);

// A folder below parent (ending in "\") named prefix and 32 hex digits from
// the system's random source, so that nobody can guess it and make it
// first; ends in "\". Throws platform::EInOutError without a random source.
std::string UnguessableFolderName(const std::string& parent, const std::string& prefix);

// Makes folder (ending in "\") as a new private folder, after its missing
// parents: only SYSTEM, the Administrators and this user may open it, and
// nothing of its parent's rights is inherited (platform::CreatePrivateFolder).
// Throws platform::EInOutError when it cannot be made, also when the name is
// taken: what someone else made is never used.
void CreatePrivateWorkFolder(const std::string& folder);

// Empties the six lists.
void ReleaseSetupLists(TSetupState& state);

}  // namespace setup
