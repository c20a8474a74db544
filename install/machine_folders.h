// The folders of the machine that installations share: the Windows folder
// with its system folders, Program Files, drive roots and the shell's
// folders, those of every user and those of this user. The install run
// never claims them by a folder wildcard and the uninstaller never empties
// or removes them.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace install {

// The Program Files folder on windowsDir's drive, ending in "\".
std::string ProgramFilesFolder(const std::string& windowsDir);

// The machine's own data folder (C:\ProgramData), ending in "\"; empty where
// Windows names none.
std::string MachineDataFolder();

// Where the shell keeps links, each ending in "\"; empty where Windows
// names no such folder.
struct ShellFolders {
  std::string desktop;
  std::string programs;
  std::string startMenu;
  std::string quickLaunch;

  // Where an installation for every user of the machine puts its links, as
  // every installation of this program is one (its Uninstall entry lies
  // below HKEY_LOCAL_MACHINE): the Desktop, Programs and Start Menu that
  // every user sees, and this user's Quick Launch, as Windows keeps no Quick
  // Launch folder for every user.
  static ShellFolders ForEveryUser();
  // This user's own folders, where older installations put their links.
  static ShellFolders OfThisUser();
};

// Makes the folders a machine has before any setup runs, where missing: the
// Windows folder's System, System32 and Fonts folders, Program Files, the
// machine's data folder and the shell's folders of every user and of this
// user. For machines made up by tests and dry runs.
void CreateSharedFolders(const std::string& windowsDir);

class MachineFolders {
 public:
  MachineFolders(const std::string& windowsDir, const std::vector<ShellFolders>& shellFolders);
  // The Windows folder (GetWindowsDir) and the shell's folders of every user
  // and of this user.
  static MachineFolders OfThisMachine();

  // The Windows folder and its System, System32 and Fonts folders, each
  // ending in "\", with the Windows folder's own spelling.
  const std::array<std::string, 4>& SystemFolders() const { return systemFolders_; }
  // True when folder is exactly one of SystemFolders (case matters).
  bool IsSystemFolder(const std::string& folder) const;
  // True when folder (with or without its trailing "\") is a drive's root,
  // one of SystemFolders, Program Files or a shell folder, compared without
  // regard to case.
  bool IsShared(const std::string& folder) const;

 private:
  std::array<std::string, 4> systemFolders_;
  std::vector<std::string> shared_;
};

}  // namespace install
