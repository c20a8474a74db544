#include "install/install_run.h"

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "app/Routines.h"
#include "app/command_lines.h"
#include "config/setup_config.h"
#include "config/uninstall_log.h"
#include "install/ini_reg_entries.h"
#include "install/machine_folders.h"
#include "install/program_folders.h"
#include "install/uninstall_entry.h"
#include "platform/exception.h"
#include "platform/files.h"

namespace install {
namespace {

constexpr const char* kInstallDirectoryLine = "Installation Directory,";
constexpr uint64_t kKilobyte = 1024;

using platform::UpperCaseAscii;

// The size of each file in folder by its upper-cased name, from one listing.
std::map<std::string, int64_t> FileSizes(const std::string& folder) {
  std::map<std::string, int64_t> sizes;
  for (const platform::FolderEntry& entry : platform::ListFolder(folder + "*.*"))
    sizes[UpperCaseAscii(entry.name)] = entry.size;
  return sizes;
}

class InstallRun {
 public:
  InstallRun(setup::TSetupState& state, InstallScreen& screen)
      : state_(state),
        screen_(screen),
        windowsDir_(setup::GetWindowsDir()),
        folders_(MachineFolders::OfThisMachine()),
        installFolder_(setup::WithTrailingBackslash(state.MainDirText)),
        log_(installFolder_ + config::kUninstallLogName),
        payloadSizes_(FileSizes(state.ExtractDir)) {
    state_.MainDirText = installFolder_;
  }

  void Run() {
    MakeFolder(installFolder_);
    ClearIniRegEntries(state_.IniRegEntries, windowsDir_, screen_);
    AddSetupFiles();
    screen_.ResetProgress(state_.DestPaths.Count() + state_.DesktopEntries.Count() + state_.IniRegEntries.Count());
    for (int i = 0; i < state_.DestPaths.Count(); ++i) InstallEntry(i);
    LogInstallFolder();
    CopyScreenPicture(state_.LogoFile);
    CopyScreenPicture(state_.BitmapFile);
    screen_.ShowStepMark(2);
    screen_.Repaint();
    screen_.SetPhaseLine("Creating Folders");
    screen_.Repaint();
    CreateProgramFolders(state_, windowsDir_, log_, screen_);
    screen_.ShowStepMark(3);
    CreateIniRegEntries(state_.IniRegEntries, windowsDir_, log_, screen_);
    screen_.SetPhaseLine("Creating Uninstaller");
    screen_.Repaint();
    const std::string title = screen_.Title();
    CreateUninstaller(title, installFolder_, static_cast<uint32_t>((installedBytes_ + kKilobyte - 1) / kKilobyte),
                      state_.UninstallEntry);
    if (!title.empty()) screen_.LogAction("Uninstall entry HKEY_LOCAL_MACHINE\\" + UninstallKeyPath(title));
    log_.WriteTitle(title);
    screen_.SetPhaseLine("Finished");
    screen_.ShowFinishedPage();
  }

 private:
  // The setup program and its configuration go into the installation
  // folder, so that it can be started there to uninstall.
  void AddSetupFiles() {
    for (const char* name : {kSetupProgramName, config::kInstallConfigName, config::kInstallListName})
      state_.InstallFiles.Add(kInstallDirectoryLine + state_.ExtractDir + name);
    setup::BuildDestPaths(state_.MainDirText, state_.InstallFiles, windowsDir_, state_.DestPaths);
  }

  void InstallEntry(int i) {
    const std::string& entry = state_.DestPaths[i];
    const std::string folder = PlacedFolder(setup::FolderPart(entry));
    const std::string name = setup::FileNamePart(entry);
    screen_.StepProgress();
    screen_.Repaint();
    if (name.empty()) return CreateDirectoryEntry(folder);
    screen_.SetFileLine("Installing : " + name);
    screen_.Repaint();
    MakeFolder(folder);
    LogPlacedFile(folder + name);
    CopyIntoFolder(state_.ExtractDir + name, folder);
    if (DestPathRepeats(state_.DestPaths, i, entry)) platform::RemoveFile(state_.ExtractDir + name);
  }

  // The folder of a destination as a full path, so that the log names the
  // same folder whatever the uninstaller's current folder is. A destination
  // without a folder (a file list line without any destination) cannot be
  // placed: it ends the run.
  static std::string PlacedFolder(const std::string& folder) {
    if (folder.empty()) throw platform::EInOutError("Unable to create directory");
    return setup::IsAbsolutePath(folder) ? folder : platform::FullPath(folder);
  }

  void CreateDirectoryEntry(const std::string& folder) {
    screen_.SetFileLine("Creating Directories .. ");
    screen_.Repaint();
    MakeFolder(folder);
    if (!Owns(folder)) return;
    log_.WriteCreatedDirectory(folder);
    log_.WriteFolderWildcard(folder);
  }

  void LogPlacedFile(const std::string& path) {
    const std::string folder = setup::FolderPart(path);
    if (Owns(folder))
      log_.WriteFolderWildcard(folder);
    else if (folders_.IsSystemFolder(folder))
      log_.WriteSystemFile(path);
    else
      log_.WriteInstalledFile(path);
  }

  void LogInstallFolder() {
    if (Owns(installFolder_)) return log_.WriteInstallFolder(installFolder_);
    log_.WriteInstalledFile(log_.Path());
    for (const std::string* picture : {&state_.LogoFile, &state_.BitmapFile})
      if (!picture->empty()) log_.WriteInstalledFile(installFolder_ + *picture);
  }

  void CopyScreenPicture(const std::string& name) {
    if (!name.empty()) CopyIntoFolder(state_.ExtractDir + name, installFolder_);
  }

  void CopyIntoFolder(const std::string& source, const std::string& folder) {
    try {
      setup::CopyFileTo(source, folder);
      installedBytes_ += static_cast<uint64_t>(payloadSizes_[UpperCaseAscii(setup::FileNamePart(source))]);
      screen_.LogAction("Copied " + folder + setup::FileNamePart(source));
    } catch (const platform::Exception& error) {
      // A file that cannot be copied is not installed; the run goes on.
      screen_.LogFailure(error.Message());
    }
  }

  // Makes folder with its missing parents, once, and remembers those this run made.
  // The parents are logged, deepest first, as folders to remove when empty;
  // the folder itself is logged by the entry that needs it.
  void MakeFolder(const std::string& folder) {
    if (!made_.insert(UpperCaseAscii(setup::WithTrailingBackslash(folder))).second) return;
    std::vector<std::string> missing;
    for (std::string level = setup::WithTrailingBackslash(folder); !level.empty() && !platform::FolderExists(level);
         level = setup::FolderPart(level.substr(0, level.size() - 1)))
      missing.push_back(level);
    if (missing.empty()) return;
    if (!platform::CreateFolderChain(folder)) return screen_.LogFailure("Cannot create folder " + folder);
    for (auto level = missing.rbegin(); level != missing.rend(); ++level) screen_.LogAction("Made folder " + *level);
    for (const std::string& level : missing) created_.insert(UpperCaseAscii(level));
    for (size_t i = 1; i < missing.size(); ++i)
      if (Owns(missing[i])) log_.WriteCreatedDirectory(missing[i]);
  }

  // A folder this run created that no one else shares.
  bool Owns(const std::string& folder) const {
    return created_.count(UpperCaseAscii(setup::WithTrailingBackslash(folder))) && !folders_.IsShared(folder);
  }

  setup::TSetupState& state_;
  InstallScreen& screen_;
  const std::string windowsDir_;
  const MachineFolders folders_;
  const std::string installFolder_;
  const config::TUninstallLogWriter log_;
  std::map<std::string, int64_t> payloadSizes_;  // of the files in ExtractDir, by upper-cased name
  std::set<std::string> created_;                // upper-cased, ending in "\"
  std::set<std::string> made_;                   // folders made or found by MakeFolder, likewise
  uint64_t installedBytes_ = 0;
};

}  // namespace

bool DestPathRepeats(const platform::TStringList& destPaths, int index, const std::string& path) {
  for (int i = index + 1; i < destPaths.Count(); ++i)
    if (destPaths[i] == path) return true;
  return false;
}

void RunInstallation(setup::TSetupState& state, InstallScreen& screen) {
  screen.ShowStepMark(1);
  InstallRun(state, screen).Run();
}

}  // namespace install
