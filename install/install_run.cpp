#include "install/install_run.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <new>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/Routines.h"
#include "app/command_lines.h"
#include "config/setup_config.h"
#include "config/uninstall_log.h"
#include "install/ini_reg_entries.h"
#include "install/install_journal.h"
#include "install/machine_folders.h"
#include "install/ownership.h"
#include "install/program_folders.h"
#include "install/protected_copy.h"
#include "install/uninstall_entry.h"
#include "platform/files.h"
#include "platform/string_list.h"

namespace install {
namespace {

constexpr const char* kInstallDirectoryLine = "Installation Directory,";
constexpr const char* kNoDestination = "Unable to create directory";
// What starts the uninstall: the setup program and its configuration.
constexpr const char* kSetupFiles[] = {kSetupProgramName, config::kInstallConfigName, config::kInstallListName};
constexpr uint64_t kKilobyte = 1024;
// Files take whole clusters of the volume; 4 KB is the common size.
constexpr int64_t kCluster = 4096;

using platform::UpperCaseAscii;

int64_t InClusters(int64_t bytes) { return (bytes + kCluster - 1) / kCluster * kCluster; }

std::string Amount(int64_t bytes) {
  char text[32];
  if (bytes >= 1000000)
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
  else if (bytes >= 1000)
    std::snprintf(text, sizeof text, "%lld KB", static_cast<long long>((bytes + 999) / 1000));
  else
    std::snprintf(text, sizeof text, "%lld bytes", static_cast<long long>(bytes));
  return text;
}

// True when folder exists, or its nearest existing ancestor is a folder on a
// drive that is there, so that the missing levels can be made.
bool CanBeMade(const std::string& folder) {
  for (std::string level = setup::WithTrailingBackslash(folder); !level.empty();
       level = setup::FolderPart(level.substr(0, level.size() - 1))) {
    const uint32_t attributes = platform::ReadAttributes(level);
    if (attributes != platform::kInvalidAttributes) return (attributes & platform::kAttrDirectory) != 0;
  }
  return false;
}

std::string ReasonOf(const std::exception& error) {
  if (dynamic_cast<const std::bad_alloc*>(&error)) return "Out of memory";
  return error.what();
}

// One file the run places.
struct PlannedFile {
  std::string source;  // in ExtractDir
  std::string target;  // full path
  FileSource how = FileSource::Copy;
  int64_t size = 0;
};

class InstallRun {
 public:
  InstallRun(setup::TSetupState& state, InstallScreen& screen)
      : state_(state),
        screen_(screen),
        windowsDir_(setup::GetWindowsDir()),
        machine_(MachineFolders::OfThisMachine()),
        installFolder_(setup::WithTrailingBackslash(platform::FullPath(setup::WithTrailingBackslash(state.MainDirText)))),
        logPath_(installFolder_ + config::kUninstallLogName),
        protectedFolder_(ProtectedCopyFolder(installFolder_)),
        payloadVolume_(VolumeOf(platform::FullPath(state.ExtractDir))) {
    state_.MainDirText = installFolder_;
  }

  void Run() {
    AddSetupFiles();
    Plan();
    CheckBeforeChanging();
    try {
      Change();
    } catch (const std::exception& error) {
      const std::string reason = ReasonOf(error);
      screen_.LogFailure(reason);
      const std::vector<std::string> left = journal_.RollBack();
      for (const std::string& line : left) screen_.LogFailure(line);
      if (left.empty()) screen_.LogAction("Undid every change of the installation");
      throw EInstallFailed(reason, left);
    }
  }

 private:
  // The setup program and its configuration go into the installation
  // folder, so that it can be started there to uninstall.
  void AddSetupFiles() {
    for (const char* name : kSetupFiles)
      state_.InstallFiles.Add(kInstallDirectoryLine + state_.ExtractDir + name);
    setup::BuildDestPaths(state_.MainDirText, state_.InstallFiles, windowsDir_, state_.DestPaths);
  }

  // Every destination once, in list order, then the screen's pictures. A
  // payload file moves at its last use unless a program the Finished page
  // runs, or the screen, needs it again, or that use is on another volume.
  void Plan() {
    for (const platform::FolderEntry& entry : platform::ListFolder(state_.ExtractDir + "*.*"))
      payloadSizes_[UpperCaseAscii(entry.name)] = entry.size;
    std::set<std::string> neededAgain;
    for (const char* name : kSetupFiles) neededAgain.insert(UpperCaseAscii(name));  // for the protected copy
    for (int i = 0; i < state_.LaunchApps.Count(); ++i) neededAgain.insert(UpperCaseAscii(state_.LaunchApps[i]));
    std::map<std::string, std::string> fullFolders;  // by the folder as listed
    for (int i = 0; i < state_.DestPaths.Count(); ++i) {
      const std::string& entry = state_.DestPaths[i];
      const std::string listed = setup::FolderPart(entry);
      if (listed.empty()) throw EInstallFailed(kNoDestination, {});
      const auto [folder, isNew] = fullFolders.try_emplace(listed);
      if (isNew) folder->second = FullFolder(listed);
      destFolders_.push_back(folder->second);
      const std::string name = setup::FileNamePart(entry);
      if (!name.empty()) PlanFile(name, folder->second + name);
    }
    for (const std::string* picture : {&state_.LogoFile, &state_.BitmapFile}) {
      if (picture->empty()) continue;
      neededAgain.insert(UpperCaseAscii(*picture));
      PlanFile(*picture, installFolder_ + *picture);
    }
    std::unordered_map<std::string, size_t> lastUse;
    for (size_t i = 0; i < planned_.size(); ++i) lastUse[UpperCaseAscii(setup::FileNamePart(planned_[i].source))] = i;
    for (const auto& [name, index] : lastUse)
      if (!neededAgain.count(name) && VolumeOf(planned_[index].target) == payloadVolume_)
        planned_[index].how = FileSource::Move;
  }

  void PlanFile(const std::string& name, const std::string& target) {
    if (!plannedTargets_.insert(UpperCaseAscii(target)).second) return;
    const auto size = payloadSizes_.find(UpperCaseAscii(name));
    planned_.push_back({state_.ExtractDir + name, target, FileSource::Copy, size == payloadSizes_.end() ? 0 : size->second});
  }

  // A destination folder as a full path, so that the log names the same
  // folder whatever the uninstaller's current folder is.
  static std::string FullFolder(const std::string& listed) {
    return setup::WithTrailingBackslash(platform::FullPath(listed));
  }

  static std::string VolumeOf(const std::string& fullPath) { return UpperCaseAscii(platform::VolumeRoot(fullPath)); }

  // Nothing has changed yet: a folder that cannot be made or a volume
  // without room ends the run here.
  void CheckBeforeChanging() const {
    std::set<std::string> checked;
    std::vector<std::string> folders = {installFolder_, ProtectedCopiesFolder()};
    folders.insert(folders.end(), destFolders_.begin(), destFolders_.end());
    for (const std::string& folder : folders)
      if (checked.insert(UpperCaseAscii(folder)).second && !CanBeMade(folder))
        throw EInstallFailed("Cannot create folder " + folder, {});
    std::map<std::string, int64_t> needed;  // by volume root
    const std::string logVolume = VolumeOf(logPath_);
    for (const PlannedFile& file : planned_) {
      if (file.how == FileSource::Copy) needed[VolumeOf(file.target)] += InClusters(file.size);
      needed[logVolume] += static_cast<int64_t>(file.target.size()) + 3;
    }
    needed[logVolume] += kCluster;
    const std::string protectedVolume = VolumeOf(protectedFolder_);
    int64_t& protectedCopy = needed[protectedVolume];
    // The setup files move there at their last use: they take room only on
    // another volume.
    if (protectedVolume != payloadVolume_) {
      for (const char* name : kSetupFiles) {
        const auto size = payloadSizes_.find(UpperCaseAscii(name));
        if (size != payloadSizes_.end()) protectedCopy += InClusters(size->second);
      }
    }
    protectedCopy += 2 * kCluster;  // the log
    for (const auto& [volume, bytes] : needed) {
      const int64_t free = platform::FreeBytes(volume);
      if (free >= 0 && free < bytes)
        throw EInstallFailed("Not enough free space on " + volume + ": " + Amount(bytes) + " needed, " +
                                 Amount(free) + " free",
                             {});
    }
  }

  void Change() {
    TakeOverEarlierLog();
    MakeOwnedFolder(installFolder_);
    EraseEarlierEntries(state_.IniRegEntries, windowsDir_, ownership_, journal_, screen_);
    screen_.ResetProgress(state_.DestPaths.Count() + state_.DesktopEntries.Count() + state_.IniRegEntries.Count());
    size_t next = 0;
    for (int i = 0; i < state_.DestPaths.Count(); ++i) InstallEntry(i, next);
    for (; next < planned_.size(); ++next) Place(planned_[next]);  // the pictures
    screen_.ShowStepMark(2);
    screen_.Repaint();
    screen_.SetPhaseLine("Creating Folders");
    screen_.Repaint();
    if (CreateProgramFolders(state_, windowsDir_, ownership_, journal_, screen_)) state_.RestartNeeded = true;
    screen_.ShowStepMark(3);
    CreateIniRegEntries(state_.IniRegEntries, windowsDir_, ownership_, journal_, screen_);
    screen_.SetPhaseLine("Creating Uninstaller");
    screen_.Repaint();
    const std::string title = screen_.Title();
    MakeProtectedCopy();
    // Where users may write in the installation folder, they may replace its
    // setup program: the entry starts the protected one.
    const std::string programFolder =
        UsersMayWrite(installFolder_, windowsDir_) ? protectedFolder_ : installFolder_;
    CreateUninstaller(title, installFolder_, programFolder, static_cast<uint32_t>((installedBytes_ + kKilobyte - 1) / kKilobyte),
                      state_.UninstallEntry, journal_);
    if (!title.empty()) screen_.LogAction("Uninstall entry HKEY_LOCAL_MACHINE\\" + UninstallKeyPath(title));
    WriteLog(title);
    for (const std::string& line : journal_.Commit()) screen_.LogFailure(line);
    screen_.SetPhaseLine("Finished");
    screen_.ShowFinishedPage();
  }

  // What an earlier installation in this folder owned stays owned, as far
  // as it is still there, and as far as its log can be trusted: the
  // protected copy wins over the folder's own.
  void TakeOverEarlierLog() {
    const UninstallLogSource source = FindUninstallLog(installFolder_);
    if (!platform::FileExists(source.logPath)) return;
    const TrustedLog earlier = ReadTrustedLog(source);
    screen_.LogAction("Takes over the installation recorded in " + source.logPath +
                      (earlier.log.title.empty() ? "" : " (" + earlier.log.title + ")"));
    if (source.trust == LogTrust::kProtectedCopy && source.folderLogDiffers)
      screen_.LogAction("The log in the installation folder was changed; its protected copy is used");
    for (const std::string& line : earlier.skipped) screen_.LogAction(line);
    for (const std::string& wildcard : ownership_.CarryForward(earlier.log, installFolder_, machine_))
      screen_.LogAction("Skipped " + wildcard + ": a wildcard outside the installation folder");
  }

  void InstallEntry(int index, size_t& next) {
    const std::string& folder = destFolders_[static_cast<size_t>(index)];
    const std::string name = setup::FileNamePart(state_.DestPaths[index]);
    screen_.StepProgress();
    screen_.Repaint();
    if (name.empty()) {
      screen_.SetFileLine("Creating Directories .. ");
      screen_.Repaint();
      return MakeOwnedFolder(folder);
    }
    screen_.SetFileLine("Installing : " + name);
    screen_.Repaint();
    MakeOwnedFolder(folder);
    // A destination listed again was placed at its first listing.
    if (next < planned_.size() && platform::SameTextAscii(planned_[next].target, folder + name))
      Place(planned_[next++]);
  }

  void Place(const PlannedFile& file) {
    Placement placement;
    try {
      placement = journal_.PlaceFile(file.source, file.target, file.how);
    } catch (const platform::EFOpenError& error) {
      // A payload file that is missing is not installed; the run goes on.
      return screen_.LogFailure(error.Message());
    }
    if (placement == Placement::Kept) return screen_.LogFailure("Kept read-only " + file.target);
    ownership_.AddFile(file.target);
    installedBytes_ += static_cast<uint64_t>(file.size);
    if (placement == Placement::AtRestart) {
      state_.RestartNeeded = true;
      screen_.LogAction("Replaced at the next restart: " + file.target);
    } else {
      screen_.LogAction("Installed " + file.target);
    }
  }

  void MakeOwnedFolder(const std::string& folder) {
    if (!madeOrFound_.insert(UpperCaseAscii(folder)).second) return;
    for (const std::string& level : journal_.MakeFolder(folder)) {
      ownership_.AddFolder(level);
      screen_.LogAction("Made folder " + level);
    }
  }

  // The folder of the protected copy, and in it the setup program and its
  // configuration from the private unpack folder, never from the
  // installation folder, where someone may have changed them meanwhile. A
  // folder that exists is used only when no one else may change it.
  void MakeProtectedCopy() {
    const std::string copies = ProtectedCopiesFolder();
    journal_.MakeFolder(setup::FolderPart(copies.substr(0, copies.size() - 1)));
    for (const std::string& folder : {copies, protectedFolder_}) {
      if (!platform::FolderExists(folder)) {
        journal_.MakeAdministratorsFolder(folder);
        screen_.LogAction("Made folder " + folder);
      } else if (!platform::OnlyAdministratorsMayChange(folder)) {
        throw platform::Exception("Others than the administrators may change " + folder);
      }
    }
    for (const char* name : kSetupFiles) {
      journal_.PlaceFile(state_.ExtractDir + name, protectedFolder_ + name, FileSource::Move);  // the last use
      screen_.LogAction("Installed " + protectedFolder_ + name);
    }
  }

  // The log records itself, so that the uninstaller removes it too; the
  // protected copy holds the same bytes.
  void WriteLog(const std::string& title) {
    ownership_.AddFile(logPath_);
    config::UninstallLog log = ownership_.Log(title);
    log.installFolder = installFolder_;
    const std::string text = config::UninstallLogText(log);
    for (const std::string& path : {logPath_, protectedFolder_ + config::kUninstallLogName}) {
      try {
        if (journal_.PlaceBytes(text, path) == Placement::Placed) continue;
      } catch (const platform::Exception&) {
      }
      throw platform::Exception("Unable to write to " + path);
    }
  }

  setup::TSetupState& state_;
  InstallScreen& screen_;
  const std::string windowsDir_;
  const MachineFolders machine_;
  const std::string installFolder_;
  const std::string logPath_;
  const std::string protectedFolder_;  // of the protected copy, ending in "\"
  const std::string payloadVolume_;    // the upper-cased root of ExtractDir's volume
  InstallJournal journal_;
  Ownership ownership_;
  std::unordered_map<std::string, int64_t> payloadSizes_;  // of the files in ExtractDir, by upper-cased name
  std::vector<std::string> destFolders_;  // the full folder of each of state.DestPaths
  std::vector<PlannedFile> planned_;
  std::unordered_set<std::string> plannedTargets_;  // upper-cased
  std::unordered_set<std::string> madeOrFound_;     // folders made or found, upper-cased with "\"
  uint64_t installedBytes_ = 0;
};

}  // namespace

void RunInstallation(setup::TSetupState& state, InstallScreen& screen) {
  screen.ShowStepMark(1);
  InstallRun(state, screen).Run();
}

}  // namespace install
