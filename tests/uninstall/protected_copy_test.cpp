// An installation folder that users may write (outside Program Files) holds
// a log and a setup program anyone could have changed: the uninstall must
// not reach anything outside the installation through them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config/uninstall_log.h"
#include "install/protected_copy.h"
#include "install/uninstall_entry.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "tests/support/setup_machine.h"
#include "uninstall/uninstall_run.h"
#ifndef _WIN32
#include "tests/support/machine_state.h"
#endif

namespace {

using platform::RegistryRoot;
using Paths = std::vector<std::string>;

// A LocalMachine key outside the installation, planted in tampered logs as if owned.
constexpr const char* kVendorKey = "Software\\Other Vendor Protected Test";

// The eight characters before ExtractDir's last character, unique per machine, so names don't
// clash between runs.
std::string Unique(const support::SetupMachine& machine) {
  const std::string& extract = machine.ExtractDir();
  return extract.substr(extract.size() - 9, 8);
}

// A setup that installs below C:\ (Under Program Files=0) with a file, a
// subfolder, an INI value and a registry value.
std::string InstallIntoDriveRoot(support::SetupMachine& machine, setup::TSetupState& state,
                                 const std::string& title) {
  // The file list puts app.exe in the installation folder and data.dat in its Data subfolder; both
  // are written into ExtractDir as the sources.
  machine.WriteSetup("[Setup Screen]\r\nText Line 1=" + title + "\r\nMain Directory=" + title +
                         "\r\nUnder Program Files=0\r\n",
                     "Installation Directory,app.exe\r\nInstallation Directory,Data,data.dat\r\n");
  support::WriteWholeFile(machine.ExtractDir() + "app.exe", "MZ application");
  support::WriteWholeFile(machine.ExtractDir() + "data.dat", "data");
  support::RecordingInstallScreen screen;
  return support::InstallSetup(machine, state, screen);
}

// Things that belong to others, each written into the folder's log as if
// the installation owned it.
struct Victims {
  Paths files;
  Paths folders;

  // Makes three foreign files, registers their folders and the vendor key for removal at the end,
  // and writes the vendor value Kept=yes.
  explicit Victims(support::SetupMachine& machine, const std::string& installFolder, const std::string& u) {
    files = {machine.PutForeignFile(machine.programFiles + "Other " + u + "\\other.dll"),
             machine.PutForeignFile(machine.shell.desktop + "letter " + u + ".doc"),
             machine.PutForeignFile(setup::SystemDriveOf(machine.windowsDir) + "Beside " + u + "\\kept.txt")};
    folders = {machine.programFiles + "Other " + u + "\\", setup::SystemDriveOf(machine.windowsDir) + "Beside " + u + "\\"};
    for (const std::string& folder : folders) machine.RemoveAtEnd(folder);
    // The same file again, spelt through the installation folder.
    files.push_back(installFolder + "..\\Beside " + u + "\\kept.txt");
    platform::RegistryKey::OpenOrCreate(RegistryRoot::LocalMachine, kVendorKey).WriteString("Kept", "yes");
    machine.RemoveKeyAtEnd(RegistryRoot::LocalMachine, kVendorKey);
  }

  // Adds every victim to the log at path, in the records the uninstaller
  // acts on.
  void WriteInto(const std::string& logPath) const {
    config::UninstallLog log = config::ReadUninstallLog(logPath);
    log.files.insert(log.files.begin(), files.begin(), files.end());
    log.folders.insert(log.folders.begin(), folders.begin(), folders.end());
    const std::string key = std::string("HKEY_LOCAL_MACHINE\\") + kVendorKey;
    log.registryValues.push_back({key, "Kept", std::nullopt});
    log.registryKeys.push_back(key);
    log.registryTrees.push_back(key);
    ASSERT_TRUE(platform::WriteFileBytes(logPath, config::UninstallLogText(log)));
  }

  // Only files and the vendor value are checked; the folders need only be removed at the end.
  void ExpectKept() const {
    for (const std::string& file : files) EXPECT_TRUE(platform::FileExists(file)) << file;
    const platform::RegistryKey key = platform::RegistryKey::Open(RegistryRoot::LocalMachine, kVendorKey);
    ASSERT_TRUE(key.IsOpen());
    EXPECT_EQ(key.ReadString("Kept"), "yes");
  }
};

// EditedLog and EditedLogWithoutProtectedCopy tamper the folder's log.
// LogGoneStartedFromProtectedCopy deletes it and starts the uninstall from the copy.
enum class Tampering { EditedLog, EditedLogWithoutProtectedCopy, LogGoneStartedFromProtectedCopy };

struct TamperingCase {
  const char* name;
  Tampering tampering;
};

// Whatever the folder's log says, the uninstall removes the installation
// and nothing of the others'. Without a protected copy (an installation made
// by an older version) only what lies in the folder goes.
TEST(ProtectedCopy, AnEditedFolderLogReachesNothingOutsideTheInstallation) {
  // Each case gets its own machine and installation, so no case sees another's changes.
  for (const TamperingCase& c : {TamperingCase{"edited log", Tampering::EditedLog},
                                 TamperingCase{"edited log, no protected copy", Tampering::EditedLogWithoutProtectedCopy},
                                 TamperingCase{"log deleted, started from the protected copy",
                                               Tampering::LogGoneStartedFromProtectedCopy}}) {
    SCOPED_TRACE(c.name);
    support::SetupMachine machine;
    const std::string u = Unique(machine);
    setup::TSetupState state;
    const std::string title = InstallIntoDriveRoot(machine, state, "Writable " + u);
    const std::string folder = state.MainDirText;
    const std::string copy = install::ProtectedCopyFolder(folder);
    // The Victims path through "..\" relies on this placement.
    ASSERT_EQ(folder, setup::SystemDriveOf(machine.windowsDir) + "Writable " + u + "\\");
    ASSERT_TRUE(platform::FileExists(copy + config::kUninstallLogName));
    const Victims victims(machine, folder, u);
    const std::string folderLog = folder + config::kUninstallLogName;
    std::string startFolder = folder;
    // Removing the copy leaves the edited folder log as the only log.
    if (c.tampering == Tampering::EditedLogWithoutProtectedCopy) platform::RemoveTree(copy);
    if (c.tampering == Tampering::LogGoneStartedFromProtectedCopy) {
      ASSERT_TRUE(platform::RemoveFile(folderLog));
      startFolder = copy;
    } else {
      victims.WriteInto(folderLog);
    }

    support::RecordingUninstallScreen screen;
    uninstall::RunUninstallation(startFolder, title, screen);
    victims.ExpectKept();
    // Besides the victims, the installation folder, its protected copy and the uninstall entry
    // must all go.
    EXPECT_FALSE(platform::FolderExists(folder)) << "the installation goes";
    EXPECT_FALSE(platform::FolderExists(copy));
    EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::LocalMachine, install::UninstallKeyPath(title)));
    if (c.tampering == Tampering::EditedLogWithoutProtectedCopy) {
      // The count must be non-zero, so at least one line logs the vendor value as skipped. rfind
      // at position 0 tests that the line starts with the text.
      EXPECT_TRUE(std::count_if(screen.loggedActions.begin(), screen.loggedActions.end(), [&](const std::string& line) {
        return line.rfind("Skipped registry value HKEY_LOCAL_MACHINE\\" + std::string(kVendorKey), 0) == 0;
      }));
    } else {
      // Both cases with a copy end on the same status line, including the one whose folder log was
      // deleted.
      EXPECT_EQ(screen.statusLines.back(), "The installation's log was changed: its protected copy was used");
      EXPECT_TRUE(screen.loggedFailures.empty()) << "the protected copy did the whole uninstall";
    }
  }
}

// Outside Program Files, the uninstall entry points at the protected copy, not at the folder users
// may write.
TEST(ProtectedCopy, TheEntryStartsTheProtectedSetupProgramWhereUsersMayWrite) {
  support::SetupMachine machine;
  const std::string u = Unique(machine);
  setup::TSetupState state;
  const std::string title = InstallIntoDriveRoot(machine, state, "Entry " + u);
  const std::string folder = state.MainDirText;
  const std::string copy = install::ProtectedCopyFolder(folder);
  // rfind at 0 checks that the copy lies under the common data folder's Tolvane Setup folder.
  EXPECT_EQ(copy.rfind(platform::CommonDataFolder() + "Tolvane Setup\\", 0), 0u) << copy;
  EXPECT_TRUE(platform::OnlyAdministratorsMayChange(copy));
  const platform::RegistryKey entry =
      platform::RegistryKey::Open(RegistryRoot::LocalMachine, install::UninstallKeyPath(title));
  EXPECT_EQ(entry.ReadString("UninstallString"), install::UninstallCommand(copy + "setup.exe", title));
  EXPECT_EQ(entry.ReadString("QuietUninstallString"), install::QuietUninstallCommand(copy + "setup.exe", title));
  EXPECT_EQ(entry.ReadString("InstallLocation"), folder);
  // The registered folder is the copy, while InstallLocation still names the installation folder.
  EXPECT_EQ(setup::RegisteredInstallFolder(title), copy);
  EXPECT_TRUE(uninstall::EntryBelongsTo(title, folder));
  // The copy holds the same setup program and configuration files as the folder.
  for (const char* name : {"setup.exe", "install.cfg", "finstall.cfg", "uninstaller.cfg"})
    EXPECT_EQ(platform::ReadFileBytes(copy + name), platform::ReadFileBytes(folder + name)) << name;

  // A setup program replaced in the folder is not what the entry starts.
  ASSERT_TRUE(platform::WriteFileBytes(folder + "setup.exe", "MZ someone else's program"));
  // Overwriting the folder's setup.exe leaves the copy's file unchanged.
  EXPECT_EQ(support::ReadWholeFile(copy + "setup.exe"), "MZ setup program");
  // Starting from the copy finds the installation folder, trusts the copy, and sees no change in
  // the folder log.
  const install::UninstallLogSource source = install::FindUninstallLog(copy);
  EXPECT_EQ(source.installFolder, folder);
  EXPECT_EQ(source.trust, install::LogTrust::kProtectedCopy);
  EXPECT_FALSE(source.folderLogDiffers);
}

// With Under Program Files=1, the entry starts the folder's own setup.exe, yet a protected copy
// with a log is still made and trusted.
TEST(ProtectedCopy, InProgramFilesTheEntryStartsTheInstalledSetupProgram) {
  support::SetupMachine machine;
  machine.WriteSetup("[Setup Screen]\r\nText Line 1=Guarded " + Unique(machine) +
                         "\r\nMain Directory=Guarded " + Unique(machine) + "\r\nUnder Program Files=1\r\n",
                     "Installation Directory,app.exe\r\n");
  support::WriteWholeFile(machine.ExtractDir() + "app.exe", "MZ application");
  setup::TSetupState state;
  support::RecordingInstallScreen screen;
  const std::string title = support::InstallSetup(machine, state, screen);
  const platform::RegistryKey entry =
      platform::RegistryKey::Open(RegistryRoot::LocalMachine, install::UninstallKeyPath(title));
  EXPECT_EQ(entry.ReadString("UninstallString"), install::UninstallCommand(state.MainDirText + "setup.exe", title));
  EXPECT_TRUE(platform::FileExists(install::ProtectedCopyFolder(state.MainDirText) + config::kUninstallLogName));
  EXPECT_EQ(install::FindUninstallLog(state.MainDirText).trust, install::LogTrust::kProtectedCopy);
}

#ifndef _WIN32
// A folder someone made in the protected copy's place is never trusted:
// the installation refuses it and changes nothing.
TEST(ProtectedCopy, AFolderPlantedInTheProtectedPlaceIsNeitherUsedNorTrusted) {
  // Built only when _WIN32 is not defined, like the machine_state.h include. The copy's place is
  // filled before any install, with a log listing the victims.
  support::SetupMachine machine;
  const std::string u = Unique(machine);
  const std::string folder = setup::SystemDriveOf(machine.windowsDir) + "Planted " + u + "\\";
  const std::string copy = install::ProtectedCopyFolder(folder);
  ASSERT_TRUE(platform::CreateFolderChain(copy));
  const Victims victims(machine, folder, u);
  support::WriteWholeFile(copy + config::kUninstallLogName, "[Name]\r\nTitle=\"Planted " + u + "\"\r\n");
  victims.WriteInto(copy + config::kUninstallLogName);
  EXPECT_EQ(install::FindUninstallLog(folder).trust, install::LogTrust::kUnprotected);
  // The snapshot is taken after planting, so the planted folder is part of what must be unchanged.
  const auto before = support::MachineState({machine.ExtractDir()});
  setup::TSetupState state;
  EXPECT_THROW(InstallIntoDriveRoot(machine, state, "Planted " + u), install::EInstallFailed);
  const auto after = support::MachineState({machine.ExtractDir()});
  EXPECT_EQ(after, before) << support::Difference(before, after);
}

// A junction put into the installation folder cannot lead the uninstall to
// someone else's files of the same names.
TEST(ProtectedCopy, AJunctionInTheInstallationFolderLeadsTheUninstallNowhere) {
  // data.dat is placed in a sibling folder so that its name matches the installed Data\data.dat.
  support::SetupMachine machine;
  const std::string u = Unique(machine);
  setup::TSetupState state;
  const std::string title = InstallIntoDriveRoot(machine, state, "Linked " + u);
  const std::string elsewhere = machine.PutForeignFile(setup::SystemDriveOf(machine.windowsDir) + "Docs " + u +
                                                       "\\data.dat");
  machine.RemoveAtEnd(setup::FolderPart(elsewhere));
  platform::RemoveTree(state.MainDirText + "Data\\");
  // Data becomes a link to ..\Docs <u>, so an uninstall that followed it would delete the foreign
  // data.dat.
  ASSERT_TRUE(support::MakeFolderLink(state.MainDirText + "Data", "..\\Docs " + u));
  support::RecordingUninstallScreen screen;
  uninstall::RunUninstallation(state.MainDirText, title, screen);
  // The foreign file keeps its content, "foreign " followed by its path.
  EXPECT_EQ(support::ReadWholeFile(elsewhere), "foreign " + elsewhere);
}

// Upgrades into a folder users may write, then the uninstall: the machine,
// protected copies included, ends as it began.
TEST(ProtectedCopy, UpgradeAndUninstallLeaveNothing) {
  // The snapshot is taken before either install, so the protected copies of both versions must be
  // gone at the end.
  support::SetupMachine machine;
  const std::string u = Unique(machine);
  const auto before = support::MachineState({machine.ExtractDir()});
  setup::TSetupState first;
  const std::string title = InstallIntoDriveRoot(machine, first, "Upgraded " + u);
  support::WriteWholeFile(machine.ExtractDir() + "extra.txt", "new in version 2");
  // Version 2 lists only extra.txt, under Data, so app.exe from version 1 is not in this file
  // list.
  machine.WriteSetup("[Setup Screen]\r\nText Line 1=" + title + "\r\nMain Directory=Upgraded " + u +
                         "\r\nUnder Program Files=0\r\n",
                     "Installation Directory,Data,extra.txt\r\n");
  setup::TSetupState second;
  support::RecordingInstallScreen screen;
  support::InstallSetup(machine, second, screen);
  ASSERT_TRUE(platform::FileExists(second.MainDirText + "app.exe")) << "version 1's file stays owned";
  support::RecordingUninstallScreen uninstallScreen;
  // Uninstalling from the second install removes what both versions made.
  uninstall::RunUninstallation(second.MainDirText, title, uninstallScreen);
  const auto after = support::MachineState({machine.ExtractDir()});
  EXPECT_EQ(after, before) << support::Difference(before, after);
}
#endif

}  // namespace
