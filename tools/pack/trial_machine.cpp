#include "tools/pack/trial_machine.h"

#include <cctype>
#include <cstdlib>
#include <stdexcept>

#include "app/Routines.h"
#include "app/command_lines.h"
#include "install/uninstall_entry.h"
#include "platform/files.h"
#include "platform/registry.h"

namespace pack {
namespace {

constexpr const char* kSetupFolderName = "Setup";

// windowsDir without trailing backslashes; throws unless it is a drive
// letter, ":\" and a folder below the root.
std::string CheckedWindowsDir(std::string windowsDir) {
  while (!windowsDir.empty() && windowsDir.back() == '\\') windowsDir.pop_back();
  const bool drivePath = windowsDir.size() > 3 && std::isalpha(static_cast<unsigned char>(windowsDir[0])) &&
                         windowsDir[1] == ':' && windowsDir[2] == '\\';
  if (!drivePath) throw std::runtime_error("the Windows folder must be a folder such as C:\\windows: " + windowsDir);
  return windowsDir;
}

// Copies the files of hostFolder into target (made here); throws when there is none.
void CopySetupFiles(const std::string& hostFolder, const std::string& target) {
  const std::string source = setup::WithTrailingBackslash(platform::FullPath(platform::PathFromHost(hostFolder)));
  if (!platform::CreateFolderChain(target)) throw std::runtime_error("cannot make " + target);
  int copied = 0;
  for (const platform::FolderEntry& entry : platform::ListFolder(source + "*.*")) {
    if (entry.attributes & platform::kAttrDirectory) continue;
    setup::CopyFileOnto(source + entry.name, target + entry.name);
    ++copied;
  }
  if (copied == 0) throw std::runtime_error("no setup files in " + hostFolder);
}

}  // namespace

std::string WineUserName() {
  const char* user = std::getenv("USER");
  return user && *user ? user : "user";
}

TrialMachine::TrialMachine(const std::string& windowsDir, const std::string& userName,
                           const std::string& hostSetupFolder)
    : drive_(CheckedWindowsDir(windowsDir)[0], CheckedWindowsDir(windowsDir).substr(3)),
      setupFolder_(drive_.Root() + kSetupFolderName + "\\") {
  CopySetupFiles(hostSetupFolder, setupFolder_);
  platform::CreateRegistryKey(platform::RegistryRoot::LocalMachine, install::kUninstallKey);
  // Every user's profile has it: an installation that writes below it made
  // only what lies below it.
  platform::CreateRegistryKey(platform::RegistryRoot::CurrentUser, "Software");
  platform::emulated::SetUserName(userName);  // the drive puts the default back
  shell_ = install::ShellFolders::ForEveryUser();
  install::CreateSharedFolders(setup::GetWindowsDir());
  // Last, as nothing after them may throw: the destructor puts them back.
  hostView_.UnmapAllBut(Root()[0]);
  platform::emulated::StartHostPrograms(false);
  platform::emulated::ClearRequests();
}

TrialMachine::~TrialMachine() {
  platform::emulated::StartHostPrograms(true);
  platform::emulated::ClearRequests();
}

TrialMachine::HostView::HostView() : currentFolder_(platform::CurrentFolder()) {
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    if (const auto hostFolder = platform::emulated::HostPath(std::string(1, letter) + ":\\"))
      hostFolders_.emplace(letter, *hostFolder);
}

TrialMachine::HostView::~HostView() {
  for (const auto& [letter, hostFolder] : hostFolders_) platform::emulated::MapDrive(letter, hostFolder);
  platform::ChangeFolder(currentFolder_);
}

void TrialMachine::HostView::UnmapAllBut(char letter) const {
  for (const auto& [mapped, hostFolder] : hostFolders_)
    if (mapped != letter) platform::emulated::UnmapDrive(mapped);
}

}  // namespace pack
