// The uninstall run: removes what an installation's log lists in four
// passes (files, folders left empty, program folders, registry keys), then
// the installation's Uninstall entry.
#pragma once

#include <string>

#include "install/install_screen.h"

namespace uninstall {

// The installation folder registered under title's Uninstall entry (the
// folder of its "UninstallString", ending in "\"); empty when there is none.
std::string InstallationFolderOf(const std::string& title);

// The uninstall button's work (removeClick) for the installation whose log
// lies in uninstallDir (ending in "\") and whose entry is named title. Closes
// the form at the end; when the button reads "EXIT" it only closes it.
//
// A folder wildcard key is never applied to a folder the machine shares (a
// drive's root, the Windows folder and its system folders, Program Files, a
// shell folder), and only folders that the installation created are removed;
// shared folders stay even when empty. Every failure to delete is ignored.
//
// When the log listed files, the run ends with RemoveSetupProgramAndFolder
// of uninstallDir: parkingFolder is the private folder of the copy of the
// setup program that runs the uninstall, or empty when the installed program
// runs it itself.
void RunUninstallation(const std::string& uninstallDir, const std::string& title, install::UninstallScreen& screen,
                       const std::string& parkingFolder = "");

}  // namespace uninstall
