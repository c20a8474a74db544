// TShortcuts: the shell links of one program of the installed application,
// in a program folder below the Programs menu and, as the user chose, on the
// Desktop, in the Start Menu and in the Quick Launch bar.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "install/install_journal.h"
#include "install/machine_folders.h"
#include "platform/string_list.h"

namespace install {

// The folder name, then what remains each time its last component is cut
// off (A\B\C gives A\B\C, A\B, A): deepest first, so that removing them in
// order empties a nested program folder before its parent. Empty for an
// empty name.
std::vector<std::string> FolderChain(const std::string& folder);

// One place a link is saved.
struct LinkPlace {
  std::string shellFolder;                  // the shell folder it lies below; empty when Windows names none
  std::string linkPath;                     // full path of the .lnk file
  std::string programFolder;                // the program folder it lies in, ending in "\"; empty when none is made
  std::vector<std::string> createdFolders;  // the program folder's chain below its shell folder, deepest first
};

// What CreateShortcuts did at one place.
struct LinkMade {
  LinkPlace place;
  std::vector<std::string> foldersMade;  // outermost first
  std::optional<Placement> placement;    // nullopt: the link could not be saved
};

class TShortcuts {
 public:
  // Reads FolderList.
  TShortcuts();

  std::string RunProgram;      // full path of the program the links start
  std::string Folder;          // program folder, relative to a shell folder; may be nested; empty for none
  std::string ProgramName;     // link caption and .lnk file name
  bool Desktop = false;        // a link directly on the Desktop
  bool QuickLaunch = false;    // a link in the Quick Launch folder
  bool StartMenu = false;      // a link directly in the Start Menu
  bool FolderDesktop = false;  // the program folder also on the Desktop (with the Programs one)
  bool FolderQuickLaunch = false;
  bool FolderStartMenu = false;      // the program folder in the Start Menu instead of Programs
  platform::TStringList FolderList;  // names in the Programs folder
  std::string IconFile;              // full path of the icon file, or empty

  // Where CreateShortcuts saves links for the current properties, below the
  // given shell folders. Without a program folder name a program-folder
  // link lies in the shell folder itself.
  std::vector<LinkPlace> Places(const ShellFolders& shell) const;
  // Saves one link to RunProgram under every place below shell through
  // journal, making the program folders first. A link that cannot be saved
  // is skipped (its folder may be missing, as the Quick Launch folder often
  // is, or Windows names no such shell folder); a program folder that
  // cannot be made throws platform::EInOutError.
  std::vector<LinkMade> CreateShortcuts(InstallJournal& journal, const ShellFolders& shell) const;
  // Refills FolderList with the names in the Programs folder of every user,
  // links and names beginning with "." left out.
  void ReadFolderList();
};

}  // namespace install
