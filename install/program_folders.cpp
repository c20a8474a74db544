/*
 * For each Desktop entry of the setup state, fills one TShortcuts from the entry's fields and the
 * screen's three check rows for it, lets it make its folders and links through the journal in
 * every user's shell folders, then adds what was made to ownership and logs each outcome on the
 * screen. The same TShortcuts object serves every entry, so LoadShortcutEntry sets each field the
 * creation reads. The restart flag gathers over all links of all entries.
 */
#include "install/program_folders.h"

#include "app/Routines.h"
#include "app/command_lines.h"
#include "platform/files.h"

namespace install {
namespace {

// SplitFields cuts the line into eight fields. Only fields 0, 1, 6 and 7 are read: the three "X"
// marks and the unused field are ignored, because the screen's rows decide.
constexpr size_t kDesktopFieldCount = 8;
// The screen lists three rows per entry, Start Menu, Desktop, Quick Launch; entry 2 uses rows 6, 7
// and 8.
constexpr int kRowsPerEntry = 3;

// Links that could not be saved were skipped; the setup's log tells which.
void OwnLinks(const std::vector<LinkMade>& links, const std::string& runProgram, Ownership& ownership,
              InstallScreen& screen, bool& restartNeeded) {
  for (const LinkMade& link : links) {
    // Folders are owned even when the link in them then fails, since they were made either way.
    for (const std::string& folder : link.foldersMade) {
      ownership.AddFolder(folder);
      screen.LogAction("Made folder " + folder);
    }
    // No placement means nothing was written; Kept means a read-only link stayed. Neither becomes
    // owned, so the uninstall leaves it.
    if (!link.placement) {
      screen.LogFailure("Cannot save link " + link.place.linkPath);
    } else if (*link.placement == Placement::Kept) {
      screen.LogFailure("Kept read-only " + link.place.linkPath);
    } else {
      ownership.AddFile(link.place.linkPath);
      screen.LogAction("Link " + link.place.linkPath + " -> " + runProgram);
      if (*link.placement == Placement::AtRestart) restartNeeded = true;
    }
  }
}

}  // namespace

DesktopEntry ParseDesktopEntry(const std::string& line) {
  const auto fields = setup::SplitFields(line, ',', kDesktopFieldCount);
  // The icon field keeps only its file-name part, so LoadShortcutEntry always looks for the icon
  // in the installation folder.
  return {fields[0], fields[1], fields[6], setup::FileNamePart(fields[7])};
}

void LoadShortcutEntry(const setup::TSetupState& state, const std::string& windowsDir, int i,
                       const InstallScreen& screen, TShortcuts& shortcuts) {
  const DesktopEntry entry = ParseDesktopEntry(state.DesktopEntries[i]);
  // The program folder choices are the screen's own, the same for every entry.
  shortcuts.FolderDesktop = screen.AddFolderToDesktop();
  shortcuts.FolderStartMenu = screen.AddFolderToStartMenu();
  shortcuts.ProgramName = entry.programName;
  shortcuts.RunProgram = setup::ExpandPathMacros(entry.program, state.MainDirText, windowsDir);
  shortcuts.StartMenu = screen.ShortcutRowChecked(kRowsPerEntry * i);
  shortcuts.Desktop = screen.ShortcutRowChecked(kRowsPerEntry * i + 1);
  shortcuts.QuickLaunch = screen.ShortcutRowChecked(kRowsPerEntry * i + 2);
  shortcuts.Folder = entry.folder;
  // An empty icon stays empty instead of becoming the bare installation folder.
  shortcuts.IconFile = entry.iconFile.empty() ? "" : state.MainDirText + entry.iconFile;
}

bool CreateProgramFolders(const setup::TSetupState& state, const std::string& windowsDir, Ownership& ownership,
                          InstallJournal& journal, InstallScreen& screen) {
  bool restartNeeded = false;
  TShortcuts shortcuts;
  // Computed once, outside the loop, for all entries.
  const ShellFolders shell = ShellFolders::ForEveryUser();
  for (int i = 0; i < state.DesktopEntries.Count(); ++i) {
    screen.StepProgress();
    screen.Repaint();
    LoadShortcutEntry(state, windowsDir, i, screen, shortcuts);
    screen.SetFoldersLine("Folders: " + shortcuts.ProgramName);
    OwnLinks(shortcuts.CreateShortcuts(journal, shell), shortcuts.RunProgram, ownership, screen, restartNeeded);
    screen.Repaint();
  }
  return restartNeeded;
}

}  // namespace install
