// The folders of the machine that installations share: the Windows folder
// with its system folders, Program Files, drive roots and the user's shell
// folders. The install run never claims them by a folder wildcard and the
// uninstaller never empties or removes them.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace install {

// The Quick Launch folder below windowsDir, ending in "\".
std::string QuickLaunchFolder(const std::string& windowsDir);

// The Program Files folder on windowsDir's drive, ending in "\".
std::string ProgramFilesFolder(const std::string& windowsDir);

// Where the shell keeps links, each ending in "\".
struct ShellFolders {
  std::string desktop;
  std::string programs;
  std::string startMenu;
  std::string quickLaunch;

  // This user's folders (ShellFolder) and the Quick Launch folder below windowsDir.
  static ShellFolders OfThisUser(const std::string& windowsDir);
};

// Makes the folders a machine has before any setup runs, where missing: the
// Windows folder's System, System32 and Fonts folders, Program Files, the
// machine's data folder and the shell folders. For machines made up by tests and dry runs.
void CreateSharedFolders(const std::string& windowsDir, const ShellFolders& shell);

class MachineFolders {
 public:
  MachineFolders(const std::string& windowsDir, const ShellFolders& shell);
  // The Windows folder (GetWindowsDir) and this user's shell folders.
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
