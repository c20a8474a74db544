// The uninstall run: removes exactly what an installation's log records and
// puts back what it changed, then the installation's Uninstall entry.
#pragma once

#include <string>

#include "install/install_screen.h"

namespace uninstall {

// True when title's Uninstall entry belongs to the installation in
// installFolder (ending in "\"): its "InstallLocation" (or, in entries
// written before it was, the folder of its "UninstallString") is that
// folder, however it is spelt; also when the entry names no folder at all.
bool EntryBelongsTo(const std::string& title, const std::string& installFolder);

// The uninstall button's work (removeClick) for the installation in
// uninstallDir (ending in "\"; or the folder of its protected copy) whose
// entry is named title. Closes the form at the end; when the button reads
// "EXIT" it only closes it.
//
// The log is the one install::FindUninstallLog chooses: the protected copy
// where there is one (when the folder's own log differs, the setup's log
// and the status line say so), else the folder's own; one that others may
// have changed is confined to the installation folder
// (install::ReadTrustedLog). Nothing is deleted or removed through a
// junction or link in or below the installation folder. Every path of the
// log is made full and canonical first (a relative one from the
// installation folder). The INI and registry values come first, as they can
// be undone: each is put back as it was before the installation (or
// removed), then the sections, files and registry keys the installation
// made once they are empty, then the Uninstall entry when EntryBelongsTo.
// When any of that fails, all of it is put back, nothing is removed, and the
// screen says why. Then the files: a file in use is deleted at the next
// restart; a file in one of the system folders goes only as the person
// answers. Then the folders the installation made, deepest first, once
// empty; a folder that still holds files nobody installed stays, and the
// status line and the setup's log name it. The log itself goes last.
//
// Older logs: a folder wildcard is applied only in uninstallDir or below and
// never to a folder the machine shares (a drive's root, the Windows folder
// and its system folders, Program Files, a shell folder); any other is
// skipped and named in the setup's log. A key tree is erased only when
// install::IsSharedRegistryKey says no one shares it.
//
// When the log listed files, the run ends with RemoveSetupProgramAndFolder
// of the installation folder, and RemoveProtectedCopy: parkingFolder is the private folder of the copy of the
// setup program that runs the uninstall, or empty when the installed program
// runs it itself.
void RunUninstallation(const std::string& uninstallDir, const std::string& title, install::UninstallScreen& screen,
                       const std::string& parkingFolder = "");

}  // namespace uninstall
