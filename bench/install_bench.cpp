// Prints how long the install run takes for a payload of 2,000 files
// (200 MB) against copying the same files plainly with CopyFileTo, and the
// uninstall run against deleting them plainly, on the emulated backend in a
// fresh sandbox folder. Best of several rounds each.
//
//   install_bench [MB] [files] [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/Global.h"
#include "app/Routines.h"
#include "config/setup_config.h"
#include "install/install_run.h"
#include "install/install_screen.h"
#include "install/uninstall_entry.h"
#include "platform/emulated/sandbox.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "uninstall/uninstall_run.h"

namespace {

constexpr int kFolders = 20;
constexpr const char* kTitle = "Install Bench";
constexpr const char* kExtractDir = "C:\\WINDOWS\\Temp\\payload\\";
constexpr const char* kInstallFolder = "C:\\Program Files\\Install Bench\\";

class QuietInstallScreen : public install::InstallScreen {
 public:
  void ShowStepMark(int) override {}
  void SetFileLine(const std::string&) override {}
  void SetFoldersLine(const std::string&) override {}
  void SetPhaseLine(const std::string&) override {}
  void ResetProgress(int) override {}
  void StepProgress() override {}
  void Repaint() override {}
  bool ShortcutRowChecked(int) const override { return false; }
  bool AddFolderToDesktop() const override { return false; }
  bool AddFolderToStartMenu() const override { return false; }
  std::string Title() const override { return kTitle; }
  void ShowFinishedPage() override {}
};

class QuietUninstallScreen : public install::UninstallScreen {
 public:
  void ShowStepMark(int) override {}
  void SetStepBold(int, bool) override {}
  void SetStatusLine(const std::string&) override {}
  void ResetProgress(int) override {}
  void StepProgress() override {}
  void Repaint() override {}
  install::TConfirmAnswer AskYesNoAll(const std::string&) override { return install::TConfirmAnswer::caAll; }
  std::string RemoveCaption() const override { return "&Uninstall"; }
  void SetRemoveButton(const std::string&, bool) override {}
  void SetFinalMessage(const std::string&) override {}
  void CloseForm() override {}
};

std::string FileName(int i) { return "file" + std::to_string(i) + ".dat"; }
std::string FolderName(int i) { return "Data" + std::to_string(i % kFolders); }

void WritePayload(const std::filesystem::path& extract, int files, size_t fileSize) {
  std::filesystem::create_directories(extract);
  std::string bytes(fileSize, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
  std::ofstream list(extract / config::kInstallListName, std::ios::binary);
  for (int i = 0; i < files; ++i) {
    bytes[0] = static_cast<char>(i);
    std::ofstream(extract / FileName(i), std::ios::binary) << bytes;
    list << "Installation Directory," << FolderName(i) << ",D:\\build\\" << FileName(i) << "\r\n";
  }
  std::ofstream(extract / config::kInstallConfigName, std::ios::binary)
      << "[Setup Screen]\r\nText Line 1=" << kTitle << "\r\nMain Directory=Install Bench\r\n";
  std::ofstream(extract / "setup.exe", std::ios::binary) << "MZ";
}

template <typename Step>
double SecondsFor(Step step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The setup as the wizard holds it when it enters the install page.
setup::TSetupState LoadedSetup() {
  setup::TSetupState state;
  state.ExtractDir = kExtractDir;
  config::LoadSetupConfig(kExtractDir, state, setup::GetWindowsDir());
  return state;
}

void InstallRun(setup::TSetupState state) {
  QuietInstallScreen screen;
  install::RunInstallation(state, screen);
}

void UninstallRun() {
  QuietUninstallScreen screen;
  uninstall::RunUninstallation(kInstallFolder, kTitle, screen);
}

void PlainCopy(int files) {
  for (int f = 0; f < kFolders; ++f) platform::CreateFolderChain(kInstallFolder + FolderName(f) + "\\");
  for (int i = 0; i < files; ++i) setup::CopyFileTo(kExtractDir + FileName(i), kInstallFolder + FolderName(i) + "\\");
}

void PlainDelete(int files) {
  for (int i = 0; i < files; ++i) platform::RemoveFile(kInstallFolder + FolderName(i) + "\\" + FileName(i));
  for (int f = 0; f < kFolders; ++f) platform::RemoveFolder(kInstallFolder + FolderName(f) + "\\");
  platform::RemoveFolder(kInstallFolder);
}

void RemoveInstallation(const std::filesystem::path& folder) {
  std::filesystem::remove_all(folder);
  platform::DeleteRegistryKey(platform::RegistryRoot::LocalMachine, install::UninstallKeyPath(kTitle));
}

}  // namespace

int main(int argc, char** argv) {
  const int megabytes = argc > 1 ? std::atoi(argv[1]) : 200;
  const int files = argc > 2 ? std::atoi(argv[2]) : 2000;
  const int rounds = argc > 3 ? std::atoi(argv[3]) : 6;
  const size_t fileSize = static_cast<size_t>(megabytes) * 1000000 / static_cast<size_t>(files);

  const platform::emulated::ScratchDrive drive('C');
  const std::filesystem::path sandbox = drive.HostFolder();
  const std::filesystem::path installed = sandbox / "Program Files" / "Install Bench";
  WritePayload(sandbox / "WINDOWS" / "Temp" / "payload", files, fileSize);

  double install = 1e9, copy = 1e9, uninstall = 1e9, remove = 1e9;
  const auto plainRound = [&] {
    copy = std::min(copy, SecondsFor([&] { PlainCopy(files); }));
    remove = std::min(remove, SecondsFor([&] { PlainDelete(files); }));
    RemoveInstallation(installed);
  };
  const auto setupRound = [&] {
    setup::TSetupState state = LoadedSetup();
    install = std::min(install, SecondsFor([&] { InstallRun(std::move(state)); }));
    uninstall = std::min(uninstall, SecondsFor(UninstallRun));
    RemoveInstallation(installed);
  };
  // Each side goes first in every other round, so that neither always meets
  // the other's unwritten pages.
  for (int round = 0; round < rounds; ++round) {
    if (round % 2) {
      setupRound();
      plainRound();
    } else {
      plainRound();
      setupRound();
    }
  }
  std::printf("payload: %d files, %.1f MB, %d folders; best of %d rounds\n", files,
              static_cast<double>(fileSize) * files / 1e6, kFolders, rounds);
  std::printf("install run   %7.3f s   plain copy   %7.3f s   ratio %.2f (goal <= 1.2)\n", install, copy,
              install / copy);
  std::printf("uninstall run %7.3f s   plain delete %7.3f s   ratio %.2f (goal <= 1.5)\n", uninstall, remove,
              uninstall / remove);
  return 0;
}
