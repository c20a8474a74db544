// Whole install runs on the platform: files, folders, log keys, links,
// INI and registry values and the Uninstall entry.
#include "install/install_run.h"

#include <gtest/gtest.h>

#include <algorithm>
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
#include "tests/support/log_printers.h"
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
  // Lines end in CRLF. Under Program Files=1 places the folder below Program Files, as the
  // refused-log test's folder shows. Sections are appended unchanged.
  return "[Setup Screen]\r\nText Line 1=" + title + "\r\nMain Directory=" + folder + "\r\nUnder Program Files=1\r\n" +
         sections;
}

config::UninstallLog LogOf(const setup::TSetupState& state) {
  // The log file sits in the installation folder, so MainDirText must already end in a backslash;
  // the run gives it one.
  return config::ReadUninstallLog(state.MainDirText + config::kUninstallLogName);
}

class SampleInstall : public ::testing::Test {
 protected:
  SampleInstall() {
#ifndef _WIN32
    // Fixing the local time makes the InstallDate check deterministic on the emulated platform;
    // the destructor releases it.
    platform::emulated::FixLocalTime(platform::LocalTime{2026, 3, 9, 1, 10, 0, 0, 0});
#endif
    machine_.UnpackSample();
    // The install run moves payload files it does not need again.
    for (const auto& [name, path] : support::FilesBelow(machine_.ExtractDir()))
      payload_[name] = support::ReadWholeFile(path);
    // Returns the setup's title, which names the Uninstall key.
    title_ = support::InstallSetup(machine_, state_, screen_);
    install_ = state_.MainDirText;
    const std::string& w = machine_.windowsDir;
    // These destinations lie outside the installation folder, so each one, the program group
    // folder and both vendor registry keys are registered for removal after the test.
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

  // map::at throws for a name that was not unpacked, so a misspelled name fails the test.
  std::string Payload(const std::string& name) const { return payload_.at(name); }

  support::SetupMachine machine_;
  setup::TSetupState state_;
  support::RecordingInstallScreen screen_;
  std::string title_;
  std::string install_;
  std::map<std::string, std::string> payload_;  // by file name, as unpacked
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
  // Payload files that have no install row are not copied.
  EXPECT_FALSE(platform::FileExists(install_ + "welcome.bat"));
  EXPECT_FALSE(platform::FileExists(install_ + "license.txt"));
}

TEST_F(SampleInstall, LogsExactlyWhatItPlacedMadeAndChanged) {
  const auto& shell = machine_.shell;
  const std::string& w = machine_.windowsDir;
  const config::UninstallLog log = LogOf(state_);
  // Files are logged in the order placed: payload rows first, then the setup's own files, then the
  // links, and the log's own file last.
  EXPECT_EQ(log.files,
            (Keys{install_ + "readme.txt", install_ + "notes.bat", install_ + "notes.ico", install_ + "Data\\notes.txt",
                  install_ + "Data\\wordlist.txt", install_ + "Docs\\history.txt", w + "\\tolvsamp.ini",
                  w + "\\Fonts\\readme-fonts.txt", install_ + "setup.exe", install_ + "install.cfg",
                  install_ + "finstall.cfg", install_ + "logo.bmp", install_ + "backdrop.bmp",
                  shell.programs + "Tolvane Sample\\Sample Notes.lnk", shell.desktop + "Sample Notes.lnk",
                  shell.startMenu + "Sample Notes.lnk", shell.programs + "Tolvane Sample\\Read Me.lnk",
                  shell.startMenu + "Read Me.lnk", install_ + "uninstaller.cfg"}));
  // Only folders the run made are logged: the program group, then the installation's subfolders,
  // then the installation folder itself.
  EXPECT_EQ(log.folders,
            (Keys{shell.programs + "Tolvane Sample\\", install_ + "Data\\", install_ + "Docs\\", install_}));
  EXPECT_TRUE(log.folderWildcards.empty());
  // The payload's tolvsamp.ini came first, with its empty DataFolder.
  EXPECT_EQ(log.iniValues, (std::vector<config::IniValueRecord>{
                               {w + "\\tolvsamp.ini", "Settings", "DataFolder", true, true, std::string()}}));
  // No value existed before, so each record keeps nullopt as its earlier data; keys are listed
  // children before their parents.
  EXPECT_EQ(log.registryValues,
            (std::vector<config::RegistryValueRecord>{
                {"HKEY_CURRENT_USER\\Software\\Dunmoor\\Sample Notes", "Version", std::nullopt},
                {"HKEY_LOCAL_MACHINE\\Software\\Dunmoor\\Sample Notes", "InstallPath", std::nullopt}}));
  EXPECT_EQ(log.registryKeys, (Keys{"HKEY_CURRENT_USER\\Software\\Dunmoor\\Sample Notes",
                                    "HKEY_LOCAL_MACHINE\\Software\\Dunmoor\\Sample Notes",
                                    "HKEY_CURRENT_USER\\Software\\Dunmoor", "HKEY_LOCAL_MACHINE\\Software\\Dunmoor"}));
  EXPECT_TRUE(log.registryTrees.empty());
  EXPECT_EQ(log.title, "Tolvane Sample Notes 1.0");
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
  // The Read Me link has no icon. It goes to the Start menu and the program group but not the
  // desktop, and no Quick Launch link is made.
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
  // The setup program's path is quoted and the title is passed as its argument; the quiet form
  // adds /VERYSILENT before the title.
  EXPECT_EQ(key.ReadString("UninstallString"), "\"" + install_ + "setup.exe\" \"" + title_ + "\"");
  EXPECT_EQ(key.ReadString("QuietUninstallString"), "\"" + install_ + "setup.exe\" /VERYSILENT \"" + title_ + "\"");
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
  // The size is the payload bytes rounded up to whole KiB: 1025 bytes gives (1025 + 1023) / 1024 =
  // 2.
  EXPECT_EQ(key.ReadInteger("EstimatedSize"), static_cast<uint32_t>((bytes + 1023) / 1024));
  // Compared against the local time the fixture fixed.
  EXPECT_EQ(key.ReadString("InstallDate"), install::InstallDateText(platform::CurrentLocalTime()));
}

TEST_F(SampleInstall, ShowsEveryStepAndEndsWithAFullBar) {
  EXPECT_EQ(screen_.marks, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(screen_.progress.resets, 1);
  // The range is a sum of three counts; the bar is reset once and ends exactly at the range.
  EXPECT_EQ(screen_.progress.range, 12 + 2 + 3);
  EXPECT_EQ(screen_.progress.position, screen_.progress.range);
  EXPECT_EQ(screen_.fileLines.front(), "Installing : readme.txt");
  // The fourth file line already reports the folder-creation step.
  EXPECT_EQ(screen_.fileLines[3], "Creating Directories .. ");
  EXPECT_EQ(screen_.foldersLines, (std::vector<std::string>{"Folders: Sample Notes", "Folders: Read Me"}));
  EXPECT_EQ(screen_.phaseLines, (std::vector<std::string>{"Creating Folders", "Creating Registry Entries",
                                                          "Creating Uninstaller", "Finished"}));
  EXPECT_TRUE(screen_.finishedPage);
}

TEST(InstallDate, IsYearMonthDayInDigits) {
  // Only year, month and day are used, zero-padded to eight digits; the rest of the time is
  // ignored.
  EXPECT_EQ(install::InstallDateText({2026, 3, 9, 1, 0, 0, 0, 0}), "20260309");
  EXPECT_EQ(install::InstallDateText({1999, 12, 31, 5, 23, 59, 59, 0}), "19991231");
}

// Each destination is recorded by its full path, wherever it lies, and only
// the folders the run made are recorded as folders, deepest first.
struct DestinationCase {
  const char* name;
  std::string installList;   // finstall.cfg; <u> stands for the test's unique name
  bool installFolderExists;  // the installation folder is there before the run
  Keys files;  // the payload's; <I> the installation folder, <W> the Windows folder, <P> Program Files, <R> the root
  // Expected folder records, using the same placeholders, deepest first.
  Keys folders;
};

using support::Expand;

TEST(InstallRunDestinations, RecordedByFullPathAndFoldersByWhoMadeThem) {
  // A folder that exists before the run is not recorded. A row listed twice is logged once.
  // Directory-only rows into existing system folders record nothing. Rows under the root make
  // folders that are recorded after the installation folder, deepest first.
  const std::vector<DestinationCase> cases = {
      {"files of a new folder",
       "Installation Directory,a.txt\r\nInstallation Directory,b.txt\r\n",
       false,
       {"<I>a.txt", "<I>b.txt"},
       {"<I>"}},
      {"into an existing installation folder",
       "Installation Directory,a.txt\r\nInstallation Directory,Sub,b.txt\r\n",
       true,
       {"<I>a.txt", "<I>Sub\\b.txt"},
       {"<I>Sub\\"}},
      {"system folder files, one listed twice",
       "System,a.txt\r\nSystem,b.txt\r\nSystem,a.txt\r\n",
       false,
       {"<W>\\System\\a.txt", "<W>\\System\\b.txt"},
       {"<I>"}},
      {"directory entry in a system folder", "Fonts,\r\nWindows,Fonts,\r\n", false, {}, {"<I>"}},
      {"Program Files and the root",
       "Program Files,pf-<u>.txt\r\nRoot,root-<u>.txt\r\n",
       false,
       {"<P>pf-<u>.txt", "<R>root-<u>.txt"},
       {"<I>"}},
      {"new folders below the root",
       "Root,Games <u>,Sub,a.txt\r\nRoot,Games <u>,Empty,\r\n",
       false,
       {"<R>Games <u>\\Sub\\a.txt"},
       {"<I>", "<R>Games <u>\\Sub\\", "<R>Games <u>\\Empty\\", "<R>Games <u>\\"}},
  };
  for (const DestinationCase& c : cases) {
    SCOPED_TRACE(c.name);
    support::SetupMachine machine;
    // Each case gets its own machine and unique name; the placeholder map fills these in along
    // with that machine's folders.
    const std::string u = Unique(machine);
    const std::map<std::string, std::string> values = {{"<u>", u},
                                                       {"<I>", machine.programFiles + "Dest " + u + "\\"},
                                                       {"<W>", machine.windowsDir},
                                                       {"<P>", machine.programFiles},
                                                       {"<R>", setup::SystemDriveOf(machine.windowsDir)}};
    machine.WriteSetup(InstallConfig("Dest " + u, "Dest " + u), Expand(c.installList, values));
    // Every case unpacks the same four payload files; a case whose rows do not name a file leaves
    // it unused.
    for (const char* name : {"a.txt", "b.txt"}) support::WriteWholeFile(machine.ExtractDir() + name, name);
    support::WriteWholeFile(machine.ExtractDir() + "pf-" + u + ".txt", "pf");
    support::WriteWholeFile(machine.ExtractDir() + "root-" + u + ".txt", "root");
    Keys files, folders;
    for (const auto& key : c.files) files.push_back(Expand(key, values));
    // The setup's own files follow the payload's in the log, in this order.
    for (const char* own : {"setup.exe", "install.cfg", "finstall.cfg", "uninstaller.cfg"})
      files.push_back(values.at("<I>") + own);
    for (const auto& key : c.folders) folders.push_back(Expand(key, values));
    for (const std::string& file : files) machine.RemoveFileAtEnd(file);
    // Cleanup is registered for every expected file and for the root folder in every case, whether
    // or not the case makes them.
    machine.RemoveAtEnd(Expand("<R>Games <u>\\", values));
    // Made before the run, so the run must not record the installation folder as one it made.
    if (c.installFolderExists) platform::CreateFolderChain(values.at("<I>"));

    setup::TSetupState state;
    support::RecordingInstallScreen screen;
    support::InstallSetup(machine, state, screen);

    const config::UninstallLog log = LogOf(state);
    EXPECT_EQ(log.files, files);
    EXPECT_EQ(log.folders, folders);
    EXPECT_TRUE(screen.finishedPage);
    // No case logs a failure.
    EXPECT_EQ(screen.loggedFailures, Keys{});
  }
}

TEST(InstallRunDestinations, FolderTypedWithoutBackslashGetsOne) {
  support::SetupMachine machine;
  const std::string u = Unique(machine);
  // With an empty install list, only the setup's own files are placed.
  machine.WriteSetup(InstallConfig("Plain " + u, "Plain " + u), "");
  setup::TSetupState state;
  support::RecordingInstallScreen screen;
  screen.title = machine.Load(state);
  // The typed folder lacks a trailing backslash; the run must add one before it builds paths from
  // it.
  state.MainDirText = machine.programFiles + "Typed " + u;
  machine.RemoveAtEnd(state.MainDirText + "\\");
  machine.RemoveKeyAtEnd(RegistryRoot::LocalMachine, install::UninstallKeyPath(screen.title));
  install::RunInstallation(state, screen);

  EXPECT_EQ(state.MainDirText, machine.programFiles + "Typed " + u + "\\");
  EXPECT_TRUE(platform::FileExists(state.MainDirText + "uninstaller.cfg"));
  EXPECT_TRUE(platform::FileExists(state.MainDirText + "setup.exe"));
  EXPECT_EQ(LogOf(state).files, (Keys{state.MainDirText + "setup.exe", state.MainDirText + "install.cfg",
                                      state.MainDirText + "finstall.cfg", state.MainDirText + "uninstaller.cfg"}));
  // With no payload rows, the bar's range is 3 and the bar ends full.
  EXPECT_EQ(screen.progress.range, 3);
  EXPECT_EQ(screen.progress.position, 3);
}

TEST(InstallRunEntry, WritesOnlyTheEntryValuesTheConfigurationGives) {
  struct Case {
    const char* name;
    const char* section;
    std::map<std::string, std::string> written;  // value name -> data; "" for a missing value
  };
  // QuietUninstallString is always written. Publisher, DisplayVersion and HelpLink are written
  // only from non-empty Uninstall Entry values, so an empty Publisher reads back as missing.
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
              "\"" + state.MainDirText + "setup.exe\" /VERYSILENT \"Entry " + u + "\"");
    // A missing value reads back as an empty string.
    for (const auto& [name, data] : c.written) EXPECT_EQ(key.ReadString(name), data) << name;
  }
}

// A payload file is moved at its last use; the uses before it copy it.
TEST(InstallRunDestinations, DuplicatesArePlacedOnceAndThePayloadMovesAtItsLastUse) {
  support::SetupMachine machine;
  const std::string u = Unique(machine);
  machine.WriteSetup(InstallConfig("Dup " + u, "Dup " + u),
                     "Installation Directory,twice.txt\r\nInstallation Directory,twice.txt\r\n"
                     "Installation Directory,One,both.txt\r\nInstallation Directory,Two,both.txt\r\n"
                     "Installation Directory,kept.bat\r\n");
  // install.cfg is rewritten after WriteSetup so that it names kept.bat under Launch Applications.
  support::WriteWholeFile(machine.ExtractDir() + "install.cfg",
                          InstallConfig("Dup " + u, "Dup " + u, "[Launch Applications]\r\nkept.bat=\r\n"));
  support::WriteWholeFile(machine.ExtractDir() + "twice.txt", "first");
  support::WriteWholeFile(machine.ExtractDir() + "both.txt", "both");
  support::WriteWholeFile(machine.ExtractDir() + "kept.bat", "@echo run at the end");
  setup::TSetupState state;
  support::RecordingInstallScreen screen;
  support::InstallSetup(machine, state, screen);

  EXPECT_TRUE(screen.finishedPage);
  EXPECT_EQ(screen.loggedFailures, Keys{}) << "a destination listed twice is no failure";
  // twice.txt is listed twice yet placed once, with its content.
  EXPECT_EQ(support::ReadWholeFile(state.MainDirText + "twice.txt"), "first");
  EXPECT_EQ(support::ReadWholeFile(state.MainDirText + "One\\both.txt"), "both");
  EXPECT_EQ(support::ReadWholeFile(state.MainDirText + "Two\\both.txt"), "both");
  EXPECT_EQ(support::ReadWholeFile(state.MainDirText + "kept.bat"), "@echo run at the end");
  // Payload files whose last use is a placement are moved out of the extract folder.
  for (const char* moved : {"twice.txt", "both.txt", "setup.exe", "finstall.cfg"})
    EXPECT_FALSE(platform::FileExists(machine.ExtractDir() + moved)) << moved;
  EXPECT_TRUE(platform::FileExists(machine.ExtractDir() + "kept.bat")) << "the Finished page runs it from there";
  const Keys files = LogOf(state).files;
  // The duplicate row adds only one log entry.
  EXPECT_EQ(std::count(files.begin(), files.end(), state.MainDirText + "twice.txt"), 1);
}

// Someone made the file read-only: it stays as it is and is not the
// installation's; the run goes on and tells.
TEST(InstallRunDestinations, ReadOnlyDestinationStaysAndIsNotOwned) {
  support::SetupMachine machine;
  const std::string u = Unique(machine);
  const std::string folder = machine.programFiles + "ReadOnly " + u + "\\";
  machine.WriteSetup(InstallConfig("ReadOnly " + u, "ReadOnly " + u), "Installation Directory,locked.txt\r\n");
  support::WriteWholeFile(machine.ExtractDir() + "locked.txt", "new");
  // PutForeignFile writes a file whose content is the word foreign followed by its path, as the
  // expectation below reads back.
  machine.PutForeignFile(folder + "locked.txt");
  platform::WriteAttributes(folder + "locked.txt", platform::kAttrReadOnly);
  setup::TSetupState state;
  support::RecordingInstallScreen screen;
  support::InstallSetup(machine, state, screen);

  EXPECT_EQ(support::ReadWholeFile(folder + "locked.txt"), "foreign " + folder + "locked.txt");
  EXPECT_TRUE(platform::ReadAttributes(folder + "locked.txt") & platform::kAttrReadOnly);
  // locked.txt is absent from the log, so setup.exe comes first.
  EXPECT_EQ(LogOf(state).files.front(), folder + "setup.exe");
  EXPECT_EQ(screen.loggedFailures, Keys{"Kept read-only " + folder + "locked.txt"});
  EXPECT_TRUE(platform::FileExists(machine.ExtractDir() + "locked.txt")) << "the payload file went back";
  // No ~tv temporary file is left beside the kept file.
  EXPECT_EQ(platform::ListFolder(folder + "~tv*").size(), 0u);
  EXPECT_TRUE(screen.finishedPage);
}

// A program that runs keeps its file from being replaced; Windows replaces
// it at the next restart, and the Finished page offers that restart.
TEST(InstallRunDestinations, ADestinationInUseIsReplacedAtTheNextRestart) {
  support::SetupMachine machine;
  const std::string u = Unique(machine);
  const std::string folder = machine.programFiles + "InUse " + u + "\\";
  machine.WriteSetup(InstallConfig("InUse " + u, "InUse " + u), "Installation Directory,app.exe\r\n");
  support::WriteWholeFile(machine.ExtractDir() + "app.exe", "new");
  machine.PutForeignFile(folder + "app.exe");
#ifndef _WIN32
  platform::emulated::ClearRequests();
#endif
  setup::TSetupState state;
  support::RecordingInstallScreen screen;
  {
    // The handle denies writing until the block ends, so the run sees the destination in use the
    // whole time.
    const platform::File running = platform::File::Open(folder + "app.exe", platform::OpenMode::ReadDenyWrite);
    support::InstallSetup(machine, state, screen);
  }
  EXPECT_TRUE(screen.finishedPage);
  EXPECT_TRUE(state.RestartNeeded);
  // The file keeps its foreign content until the restart, yet it is logged as the installation's.
  EXPECT_EQ(support::ReadWholeFile(folder + "app.exe"), "foreign " + folder + "app.exe") << "until the restart";
  EXPECT_NE(std::find(screen.loggedActions.begin(), screen.loggedActions.end(),
                      "Replaced at the next restart: " + folder + "app.exe"),
            screen.loggedActions.end());
  EXPECT_EQ(LogOf(state).files.front(), folder + "app.exe");
#ifndef _WIN32
  const auto& replacements = platform::emulated::ReplacementsAtRestart();
  ASSERT_EQ(replacements.size(), 1u);
  EXPECT_EQ(replacements[0].second, folder + "app.exe");
  // The pending replacement pairs a temporary file holding the new content with the destination.
  EXPECT_EQ(support::ReadWholeFile(replacements[0].first), "new");
  platform::emulated::ClearRequests();
#endif
}

TEST(InstallRunFailures, RefusedLogWriteUndoesTheRun) {
  support::SetupMachine machine;
  const std::string u = Unique(machine);
  const std::string folder = machine.programFiles + "Refused " + u + "\\";
  // The section adds one registry value under HKEY_CURRENT_USER, so the test can check that it is
  // undone.
  machine.WriteSetup(InstallConfig("Refused " + u, "Refused " + u,
                                   "[INI\\Registry]\r\nCount=1\r\nINIREG 0=HKEY_CURRENT_USER\\Software\\Refused " + u +
                                       ",App,Value,1\r\n"),
                     "Installation Directory,a.txt\r\nInstallation Directory,b.txt\r\n");
  for (const char* name : {"a.txt", "b.txt"}) support::WriteWholeFile(machine.ExtractDir() + name, name);
  // A folder where the log would go: it can be neither replaced nor written.
  platform::CreateFolderChain(folder + "uninstaller.cfg\\");
  setup::TSetupState state;
  support::RecordingInstallScreen screen;
  try {
    support::InstallSetup(machine, state, screen);
    // Reaching this line means the run did not throw.
    FAIL() << "the run went on";
  } catch (const install::EInstallFailed& error) {
    EXPECT_EQ(error.Message(), "Unable to write to " + folder + "uninstaller.cfg");
    // Everything was undone, so nothing is listed as left.
    EXPECT_EQ(error.NotUndone(), Keys{});
  }
  for (const char* name : {"a.txt", "b.txt", "setup.exe"}) {
    EXPECT_FALSE(platform::FileExists(folder + name)) << name;
    EXPECT_TRUE(platform::FileExists(machine.ExtractDir() + name)) << name << " is back where it was unpacked";
  }
  EXPECT_EQ(platform::ListFolder(folder + "*.*").size(), 1u) << "only the folder in the log's way";
  EXPECT_FALSE(screen.finishedPage);
  // Neither the registry value's key nor the Uninstall entry remains.
  EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::CurrentUser, "Software\\Refused " + u));
  EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::LocalMachine, install::UninstallKeyPath("Refused " + u)));
}

// Nothing changes before the run knows every destination can be reached.
TEST(InstallRunFailures, NothingChangesWhenADestinationCannotBeMadeOrHasNoRoom) {
  struct Case {
    const char* name;
    std::string installList;
    std::string reason;  // <u> the unique name, <P> Program Files
    int64_t freeBytes;   // on the drive; -1 leaves it as it is
  };
  // The first row has no destination. The second needs a folder where the foreign file Blocked
  // stands. The third leaves only 10 free bytes. Each failure message must start with the expanded
  // reason.
  const std::vector<Case> cases = {
      {"no destination", "Installation Directory,a.txt\r\nb.txt\r\n", "Unable to create directory", -1},
      {"a file in the way", "Installation Directory,Blocked,Sub,a.txt\r\n",
       "Cannot create folder <P>Fail <u>\\Blocked\\Sub\\", -1},
      {"a full disk", "Installation Directory,a.txt\r\nInstallation Directory,b.txt\r\n",
       "Not enough free space on C:\\: ", 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    support::SetupMachine machine;
    const std::string u = Unique(machine);
    const std::string folder = machine.programFiles + "Fail " + u + "\\";
    const std::map<std::string, std::string> values = {{"<u>", u}, {"<P>", machine.programFiles}};
    machine.WriteSetup(InstallConfig("Fail " + u, "Fail " + u), c.installList);
    for (const char* name : {"a.txt", "b.txt"}) support::WriteWholeFile(machine.ExtractDir() + name, name);
    // Blocked is put in every case, so afterward the installation folder holds exactly that one
    // file.
    machine.PutForeignFile(folder + "Blocked");
#ifndef _WIN32
    if (c.freeBytes >= 0) platform::emulated::SetFreeBytes('C', c.freeBytes);
#else
    // Free space cannot be set outside the emulation, so the full-disk case is skipped there;
    // continue also skips the checks below.
    if (c.freeBytes >= 0) continue;
#endif
    setup::TSetupState state;
    support::RecordingInstallScreen screen;
    try {
      support::InstallSetup(machine, state, screen);
      ADD_FAILURE() << "the run went on";
    } catch (const install::EInstallFailed& error) {
      // Only as many characters as the expanded reason has are compared, so any text after it may
      // vary.
      EXPECT_EQ(error.Message().substr(0, Expand(c.reason, values).size()), Expand(c.reason, values));
      EXPECT_EQ(error.NotUndone(), Keys{});
    }
#ifndef _WIN32
    // Cleared in each case before the next case sets its own limit.
    platform::emulated::ClearFreeBytes('C');
#endif
    EXPECT_EQ(platform::ListFolder(folder + "*.*").size(), 1u) << "nothing but what was there";
    EXPECT_TRUE(platform::FileExists(machine.ExtractDir() + "a.txt"));
    EXPECT_FALSE(screen.finishedPage);
    // Only the first mark is reached before the failure.
    EXPECT_EQ(screen.marks, (std::vector<int>{1}));
  }
}

#ifndef _WIN32
// The setup program is copied into the installation folder and moved into
// the protected copy: on one volume it needs its room once, not twice.
TEST(InstallRunFailures, AMovedFileNeedsNoRoomOfItsOwn) {
  support::SetupMachine machine;
  const std::string u = Unique(machine);
  machine.WriteSetup(InstallConfig("Room " + u, "Room " + u), "Installation Directory,a.txt\r\n");
  // 4 << 20 is 4194304 bytes, so 3/2 of it leaves 6291456 free: room for the program once but not
  // twice.
  constexpr int64_t kProgramSize = 4 << 20;
  support::WriteWholeFile(machine.ExtractDir() + "setup.exe", std::string(kProgramSize, 'x'));
  support::WriteWholeFile(machine.ExtractDir() + "a.txt", "a");
  platform::emulated::SetFreeBytes('C', kProgramSize * 3 / 2);
  setup::TSetupState state;
  support::RecordingInstallScreen screen;
  // The run must finish without throwing.
  EXPECT_NO_THROW(support::InstallSetup(machine, state, screen));
  platform::emulated::ClearFreeBytes('C');
  EXPECT_TRUE(screen.finishedPage);
}
#endif

TEST(InstallRunDestinations, RelativeDestinationIsLoggedByItsFullPath) {
  support::SetupMachine machine;
  const std::string u = Unique(machine);
  machine.WriteSetup(InstallConfig("Relative " + u, "Relative " + u), "Rel,a.txt\r\n");
  support::WriteWholeFile(machine.ExtractDir() + "a.txt", "a");
  // The relative Rel destination resolves against the current folder, which is set to the extract
  // folder here and restored after the run.
  const std::string current = platform::CurrentFolder();
  platform::ChangeFolder(machine.ExtractDir());
  setup::TSetupState state;
  support::RecordingInstallScreen screen;
  support::InstallSetup(machine, state, screen);
  platform::ChangeFolder(current);

  EXPECT_TRUE(platform::FileExists(machine.ExtractDir() + "Rel\\a.txt"));
  EXPECT_EQ(LogOf(state).files.front(), machine.ExtractDir() + "Rel\\a.txt");
  // The folder that the relative row made is also logged by its full path.
  EXPECT_EQ(LogOf(state).folders.front(), machine.ExtractDir() + "Rel\\");
}

}  // namespace
