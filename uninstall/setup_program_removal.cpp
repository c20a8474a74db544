/*
 * Removes an installation folder's setup program and then the folder itself. When the program is
 * in use, it is moved into a parking folder or scheduled for deletion at restart.
 * SetupProgramRemoval first leaves the folder if it is current, then handles the program, then the
 * folder. A set of upper-cased paths already going at restart decides whether a folder that will
 * not go now may be scheduled too. RemoveProtectedCopy fills that set with the copy's log and
 * configuration files before treating the copy folder the same way.
 */
#include "uninstall/setup_program_removal.h"

#include "app/command_lines.h"
#include "config/setup_config.h"
#include "config/uninstall_log.h"
#include "install/machine_folders.h"
#include "install/protected_copy.h"
#include "install/uninstall_entry.h"
#include "platform/files.h"
#include "platform/string_list.h"
#include "uninstall/restart_deletion.h"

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
                      install::UninstallScreen& screen, std::set<std::string> goingAtRestart)
      : folder_(installFolder), parking_(parkingFolder), screen_(screen), goingAtRestart_(std::move(goingAtRestart)) {}

  void Run() {
    LeaveFolder(folder_, parking_);
    const std::string program = folder_ + install::kSetupProgramName;
    // A parked program has left the folder; only one scheduled where it stays joins the set, so
    // the folder check counts it as going.
    if (platform::FileExists(program) && !DeleteOrPark(program) && DeleteAtRestart(program, screen_))
      goingAtRestart_.insert(platform::UpperCaseAscii(program));
    // A missing folder needs nothing, and a shared one is never removed, even when empty.
    if (!platform::FolderExists(folder_) || install::MachineFolders::OfThisMachine().IsShared(folder_)) return;
    if (platform::RemoveFolder(folder_)) return screen_.LogAction("Removed folder " + folder_);
    if (OnlyWhatGoesAtRestartIsLeft())
      DeleteAtRestart(folder_, screen_);
    else
      screen_.LogAction("Kept folder " + folder_ + ": it holds what the installation did not place");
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
    // Without a parking folder, or when the rename fails, the caller schedules the program in
    // place.
    if (parking_.empty() || !platform::RenameFile(program, parked)) return false;
    screen_.LogAction("Moved " + program + " to " + parked);
    DeleteAtRestart(parked, screen_);
    return true;
  }

  bool OnlyWhatGoesAtRestartIsLeft() const {
    for (const platform::FolderEntry& entry : platform::ListFolder(folder_ + "*.*")) {
      const bool isFolder = entry.attributes & platform::kAttrDirectory;
      // Entries are compared in the set's own form: upper-cased full paths, with subfolders ending
      // in "\".
      if (!goingAtRestart_.count(platform::UpperCaseAscii(folder_ + entry.name + (isFolder ? "\\" : ""))))
        return false;
    }
    return true;
  }

  const std::string folder_;
  const std::string parking_;
  install::UninstallScreen& screen_;
  std::set<std::string> goingAtRestart_;
};

}  // namespace

void RemoveSetupProgramAndFolder(const std::string& installFolder, const std::string& parkingFolder,
                                 install::UninstallScreen& screen, std::set<std::string> goingAtRestart) {
  // Names are appended directly to installFolder, so it must be absolute and end in "\".
  if (!setup::IsAbsolutePath(installFolder) || installFolder.back() != '\\') return;
  SetupProgramRemoval(installFolder, parkingFolder, screen, std::move(goingAtRestart)).Run();
}

void RemoveProtectedCopy(const std::string& copyFolder, const std::string& parkingFolder,
                         install::UninstallScreen& screen) {
  std::set<std::string> goingAtRestart;
  for (const char* name : {config::kUninstallLogName, config::kInstallConfigName, config::kInstallListName}) {
    const std::string path = copyFolder + name;
    if (!platform::FileExists(path)) continue;
    // Each of these files that cannot go now joins the set, so the copy folder can still be
    // scheduled when nothing else is left in it.
    if (platform::RemoveFile(path))
      screen.LogAction("Deleted " + path);
    else if (DeleteAtRestart(path, screen))
      goingAtRestart.insert(platform::UpperCaseAscii(path));
  }
  RemoveSetupProgramAndFolder(copyFolder, parkingFolder, screen, goingAtRestart);
  // The folder of all copies goes with the last one, also at the restart.
  const std::string copies = install::ProtectedCopiesFolder();
  const std::vector<platform::FolderEntry> left = platform::ListFolder(copies + "*.*");
  // Either this copy's folder is already gone, or it is the only entry left.
  const bool onlyThisCopy = left.empty() || (left.size() == 1 && platform::SameFile(copies + left[0].name, copyFolder));
  if (!platform::FolderExists(copies) || !onlyThisCopy) return;
  // An empty folder of copies is removed now; one still holding this copy, or one that refuses to
  // go, is scheduled at restart.
  if (left.empty() && platform::RemoveFolder(copies))
    screen.LogAction("Removed folder " + copies);
  else
    DeleteAtRestart(copies, screen);
}

}  // namespace uninstall
