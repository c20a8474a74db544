/*
 * Carries out an uninstall from its log and reports each step on the uninstall screen.
 * RunUninstallation finds the log. UninstallRun::Run first puts back INI values, registry values
 * and keys and removes the Uninstall entry through a journal that undoes all of it on a failure.
 * It then erases key trees, deletes files and older wildcard matches, removes the logged folders
 * in two passes and deletes the log last. Whatever cannot go now but is scheduled for restart is
 * collected in one set, so that emptied folders, and later the installation folder, can be
 * scheduled too. Deletions here skip any path inside the installation folder that is reached
 * through a junction or symbolic link.
 */
#include "uninstall/uninstall_run.h"

#include <map>
#include <set>
#include <vector>

#include "app/Routines.h"
#include "app/command_lines.h"
#include "config/uninstall_log.h"
#include "install/install_journal.h"
#include "install/machine_folders.h"
#include "install/ownership.h"
#include "install/protected_copy.h"
#include "install/registry_target.h"
#include "install/uninstall_entry.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/string_list.h"
#include "uninstall/restart_deletion.h"
#include "uninstall/setup_program_removal.h"

namespace uninstall {
namespace {

using install::TConfirmAnswer;
using platform::UpperCaseAscii;

// NoLog still ends with the done message; only a rolled-back run shows the failed one.
constexpr const char* kDoneMessage = "All Files,Folders and Icons Removed";
constexpr const char* kFailedMessage = "Nothing Removed";

constexpr const char* kChangedLogMessage = "The installation's log was changed: its protected copy was used";

class UninstallRun {
 public:
  // The log is the installation's protected copy where there is one, so
  // that no one but an administrator decides what goes.
  UninstallRun(const install::UninstallLogSource& source, const std::string& title, install::UninstallScreen& screen)
      : screen_(screen),
        machine_(install::MachineFolders::OfThisMachine()),
        source_(source),
        installFolder_(source.installFolder),
        title_(title),
        logPath_(installFolder_ + config::kUninstallLogName),
        setupProgram_(UpperCaseAscii(installFolder_ + install::kSetupProgramName)),
        trusted_(install::ReadTrustedLog(source)),
        log_(trusted_.log) {}

  // NoLog means the log lists no files and no wildcards; Failed means the undoable part rolled
  // back; Done covers everything else, even when files were kept.
  enum class Outcome { NoLog, Failed, Done };

  // What Windows deletes at the next restart: upper-cased, folders with "\".
  const std::set<std::string>& GoingAtRestart() const { return atRestart_; }

  Outcome Run() {
    SayWhichLog();
    // Registry and INI records alone do not count: a log without files or wildcards ends here, and
    // only the Uninstall entry is tried.
    if (log_.files.empty() && log_.folderWildcards.empty()) {
      screen_.LogFailure("No files listed in " + source_.logPath);
      screen_.SetStatusLine("Unable to Find uninstall.cfg!!");
      screen_.Repaint();
      // Outside the journal, a failure to delete the entry is only logged.
      try {
        RemoveEntry();
      } catch (const platform::Exception& error) {
        screen_.LogFailure(error.Message());
      }
      return Outcome::NoLog;
    }
    // One progress step per INI value, registry value, key, file, wildcard and logged folder; key
    // trees and step marks add none. With 2 INI values, 3 files and 1 folder, the bar has 6 steps.
    screen_.ResetProgress(static_cast<int>(log_.iniValues.size() + log_.registryValues.size() +
                                           log_.registryKeys.size() + log_.files.size() +
                                           log_.folderWildcards.size() + log_.folders.size()));
    // After a rollback nothing is deleted: files and folders stay together with the values that
    // use them.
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
    // Kept folders take precedence over the changed-log notice in the final status line.
    if (!keptFolders_.empty())
      SayKeptFolders();
    else if (source_.folderLogDiffers)
      Status(kChangedLogMessage);
    return Outcome::Done;
  }

 private:
  void SayWhichLog() {
    if (source_.trust == install::LogTrust::kProtectedCopy) {
      screen_.LogAction("Reads the protected copy of the log, " + source_.logPath);
      if (source_.folderLogDiffers) {
        // Not a failure: the protected copy still says what goes.
        screen_.LogAction("The log in " + installFolder_ + " is missing or was changed; its protected copy is used");
        Status(kChangedLogMessage);
      }
    } else if (source_.trust == install::LogTrust::kUnprotected) {
      screen_.LogAction("The log in " + installFolder_ +
                        " has no protected copy and others may change it: only what lies in the folder is removed");
    }
    // The lines ReadTrustedLog skipped are logged as actions, not failures.
    for (const std::string& line : trusted_.skipped) screen_.LogAction(line);
  }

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
        // The logged key text is split into root and path for the registry calls.
        const install::RegistryTarget target = install::ParseRegistryTarget(record.key);
        journal.ChangeRegistryValue(target.root, target.path, record.name, record.previous);
        screen_.LogAction("Put back registry value " + record.key + "\\" + record.name);
        Step();
      }
      // Deepest first, so a child key is removed before its parent is checked for emptiness.
      for (const std::string& key : install::DeepestFirst(log_.registryKeys)) {
        RemoveKeyIfEmpty(journal, key);
        Step();
      }
      // This runs inside the try, so a failure to delete the entry rolls back every value and key
      // already put back.
      RemoveEntry();
    } catch (const platform::Exception& error) {
      screen_.LogFailure(error.Message());
      // Each line RollBack returns is logged as a failure, and the error becomes the status.
      for (const std::string& line : journal.RollBack()) screen_.LogFailure(line);
      Status(error.Message());
      return false;
    }
    journal.Commit();
    return true;
  }

  void RemoveKeyIfEmpty(install::InstallJournal& journal, const std::string& key) {
    const install::RegistryTarget target = install::ParseRegistryTarget(key);
    // Keys that IsPlainKeyPath rejects are skipped and logged rather than treated as failures; the
    // caller still takes the progress step.
    if (!install::IsPlainKeyPath(target.path)) return screen_.LogAction("Skipped key " + key + ": not a plain key path");
    if (journal.RemoveEmptyRegistryKey(target.root, target.path)) screen_.LogAction("Removed registry key " + key);
  }

  // Only an entry that leads to this installation goes; a failure ends the
  // part that can be undone.
  void RemoveEntry() {
    // An empty title, or an entry whose folder belongs to another installation, leaves the
    // registry alone.
    if (title_.empty() || !EntryBelongsTo(title_, installFolder_)) return;
    const std::string entry = install::UninstallKeyPath(title_);
    if (!platform::RegistryKeyExists(platform::RegistryRoot::LocalMachine, entry)) return;
    // Throws instead of returning, so that PutBackValues rolls back.
    if (!platform::DeleteRegistryKey(platform::RegistryRoot::LocalMachine, entry))
      throw platform::ERegistryException("Failed to delete key HKEY_LOCAL_MACHINE\\" + entry);
    screen_.LogAction("Removed Uninstall entry HKEY_LOCAL_MACHINE\\" + entry);
  }

  void EraseKeyTrees() {
    // Key trees are erased outside the journal and take no progress steps; keys
    // IsSharedRegistryKey marks are skipped, and a false result from EraseRegistryKey is not
    // logged.
    for (const std::string& tree : log_.registryTrees) {
      if (install::IsSharedRegistryKey(install::ParseRegistryTarget(tree)))
        screen_.LogAction("Skipped key tree " + tree + ": Windows or other programs share it");
      else if (install::EraseRegistryKey(tree))
        screen_.LogAction("Removed registry key " + tree);
    }
  }

  void RemoveFile(const std::string& path) {
    // The log still counts as a step here, but Run deletes it only at the end.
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
      // Subfolders and the log itself are left here; the log goes last.
      if (entry.attributes & platform::kAttrDirectory || platform::SameTextAscii(path, logPath_)) continue;
      if (MayDelete(path)) Delete(path);
    }
    // Recorded so that step 2 tries to remove the folder even when the log does not list it.
    wildcardFolders_.push_back(folder);
    Step();
  }

  // Most files are there: the removal is tried first, and only a file that
  // stays is looked at.
  void Delete(const std::string& path) {
    if (LeadsThroughLink(path)) {
      // A path behind a link is never deleted; it is logged as kept only when it exists.
      if (platform::FileExists(path)) screen_.LogFailure("Kept " + path + ": a junction or link leads there");
      return;
    }
    if (platform::RemoveFile(path)) return screen_.LogAction("Deleted " + path);
    if (!platform::FileExists(path)) return;
    if (UpperCaseAscii(path) == setupProgram_) return;  // the end step sees to the setup program
    // A file in use goes at the next restart; a read-only one stays.
    if (platform::ReadAttributes(path) & platform::kAttrReadOnly) return screen_.LogFailure("Cannot delete " + path);
    // Recorded so that a folder holding only such files can be scheduled too; the set is passed on
    // through GoingAtRestart.
    if (DeleteAtRestart(path, screen_)) atRestart_.insert(UpperCaseAscii(path));
  }

  bool MayDelete(const std::string& path) {
    // Once the answer All is given, later system files are deleted without asking.
    if (!IsSystemFile(path) || deleteAll_) return true;
    const TConfirmAnswer answer = screen_.AskYesNoAll("File Possible used by Windows.\r" + path + "\rDelete Anyway?");
    if (answer == TConfirmAnswer::caAll) deleteAll_ = true;
    // Yes and All delete; only No keeps the file.
    return answer != TConfirmAnswer::caNo;
  }

  bool IsSystemFile(const std::string& path) const {
    // Any path containing .LNK counts as no system file, so shortcuts in system folders go without
    // a question.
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
    // Holds this pass's logged folders, upper-cased, so their steps can be counted and wildcard
    // folders are not added twice.
    std::set<std::string> logged;
    std::vector<std::string> folders;
    for (const std::string& folder : log_.folders) {
      if (platform::IsInFolder(folder, installFolder_) != inInstallationFolder) continue;
      logged.insert(UpperCaseAscii(folder));
      folders.push_back(folder);
    }
    // Wildcard folders lie in the installation folder, so they join only the first pass and add no
    // step.
    for (const std::string& folder : wildcardFolders_)
      if (inInstallationFolder && !logged.count(UpperCaseAscii(folder))) folders.push_back(folder);
    for (const std::string& folder : install::DeepestFirst(folders)) {
      Status("Removing " + folder);
      // Shared folders and the installation folder itself are not removed here, yet a logged one
      // still takes its step.
      if (!machine_.IsShared(folder) && !platform::SameTextAscii(folder, installFolder_)) RemoveFolder(folder);
      if (logged.count(UpperCaseAscii(folder))) Step();
    }
  }

  void RemoveFolder(const std::string& folder) {
    // A missing folder, or one reached through a link, is neither removed nor reported as kept.
    if (!platform::FolderExists(folder) || LeadsThroughLink(folder)) return;
    if (platform::RemoveFolder(folder)) return screen_.LogAction("Removed folder " + folder);
    // Deepest-first order makes this work upward: a subfolder scheduled here enters atRestart_, so
    // its parent can qualify in turn.
    if (HoldsOnlyWhatGoesAtRestart(folder) && platform::RemoveAtRestart(folder)) {
      atRestart_.insert(UpperCaseAscii(folder));
      return screen_.LogAction("Deleted at restart: " + folder);
    }
    keptFolders_.push_back(folder);
    screen_.LogAction("Kept folder " + folder + ": it holds files the installation did not place");
  }

  // True when a folder on the way from the installation folder (itself
  // included) to path is a junction or symbolic link: someone may have put
  // it there to lead the uninstall to other files.
  bool LeadsThroughLink(const std::string& path) {
    if (!platform::IsInFolder(path, installFolder_)) return false;
    for (std::string level = setup::FolderPart(path.back() == '\\' ? path.substr(0, path.size() - 1) : path);
         level.size() >= installFolder_.size(); level = setup::FolderPart(level.substr(0, level.size() - 1))) {
      const std::string key = UpperCaseAscii(level);
      auto known = throughLink_.find(key);
      if (known == throughLink_.end()) {
        // Attributes are read without the trailing "\"; unreadable ones count as no link, and each
        // level's answer is cached in throughLink_.
        const uint32_t attributes = platform::ReadAttributes(level.substr(0, level.size() - 1));
        known = throughLink_.emplace(key, attributes != platform::kInvalidAttributes &&
                                              (attributes & platform::kAttrReparsePoint)).first;
      }
      if (known->second) return true;
    }
    return false;
  }

  bool HoldsOnlyWhatGoesAtRestart(const std::string& folder) const {
    for (const platform::FolderEntry& entry : platform::ListFolder(folder + "*.*")) {
      const std::string path = folder + entry.name;
      const bool isFolder = entry.attributes & platform::kAttrDirectory;
      // Entries are looked up in atRestart_'s form, with subfolders ending in their "\".
      if (!atRestart_.count(UpperCaseAscii(isFolder ? path + "\\" : path))) return false;
    }
    return true;
  }


  void SayKeptFolders() {
    // Run calls this only when folders were kept, so the subtraction cannot wrap: three kept
    // folders give "Kept X and 2 more, which hold other files".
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
  const install::UninstallLogSource source_;
  const std::string installFolder_;
  const std::string title_;
  const std::string logPath_;
  const std::string setupProgram_;  // upper-cased
  const install::TrustedLog trusted_;
  // Refers into trusted_, which is declared before it and so is constructed first.
  const config::UninstallLog& log_;
  std::map<std::string, bool> throughLink_;  // by upper-cased folder: a link on the way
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
  // A caption of EXIT closes the form without uninstalling.
  if (screen.RemoveCaption() == "EXIT") return screen.CloseForm();
  screen.SetStepBold(1, true);
  screen.Repaint();
  // The button keeps its caption during the run; it becomes Close, with true, only when the run
  // ends.
  screen.SetRemoveButton(screen.RemoveCaption(), false);
  const install::UninstallLogSource source = install::FindUninstallLog(uninstallDir);
  UninstallRun run(source, title, screen);
  const auto outcome = run.Run();
  screen.SetRemoveButton("Close", true);
  screen.SetFinalMessage(outcome == UninstallRun::Outcome::Failed ? kFailedMessage : kDoneMessage);
  screen.Repaint();
  // Only a Done run removes the setup program and folder, taking into account what already goes at
  // restart; NoLog and Failed leave them.
  if (outcome == UninstallRun::Outcome::Done) {
    RemoveSetupProgramAndFolder(source.installFolder, parkingFolder, screen, run.GoingAtRestart());
    // The protected copy goes only when it was the log that was read.
    if (source.trust == install::LogTrust::kProtectedCopy)
      RemoveProtectedCopy(install::ProtectedCopyFolder(source.installFolder), parkingFolder, screen);
  }
  // Closes the form on every path past the EXIT check.
  screen.CloseForm();
}

}  // namespace uninstall
