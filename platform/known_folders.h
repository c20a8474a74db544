// The folders the shell keeps links in, for this user and for every user of
// the machine, and the machine's own data folder, as Windows names them today (SHGetKnownFolderPath), not from
// the "Shell Folders" values it keeps only for old programs.
#pragma once

#include <optional>
#include <string>

namespace platform {

enum class KnownFolder {
  kDesktop,          // this user's Desktop
  kPrograms,         // this user's Start Menu\Programs
  kStartMenu,        // this user's Start Menu
  kQuickLaunch,      // this user's Quick Launch; Windows has none for every user
  kPublicDesktop,    // the Desktop every user sees
  kCommonPrograms,   // the Programs every user sees
  kCommonStartMenu,  // the Start Menu every user sees
  kProgramData,      // data of the machine, not of a user (C:\ProgramData)
};

// The folder's full path, without a trailing backslash unless it is a drive
// root, whether or not the folder exists yet; this process's user's for the user's own folders.
// Where Windows does not know the Quick Launch folder (wine), it is its usual
// place below the user's roaming application data
// (%APPDATA%\Microsoft\Internet Explorer\Quick Launch), in UTF-8. nullopt
// when Windows names no such folder.
// Emulated, below the Windows folder's drive X: as wine lays them out, for
// the user that sandbox.h names ("user" by default):
//   X:\users\USER\Desktop, X:\users\USER\AppData\Roaming\Microsoft\Windows\Start Menu
//   (and its Programs), X:\users\USER\AppData\Roaming\Microsoft\Internet Explorer\Quick Launch,
//   X:\users\Public\Desktop, X:\ProgramData\Microsoft\Windows\Start Menu (and its Programs),
//   X:\ProgramData.
std::optional<std::string> KnownFolderPath(KnownFolder folder);

}  // namespace platform
