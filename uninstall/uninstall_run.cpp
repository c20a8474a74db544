#include "uninstall/uninstall_run.h"

#include <algorithm>
#include <vector>

#include "app/Routines.h"
#include "app/command_lines.h"
#include "config/uninstall_log.h"
#include "install/machine_folders.h"
#include "install/registry_target.h"
#include "install/uninstall_entry.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/string_list.h"
#include "uninstall/setup_program_removal.h"

namespace uninstall {
namespace {

using install::TConfirmAnswer;

bool IsWildcard(const std::string& key) { return setup::FileNamePart(key).find_first_of("*?") != std::string::npos; }

// Keys in order of the depth of their folder, deepest first, else in log
// order: a folder is tried after the folders below it have gone.
std::vector<std::string> DeepestFolderFirst(std::vector<std::string> keys) {
  const auto depth = [](const std::string& key) { return std::count(key.begin(), key.end(), '\\'); };
  std::stable_sort(keys.begin(), keys.end(),
                   [&](const std::string& a, const std::string& b) { return depth(a) > depth(b); });
  return keys;
}

class UninstallRun {
 public:
  UninstallRun(const std::string& uninstallDir, install::UninstallScreen& screen)
      : screen_(screen),
        folders_(install::MachineFolders::OfThisMachine()),
        logPath_(uninstallDir + config::kUninstallLogName),
        setupProgram_(platform::UpperCaseAscii(uninstallDir + install::kSetupProgramName)),
        log_(config::ReadUninstallLog(logPath_)) {}

  // False when the log lists no files: then nothing was removed.
  bool Run() {
    if (log_.Files.empty()) {
      screen_.LogFailure("No files listed in " + logPath_);
      screen_.SetStatusLine("Unable to Find uninstall.cfg!!");
      screen_.Repaint();
      return false;
    }
    screen_.ResetProgress(static_cast<int>(2 * log_.Files.size() + log_.Folders.size() + log_.RegistryKeys.size()));
    for (const std::string& key : log_.Files) RemoveFiles(key);
    NextStep(2);
    for (const std::string& key : DeepestFolderFirst(log_.Files)) RemoveFolderOf(key);
    NextStep(3);
    screen_.Repaint();
    for (const std::string& folder : DeepestFolderFirst(log_.Folders)) RemoveProgramFolder(folder);
    NextStep(4);
    screen_.Repaint();
    for (const std::string& key : log_.RegistryKeys) RemoveRegistryKey(key);
    return true;
  }

 private:
  void NextStep(int step) {
    screen_.ShowStepMark(step);
    screen_.SetStepBold(step - 1, false);
    screen_.SetStepBold(step, true);
  }

  void RemoveFiles(const std::string& key) {
    const std::string name = setup::FileNamePart(key);
    if (MayDelete(key)) {
      Status("Deleteing " + name);
      DeleteFiles(setup::FolderPart(key), name);
    } else {
      Status("Skipping " + name);
      screen_.LogAction("Kept " + key);
    }
    Step();
  }

  // DeleteFilesByMask, telling the log each file that went or stayed.
  void DeleteFiles(const std::string& folder, const std::string& mask) {
    const std::vector<platform::FolderEntry> matching = platform::ListFolder(folder + mask);
    setup::DeleteFilesByMask(folder, mask);
    for (const platform::FolderEntry& entry : matching) {
      if (entry.attributes & platform::kAttrDirectory) continue;
      const std::string path = folder + entry.name;
      if (!platform::FileExists(path))
        screen_.LogAction("Deleted " + path);
      else if (platform::UpperCaseAscii(path) != setupProgram_)  // the end step sees to the setup program
        screen_.LogFailure("Cannot delete " + path);
    }
  }

  bool MayDelete(const std::string& key) {
    if (IsWildcard(key) && folders_.IsShared(setup::FolderPart(key))) return false;
    if (!IsSystemKey(key) || deleteAll_) return true;
    const TConfirmAnswer answer = screen_.AskYesNoAll("File Possible used by Windows.\r" + key + "\rDelete Anyway?");
    if (answer == TConfirmAnswer::caAll) deleteAll_ = true;
    return answer != TConfirmAnswer::caNo;
  }

  bool IsSystemKey(const std::string& key) const {
    if (platform::ContainsTextAscii(key, ".LNK")) return false;
    for (const std::string& folder : folders_.SystemFolders())
      if (platform::ContainsTextAscii(key, folder)) return true;
    return false;
  }

  // Only a wildcard key names a folder that the installation made.
  void RemoveFolderOf(const std::string& key) {
    const std::string folder = setup::FolderPart(key);
    Status("Removing " + folder);
    if (IsWildcard(key) && !folders_.IsShared(folder)) RemoveEmptyFolder(folder);
    Step();
  }

  void RemoveProgramFolder(const std::string& folder) {
    Status("Removing " + folder);
    if (!folders_.IsShared(folder)) RemoveEmptyFolder(folder);
    Step();
  }

  void RemoveEmptyFolder(const std::string& folder) {
    if (platform::RemoveFolder(folder)) screen_.LogAction("Removed folder " + folder);
  }

  void RemoveRegistryKey(const std::string& key) {
    if (install::EraseRegistryKey(key)) screen_.LogAction("Removed registry key " + key);
    Step();
  }

  void Status(const std::string& text) {
    screen_.SetStatusLine(text);
    screen_.Repaint();
  }

  void Step() {
    screen_.StepProgress();
    screen_.Repaint();
  }

  install::UninstallScreen& screen_;
  const install::MachineFolders folders_;
  const std::string logPath_;
  const std::string setupProgram_;  // upper-cased
  const config::UninstallLogContents log_;
  bool deleteAll_ = false;
};

}  // namespace

std::string InstallationFolderOf(const std::string& title) {
  return setup::UninstallFolderFromCommand(platform::ReadRegistryPathText(
      platform::RegistryRoot::LocalMachine, install::UninstallKeyPath(title), "UninstallString"));
}

void RunUninstallation(const std::string& uninstallDir, const std::string& title, install::UninstallScreen& screen,
                       const std::string& parkingFolder) {
  screen.ShowStepMark(1);
  if (screen.RemoveCaption() == "EXIT") return screen.CloseForm();
  screen.SetStepBold(1, true);
  screen.Repaint();
  screen.SetRemoveButton(screen.RemoveCaption(), false);
  const bool removed = UninstallRun(uninstallDir, screen).Run();
  screen.SetRemoveButton("Close", true);
  screen.SetFinalMessage("All Files,Folders and Icons Removed");
  screen.Repaint();
  if (!title.empty() &&
      platform::DeleteRegistryKey(platform::RegistryRoot::LocalMachine, install::UninstallKeyPath(title)))
    screen.LogAction("Removed Uninstall entry HKEY_LOCAL_MACHINE\\" + install::UninstallKeyPath(title));
  if (removed) RemoveSetupProgramAndFolder(uninstallDir, parkingFolder, screen);
  screen.CloseForm();
}

}  // namespace uninstall
