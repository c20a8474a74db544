// The snapshots a dry run compares, and the fresh machine it runs on: every
// kind of trace read back as the report shows it, changes told apart by
// content, and a machine that keeps the setup away from the host.
#ifndef _WIN32
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/emulated/sandbox.h"
#include "platform/files.h"
#include "platform/links.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "tests/support/test_folder.h"
#include "tools/pack/machine_snapshot.h"
#include "tools/pack/setup_walk.h"
#include "tools/pack/trial_machine.h"

namespace pack {
namespace {

namespace fs = std::filesystem;
using platform::RegistryRoot;

constexpr const char* kUninstallEntry = "Software\\Microsoft\\Windows\\currentversion\\uninstall\\App 1.0";

// Returns the change lines as one string. When there are no changes this is "  nothing\n".
std::string Lines(const MachineSnapshot& traces) {
  std::ostringstream out;
  WriteLines(traces, out);
  return out.str();
}

// A host folder with a few setup files, removed at the end.
class HostSetupFolder {
 public:
  // A random number in the folder name keeps two test runs from sharing a folder. The file in sub
  // lets a test check that only the top level reaches the machine.
  HostSetupFolder() : path_(fs::temp_directory_path() / ("tolvane-trial-" + std::to_string(std::random_device{}()))) {
    fs::create_directories(path_ / "sub");
    std::ofstream(path_ / "install.cfg") << "[Setup Screen]\r\n";
    std::ofstream(path_ / "sub" / "ignored.txt") << "no part of a setup";
  }
  ~HostSetupFolder() { fs::remove_all(path_); }
  std::string Path() const { return path_.string(); }

 private:
  fs::path path_;
};

// host is declared before machine, so its folder already exists when TrialMachine is built from
// its path. root is initialized after machine for the same reason.
class MachineSnapshotTest : public ::testing::Test {
 protected:
  HostSetupFolder host;
  // The arguments are the Windows folder, the user name and the host folder of setup files. The
  // tests below check "C:\windows" and a "tester" profile.
  TrialMachine machine{"C:\\windows", "tester", host.Path()};
  const std::string root = machine.Root();
};

// One trace of each kind is made after the first snapshot. The report shows the sandbox root as
// "C:\", folders with a trailing "\", a .lnk without link content as a plain file, the unnamed
// value as (Default), an empty key with a trailing "\", and uninstall values by name alone.
TEST_F(MachineSnapshotTest, ShowsEveryKindOfTraceOnce) {
  const MachineSnapshot before = TakeSnapshot({root});
  ASSERT_TRUE(platform::CreateFolderChain(root + "App\\Sub"));
  ASSERT_TRUE(platform::WriteFileBytes(root + "App\\a.txt", "12345"));
  platform::ShellLink link;
  link.target = root + "App\\a.txt";
  ASSERT_TRUE(platform::SaveShellLink(link, root + "App\\A.lnk"));
  ASSERT_TRUE(platform::WriteFileBytes(root + "App\\not a link.lnk", "x"));
  ASSERT_TRUE(platform::WriteProfileEntry(root + "App\\app.ini", "Main", "Path", "C:\\App"));
  ASSERT_TRUE(platform::WriteProfileEntry(root + "App\\app.ini", "Second", "Empty", ""));
  auto key = platform::RegistryKey::OpenOrCreate(RegistryRoot::CurrentUser, "Software\\Acme\\App");
  key.WriteString("Version", "1.0");
  key.WriteString("", "default");
  platform::CreateRegistryKey(RegistryRoot::CurrentUser, "Software\\Acme\\Empty");
  auto entry = platform::RegistryKey::OpenOrCreate(RegistryRoot::LocalMachine, kUninstallEntry);
  entry.WriteString("DisplayName", "App 1.0");
  entry.WriteInteger("NoModify", 1);

  // WriteSections puts each kind under its own heading, in the fixed order the expected text
  // shows.
  std::ostringstream out;
  WriteSections(Changes(before, TakeSnapshot({root})), out);
  EXPECT_EQ(out.str(),
            "Files:\n"
            "  C:\\App\\a.txt (5 bytes)\n"
            "  C:\\App\\app.ini (39 bytes)\n"
            "  C:\\App\\not a link.lnk (1 bytes)\n"
            "Folders:\n"
            "  C:\\App\\\n"
            "  C:\\App\\Sub\\\n"
            "Links:\n"
            "  C:\\App\\A.lnk -> C:\\App\\a.txt\n"
            "INI values:\n"
            "  C:\\App\\app.ini [Main] Path=C:\\App\n"
            "  C:\\App\\app.ini [Second] Empty=\n"
            "Registry values:\n"
            "  HKEY_CURRENT_USER\\Software\\Acme\\App\\(Default) = default\n"
            "  HKEY_CURRENT_USER\\Software\\Acme\\App\\Version = 1.0\n"
            "  HKEY_CURRENT_USER\\Software\\Acme\\Empty\\\n"
            "Uninstall entry:\n"
            "  DisplayName = App 1.0\n"
            "  NoModify = 1\n");
}

// The baseline is taken after all three files and Mode=a exist, so comparing it with itself yields
// "nothing".
TEST_F(MachineSnapshotTest, ChangesAreWhatIsNewOrDifferent) {
  ASSERT_TRUE(platform::WriteFileBytes(root + "kept.txt", "same"));
  ASSERT_TRUE(platform::WriteFileBytes(root + "rewritten.txt", "old!"));
  ASSERT_TRUE(platform::WriteFileBytes(root + "gone.txt", "x"));
  platform::RegistryKey::OpenOrCreate(RegistryRoot::CurrentUser, "Software\\Acme").WriteString("Mode", "a");
  const MachineSnapshot before = TakeSnapshot({root});
  EXPECT_EQ(Lines(Changes(before, before)), "  nothing\n");

  // The file keeps its size of 4 bytes but gets other bytes. It must still show as changed, so the
  // comparison has to look at content and not only at size.
  ASSERT_TRUE(platform::WriteFileBytes(root + "rewritten.txt", "new!"));
  ASSERT_TRUE(platform::RemoveFile(root + "gone.txt"));
  platform::RegistryKey::OpenOrCreate(RegistryRoot::CurrentUser, "Software\\Acme").WriteString("Mode", "b");
  EXPECT_EQ(Lines(Changes(before, TakeSnapshot({root}))),
            "  C:\\rewritten.txt (4 bytes)\n"
            "  HKEY_CURRENT_USER\\Software\\Acme\\Mode = b\n")
      << "a file of the same size with other bytes counts; what went is no trace left";
}

// The host folder's top-level files land in C:\Setup\, the shell folders and Program Files exist,
// and the host's Z: drive can be neither seen nor written through.
TEST_F(MachineSnapshotTest, TheMachineIsFreshAndSeesNothingOfTheHost) {
  EXPECT_EQ(machine.SetupFolder(), "C:\\Setup\\");
  EXPECT_TRUE(platform::FileExists("C:\\Setup\\install.cfg"));
  EXPECT_FALSE(platform::FolderExists("C:\\Setup\\sub\\")) << "a setup folder is flat";
  EXPECT_EQ(platform::WindowsFolder(), "C:\\windows");
  EXPECT_EQ(machine.Shell().desktop, "C:\\users\\Public\\Desktop\\");
  EXPECT_EQ(machine.Shell().programs, "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\");
  EXPECT_EQ(machine.Shell().quickLaunch,
            "C:\\users\\tester\\AppData\\Roaming\\Microsoft\\Internet Explorer\\Quick Launch\\");
  for (const std::string& folder : {machine.Shell().startMenu, machine.Shell().quickLaunch,
                                    std::string("C:\\users\\tester\\Desktop\\"),
                                    std::string("C:\\Program Files\\"), std::string("C:\\windows\\Fonts\\")})
    EXPECT_TRUE(platform::FolderExists(folder)) << folder;
  EXPECT_FALSE(platform::emulated::HostPath("Z:\\tmp")) << "the host's root is no drive of the machine";
  EXPECT_FALSE(platform::WriteFileBytes("Z:" + host.Path() + "\\planted.txt", "x"));
}

// Leaving the scope must restore the current folder and the Z: mapping. "D:\WIN\NT\" is accepted,
// while a bare root, a bare drive, a path without a drive, or a non-letter drive throws. A missing
// setup folder on the host throws too.
TEST(TrialMachine, PutsTheHostBackAndRefusesAWindowsFolderThatIsNoFolder) {
  HostSetupFolder host;
  const std::string current = platform::CurrentFolder();
  { TrialMachine machine("D:\\WIN\\NT\\", "tester", host.Path()); }
  EXPECT_EQ(platform::CurrentFolder(), current);
  EXPECT_TRUE(platform::emulated::HostPath("Z:\\tmp"));
  for (const char* bad : {"C:\\", "C:", "windows", "\\windows", "1:\\windows"})
    EXPECT_THROW(TrialMachine(bad, "tester", host.Path()), std::runtime_error) << bad;
  EXPECT_THROW(TrialMachine("C:\\windows", "tester", host.Path() + "/sub/missing"), std::runtime_error);
}

// A number picks a 1-based row, so "6" gives index 5, and 0 or 7 pick none. "Program,Place"
// matches any letter case and returns every matching row. A name without a place, a space after
// the comma, or empty text matches none.
TEST(ShortcutRows, AreFoundByNumberOrByProgramAndPlace) {
  const std::vector<ShortcutRowCaption> rows = {
      {"Notes", "StartMenu"}, {"Notes", "Desktop"}, {"Notes", "Quick Launch"},
      {"Read Me", "StartMenu"}, {"Read Me", "Desktop"}, {"Notes", "Desktop"}};
  const std::pair<const char*, std::vector<int>> cases[] = {
      {"1", {0}},
      {"6", {5}},
      {"read me,desktop", {4}},
      {"Notes,Desktop", {1, 5}},  // two entries of one name: both rows
      {"Notes,Quick Launch", {2}},
      {"0", {}},
      {"7", {}},
      {"Notes", {}},
      {"Notes, Desktop", {}},
      {"", {}},
  };
  for (const auto& [rowName, expected] : cases) EXPECT_EQ(FindShortcutRows(rows, rowName), expected) << rowName;
}

}  // namespace
}  // namespace pack
#endif
