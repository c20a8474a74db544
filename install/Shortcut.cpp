/*
 * Works out where one program's shell links go and saves them there. Places turns the user's
 * choices into LinkPlace records: ProgramFolderPlace for links inside the program folder, with
 * FolderChain supplying the folders to remove later, and DirectPlace for links straight in a shell
 * folder. CreateShortcuts builds one ShellLink and saves it through the journal at each of those
 * places, making the program folder first. The constructor fills FolderList from the every-user
 * Programs folder.
 */
#include "install/Shortcut.h"

#include "app/Routines.h"
#include "app/command_lines.h"
#include "platform/files.h"
#include "platform/exception.h"
#include "platform/links.h"

namespace install {
namespace {

constexpr const char* kLinkExtension = ".lnk";

LinkPlace DirectPlace(const std::string& shellFolder, const std::string& programName) {
  // No program folder and no created folders, so nothing needs removing for this place except the
  // link itself.
  return {shellFolder, shellFolder + programName + kLinkExtension, "", {}};
}

LinkPlace ProgramFolderPlace(const std::string& shellFolder, const std::string& folder,
                             const std::string& programName) {
  LinkPlace place;
  place.shellFolder = shellFolder;
  // With an empty Folder this is just the shell folder plus a backslash, so the link lies directly
  // in the shell folder.
  place.programFolder = setup::WithTrailingBackslash(shellFolder + folder);
  place.linkPath = place.programFolder + programName + kLinkExtension;
  // Full paths of the chain, deepest first; an empty Folder adds none.
  for (const std::string& member : FolderChain(folder)) place.createdFolders.push_back(shellFolder + member);
  return place;
}

}  // namespace

std::vector<std::string> FolderChain(const std::string& folder) {
  std::vector<std::string> chain;
  std::string rest = folder;
  std::string cut;
  while (!rest.empty()) {
    chain.push_back(rest);
    setup::SplitLast(rest, '\\', cut);
  }
  return chain;
}

TShortcuts::TShortcuts() { ReadFolderList(); }

std::vector<LinkPlace> TShortcuts::Places(const ShellFolders& shell) const {
  std::vector<LinkPlace> places;
  // If any program-folder flag is set, the program folder goes only where asked. Otherwise it
  // falls back to Programs: FolderStartMenu alone gives one place, in the Start Menu.
  if (FolderDesktop || FolderStartMenu || FolderQuickLaunch) {
    if (FolderDesktop) {
      places.push_back(ProgramFolderPlace(shell.desktop, Folder, ProgramName));
      places.push_back(ProgramFolderPlace(shell.programs, Folder, ProgramName));
    }
    if (FolderStartMenu) places.push_back(ProgramFolderPlace(shell.startMenu, Folder, ProgramName));
    if (FolderQuickLaunch) places.push_back(ProgramFolderPlace(shell.quickLaunch, Folder, ProgramName));
  } else {
    places.push_back(ProgramFolderPlace(shell.programs, Folder, ProgramName));
  }
  // Direct links are added whatever the program-folder choice was.
  if (Desktop) places.push_back(DirectPlace(shell.desktop, ProgramName));
  if (StartMenu) places.push_back(DirectPlace(shell.startMenu, ProgramName));
  if (QuickLaunch) places.push_back(DirectPlace(shell.quickLaunch, ProgramName));
  return places;
}

std::vector<LinkMade> TShortcuts::CreateShortcuts(InstallJournal& journal, const ShellFolders& shell) const {
  platform::ShellLink link;
  // One link is shared by every place. It starts in the folder of the program it runs.
  link.target = RunProgram;
  link.workingFolder = setup::FolderPart(RunProgram);
  link.iconPath = IconFile;
  link.iconIndex = 0;
  std::vector<LinkMade> made;
  for (const LinkPlace& place : Places(shell)) {
    LinkMade result{place, {}, std::nullopt};
    // Without its shell folder the path is relative: it would land in the current folder.
    if (place.shellFolder.empty()) {
      made.push_back(std::move(result));
      continue;
    }
    if (!place.programFolder.empty()) result.foldersMade = journal.MakeFolder(place.programFolder);
    // Only program folders are made above, so a shell folder that does not exist leaves placement
    // at nullopt instead of failing.
    if (platform::FolderExists(setup::FolderPart(place.linkPath))) {
      try {
        result.placement = journal.PlaceLink(link, place.linkPath);
      } catch (const platform::EFCreateError&) {
        // Skipped, as a link whose folder is missing is.
      }
    }
    made.push_back(std::move(result));
  }
  return made;
}

void TShortcuts::ReadFolderList() {
  // Cleared first, so calling it again does not add the names twice.
  FolderList.Clear();
  const std::string programs = ShellFolders::ForEveryUser().programs;
  if (programs.empty()) return;
  for (const platform::FolderEntry& entry : platform::ListFolder(programs + "*.*")) {
    // Skips "." and ".." and any name that contains ".LNK" anywhere, not only at its end.
    if (entry.name[0] == '.' || platform::ContainsTextAscii(entry.name, ".LNK")) continue;
    FolderList.Add(entry.name);
  }
}

}  // namespace install
