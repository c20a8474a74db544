// Prints how long the install and uninstall runs take against doing the same
// work plainly, on the emulated backend in fresh sandbox folders, best of
// several rounds each:
// - the install run of a payload (1 GB in 5,000 files by default) onto the
//   volume it was unpacked on, where it moves the files, against copying
//   them plainly with CopyFileTo;
// - the same onto another volume (drive D:, a folder in /dev/shm when there
//   is one, else beside drive C:'s, or below the folder given), where it
//   copies them;
// - the uninstall run of a log of 20,000 files against deleting them plainly;
// - the rollback of an install run that fails at 90% of its changes, against
//   the whole run.
//
//   install_bench [MB] [files] [uninstall files] [rounds] [host folder for drive D:]
//
// Drive C: lies below the host's temporary folder (TMPDIR). Built for
// Windows, the program works on the machine's own drive C: (meant for a
// throwaway wine prefix) and takes the root of another volume in place of
// the host folder for D:, which it then needs for the second figure.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/Global.h"
#include "app/Routines.h"
#include "config/setup_config.h"
#include "install/install_run.h"
#include "install/install_screen.h"
#include "install/protected_copy.h"
#include "install/uninstall_entry.h"
#ifndef _WIN32
#include "platform/emulated/sandbox.h"
#endif
#include "platform/files.h"
#include "platform/path_text.h"
#include "platform/registry.h"
#include "uninstall/uninstall_run.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kFolders = 20;
constexpr const char* kTitle = "Install Bench";
constexpr const char* kPayload = "C:\\WINDOWS\\Temp\\payload\\";
constexpr const char* kPlain = "Plain Copy\\";

double Seconds(Clock::time_point start, Clock::time_point end) {
  return std::chrono::duration<double>(end - start).count();
}

// The processor time of this process (user and system), in seconds: on a
// machine others share, the part of the time that is this program's work.
double ProcessorSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// The wall time of step; its processor time is added to *processor.
template <typename Step>
double SecondsFor(Step step, double* processor = nullptr) {
  const auto start = Clock::now();
  const double startProcessor = ProcessorSeconds();
  step();
  if (processor) *processor = ProcessorSeconds() - startProcessor;
  return Seconds(start, Clock::now());
}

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
  // The run tells of its failure before it undoes what it did.
  void LogFailure(const std::string&) override {
    if (failedAt) return;
    failedAt = Clock::now();
    failedProcessor = ProcessorSeconds();
  }
  std::optional<Clock::time_point> failedAt;
  double failedProcessor = 0;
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

// Where the bench's own file work reaches a Windows path.
std::filesystem::path HostOf(const std::string& windowsPath) {
#ifdef _WIN32
  return windowsPath;
#else
  return *platform::emulated::HostPath(windowsPath);
#endif
}

std::string FileName(int i) { return "file" + std::to_string(i) + ".dat"; }
std::string FolderName(int i) { return "Data" + std::to_string(i % kFolders); }
std::string FolderPath(int i) { return FolderName(i) + "\\"; }

// A payload of files of fileSize bytes and the setup files that install
// them into installFolder's Data0 ... Data19.
void WritePayload(const std::filesystem::path& payload, int files, size_t fileSize, const std::string& installFolder) {
  std::filesystem::create_directories(payload);
  std::string bytes(fileSize, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
  std::ofstream list(payload / config::kInstallListName, std::ios::binary);
  for (int i = 0; i < files; ++i) {
    bytes[0] = static_cast<char>(i);
    std::ofstream(payload / FileName(i), std::ios::binary) << bytes;
    list << "Installation Directory," << FolderName(i) << ",D:\\build\\" << FileName(i) << "\r\n";
  }
  std::ofstream(payload / config::kInstallConfigName, std::ios::binary)
      << "[Setup Screen]\r\nText Line 1=" << kTitle << "\r\nMain Directory=" << installFolder << "\r\n";
  std::ofstream(payload / "setup.exe", std::ios::binary) << "MZ";
}

// The setup as the wizard holds it when it enters the install page, to be
// installed into installFolder.
setup::TSetupState LoadedSetup(const std::string& installFolder) {
  setup::TSetupState state;
  state.ExtractDir = kPayload;
  config::LoadSetupConfig(kPayload, state, setup::GetWindowsDir());
  state.MainDirText = installFolder;
  return state;
}

// An installation or a copy in folder gone without a trace, between two
// rounds: the folder, its protected copy and its Uninstall entry.
void Forget(const std::string& folder) {
  std::filesystem::remove_all(HostOf(folder));
  std::filesystem::remove_all(HostOf(install::ProtectedCopyFolder(platform::FullPath(folder))));
  platform::DeleteRegistryKey(platform::RegistryRoot::LocalMachine, install::UninstallKeyPath(kTitle));
}

// The files an install run moved out of the payload, moved back: the setup
// files from the protected copy, where they went at their last use.
void RefillPayload(const std::string& installFolder, int files) {
  for (int i = 0; i < files; ++i)
    platform::RenameFile(installFolder + FolderPath(i) + FileName(i), kPayload + FileName(i));
  const std::string protectedCopy = install::ProtectedCopyFolder(installFolder);
  for (const char* name : {"setup.exe", "install.cfg", "finstall.cfg"})
    platform::RenameFile(protectedCopy + name, kPayload + std::string(name));
}

void PlainCopy(const std::string& target, int files) {
  for (int f = 0; f < kFolders; ++f) platform::CreateFolderChain(target + FolderPath(f));
  for (int i = 0; i < files; ++i) setup::CopyFileTo(kPayload + FileName(i), target + FolderPath(i));
}

void PlainDelete(const std::string& target, int files) {
  for (int i = 0; i < files; ++i) platform::RemoveFile(target + FolderPath(i) + FileName(i));
  for (int f = 0; f < kFolders; ++f) platform::RemoveFolder(target + FolderPath(f));
  platform::RemoveFolder(target);
}

// Best wall times of the run and of the plain work, with the processor time
// of those rounds.
struct Figures {
  double run = 1e9, plain = 1e9;
  double runProcessor = 0, plainProcessor = 0;
  void Run(double seconds, double processor) {
    if (seconds < run) run = seconds, runProcessor = processor;
  }
  void Plain(double seconds, double processor) {
    if (seconds < plain) plain = seconds, plainProcessor = processor;
  }
  void Print(const char* what, const char* plainWhat, const char* goal) const {
    std::printf("%-28s %7.3f s (cpu %6.3f)   %-12s %7.3f s (cpu %6.3f)   ratio %.2f, cpu %.2f (goal %s)\n", what, run,
                runProcessor, plainWhat, plain, plainProcessor, run / plain, runProcessor / plainProcessor, goal);
  }
};

// The wall time of an install run into installFolder, the setup loaded
// before it; its processor time goes to *processor.
double TimedInstall(const std::string& installFolder, double* processor) {
  setup::TSetupState state = LoadedSetup(installFolder);
  QuietInstallScreen screen;
  return SecondsFor([&] { install::RunInstallation(state, screen); }, processor);
}

// The install run into installFolder (on drive C: or D:) against a plain
// copy there; the payload lies on C:.
Figures InstallAgainstCopy(const std::string& installFolder, const std::string& plainFolder, int files, int rounds) {
  Figures figures;
  const auto installRound = [&] {
    double processor = 0;
    const double seconds = TimedInstall(installFolder, &processor);
    figures.Run(seconds, processor);
    RefillPayload(installFolder, files);
    Forget(installFolder);
  };
  const auto copyRound = [&] {
    double processor = 0;
    const double seconds = SecondsFor([&] { PlainCopy(plainFolder, files); }, &processor);
    figures.Plain(seconds, processor);
    Forget(plainFolder);
  };
  // Each side goes first in every other round, so that neither always meets
  // the other's unwritten pages.
  for (int round = 0; round < rounds; ++round) {
    if (round % 2) {
      installRound();
      copyRound();
    } else {
      copyRound();
      installRound();
    }
  }
  return figures;
}

// The rollback of a run that fails at 90% of its files (on the volume of the
// payload), where a folder stands in the way of a file, against the whole
// run. (A single change refused is no sure failure: a move refused is made
// another way.)
Figures RollbackAgainstRun(const std::string& installFolder, int files, int rounds) {
  Figures figures;
  const int blocked = files * 9 / 10;
  for (int round = 0; round < rounds; ++round) {
    double processor = 0;
    const double seconds = TimedInstall(installFolder, &processor);
    figures.Plain(seconds, processor);
    RefillPayload(installFolder, files);
    Forget(installFolder);

    platform::CreateFolderChain(installFolder + FolderPath(blocked) + FileName(blocked));
    setup::TSetupState failing = LoadedSetup(installFolder);
    QuietInstallScreen failingScreen;
    try {
      install::RunInstallation(failing, failingScreen);
      std::fprintf(stderr, "the run did not fail at file %d\n", blocked);
      std::exit(1);
    } catch (const install::EInstallFailed&) {
    }
    figures.Run(Seconds(*failingScreen.failedAt, Clock::now()), ProcessorSeconds() - failingScreen.failedProcessor);
    Forget(installFolder);
  }
  return figures;
}

// The uninstall run of a log of files against deleting them plainly.
Figures UninstallAgainstDelete(const std::string& installFolder, int files, int rounds) {
  Figures figures;
  for (int round = 0; round < rounds; ++round) {
    WritePayload(HostOf(kPayload), files, 1000, installFolder);
    PlainCopy(installFolder, files);
    double processor = 0;
    const double deleting = SecondsFor([&] { PlainDelete(installFolder, files); }, &processor);
    figures.Plain(deleting, processor);
    setup::TSetupState state = LoadedSetup(installFolder);
    QuietInstallScreen installScreen;
    install::RunInstallation(state, installScreen);
    QuietUninstallScreen screen;
    const double uninstalling =
        SecondsFor([&] { uninstall::RunUninstallation(installFolder, kTitle, screen); }, &processor);
    figures.Run(uninstalling, processor);
    Forget(installFolder);
  }
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  const int megabytes = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int files = argc > 2 ? std::atoi(argv[2]) : 5000;
  const int uninstallFiles = argc > 3 ? std::atoi(argv[3]) : 20000;
  const int rounds = argc > 4 ? std::atoi(argv[4]) : 3;
  const size_t fileSize = static_cast<size_t>(megabytes) * 1000000 / static_cast<size_t>(files);
  std::setvbuf(stdout, nullptr, _IONBF, 0);

#ifdef _WIN32
  const std::string other = argc > 5 ? platform::WithTrailingBackslash(argv[5]) : "";
#else
  const platform::emulated::ScratchDrive driveC('C');
  // Another volume: memory where the host has /dev/shm, else a folder beside.
  std::filesystem::path otherParent = std::filesystem::path(driveC.HostFolder()).parent_path();
  if (argc > 5)
    otherParent = argv[5];
  else if (std::filesystem::exists("/dev/shm"))
    otherParent = "/dev/shm";
  std::string otherHost = (otherParent / "tolvane-bench-XXXXXX").string();
  if (!mkdtemp(otherHost.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  platform::emulated::MapDrive('D', otherHost);
  const std::string other = "D:\\";
#endif
  const std::string installC = "C:\\Program Files\\Install Bench\\";

  WritePayload(HostOf(kPayload), files, fileSize, installC);
  std::printf("payload: %d files, %.1f MB, %d folders; best of %d rounds; another volume: %s\n", files,
              static_cast<double>(fileSize) * files / 1e6, kFolders, rounds,
              other.empty() ? "none" : HostOf(other).string().c_str());
  InstallAgainstCopy(installC, std::string("C:\\") + kPlain, files, rounds)
      .Print("install, one volume (moves)", "plain copy", "<= 0.3");
  if (!other.empty()) {
    InstallAgainstCopy(other + "Install Bench\\", other + kPlain, files, rounds)
        .Print("install, another volume", "plain copy", "<= 1.2");
  }
  RollbackAgainstRun(installC, files, rounds).Print("rollback after 90% of a run", "whole run", "none");
  std::filesystem::remove_all(HostOf(kPayload));
  UninstallAgainstDelete(installC, uninstallFiles, rounds)
      .Print(("uninstall, " + std::to_string(uninstallFiles) + " files").c_str(), "plain delete", "<= 1.5");

  std::filesystem::remove_all(HostOf(kPayload));
  platform::RemoveFolder(install::ProtectedCopiesFolder());  // when no other copy is in it
#ifndef _WIN32
  platform::emulated::UnmapDrive('D');
  std::filesystem::remove_all(otherHost);
#endif
  return 0;
}
