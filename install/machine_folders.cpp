/*
 * Builds the lists of machine folders that installations share, from the Windows folder and the
 * known-folder paths, and makes those folders where a machine made up for a test lacks them.
 * FolderOf turns each known folder into a path ending in "\", or an empty string where there is
 * none. Members flattens a ShellFolders into its four paths, and both the constructor and
 * CreateSharedFolders skip the empty ones. MachineFolders keeps the four system folders apart,
 * compared exactly, from a wider shared list that is compared without regard to case.
 */
#include "install/machine_folders.h"

#include "app/Routines.h"
#include "app/command_lines.h"
#include "platform/files.h"
#include "platform/known_folders.h"
#include "platform/string_list.h"

namespace install {
namespace {

using platform::KnownFolder;

// Only a bare root such as "D:\" passes: three characters with the colon second; "D:\Data\" fails
// on its size, and "D:" must first get its trailing backslash.
bool IsDriveRoot(const std::string& folder) { return folder.size() == 3 && folder[1] == ':' && folder[2] == '\\'; }

// The empty string stands for a folder that Windows does not name, and every caller skips it.
std::string FolderOf(KnownFolder folder) {
  const auto path = platform::KnownFolderPath(folder);
  return path ? setup::WithTrailingBackslash(*path) : "";
}

std::vector<std::string> Members(const ShellFolders& shell) {
  return {shell.desktop, shell.programs, shell.startMenu, shell.quickLaunch};
}

}  // namespace

std::string ProgramFilesFolder(const std::string& windowsDir) {
  return setup::SystemDriveOf(windowsDir) + "Program Files\\";
}

std::string MachineDataFolder() { return FolderOf(KnownFolder::kProgramData); }

ShellFolders ShellFolders::ForEveryUser() {
  return {FolderOf(KnownFolder::kPublicDesktop), FolderOf(KnownFolder::kCommonPrograms),
          FolderOf(KnownFolder::kCommonStartMenu), FolderOf(KnownFolder::kQuickLaunch)};
}

ShellFolders ShellFolders::OfThisUser() {
  return {FolderOf(KnownFolder::kDesktop), FolderOf(KnownFolder::kPrograms), FolderOf(KnownFolder::kStartMenu),
          FolderOf(KnownFolder::kQuickLaunch)};
}

void CreateSharedFolders(const std::string& windowsDir) {
  // The subfolders are appended as "\System\" and so on, so windowsDir is expected without a
  // trailing backslash, else the path gets a doubled one.
  std::vector<std::string> folders = {ProgramFilesFolder(windowsDir), windowsDir + "\\System\\",
                                      windowsDir + "\\System32\\", windowsDir + "\\Fonts\\"};
  if (const std::string data = MachineDataFolder(); !data.empty()) folders.push_back(data);
  for (const ShellFolders& shell : {ShellFolders::ForEveryUser(), ShellFolders::OfThisUser()})
    for (const std::string& folder : Members(shell))
      if (!folder.empty()) folders.push_back(folder);
  for (const std::string& folder : folders) platform::CreateFolderChain(folder);
}

// shared_ starts with the four system folders, then Program Files, then each non-empty shell
// folder. Quick Launch comes from the same known folder in both shell sets, so it can appear
// twice; IsShared stops at the first match, so a repeat changes nothing.
MachineFolders::MachineFolders(const std::string& windowsDir, const std::vector<ShellFolders>& shellFolders)
    : systemFolders_{windowsDir + "\\", windowsDir + "\\System\\", windowsDir + "\\System32\\",
                     windowsDir + "\\Fonts\\"} {
  shared_.assign(systemFolders_.begin(), systemFolders_.end());
  shared_.push_back(ProgramFilesFolder(windowsDir));
  for (const ShellFolders& shell : shellFolders)
    for (const std::string& folder : Members(shell))
      if (!folder.empty()) shared_.push_back(folder);
}

MachineFolders MachineFolders::OfThisMachine() {
  return MachineFolders(setup::GetWindowsDir(), {ShellFolders::ForEveryUser(), ShellFolders::OfThisUser()});
}

// A plain string compare: "C:\Windows\system32\" does not match "C:\Windows\System32\", and a path
// without its trailing "\" never matches.
bool MachineFolders::IsSystemFolder(const std::string& folder) const {
  for (const auto& system : systemFolders_)
    if (folder == system) return true;
  return false;
}

// The trailing backslash is added first, so "c:\program files" becomes "c:\program files\" and
// then matches "C:\Program Files\" without regard to case.
bool MachineFolders::IsShared(const std::string& folder) const {
  const std::string withBackslash = setup::WithTrailingBackslash(folder);
  if (IsDriveRoot(withBackslash)) return true;
  for (const auto& shared : shared_)
    if (platform::SameTextAscii(withBackslash, shared)) return true;
  return false;
}

}  // namespace install
