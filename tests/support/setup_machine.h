// A machine for whole install and uninstall runs, the same on both
// backends: the Windows folder with its system folders, Program Files and
// the shell's folders of every user and of this user exist (natively they
// are made on the scratch drive C:), and a test folder stands in for
// ExtractDir.
//
//   support::SetupMachine machine;
//   machine.UnpackSample();                      // examples/sample, flat
//   setup::TSetupState state;
//   const std::string title = machine.Load(state);
//   machine.RemoveAtEnd(state.MainDirText);      // whatever a failing test leaves
#pragma once

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/Global.h"
#include "app/Routines.h"
#include "app/command_lines.h"
#include "config/setup_config.h"
#include "install/install_run.h"
#include "install/machine_folders.h"
#include "install/protected_copy.h"
#include "install/uninstall_entry.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "tests/support/recording_screens.h"
#include "tests/support/test_folder.h"

namespace support {

// A folder of this source tree as a Windows path ending in "\" (the host's
// root is drive Z: natively and under wine).
inline std::string SourceFolder(const std::string& relative) {
  const char* source = std::getenv("TOLVANE_SOURCE_DIR");
  std::string path = std::string("Z:") + (source ? source : ".") + "/" + relative + "/";
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

// The files below folder, each with its bare name, in listing order.
inline std::vector<std::pair<std::string, std::string>> FilesBelow(const std::string& folder) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const auto& entry : platform::ListFolder(folder + "*.*")) {
    if (entry.attributes & platform::kAttrDirectory) {
      for (auto& file : FilesBelow(folder + entry.name + "\\")) files.push_back(std::move(file));
    } else {
      files.emplace_back(entry.name, folder + entry.name);
    }
  }
  return files;
}

class SetupMachine {
  TestFolder extract_;  // first: natively it maps the scratch drive C:

 public:
  SetupMachine()
      : windowsDir(setup::GetWindowsDir()),
        shell(install::ShellFolders::ForEveryUser()),
        userShell(install::ShellFolders::OfThisUser()),
        programFiles(install::ProgramFilesFolder(windowsDir)) {
    install::CreateSharedFolders(windowsDir);
    // Every Windows machine has them; no installation makes them.
    for (platform::RegistryRoot root : {platform::RegistryRoot::LocalMachine, platform::RegistryRoot::CurrentUser})
      platform::CreateRegistryKey(root, "Software");
    platform::CreateRegistryKey(platform::RegistryRoot::LocalMachine, install::kUninstallKey);
  }

  ~SetupMachine() {
    for (const auto& file : files_) {
      platform::WriteAttributes(file, platform::kAttrNormal);
      platform::RemoveFile(file);
    }
    for (const auto& folder : folders_) platform::RemoveTree(folder);
    platform::RemoveTree(install::ProtectedCopiesFolder());  // no test machine keeps another's protected copies
    for (const auto& [root, key] : keys_) platform::DeleteRegistryKey(root, key);
  }

  SetupMachine(const SetupMachine&) = delete;
  SetupMachine& operator=(const SetupMachine&) = delete;

  const std::string& ExtractDir() const { return extract_.Path(); }

  // Puts the files of examples/sample flat into ExtractDir, with a setup
  // program beside them, as the payload extraction leaves them.
  void UnpackSample() {
    for (const auto& [name, path] : FilesBelow(SourceFolder("examples/sample")))
      WriteWholeFile(ExtractDir() + name, ReadWholeFile(path));
    WriteWholeFile(ExtractDir() + "setup.exe", "MZ setup program");
  }

  // Writes install.cfg and finstall.cfg into ExtractDir, with a setup
  // program beside them.
  void WriteSetup(const std::string& installConfig, const std::string& installList) {
    WriteWholeFile(ExtractDir() + "install.cfg", installConfig);
    WriteWholeFile(ExtractDir() + "finstall.cfg", installList);
    WriteWholeFile(ExtractDir() + "setup.exe", "MZ setup program");
  }

  // Loads ExtractDir's configuration into state; returns the title.
  std::string Load(setup::TSetupState& state) const {
    state.ExtractDir = ExtractDir();
    return config::LoadSetupConfig(ExtractDir(), state, windowsDir).HeadingLines[0].Text;
  }

  // Puts a file that was on the machine before the installation.
  std::string PutForeignFile(const std::string& path) {
    platform::CreateFolderChain(setup::FolderPart(path));
    WriteWholeFile(path, "foreign " + path);
    RemoveFileAtEnd(path);
    return path;
  }

  void RemoveAtEnd(const std::string& folder) { folders_.push_back(folder); }
  void RemoveFileAtEnd(const std::string& file) { files_.push_back(file); }
  void RemoveKeyAtEnd(platform::RegistryRoot root, const std::string& key) { keys_.emplace_back(root, key); }

  const std::string windowsDir;
  const install::ShellFolders shell;      // where an installation puts its links
  const install::ShellFolders userShell;  // this user's own, where older installations put them
  const std::string programFiles;

 private:
  std::vector<std::string> files_;
  std::vector<std::string> folders_;
  std::vector<std::pair<platform::RegistryRoot, std::string>> keys_;
};

// Loads the setup in machine's ExtractDir, ticks the rows its "Desktop"
// entries mark with "X", arranges for the installation folder, the program
// folders and the Uninstall entry to go at the end, and installs. Returns
// the title.
inline std::string InstallSetup(SetupMachine& machine, setup::TSetupState& state, RecordingInstallScreen& screen) {
  screen.title = machine.Load(state);
  for (int i = 0; i < state.DesktopEntries.Count(); ++i) {
    const auto fields = setup::SplitFields(state.DesktopEntries[i], ',', 5);
    for (int place = 0; place < 3; ++place)
      if (fields[2 + place] == "X") screen.checkedRows.insert(3 * i + place);
  }
  machine.RemoveAtEnd(setup::WithTrailingBackslash(state.MainDirText));
  machine.RemoveKeyAtEnd(platform::RegistryRoot::LocalMachine, install::UninstallKeyPath(screen.title));
  install::RunInstallation(state, screen);
  return screen.title;
}

}  // namespace support
