// Whole install runs on the platform: files, folders, log keys, links,
// INI and registry values and the Uninstall entry.
#include "install/install_run.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/command_lines.h"
#include "config/uninstall_log.h"
#include "install/uninstall_entry.h"
#include "platform/exception.h"
#include "platform/links.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "tests/support/setup_machine.h"
#include "tests/support/placeholders.h"
#ifndef _WIN32
#include "platform/emulated/sandbox.h"
#endif

namespace {

using Keys = std::vector<std::string>;
using platform::RegistryRoot;

std::string Unique(const support::SetupMachine& machine) {
  const std::string& extract = machine.ExtractDir();
  return extract.substr(extract.size() - 9, 8);
}

// install.cfg of a small setup: title, folder below Program Files, more sections.
std::string InstallConfig(const std::string& title, const std::string& folder, const std::string& sections = "") {
  return "[Setup Screen]\r\nText Line 1=" + title + "\r\nMain Directory=" + folder + "\r\nUnder Program Files=1\r\n" +
         sections;
}

config::UninstallLogContents LogOf(const setup::TSetupState& state) {
  return config::ReadUninstallLog(state.MainDirText + config::kUninstallLogName);
}

class SampleInstall : public ::testing::Test {
 protected:
  SampleInstall() {
#ifndef _WIN32
    platform::emulated::FixLocalTime(platform::LocalTime{2026, 3, 9, 1, 10, 0, 0, 0});
#endif
    machine_.UnpackSample();
    title_ = support::InstallSetup(machine_, state_, screen_);
    install_ = state_.MainDirText;
    const std::string& w = machine_.windowsDir;
    for (const std::string& file :
         {w + "\\tolvsamp.ini", w + "\\Fonts\\readme-fonts.txt", machine_.shell.desktop + "Sample Notes.lnk",
          machine_.shell.startMenu + "Sample Notes.lnk", machine_.shell.startMenu + "Read Me.lnk"})
      machine_.RemoveFileAtEnd(file);
    machine_.RemoveAtEnd(machine_.shell.programs + "Tolvane Sample\\");
    machine_.RemoveKeyAtEnd(RegistryRoot::CurrentUser, "Software\\Dunmoor");
    machine_.RemoveKeyAtEnd(RegistryRoot::LocalMachine, "Software\\Dunmoor");
  }
  ~SampleInstall() override {
#ifndef _WIN32
    platform::emulated::FixLocalTime(std::nullopt);
#endif
  }

  std::string Payload(const std::string& name) const { return support::ReadWholeFile(machine_.ExtractDir() + name); }

  support::SetupMachine machine_;
  setup::TSetupState state_;
  support::RecordingInstallScreen screen_;
  std::string title_;
  std::string install_;
};

TEST_F(SampleInstall, CopiesEveryFileToItsDestination) {
  EXPECT_EQ(install_, machine_.programFiles + "Tolvane Sample Notes\\");
  const std::string& w = machine_.windowsDir;
  const std::vector<std::pair<std::string, std::string>> files = {
      {install_ + "readme.txt", "readme.txt"},
      {install_ + "notes.bat", "notes.bat"},
      {install_ + "notes.ico", "notes.ico"},
      {install_ + "Data\\notes.txt", "notes.txt"},
      {install_ + "Data\\wordlist.txt", "wordlist.txt"},
      {install_ + "Docs\\history.txt", "history.txt"},
      {w + "\\Fonts\\readme-fonts.txt", "readme-fonts.txt"},
      {install_ + "setup.exe", "setup.exe"},
      {install_ + "install.cfg", "install.cfg"},
      {install_ + "finstall.cfg", "finstall.cfg"},
      {install_ + "logo.bmp", "logo.bmp"},
      {install_ + "backdrop.bmp", "backdrop.bmp"},
  };
  for (const auto& [destination, name] : files)
    EXPECT_EQ(support::ReadWholeFile(destination), Payload(name)) << destination;
  EXPECT_FALSE(platform::FileExists(install_ + "welcome.bat"));
  EXPECT_FALSE(platform::FileExists(install_ + "license.txt"));
}

TEST_F(SampleInstall, LogsEveryFolderFileLinkAndKey) {
  const auto& shell = machine_.shell;
  const std::string& w = machine_.windowsDir;
  const config::UninstallLogContents log = LogOf(state_);
  EXPECT_EQ(log.Files, (Keys{install_ + "*.*", install_ + "Data\\*.*", install_ + "Docs\\*.*", w + "\\tolvsamp.ini",
                             w + "\\Fonts\\readme-fonts.txt", shell.programs + "Tolvane Sample\\Sample Notes.lnk",
                             shell.desktop + "Sample Notes.lnk", shell.startMenu + "Sample Notes.lnk",
                             shell.programs + "Tolvane Sample\\Read Me.lnk", shell.startMenu + "Read Me.lnk"}));
  EXPECT_EQ(log.Folders, (Keys{install_ + "Data\\", shell.programs + "Tolvane Sample"}));
  EXPECT_EQ(log.RegistryKeys, (Keys{"HKEY_CURRENT_USER\\Software\\Dunmoor\\Sample Notes",
                                    "HKEY_LOCAL_MACHINE\\Software\\Dunmoor\\Sample Notes"}));
  EXPECT_EQ(log.Title, "Tolvane Sample Notes 1.0");
}

TEST_F(SampleInstall, MakesTheLinksTheRowsAskFor) {
  const auto& shell = machine_.shell;
  for (const std::string& path : {shell.programs + "Tolvane Sample\\Sample Notes.lnk",
                                  shell.desktop + "Sample Notes.lnk", shell.startMenu + "Sample Notes.lnk"}) {
    const auto link = platform::LoadShellLink(path);
    ASSERT_TRUE(link) << path;
    EXPECT_EQ(link->target, install_ + "notes.bat");
    EXPECT_EQ(setup::WithTrailingBackslash(link->workingFolder), install_);
    EXPECT_EQ(link->iconPath, install_ + "notes.ico");
  }
  const auto readMe = platform::LoadShellLink(shell.startMenu + "Read Me.lnk");
  ASSERT_TRUE(readMe);
  EXPECT_EQ(readMe->target, install_ + "readme.txt");
  EXPECT_EQ(readMe->iconPath, "");
  EXPECT_TRUE(platform::FileExists(shell.programs + "Tolvane Sample\\Read Me.lnk"));
  EXPECT_FALSE(platform::FileExists(shell.desktop + "Read Me.lnk"));
  EXPECT_FALSE(platform::FileExists(shell.quickLaunch + "Sample Notes.lnk"));
}

TEST_F(SampleInstall, WritesIniAndRegistryValues) {
  EXPECT_EQ(platform::ReadProfileString(machine_.windowsDir + "\\tolvsamp.ini", "Settings", "DataFolder", ""),
            "C:\\Program Files\\Tolvane Sample Notes\\Data");
  EXPECT_EQ(platform::ReadRegistryString(RegistryRoot::CurrentUser, "Software\\Dunmoor\\Sample Notes", "Version"),
            "1.0");
  EXPECT_EQ(platform::ReadRegistryString(RegistryRoot::LocalMachine, "Software\\Dunmoor\\Sample Notes", "InstallPath"),
            "C:\\Program Files\\Tolvane Sample Notes");
}

TEST_F(SampleInstall, RegistersTheUninstallEntry) {
  const platform::RegistryKey key =
      platform::RegistryKey::Open(RegistryRoot::LocalMachine, install::UninstallKeyPath(title_));
  ASSERT_TRUE(key.IsOpen());
  EXPECT_EQ(key.ReadString("DisplayName"), title_);
  EXPECT_EQ(key.ReadString("UninstallString"), "\"" + install_ + "setup.exe\" " + title_);
  EXPECT_EQ(key.ReadString("QuietUninstallString"), "\"" + install_ + "setup.exe\" /VERYSILENT " + title_);
  EXPECT_EQ(key.ReadString("Publisher"), "Dunmoor, Inc.");
  EXPECT_EQ(key.ReadString("DisplayVersion"), "1.0");
  EXPECT_EQ(key.ReadString("HelpLink"), "https://www.dunmoor.example/support");
  EXPECT_EQ(key.ReadString("InstallLocation"), install_);
  EXPECT_EQ(key.ReadString("DisplayIcon"), install_ + "setup.exe");
  EXPECT_EQ(key.ReadInteger("NoModify"), 1u);
  EXPECT_EQ(key.ReadInteger("NoRepair"), 1u);
  uint64_t bytes = 0;
  for (const char* name :
       {"readme.txt", "notes.bat", "notes.ico", "notes.txt", "wordlist.txt", "history.txt", "tolvsamp.ini",
        "readme-fonts.txt", "setup.exe", "install.cfg", "finstall.cfg", "logo.bmp", "backdrop.bmp"})
    bytes += Payload(name).size();
  EXPECT_EQ(key.ReadInteger("EstimatedSize"), static_cast<uint32_t>((bytes + 1023) / 1024));
  EXPECT_EQ(key.ReadString("InstallDate"), install::InstallDateText(platform::CurrentLocalTime()));
}

TEST_F(SampleInstall, ShowsEveryStepAndEndsWithAFullBar) {
  EXPECT_EQ(screen_.marks, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(screen_.progress.resets, 1);
  EXPECT_EQ(screen_.progress.range, 12 + 2 + 3);
  EXPECT_EQ(screen_.progress.position, screen_.progress.range);
  EXPECT_EQ(screen_.fileLines.front(), "Installing : readme.txt");
  EXPECT_EQ(screen_.fileLines[3], "Creating Directories .. ");
  EXPECT_EQ(screen_.foldersLines, (std::vector<std::string>{"Folders: Sample Notes", "Folders: Read Me"}));
  EXPECT_EQ(screen_.phaseLines, (std::vector<std::string>{"Creating Folders", "Creating Registry Entries",
                                                          "Creating Uninstaller", "Finished"}));
  EXPECT_TRUE(screen_.finishedPage);
}

TEST(InstallDate, IsYearMonthDayInDigits) {
  EXPECT_EQ(install::InstallDateText({2026, 3, 9, 1, 0, 0, 0, 0}), "20260309");
  EXPECT_EQ(install::InstallDateText({1999, 12, 31, 5, 23, 59, 59, 0}), "19991231");
}

TEST(DestPathRepeats, LooksOnlyAfterTheIndex) {
  platform::TStringList paths;
  for (const char* path : {"C:\\A\\x", "C:\\A\\y", "C:\\A\\x", "C:\\a\\y"}) paths.Add(path);
  EXPECT_TRUE(install::DestPathRepeats(paths, 0, "C:\\A\\x"));
  EXPECT_FALSE(install::DestPathRepeats(paths, 2, "C:\\A\\x"));
  EXPECT_FALSE(install::DestPathRepeats(paths, 1, "C:\\A\\y"));  // bytes compare: case counts
  EXPECT_FALSE(install::DestPathRepeats(paths, 3, "C:\\a\\y"));
}

// How each destination is recorded: a folder the run made is claimed by a
// wildcard key, a file put anywhere else by its own path.
struct DestinationCase {
  const char* name;
  std::string installList;   // finstall.cfg; <u> stands for the test's unique name
  bool installFolderExists;  // the installation folder is there before the run
  Keys files;  // log keys; <I> the installation folder, <W> the Windows folder, <P> Program Files, <R> the root
  Keys folders;
};

using support::Expand;

TEST(InstallRunDestinations, RecordedByWhoMadeTheirFolder) {
  const std::vector<DestinationCase> cases = {
      {"files of a new folder",
       "Installation Directory,a.txt\r\nInstallation Directory,b.txt\r\n",
       false,
       {"<I>*.*"},
       {}},
      {"into an existing installation folder",
       "Installation Directory,a.txt\r\nInstallation Directory,Sub,b.txt\r\n",
       true,
       {"<I>a.txt", "<I>Sub\\*.*", "<I>setup.exe", "<I>install.cfg", "<I>finstall.cfg", "<I>uninstaller.cfg"},
       {}},
      {"system folder files one by one",
       "System,a.txt\r\nSystem,b.txt\r\nSystem,a.txt\r\n",
       false,
       {"<W>\\System\\a.txt", "<W>\\System\\b.txt", "<I>*.*"},
       {}},
      {"directory entry in a system folder", "Fonts,\r\nWindows,Fonts,\r\n", false, {"<I>*.*"}, {}},
      {"Program Files and the root",
       "Program Files,pf-<u>.txt\r\nRoot,root-<u>.txt\r\n",
       false,
       {"<P>pf-<u>.txt", "<R>root-<u>.txt", "<I>*.*"},
       {}},
      {"new folders below the root",
       "Root,Games <u>,Sub,a.txt\r\nRoot,Games <u>,Empty,\r\n",
       false,
       {"<R>Games <u>\\Sub\\*.*", "<R>Games <u>\\Empty\\*.*", "<I>*.*"},
       {"<R>Games <u>\\", "<R>Games <u>\\Empty\\"}},
  };
  for (const DestinationCase& c : cases) {
    SCOPED_TRACE(c.name);
    support::SetupMachine machine;
    const std::string u = Unique(machine);
    const std::map<std::string, std::string> values = {{"<u>", u},
                                                       {"<I>", machine.programFiles + "Dest " + u + "\\"},
                                                       {"<W>", machine.windowsDir},
                                                       {"<P>", machine.programFiles},
                                                       {"<R>", setup::SystemDriveOf(machine.windowsDir)}};
    machine.WriteSetup(InstallConfig("Dest " + u, "Dest " + u), Expand(c.installList, values));
    for (const char* name : {"a.txt", "b.txt"}) support::WriteWholeFile(machine.ExtractDir() + name, name);
    support::WriteWholeFile(machine.ExtractDir() + "pf-" + u + ".txt", "pf");
    support::WriteWholeFile(machine.ExtractDir() + "root-" + u + ".txt", "root");
    for (const Keys* keys : {&c.files, &c.folders})
      for (const std::string& key : *keys)
        if (key.back() != '\\' && key.find("*.*") == std::string::npos) machine.RemoveFileAtEnd(Expand(key, values));
    machine.RemoveAtEnd(Expand("<R>Games <u>\\", values));
    if (c.installFolderExists) platform::CreateFolderChain(values.at("<I>"));

    setup::TSetupState state;
    support::RecordingInstallScreen screen;
    support::InstallSetup(machine, state, screen);

    Keys files, folders;
    for (const auto& key : c.files) files.push_back(Expand(key, values));
    for (const auto& key : c.folders) folders.push_back(Expand(key, values));
    const config::UninstallLogContents log = LogOf(state);
    EXPECT_EQ(log.Files, files);
    EXPECT_EQ(log.Folders, folders);
    EXPECT_TRUE(screen.finishedPage);
  }
}

TEST(InstallRunDestinations, FolderTypedWithoutBackslashGetsOne) {
  support::SetupMachine machine;
  const std::string u = Unique(machine);
  machine.WriteSetup(InstallConfig("Plain " + u, "Plain " + u), "");
  setup::TSetupState state;
  support::RecordingInstallScreen screen;
  screen.title = machine.Load(state);
  state.MainDirText = machine.programFiles + "Typed " + u;
  machine.RemoveAtEnd(state.MainDirText + "\\");
  machine.RemoveKeyAtEnd(RegistryRoot::LocalMachine, install::UninstallKeyPath(screen.title));
  install::RunInstallation(state, screen);

  EXPECT_EQ(state.MainDirText, machine.programFiles + "Typed " + u + "\\");
  EXPECT_TRUE(platform::FileExists(state.MainDirText + "uninstaller.cfg"));
  EXPECT_TRUE(platform::FileExists(state.MainDirText + "setup.exe"));
  EXPECT_EQ(LogOf(state).Files, (Keys{state.MainDirText + "*.*"}));
  EXPECT_EQ(screen.progress.range, 3);
  EXPECT_EQ(screen.progress.position, 3);
}

TEST(InstallRunEntry, WritesOnlyTheEntryValuesTheConfigurationGives) {
  struct Case {
    const char* name;
    const char* section;
    std::map<std::string, std::string> written;  // value name -> data; "" for a missing value
  };
  const std::vector<Case> cases = {
      {"no section", "", {{"Publisher", ""}, {"DisplayVersion", ""}, {"HelpLink", ""}}},
      {"version only", "[Uninstall Entry]\r\nDisplay Version=4.0.1\r\n",
       {{"Publisher", ""}, {"DisplayVersion", "4.0.1"}, {"HelpLink", ""}}},
      {"empty publisher", "[Uninstall Entry]\r\nPublisher=\r\nHelp Link=http://x.example/\r\n",
       {{"Publisher", ""}, {"DisplayVersion", ""}, {"HelpLink", "http://x.example/"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    support::SetupMachine machine;
    const std::string u = Unique(machine);
    machine.WriteSetup(InstallConfig("Entry " + u, "Entry " + u, c.section), "");
    setup::TSetupState state;
    support::RecordingInstallScreen screen;
    support::InstallSetup(machine, state, screen);

    const platform::RegistryKey key =
        platform::RegistryKey::Open(RegistryRoot::LocalMachine, install::UninstallKeyPath(screen.title));
    ASSERT_TRUE(key.IsOpen());
    EXPECT_EQ(key.ReadString("QuietUninstallString"),
              "\"" + state.MainDirText + "setup.exe\" /VERYSILENT Entry " + u);
    for (const auto& [name, data] : c.written) EXPECT_EQ(key.ReadString(name), data) << name;
  }
}

TEST(InstallRunDestinations, DuplicatesCopyOnceAndKeepTheExtractedCopyWhileNeeded) {
  support::SetupMachine machine;
  const std::string u = Unique(machine);
  machine.WriteSetup(InstallConfig("Dup " + u, "Dup " + u),
                     "Installation Directory,twice.txt\r\nInstallation Directory,twice.txt\r\n"
                     "Installation Directory,One,both.txt\r\nInstallation Directory,Two,both.txt\r\n");
  support::WriteWholeFile(machine.ExtractDir() + "twice.txt", "first");
  support::WriteWholeFile(machine.ExtractDir() + "both.txt", "both");
  setup::TSetupState state;
  support::RecordingInstallScreen screen;
  support::InstallSetup(machine, state, screen);

  EXPECT_EQ(support::ReadWholeFile(state.MainDirText + "twice.txt"), "first");
  EXPECT_FALSE(platform::FileExists(machine.ExtractDir() + "twice.txt"));
  EXPECT_EQ(support::ReadWholeFile(state.MainDirText + "One\\both.txt"), "both");
  EXPECT_EQ(support::ReadWholeFile(state.MainDirText + "Two\\both.txt"), "both");
  EXPECT_TRUE(platform::FileExists(machine.ExtractDir() + "both.txt"));
}

TEST(InstallRunDestinations, ReadOnlyDestinationStaysAndIsStillLogged) {
  support::SetupMachine machine;
  const std::string u = Unique(machine);
  const std::string folder = machine.programFiles + "ReadOnly " + u + "\\";
  machine.WriteSetup(InstallConfig("ReadOnly " + u, "ReadOnly " + u), "Installation Directory,locked.txt\r\n");
  support::WriteWholeFile(machine.ExtractDir() + "locked.txt", "new");
  machine.PutForeignFile(folder + "locked.txt");
  platform::WriteAttributes(folder + "locked.txt", platform::kAttrReadOnly);
  setup::TSetupState state;
  support::RecordingInstallScreen screen;
  support::InstallSetup(machine, state, screen);

  EXPECT_EQ(support::ReadWholeFile(folder + "locked.txt"), "foreign " + folder + "locked.txt");
  EXPECT_EQ(LogOf(state).Files.front(), folder + "locked.txt");
  EXPECT_TRUE(screen.finishedPage);
}

TEST(InstallRunFailures, RefusedLogWriteEndsTheRunWhereItStands) {
  support::SetupMachine machine;
  const std::string u = Unique(machine);
  const std::string folder = machine.programFiles + "Refused " + u + "\\";
  machine.WriteSetup(InstallConfig("Refused " + u, "Refused " + u,
                                   "[INI\\Registry]\r\nCount=1\r\nINIREG 0=HKEY_CURRENT_USER\\Software\\Refused " + u +
                                       ",App,Value,1\r\n"),
                     "Installation Directory,a.txt\r\nInstallation Directory,b.txt\r\n");
  for (const char* name : {"a.txt", "b.txt"}) support::WriteWholeFile(machine.ExtractDir() + name, name);
  // A folder where the log would go: it can be neither deleted nor written.
  platform::CreateFolderChain(folder + "uninstaller.cfg\\");
  setup::TSetupState state;
  support::RecordingInstallScreen screen;
  try {
    support::InstallSetup(machine, state, screen);
    FAIL() << "the run went on";
  } catch (const platform::Exception& error) {
    EXPECT_EQ(error.Message(), "Unable to write to " + folder + "uninstaller.cfg");
  }
  EXPECT_FALSE(platform::FileExists(folder + "a.txt")) << "the entry whose key failed is not copied";
  EXPECT_EQ(screen.progress.position, 1);
  EXPECT_EQ(screen.marks, (std::vector<int>{1}));
  EXPECT_FALSE(screen.finishedPage);
  EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::CurrentUser, "Software\\Refused " + u));
}

TEST(InstallRunFailures, EntryWithoutAnyDestinationEndsTheRun) {
  support::SetupMachine machine;
  const std::string u = Unique(machine);
  machine.WriteSetup(InstallConfig("Nowhere " + u, "Nowhere " + u),
                     "Installation Directory,a.txt\r\nb.txt\r\nInstallation Directory,c.txt\r\n");
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) support::WriteWholeFile(machine.ExtractDir() + name, name);
  setup::TSetupState state;
  support::RecordingInstallScreen screen;
  try {
    support::InstallSetup(machine, state, screen);
    FAIL() << "the run went on";
  } catch (const platform::Exception& error) {
    EXPECT_EQ(error.Message(), "Unable to create directory");
  }
  EXPECT_TRUE(platform::FileExists(state.MainDirText + "a.txt"));
  EXPECT_FALSE(platform::FileExists(state.MainDirText + "c.txt"));
  EXPECT_FALSE(screen.finishedPage);
}

TEST(InstallRunDestinations, RelativeDestinationIsLoggedByItsFullPath) {
  support::SetupMachine machine;
  const std::string u = Unique(machine);
  machine.WriteSetup(InstallConfig("Relative " + u, "Relative " + u), "Rel,a.txt\r\n");
  support::WriteWholeFile(machine.ExtractDir() + "a.txt", "a");
  const std::string current = platform::CurrentFolder();
  platform::ChangeFolder(machine.ExtractDir());
  setup::TSetupState state;
  support::RecordingInstallScreen screen;
  support::InstallSetup(machine, state, screen);
  platform::ChangeFolder(current);

  EXPECT_TRUE(platform::FileExists(machine.ExtractDir() + "Rel\\a.txt"));
  EXPECT_EQ(LogOf(state).Files, (Keys{machine.ExtractDir() + "Rel\\*.*", state.MainDirText + "*.*"}));
}

}  // namespace
