#include "install/machine_folders.h"

#include "app/Routines.h"
#include "app/command_lines.h"
#include "platform/files.h"
#include "platform/string_list.h"

namespace install {
namespace {

bool IsDriveRoot(const std::string& folder) { return folder.size() == 3 && folder[1] == ':' && folder[2] == '\\'; }

}  // namespace

std::string QuickLaunchFolder(const std::string& windowsDir) {
  return windowsDir + "\\Application Data\\Microsoft\\Internet Explorer\\Quick Launch\\";
}

std::string ProgramFilesFolder(const std::string& windowsDir) {
  return setup::SystemDriveOf(windowsDir) + "Program Files\\";
}

ShellFolders ShellFolders::OfThisUser(const std::string& windowsDir) {
  return {setup::ShellFolder(0), setup::ShellFolder(1), setup::ShellFolder(2), QuickLaunchFolder(windowsDir)};
}

void CreateSharedFolders(const std::string& windowsDir, const ShellFolders& shell) {
  for (const std::string& folder : {shell.desktop, shell.programs, shell.startMenu, shell.quickLaunch,
                                    platform::CommonDataFolder(),
                                    ProgramFilesFolder(windowsDir), windowsDir + "\\System\\",
                                    windowsDir + "\\System32\\", windowsDir + "\\Fonts\\"})
    platform::CreateFolderChain(folder);
}

MachineFolders::MachineFolders(const std::string& windowsDir, const ShellFolders& shell)
    : systemFolders_{windowsDir + "\\", windowsDir + "\\System\\", windowsDir + "\\System32\\",
                     windowsDir + "\\Fonts\\"} {
  shared_.assign(systemFolders_.begin(), systemFolders_.end());
  shared_.push_back(ProgramFilesFolder(windowsDir));
  for (const std::string* folder : {&shell.desktop, &shell.programs, &shell.startMenu, &shell.quickLaunch})
    shared_.push_back(setup::WithTrailingBackslash(*folder));
}

MachineFolders MachineFolders::OfThisMachine() {
  const std::string windowsDir = setup::GetWindowsDir();
  return MachineFolders(windowsDir, ShellFolders::OfThisUser(windowsDir));
}

bool MachineFolders::IsSystemFolder(const std::string& folder) const {
  for (const auto& system : systemFolders_)
    if (folder == system) return true;
  return false;
}

bool MachineFolders::IsShared(const std::string& folder) const {
  const std::string withBackslash = setup::WithTrailingBackslash(folder);
  if (IsDriveRoot(withBackslash)) return true;
  for (const auto& shared : shared_)
    if (platform::SameTextAscii(withBackslash, shared)) return true;
  return false;
}

}  // namespace install
