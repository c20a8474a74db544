// The installation itself: every file of finstall.cfg copied from ExtractDir
// to its destination and logged in the uninstall log, then the program
// folders and links, the INI and registry entries and the Uninstall entry.
#pragma once

#include <string>

#include "app/Global.h"
#include "install/install_screen.h"
#include "platform/string_list.h"

namespace install {

// True when an entry of destPaths after position index equals path exactly.
bool DestPathRepeats(const platform::TStringList& destPaths, int index, const std::string& path);

// Installs into the folder state.MainDirText names (brought to end in "\")
// from state.ExtractDir, and moves the screen to the Finished page. Adds
// the setup program and its two configuration files to state.InstallFiles
// and rebuilds state.DestPaths. Copy and folder failures are skipped; a
// refused write to the log, an INI file or the registry throws
// platform::Exception and ends the run where it stands.
//
// The log claims a folder by a wildcard key only when this run created it
// and it is not a folder the machine shares (see MachineFolders); a file
// placed into any other folder is logged by its own path, so that the
// uninstaller leaves what others put there.
void RunInstallation(setup::TSetupState& state, InstallScreen& screen);

}  // namespace install
