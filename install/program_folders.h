// The install run's step for the "Desktop" entries of install.cfg: program
// folders and links of every entry, as the user chose them on the folder page.
#pragma once

#include <string>

#include "app/Global.h"
#include "install/Shortcut.h"
#include "install/install_journal.h"
#include "install/install_screen.h"
#include "install/ownership.h"

namespace install {

// The fields of one "Desktop" entry, cut at commas: program name, program
// to start (with a path macro), three "X" marks (Start Menu, Desktop, Quick
// Launch), an unused field, program folder, icon file.
struct DesktopEntry {
  std::string programName;
  std::string program;
  std::string folder;
  std::string iconFile;  // file-name part
};
DesktopEntry ParseDesktopEntry(const std::string& line);

// Loads shortcuts with entry i of state.DesktopEntries and the screen's
// choices; the program path expanded, the icon file taken from the
// installation folder.
void LoadShortcutEntry(const setup::TSetupState& state, const std::string& windowsDir, int i,
                       const InstallScreen& screen, TShortcuts& shortcuts);

// For every Desktop entry: steps the progress bar, makes the program folders
// and links through journal in the shell folders of every user
// (ShellFolders::ForEveryUser), and adds the folders made and the links placed
// to ownership. True when a link replaces one in use at the next restart.
bool CreateProgramFolders(const setup::TSetupState& state, const std::string& windowsDir, Ownership& ownership,
                          InstallJournal& journal, InstallScreen& screen);

}  // namespace install
