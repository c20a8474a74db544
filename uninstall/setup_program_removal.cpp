#include "uninstall/setup_program_removal.h"

#include "app/command_lines.h"
#include "install/machine_folders.h"
#include "install/uninstall_entry.h"
#include "platform/files.h"
#include "platform/string_list.h"

namespace uninstall {
namespace {

// The name the installed setup program gets in the parking folder, beside
// the running copy's own "setup.exe".
constexpr const char* kParkedProgramName = "installed-setup.exe";

// Windows refuses to remove a folder some process works in.
void LeaveFolder(const std::string& installFolder, const std::string& parkingFolder) {
  const std::string current = platform::UpperCaseAscii(setup::WithTrailingBackslash(platform::CurrentFolder()));
  if (current.rfind(platform::UpperCaseAscii(installFolder), 0) != 0) return;
  const std::string parent = setup::FolderPart(installFolder.substr(0, installFolder.size() - 1));
  platform::ChangeFolder(parkingFolder.empty() ? parent : parkingFolder);
}

class SetupProgramRemoval {
 public:
  SetupProgramRemoval(const std::string& installFolder, const std::string& parkingFolder,
                      install::UninstallScreen& screen)
      : folder_(installFolder), parking_(parkingFolder), screen_(screen) {}

  void Run() {
    LeaveFolder(folder_, parking_);
    const std::string program = folder_ + install::kSetupProgramName;
    const bool programStays = platform::FileExists(program) && !DeleteOrPark(program);
    if (programStays) RemoveAtRestart(program);
    if (!platform::FolderExists(folder_) || install::MachineFolders::OfThisMachine().IsShared(folder_)) return;
    const std::vector<platform::FolderEntry> left = platform::ListFolder(folder_ + "*.*");
    if (left.empty()) {
      if (platform::RemoveFolder(folder_))
        screen_.LogAction("Removed folder " + folder_);
      else
        RemoveAtRestart(folder_);
    } else if (programStays && left.size() == 1) {
      RemoveAtRestart(folder_);
    } else {
      screen_.LogAction("Kept folder " + folder_ + ": it holds what the installation did not place");
    }
  }

 private:
  // True when the program is gone from its folder: deleted, or moved aside
  // and scheduled for deletion at restart.
  bool DeleteOrPark(const std::string& program) {
    if (platform::RemoveFile(program)) {
      screen_.LogAction("Deleted " + program);
      return true;
    }
    const std::string parked = parking_ + kParkedProgramName;
    if (parking_.empty() || !platform::RenameFile(program, parked)) return false;
    screen_.LogAction("Moved " + program + " to " + parked);
    RemoveAtRestart(parked);
    return true;
  }

  void RemoveAtRestart(const std::string& path) {
    if (platform::RemoveAtRestart(path))
      screen_.LogAction("Deleted at restart: " + path);
    else
      screen_.LogFailure("Cannot delete " + path);
  }

  const std::string folder_;
  const std::string parking_;
  install::UninstallScreen& screen_;
};

}  // namespace

void RemoveSetupProgramAndFolder(const std::string& installFolder, const std::string& parkingFolder,
                                 install::UninstallScreen& screen) {
  if (!setup::IsAbsolutePath(installFolder) || installFolder.back() != '\\') return;
  SetupProgramRemoval(installFolder, parkingFolder, screen).Run();
}

}  // namespace uninstall
