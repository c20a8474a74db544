#include "uninstall/uninstall_run.h"

#include <set>
#include <vector>

#include "app/Routines.h"
#include "app/command_lines.h"
#include "config/uninstall_log.h"
#include "install/install_journal.h"
#include "install/machine_folders.h"
#include "install/ownership.h"
#include "install/registry_target.h"
#include "install/uninstall_entry.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/string_list.h"
#include "uninstall/setup_program_removal.h"

namespace uninstall {
namespace {

using install::TConfirmAnswer;
using platform::UpperCaseAscii;

constexpr const char* kDoneMessage = "All Files,Folders and Icons Removed";
constexpr const char* kFailedMessage = "Nothing Removed";

// The log with every path full and canonical, relative ones taken from the
// installation folder, so that no spelling slips past the rules below.
config::UninstallLog CanonicalLog(config::UninstallLog log, const std::string& installFolder) {
  const auto canonical = [&](std::vector<std::string>& paths) {
    for (std::string& path : paths) path = install::CanonicalPath(path, installFolder);
  };
  canonical(log.files);
  canonical(log.folderWildcards);
  for (std::string& folder : log.folders)
    folder = setup::WithTrailingBackslash(install::CanonicalPath(folder, installFolder));
  for (config::IniValueRecord& record : log.iniValues) record.file = install::CanonicalPath(record.file, installFolder);
  return log;
}

class UninstallRun {
 public:
  UninstallRun(const std::string& uninstallDir, const std::string& title, install::UninstallScreen& screen)
      : screen_(screen),
        machine_(install::MachineFolders::OfThisMachine()),
        installFolder_(setup::WithTrailingBackslash(platform::FullPath(uninstallDir))),
        title_(title),
        logPath_(installFolder_ + config::kUninstallLogName),
        setupProgram_(UpperCaseAscii(installFolder_ + install::kSetupProgramName)),
        log_(CanonicalLog(config::ReadUninstallLog(logPath_), installFolder_)) {}

  enum class Outcome { NoLog, Failed, Done };

  // What Windows deletes at the next restart: upper-cased, folders with "\".
  const std::set<std::string>& GoingAtRestart() const { return atRestart_; }

  Outcome Run() {
    if (log_.files.empty() && log_.folderWildcards.empty()) {
      screen_.LogFailure("No files listed in " + logPath_);
      screen_.SetStatusLine("Unable to Find uninstall.cfg!!");
      screen_.Repaint();
      try {
        RemoveEntry();
      } catch (const platform::Exception& error) {
        screen_.LogFailure(error.Message());
      }
      return Outcome::NoLog;
    }
    screen_.ResetProgress(static_cast<int>(log_.iniValues.size() + log_.registryValues.size() +
                                           log_.registryKeys.size() + log_.files.size() +
                                           log_.folderWildcards.size() + log_.folders.size()));
    if (!PutBackValues()) return Outcome::Failed;
    EraseKeyTrees();
    for (const std::string& file : log_.files) RemoveFile(file);
    for (const std::string& wildcard : log_.folderWildcards) RemoveWildcard(wildcard);
    NextStep(2);
    RemoveFolders(true);
    NextStep(3);
    screen_.Repaint();
    RemoveFolders(false);
    NextStep(4);
    screen_.Repaint();
    Delete(logPath_);  // read whole at the start, it goes last
    if (!keptFolders_.empty()) SayKeptFolders();
    return Outcome::Done;
  }

 private:
  // The part that can be undone: every value, section, file and key put
  // back as it was, then the Uninstall entry. All of it or none. Values go
  // newest first, so that a section or file goes with the value that made it.
  bool PutBackValues() {
    install::InstallJournal journal;
    try {
      for (auto ini = log_.iniValues.rbegin(); ini != log_.iniValues.rend(); ++ini) {
        const config::IniValueRecord& record = *ini;
        journal.PutBackIniValue(record.file, record.section, record.key,
                                {record.fileExisted, record.sectionExisted, record.previous});
        screen_.LogAction("Put back INI value " + record.file + " [" + record.section + "] " + record.key);
        Step();
      }
      for (auto value = log_.registryValues.rbegin(); value != log_.registryValues.rend(); ++value) {
        const config::RegistryValueRecord& record = *value;
        const install::RegistryTarget target = install::ParseRegistryTarget(record.key);
        journal.ChangeRegistryValue(target.root, target.path, record.name, record.previous);
        screen_.LogAction("Put back registry value " + record.key + "\\" + record.name);
        Step();
      }
      for (const std::string& key : install::DeepestFirst(log_.registryKeys)) {
        RemoveKeyIfEmpty(journal, key);
        Step();
      }
      RemoveEntry();
    } catch (const platform::Exception& error) {
      screen_.LogFailure(error.Message());
      for (const std::string& line : journal.RollBack()) screen_.LogFailure(line);
      Status(error.Message());
      return false;
    }
    journal.Commit();
    return true;
  }

  void RemoveKeyIfEmpty(install::InstallJournal& journal, const std::string& key) {
    const install::RegistryTarget target = install::ParseRegistryTarget(key);
    if (!install::IsPlainKeyPath(target.path)) return screen_.LogAction("Skipped key " + key + ": not a plain key path");
    if (journal.RemoveEmptyRegistryKey(target.root, target.path)) screen_.LogAction("Removed registry key " + key);
  }

  // Only an entry that leads to this installation goes; a failure ends the
  // part that can be undone.
  void RemoveEntry() {
    if (title_.empty() || !EntryBelongsTo(title_, installFolder_)) return;
    const std::string entry = install::UninstallKeyPath(title_);
    if (!platform::RegistryKeyExists(platform::RegistryRoot::LocalMachine, entry)) return;
    if (!platform::DeleteRegistryKey(platform::RegistryRoot::LocalMachine, entry))
      throw platform::ERegistryException("Failed to delete key HKEY_LOCAL_MACHINE\\" + entry);
    screen_.LogAction("Removed Uninstall entry HKEY_LOCAL_MACHINE\\" + entry);
  }

  void EraseKeyTrees() {
    for (const std::string& tree : log_.registryTrees) {
      if (install::IsSharedRegistryKey(install::ParseRegistryTarget(tree)))
        screen_.LogAction("Skipped key tree " + tree + ": Windows or other programs share it");
      else if (install::EraseRegistryKey(tree))
        screen_.LogAction("Removed registry key " + tree);
    }
  }

  void RemoveFile(const std::string& path) {
    if (platform::SameTextAscii(path, logPath_)) return Step();  // read whole, it goes last
    const std::string name = setup::FileNamePart(path);
    if (MayDelete(path)) {
      Status("Deleteing " + name);
      Delete(path);
    } else {
      Status("Skipping " + name);
      screen_.LogAction("Kept " + path);
    }
    Step();
  }

  // An older log's wildcard: every file of its folder, only in the
  // installation's own folders.
  void RemoveWildcard(const std::string& wildcard) {
    const std::string folder = setup::FolderPart(wildcard);
    const std::string mask = setup::FileNamePart(wildcard);
    if (!platform::IsInFolder(folder, installFolder_) || machine_.IsShared(folder)) {
      Status("Skipping " + mask);
      screen_.LogAction("Skipped " + wildcard + ": a wildcard outside the installation folder");
      return Step();
    }
    Status("Deleteing " + mask);
    for (const platform::FolderEntry& entry : platform::ListFolder(wildcard)) {
      const std::string path = folder + entry.name;
      if (entry.attributes & platform::kAttrDirectory || platform::SameTextAscii(path, logPath_)) continue;
      if (MayDelete(path)) Delete(path);
    }
    wildcardFolders_.push_back(folder);
    Step();
  }

  // Most files are there: the removal is tried first, and only a file that
  // stays is looked at.
  void Delete(const std::string& path) {
    if (platform::RemoveFile(path)) return screen_.LogAction("Deleted " + path);
    if (!platform::FileExists(path)) return;
    if (UpperCaseAscii(path) == setupProgram_) return;  // the end step sees to the setup program
    // A file in use goes at the next restart; a read-only one stays.
    if (!(platform::ReadAttributes(path) & platform::kAttrReadOnly) && platform::RemoveAtRestart(path)) {
      atRestart_.insert(UpperCaseAscii(path));
      return screen_.LogAction("Deleted at restart: " + path);
    }
    screen_.LogFailure("Cannot delete " + path);
  }

  bool MayDelete(const std::string& path) {
    if (!IsSystemFile(path) || deleteAll_) return true;
    const TConfirmAnswer answer = screen_.AskYesNoAll("File Possible used by Windows.\r" + path + "\rDelete Anyway?");
    if (answer == TConfirmAnswer::caAll) deleteAll_ = true;
    return answer != TConfirmAnswer::caNo;
  }

  bool IsSystemFile(const std::string& path) const {
    if (platform::ContainsTextAscii(path, ".LNK")) return false;
    for (const std::string& folder : machine_.SystemFolders())
      if (platform::IsInFolder(path, folder)) return true;
    return false;
  }

  // The folders made in the installation folder (step 2), or elsewhere, as
  // the program folders are (step 3), with those an older log's wildcards
  // emptied; deepest first. The installation folder itself is left to the
  // end step, after the setup program.
  void RemoveFolders(bool inInstallationFolder) {
    std::set<std::string> logged;
    std::vector<std::string> folders;
    for (const std::string& folder : log_.folders) {
      if (platform::IsInFolder(folder, installFolder_) != inInstallationFolder) continue;
      logged.insert(UpperCaseAscii(folder));
      folders.push_back(folder);
    }
    for (const std::string& folder : wildcardFolders_)
      if (inInstallationFolder && !logged.count(UpperCaseAscii(folder))) folders.push_back(folder);
    for (const std::string& folder : install::DeepestFirst(folders)) {
      Status("Removing " + folder);
      if (!machine_.IsShared(folder) && !platform::SameTextAscii(folder, installFolder_)) RemoveFolder(folder);
      if (logged.count(UpperCaseAscii(folder))) Step();
    }
  }

  void RemoveFolder(const std::string& folder) {
    if (!platform::FolderExists(folder)) return;
    if (platform::RemoveFolder(folder)) return screen_.LogAction("Removed folder " + folder);
    if (HoldsOnlyWhatGoesAtRestart(folder) && platform::RemoveAtRestart(folder)) {
      atRestart_.insert(UpperCaseAscii(folder));
      return screen_.LogAction("Deleted at restart: " + folder);
    }
    keptFolders_.push_back(folder);
    screen_.LogAction("Kept folder " + folder + ": it holds files the installation did not place");
  }

  bool HoldsOnlyWhatGoesAtRestart(const std::string& folder) const {
    for (const platform::FolderEntry& entry : platform::ListFolder(folder + "*.*")) {
      const std::string path = folder + entry.name;
      const bool isFolder = entry.attributes & platform::kAttrDirectory;
      if (!atRestart_.count(UpperCaseAscii(isFolder ? path + "\\" : path))) return false;
    }
    return true;
  }


  void SayKeptFolders() {
    const size_t more = keptFolders_.size() - 1;
    Status("Kept " + keptFolders_.front() +
           (more ? " and " + std::to_string(more) + " more, which hold other files" : ", which holds other files"));
  }

  void NextStep(int step) {
    screen_.ShowStepMark(step);
    screen_.SetStepBold(step - 1, false);
    screen_.SetStepBold(step, true);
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
  const install::MachineFolders machine_;
  const std::string installFolder_;
  const std::string title_;
  const std::string logPath_;
  const std::string setupProgram_;  // upper-cased
  const config::UninstallLog log_;
  std::vector<std::string> wildcardFolders_;  // folders an older log's wildcards emptied
  std::vector<std::string> keptFolders_;
  std::set<std::string> atRestart_;  // upper-cased; folders with their "\"
  bool deleteAll_ = false;
};

}  // namespace

bool EntryBelongsTo(const std::string& title, const std::string& installFolder) {
  const platform::RegistryKey entry =
      platform::RegistryKey::Open(platform::RegistryRoot::LocalMachine, install::UninstallKeyPath(title));
  if (!entry.IsOpen()) return false;
  std::string folder;
  try {
    folder = entry.ReadString("InstallLocation");
    if (folder.empty())
      folder = setup::UninstallFolderFromCommand(platform::ReadRegistryPathText(
          platform::RegistryRoot::LocalMachine, install::UninstallKeyPath(title), setup::kUninstallStringName));
  } catch (const platform::ERegistryException&) {
    return false;  // a value of another type leads nowhere we can tell
  }
  if (folder.empty()) return true;
  return platform::SameTextAscii(setup::WithTrailingBackslash(platform::FullPath(folder)),
                                 setup::WithTrailingBackslash(platform::FullPath(installFolder)));
}

void RunUninstallation(const std::string& uninstallDir, const std::string& title, install::UninstallScreen& screen,
                       const std::string& parkingFolder) {
  screen.ShowStepMark(1);
  if (screen.RemoveCaption() == "EXIT") return screen.CloseForm();
  screen.SetStepBold(1, true);
  screen.Repaint();
  screen.SetRemoveButton(screen.RemoveCaption(), false);
  UninstallRun run(uninstallDir, title, screen);
  const auto outcome = run.Run();
  screen.SetRemoveButton("Close", true);
  screen.SetFinalMessage(outcome == UninstallRun::Outcome::Failed ? kFailedMessage : kDoneMessage);
  screen.Repaint();
  if (outcome == UninstallRun::Outcome::Done)
    RemoveSetupProgramAndFolder(uninstallDir, parkingFolder, screen, run.GoingAtRestart());
  screen.CloseForm();
}

}  // namespace uninstall
