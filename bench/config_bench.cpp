// Prints how long the setup takes to load an install.cfg of 10,000 entries
// and a finstall.cfg of 10,000 lines and to build their destinations, on the
// emulated backend in a fresh sandbox folder.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/Global.h"
#include "config/install_list.h"
#include "config/setup_config.h"
#include "platform/emulated/sandbox.h"

namespace {

constexpr int kEntries = 10000;

void WriteInstallConfig(const std::filesystem::path& file) {
  std::ofstream out(file, std::ios::binary);
  out << "[Setup Screen]\r\nText Line 1=Bench App\r\nMain Directory=Bench\r\n";
  // The Count line comes before the INIREG lines it counts.
  out << "[INI\\Registry]\r\nCount=" << kEntries << "\r\n";
  for (int i = 0; i < kEntries; ++i) {
    out << "INIREG " << i << "=HKEY_CURRENT_USER\\Software\\Bench,Section" << i << ",Name,Value\r\n";
  }
  out << "[Desktop]\r\n";
  for (int i = 0; i < kEntries; ++i) {
    // Shortcuts fall into ten groups, Group0 to Group9.
    out << "Program " << i << ",<InstallDir>\\p" << i << ".exe,X,X,,,Bench\\Group" << i % 10 << ",=\r\n";
  }
}

void WriteInstallList(const std::filesystem::path& file) {
  std::ofstream out(file, std::ios::binary);
  for (int i = 0; i < kEntries; ++i) {
    // Lines are spread over 100 folders, Data0 to Data99.
    out << "Installation Directory,Data" << i % 100 << ",D:\\build\\file" << i << ".dat\r\n";
  }
}

template <typename Step>
double SecondsFor(Step step) {
  const auto start = std::chrono::steady_clock::now();
  step();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main() {
  const platform::emulated::ScratchDrive drive('C');
  const std::filesystem::path sandbox = drive.HostFolder();
  std::filesystem::create_directories(sandbox / "setup");
  WriteInstallConfig(sandbox / "setup" / config::kInstallConfigName);
  WriteInstallList(sandbox / "setup" / config::kInstallListName);

  setup::TSetupState state;
  const double load = SecondsFor([&] { config::LoadSetupConfig("C:\\setup\\", state, "C:\\WINDOWS"); });
  platform::TStringList lines;
  const double list = SecondsFor([&] { config::ReadInstallList("C:\\setup\\finstall.cfg", lines); });
  // Uses MainDirText and InstallFiles as the load above filled them, so it must run after that
  // load.
  const double destinations = SecondsFor([&] {
    setup::BuildDestPaths(state.MainDirText, state.InstallFiles, "C:\\WINDOWS", state.DestPaths);
  });

  std::printf("install.cfg with %d INI\\Registry and %d Desktop entries + finstall.cfg of %d lines, full load: %.3f s\n",
              kEntries, kEntries, kEntries, load);
  std::printf("finstall.cfg of %d lines alone: %.4f s\n", lines.Count(), list);
  std::printf("destinations of %d lines: %.4f s\n", state.DestPaths.Count(), destinations);
  // These counts can come out below kEntries, which is why they are printed beside the input
  // sizes.
  std::printf("entries read: %d INI\\Registry, %d Desktop (a key list holds at most 16384 bytes)\n",
              state.IniRegEntries.Count(), state.DesktopEntries.Count());
  return 0;
}
