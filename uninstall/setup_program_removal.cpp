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

// True when the program is gone from its folder: deleted, or moved aside and
// scheduled for deletion at restart.
bool RemoveOrPark(const std::string& program, const std::string& parkingFolder) {
  if (platform::RemoveFile(program)) return true;
  if (parkingFolder.empty()) return false;
  const std::string parked = parkingFolder + kParkedProgramName;
  if (!platform::RenameFile(program, parked)) return false;
  platform::RemoveAtRestart(parked);
  return true;
}

}  // namespace

void RemoveSetupProgramAndFolder(const std::string& installFolder, const std::string& parkingFolder) {
  if (!setup::IsAbsolutePath(installFolder) || installFolder.back() != '\\') return;
  LeaveFolder(installFolder, parkingFolder);
  const std::string program = installFolder + install::kSetupProgramName;
  const bool programStays = platform::FileExists(program) && !RemoveOrPark(program, parkingFolder);
  if (programStays) platform::RemoveAtRestart(program);
  if (!platform::FolderExists(installFolder) || install::MachineFolders::OfThisMachine().IsShared(installFolder))
    return;
  const std::vector<platform::FolderEntry> left = platform::ListFolder(installFolder + "*.*");
  if (left.empty()) {
    if (!platform::RemoveFolder(installFolder)) platform::RemoveAtRestart(installFolder);
  } else if (programStays && left.size() == 1) {
    platform::RemoveAtRestart(installFolder);
  }
}

}  // namespace uninstall
