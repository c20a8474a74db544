// The last step of a full uninstall: the installed setup program and the
// installation folder go too, so that the uninstall leaves nothing behind.
#pragma once

#include <set>
#include <string>

#include "install/install_screen.h"

namespace uninstall {

// Removes installFolder's setup program, then installFolder itself when it
// is empty; installFolder is an absolute path ending in "\" (anything else
// is left alone). First a current folder inside installFolder is left for
// parkingFolder, or for installFolder's parent when parkingFolder is empty.
//
// A setup program that cannot be deleted (it runs) is moved into
// parkingFolder when there is one (a private folder of the running copy,
// ending in "\") and scheduled for deletion at restart there; otherwise it is
// scheduled where it is, and so is the folder when nothing is left in it but
// what goes at the restart: the program, and the paths in goingAtRestart
// (upper-cased full paths, folders ending in "\"). A folder that holds
// anything else stays, and a folder the machine shares (see
// install::MachineFolders) is never removed.
// screen's log is told what went, what waits for the restart, and what
// cannot go even then (a failure).
void RemoveSetupProgramAndFolder(const std::string& installFolder, const std::string& parkingFolder,
                                 install::UninstallScreen& screen, std::set<std::string> goingAtRestart = {});

// Removes the protected copy of an installation in copyFolder (ending in
// "\"): its log and configuration, then its setup program and copyFolder as
// RemoveSetupProgramAndFolder does, then the folder of all protected copies
// once it is empty.
void RemoveProtectedCopy(const std::string& copyFolder, const std::string& parkingFolder,
                         install::UninstallScreen& screen);

}  // namespace uninstall
