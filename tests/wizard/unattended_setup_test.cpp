// Whole setups started by a script: the command-line switches, the walk
// through the wizard without anyone at the screen, the log and the exit
// code, for installing and for uninstalling.
#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/switches.h"
#include "app/command_lines.h"
#include "config/uninstall_log.h"
#include "platform/clock.h"
#include "platform/registry.h"
#include "tests/wizard/wizard_fixture.h"
#ifndef _WIN32
#include "platform/emulated/sandbox.h"
#endif

namespace wizard {
namespace {

using platform::RegistryRoot;
using Args = std::vector<std::string>;

// The screen's backend, counting the windows a program makes on it.
class WindowCountingBackend : public ui::headless::HeadlessBackend {
 public:
  // Counts each control that gets a peer, which the tests read as windows made; a very silent run
  // must make none.
  std::unique_ptr<ui::Peer> CreatePeer(ui::Control& control) override {
    ++windows;
    return HeadlessBackend::CreatePeer(control);
  }
  int windows = 0;
};

// Runs the whole program as setup.exe would, against the counting backend. After the base TearDown
// it checks that no unexpected dialog appeared and that every prepared answer was used.
class UnattendedSetupTest : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    // The sample's default installation folder; tests that install elsewhere set their own folder
    // and register it for removal as well.
    folder = machine.programFiles + "Tolvane Sample Notes\\";
    RemoveSampleAtEnd(machine, folder);
#ifndef _WIN32
    // The emulation records shell, process, exit and security requests across tests, so each test
    // starts with none.
    platform::emulated::ClearRequests();
#endif
  }

  void TearDown() override {
    WizardTest::TearDown();
    EXPECT_TRUE(screen.Surprises().empty());
    EXPECT_EQ(screen.UnusedAnswers(), 0u);
  }

  // The program as setup.exe runs it; its exit code.
  int RunSetup(const Args& args) { return RunSetupProgram(screen, args); }
  // Takes the arguments by value, so the caller's list keeps no /LOG= switch.
  int RunLogged(Args args) {
    args.push_back("/LOG=" + logPath);
    return RunSetup(args);
  }
  // The placeholder stands in for a missing log, so a failed check still prints something
  // readable.
  std::string Log() const { return platform::ReadFileBytes(logPath).value_or("(no log)"); }
  std::string LastLogLine() const {
    const std::string log = Log();
    // Starting the search at size - 3 skips the final line's own "\r\n". For "A\r\nExit code
    // 0\r\n" (16 bytes), the search from 13 finds the break at 1, and substr(3) gives "Exit code
    // 0\r\n"; a one-line log comes back whole.
    const size_t start = log.rfind("\r\n", log.size() - 3);
    return log.substr(start == std::string::npos ? 0 : start + 2);
  }

  // Installs the sample very silently from its setup folder.
  void InstallSample(const Args& args = {"/VERYSILENT"}) {
    support::WriteSetupFolder(setupDir.Path(), QuietSample());
    ASSERT_EQ(RunLogged(args), setup::kExitDone) << Log();
    // The uninstall log in the installation folder shows that the installation finished, which the
    // uninstall tests need.
    ASSERT_TRUE(platform::FileExists(folder + config::kUninstallLogName)) << Log();
  }

  WindowCountingBackend screen;
  support::SetupMachine machine;
  support::TestFolder elsewhere;  // a folder without a payload, and the log's
  std::string folder;             // where the sample installs, with "\"
  // Built from elsewhere, which is declared and so constructed before it; moving this member above
  // elsewhere would read a folder not yet made.
  const std::string logPath = elsewhere.Path() + "setup.log";
};

TEST_F(UnattendedSetupTest, AVerySilentInstallShowsNothingAndLogsEveryAction) {
  // Nothing on screen: no dialog, no peer and not a single message pass.
  ASSERT_NO_FATAL_FAILURE(InstallSample());
  EXPECT_TRUE(screen.Dialogs().empty());
  EXPECT_EQ(screen.windows, 0);
  EXPECT_EQ(screen.MessagePasses(), 0);

  const std::string log = Log();
  // The first line names the mode and every switch, with the log path quoted even though it was
  // passed without quotes.
  EXPECT_EQ(log.substr(0, log.find("\r\n")),
            "Tolvane Setup, install mode, switches: /VERYSILENT /LOG=\"" + logPath + "\"");
  for (const std::string& line :
       {"Extracting " + platform::TempFolder() + "tolvane_", "Made folder " + folder, "Installed " + folder + "readme.txt",
        "Installed " + folder + "Data\\notes.txt", "Installed " + machine.windowsDir + "\\Fonts\\readme-fonts.txt",
        "Link " + machine.shell.programs + "Tolvane Sample\\Sample Notes.lnk -> " + folder + "notes.bat",
        "INI value " + machine.windowsDir + "\\tolvsamp.ini [Settings] DataFolder=",
        std::string("Registry value HKEY_CURRENT_USER\\Software\\Dunmoor\\Sample Notes\\Version = 1.0"),
        "Uninstall entry HKEY_LOCAL_MACHINE\\" + install::UninstallKeyPath(kSampleTitle),
        std::string("Removed temporary folder ")})
    EXPECT_TRUE(Contains(log, line)) << line << "\n" << log;
#ifdef _WIN32
  EXPECT_TRUE(Contains(log, "Ran ")) << log;
  EXPECT_FALSE(Contains(log, "Failed")) << log;
#else
  // The emulation records the configured program but cannot run a batch
  // file; the log says so and the installation is still done.
  ASSERT_EQ(platform::emulated::ProcessRequests().size(), 1u);
  EXPECT_TRUE(Contains(log, "Failed: Cannot start " + platform::TempFolder() + "tolvane_")) << log;
#endif
  EXPECT_EQ(LastLogLine(), "Exit code 0\r\n");
  // The Uninstall entry runs the copy of setup.exe in the installation folder with the title.
  EXPECT_EQ(platform::ReadRegistryString(RegistryRoot::LocalMachine, install::UninstallKeyPath(kSampleTitle),
                                         "UninstallString"),
            install::UninstallCommand(folder + "setup.exe", kSampleTitle));
#ifndef _WIN32
  EXPECT_TRUE(platform::emulated::ShellRequests().empty()) << "a very silent run opens nothing";
  EXPECT_FALSE(Contains(log, "Opened ")) << log;
  EXPECT_TRUE(platform::emulated::ExitRequests().empty());
#endif
}

#ifndef _WIN32
// The program the setup preselects is opened as the signed-in user by
// /SILENT, never by /VERYSILENT; a setup that offers none opens nothing.
TEST_F(UnattendedSetupTest, OnlyASilentRunOpensTheProgramTheSetupPreselects) {
  const struct {
    Args args;
    bool offersProgram;
    size_t opens;
  } cases[] = {{{"/VERYSILENT"}, true, 0}, {{"/SILENT"}, true, 1}, {{"/SILENT"}, false, 0}};
  for (const auto& c : cases) {
    support::SetupPayload sample = QuietSample();
    if (!c.offersProgram) {
      const size_t launch = sample.installCfg.find("Launch Application=");
      // Erases the whole Launch Application= line up to and including its newline: the length runs
      // from the line's start to one past the '\n'.
      sample.installCfg.erase(launch, sample.installCfg.find('\n', launch) + 1 - launch);
    }
    support::WriteSetupFolder(setupDir.Path(), sample);
    // Cleared per case, so each case counts only its own opens.
    platform::emulated::ClearRequests();
    ASSERT_EQ(RunLogged(c.args), setup::kExitDone) << Log();
    const auto& opens = platform::emulated::ShellRequests();
    ASSERT_EQ(opens.size(), c.opens) << c.args[0] << " " << c.offersProgram;
    if (c.opens) {
      EXPECT_EQ(opens[0].file, folder + "readme.txt");
      // The file is opened through the desktop shell, which is what the log calls opening it as
      // the signed-in user.
      EXPECT_TRUE(opens[0].byDesktopShell);
      EXPECT_TRUE(Contains(Log(), "Opened " + folder + "readme.txt as the signed-in user")) << Log();
    }
  }
}
#endif

// The old name of the unpack folder, the time of day in the Windows
// folder's Temp folder, could be made by anyone first, with files of the
// payload's names; so could the scratch files beside it. None is used: the
// files installed are the payload's, and what was planted stays as it was.
TEST_F(UnattendedSetupTest, PlantedFoldersAndScratchFilesOfThePredictableNamesAreNeverUsed) {
  const std::string windowsTemp = machine.windowsDir + "\\Temp\\";
#ifndef _WIN32
  // The user's own temporary folder, as under Windows, apart from the Windows folder's.
  const std::string user = machine.windowsDir.substr(0, 3) + "users\\" +
                           setup::FileNamePart(elsewhere.Path().substr(0, elsewhere.Path().size() - 1)) + "\\";
  const std::string userTemp = user + "Temp\\";
  ASSERT_TRUE(platform::CreateFolderChain(userTemp));
  machine.RemoveAtEnd(user);
  platform::emulated::SetTempFolder(userTemp);
  struct TempBack {
    // Runs at scope end even when an ASSERT returns early, so later tests get the emulation's
    // usual temporary folder back.
    ~TempBack() { platform::emulated::SetTempFolder(""); }
  } tempBack;
#endif
  const std::string planted = "planted by another user";
  std::vector<std::string> plantedFiles;
  const platform::LocalTime now = platform::CurrentLocalTime();
  for (int second = 0; second < 30; ++second) {
    // Seconds since midnight, wrapped past midnight: at 23:59:50 with second 15 this is 86405 %
    // 86400 = 5, giving the stamp "000005"; the loop plants every stamp of the next 30 seconds.
    const int clock = (now.hour * 3600 + now.minute * 60 + now.second + second) % 86400;
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "%02d%02d%02d", clock / 3600, clock / 60 % 60, clock % 60);
    // Planted both in the Windows folder's Temp and in the temporary folder the run itself uses.
    for (const std::string& temp : {windowsTemp, platform::TempFolder()}) {
      const std::string folderName = temp + "tolvane_" + stamp + "\\";
      platform::CreateFolderChain(folderName);
      machine.RemoveAtEnd(folderName);
      for (const char* name : {"readme.txt", "notes.bat", "install.cfg", "finstall.cfg", "setup.exe"})
        plantedFiles.push_back(folderName + name);
    }
  }
  for (const std::string& temp : {windowsTemp, platform::TempFolder()})
    for (const char* name : {"disk.$A$", "disk.$L$"}) plantedFiles.push_back(temp + name);
  for (const std::string& file : plantedFiles) {
    support::WriteWholeFile(file, planted);
    // Each planted file is removed at the end, since the run must leave them in place.
    machine.RemoveFileAtEnd(file);
  }

  ASSERT_NO_FATAL_FAILURE(InstallSample());
  const std::string sample = support::SourceFolder("examples/sample");
  for (const auto& [installed, source] : {std::pair{"readme.txt", "readme.txt"}, {"notes.bat", "notes.bat"},
                                          {"Data\\notes.txt", "data\\notes.txt"}, {"Docs\\history.txt", "docs\\history.txt"}})
    EXPECT_EQ(support::ReadWholeFile(folder + installed), support::ReadWholeFile(sample + source)) << installed;
  // The run neither used nor overwrote anything planted.
  for (const std::string& file : plantedFiles) EXPECT_EQ(support::ReadWholeFile(file), planted) << file;
#ifndef _WIN32
  // The one private folder the run made, below the user's temporary folder;
  // the others hold the protected copy.
  std::vector<platform::emulated::SecurityRequest> privateFolders;
  for (const auto& request : platform::emulated::SecurityRequests())
    if (request.accessRules == platform::PrivateAccessRules(platform::CurrentUserSid()))
      privateFolders.push_back(request);
    else
      EXPECT_EQ(request.accessRules, platform::AdministratorsAccessRules()) << request.folder;
  ASSERT_EQ(privateFolders.size(), 1u);
  // The 8 extra characters are those of "tolvane_", so the private folder is an unpack folder
  // directly below the user's temporary folder.
  EXPECT_EQ(privateFolders[0].folder.substr(0, userTemp.size() + 8), userTemp + "tolvane_");
  EXPECT_FALSE(platform::FolderExists(privateFolders[0].folder)) << "removed at the end";
  // Moved out of it, the payload's files take the installation folder's rules, not the private ones.
  for (const char* installed : {"readme.txt", "notes.bat", "Data\\notes.txt"})
    EXPECT_EQ(platform::ReadAccessRules(folder + installed), platform::ReadAccessRules(folder)) << installed;
#endif
}

TEST_F(UnattendedSetupTest, AVerySilentUninstallByTitleKeepsSystemFolderFilesAndRemovesTheRest) {
  ASSERT_NO_FATAL_FAILURE(InstallSample());
  ASSERT_TRUE(platform::ChangeFolder(elsewhere.Path()));
  // Started from a folder without a payload, with the title split over four arguments, so the
  // title alone selects the uninstall.
  EXPECT_EQ(RunLogged({"/VERYSILENT", "Tolvane", "Sample", "Notes", "1.0"}), setup::kExitDone);

  EXPECT_TRUE(screen.Dialogs().empty());
  const std::string ini = machine.windowsDir + "\\tolvsamp.ini";
  // A very silent run answers No when asked whether to delete a file in the Windows folder, as the
  // log lines below record.
  EXPECT_TRUE(platform::FileExists(ini)) << "nobody was asked, so the file in the Windows folder stays";
  for (const char* name : {"readme.txt", "Data\\notes.txt", "uninstaller.cfg", "install.cfg"})
    EXPECT_FALSE(platform::FileExists(folder + name)) << name;
  EXPECT_FALSE(platform::FileExists(machine.shell.programs + "Tolvane Sample\\Sample Notes.lnk"));
  EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::LocalMachine, install::UninstallKeyPath(kSampleTitle)));
  EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::CurrentUser, "Software\\Dunmoor\\Sample Notes"));

  const std::string log = Log();
  for (const std::string& line :
       {"Tolvane Setup, uninstall mode, switches: /VERYSILENT /LOG=\"" + logPath + "\" Tolvane Sample Notes 1.0",
        "File Possible used by Windows. " + ini + " Delete Anyway? -> No", "Kept " + ini,
        "Deleted " + folder + "readme.txt", "Removed folder " + folder + "Data\\",
        std::string("Removed registry key HKEY_CURRENT_USER\\Software\\Dunmoor\\Sample Notes"),
        "Removed Uninstall entry HKEY_LOCAL_MACHINE\\" + install::UninstallKeyPath(kSampleTitle)})
    EXPECT_TRUE(Contains(log, line)) << line << "\n" << log;
  // Every uninstall action above is logged and the run still ends with exit code 0.
  EXPECT_EQ(LastLogLine(), "Exit code 0\r\n");
}

// The uninstall may run in a private copy in other folders: a log named
// without a folder is named in full from the folder the program started in.
TEST_F(UnattendedSetupTest, ALogNamedWithoutAFolderLiesInTheStartFolder) {
  ASSERT_NO_FATAL_FAILURE(InstallSample());
  ASSERT_TRUE(platform::ChangeFolder(elsewhere.Path()));
  // The title is passed as one argument, and /LOG names a file without a folder.
  EXPECT_EQ(RunSetup({"/VERYSILENT", "/LOG=uninstall.log", kSampleTitle}), setup::kExitDone);
  const std::string log = platform::ReadFileBytes(elsewhere.Path() + "uninstall.log").value_or("(no log)");
  // The header shows the log's full path, built from the start folder, quoted.
  EXPECT_EQ(log.substr(0, log.find("\r\n")), "Tolvane Setup, uninstall mode, switches: /VERYSILENT /LOG=\"" +
                                                 elsewhere.Path() + "uninstall.log\" " + kSampleTitle);
}

TEST_F(UnattendedSetupTest, ASilentRunShowsProgressIntoAFolderWithBlanksAndUninstallsByThatFolder) {
  // The last 7 characters of elsewhere's path end in its backslash, so folder keeps the trailing
  // backslash and a name unique to the test.
  folder = machine.programFiles + "Silent Sample " + elsewhere.Path().substr(elsewhere.Path().size() - 7);
  RemoveSampleAtEnd(machine, folder);
  // "/DIR=\"...\\\"" as the C runtime hands it over: its closing "\" became a quote.
  ASSERT_NO_FATAL_FAILURE(InstallSample({"/SILENT", "/DIR=" + folder.substr(0, folder.size() - 1) + "\""}));
  EXPECT_TRUE(screen.Dialogs().empty());
  EXPECT_GT(screen.windows, 0);
  EXPECT_GT(screen.MessagePasses(), 0) << "the windows showed the progress";
  // A silent run does make windows and pump messages, but it raises no dialog.
  EXPECT_EQ(screen.ApplicationTitle(), "Tolvane");

  // From the setup folder, /DIR naming the installation installs again.
  EXPECT_EQ(RunLogged({"/SILENT", "/DIR=" + folder}), setup::kExitDone);
  EXPECT_TRUE(Contains(Log(), "install mode")) << Log();

  // From a folder without a payload, it uninstalls.
  ASSERT_TRUE(platform::ChangeFolder(elsewhere.Path()));
  // The same switch from a folder without a payload uninstalls the installation it names.
  EXPECT_EQ(RunLogged({"/SILENT", "/DIR=" + folder}), setup::kExitDone);
  EXPECT_TRUE(Contains(Log(), "uninstall mode")) << Log();
  EXPECT_FALSE(platform::FileExists(folder + "readme.txt"));
  EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::LocalMachine, install::UninstallKeyPath(kSampleTitle)));
  EXPECT_TRUE(screen.Dialogs().empty());
}

// Windows deletes a file in use at the next restart, and the folders that
// only wait for it with it; the uninstall itself is done.
TEST_F(UnattendedSetupTest, AFileInUseIsDeletedAtTheNextRestart) {
  ASSERT_NO_FATAL_FAILURE(InstallSample());
  // Starting with no arguments inside the installation folder uninstalls it through its log.
  ASSERT_TRUE(platform::ChangeFolder(folder));
  // Held open while denying writes, so the run cannot delete this file or its folder now.
  platform::File inUse = platform::File::Open(folder + "Data\\notes.txt", platform::OpenMode::ReadDenyWrite);
  EXPECT_EQ(RunLogged({"/VERYSILENT"}), setup::kExitDone);
  inUse.Close();
  EXPECT_TRUE(platform::FileExists(folder + "Data\\notes.txt"));
  EXPECT_FALSE(platform::FileExists(folder + "notes.bat"));
  for (const std::string& line :
       {"Deleted at restart: " + folder + "Data\\notes.txt", "Deleted at restart: " + folder + "Data\\"})
    EXPECT_TRUE(Contains(Log(), line)) << line << "\n" << Log();
  // Deferring the file to the restart counts as done, not as a failure.
  EXPECT_FALSE(Contains(Log(), "Failed")) << Log();
#ifndef _WIN32
  const auto& atRestart = platform::emulated::RemovalsAtRestart();
  EXPECT_NE(std::find(atRestart.begin(), atRestart.end(), folder + "Data\\notes.txt"), atRestart.end());
#endif
  // Leaves the installation folder, so it is not the current folder when the cleanup removes it.
  ASSERT_TRUE(platform::ChangeFolder(setupDir.Path()));
}

TEST_F(UnattendedSetupTest, AnInstallationFolderOnAMissingDriveFailsWithItsReasonInTheLog) {
  support::WriteSetupFolder(setupDir.Path(), QuietSample());
  EXPECT_EQ(RunLogged({"/VERYSILENT", "/DIR=Q:\\Nowhere"}), setup::kExitFailed);
  const std::string log = Log();
  EXPECT_TRUE(Contains(log, "Failed: Cannot create folder Q:\\Nowhere\\")) << log;
  EXPECT_FALSE(Contains(log, "Installed ")) << log;
  EXPECT_EQ(LastLogLine(), "Exit code 3\r\n");
  EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::LocalMachine, install::UninstallKeyPath(kSampleTitle)));
  EXPECT_TRUE(screen.Dialogs().empty());
}

TEST_F(UnattendedSetupTest, AMissingDiskFailsAtOnceWithoutAPrompt) {
  support::SetupPayload sample = QuietSample();
  // Small segments split the payload into several disk files, so there is a second one to remove.
  sample.segmentSize = 1024;
  const std::vector<std::string> segments = support::WriteSetupFolder(setupDir.Path(), sample);
  ASSERT_GT(segments.size(), 1u);
  ASSERT_TRUE(platform::RemoveFile(segments[1]));
  // The prompt for the missing disk is only logged, never shown, and the run ends as not started,
  // exit code 1, before making the installation folder.
  EXPECT_EQ(RunLogged({"/SILENT"}), setup::kExitNotStarted);
  EXPECT_TRUE(screen.Dialogs().empty());
  const std::string log = Log();
  for (const char* line : {"Message: Please Insert Disk #2 into Floppy Drive.", "Failed: Expanding the payload: ",
                           "Message: Error Expanding Files!!"})
    EXPECT_TRUE(Contains(log, line)) << line << "\n" << log;
  EXPECT_EQ(LastLogLine(), "Exit code 1\r\n");
  EXPECT_FALSE(platform::FolderExists(folder));
}

TEST_F(UnattendedSetupTest, AnInstallationFolderWithoutUninstallInformationGivesFour) {
  // A log whose [Files] section is empty: uninstall mode is chosen, but there is no information to
  // act on, so the run ends with kExitNoUninstallInfo.
  platform::WriteFileBytes(elsewhere.Path() + config::kUninstallLogName, "[Files]\r\n");
  ASSERT_TRUE(platform::ChangeFolder(elsewhere.Path()));
  EXPECT_EQ(RunLogged({"/VERYSILENT"}), setup::kExitNoUninstallInfo);
  EXPECT_TRUE(screen.Dialogs().empty());
  EXPECT_TRUE(Contains(Log(), "uninstall mode")) << Log();
}

TEST_F(UnattendedSetupTest, TheHelpAndRefusedCommandLines) {
  // The help box is shown even when nothing else may be.
  screen.ExpectMessage(setup::SwitchesHelpText());
  EXPECT_EQ(RunSetup({"/VERYSILENT", "/?"}), setup::kExitDone);

  screen.ExpectMessage("Unknown switch /QUIET\r\n\r\n" + setup::SwitchesHelpText());
  // An unknown switch shows its name followed by the help text and starts nothing.
  EXPECT_EQ(RunSetup({"/QUIET", "My", "App"}), setup::kExitNotStarted);

  // Without a screen the refusal goes to the log.
  EXPECT_EQ(RunLogged({"/verysilent", "/S"}), setup::kExitNotStarted);
  EXPECT_TRUE(Contains(Log(), "command line refused: /VERYSILENT /LOG=\"" + logPath + "\" /S")) << Log();
  EXPECT_TRUE(Contains(Log(), "Message: Unknown switch /S")) << Log();
  EXPECT_EQ(LastLogLine(), "Exit code 1\r\n");

  screen.ExpectMessage("Cannot create file Q:\\logs\\setup.log");
  // A log that cannot be created is reported in a box, and nothing starts.
  EXPECT_EQ(RunSetup({"/LOG=Q:\\logs\\setup.log"}), setup::kExitNotStarted);
}

TEST_F(UnattendedSetupTest, APersonWhoCancelsOrDeclinesGetsTwo) {
  struct {
    bool licence;
    // A pointer to the button member to click: Cancel1 without a licence page, decline with one.
    ui::Button* TDisplayScreen::*button;
  } const cases[] = {{false, &TDisplayScreen::Cancel1}, {true, &TDisplayScreen::decline}};
  for (const auto& c : cases) {
    support::WriteSetupFolder(setupDir.Path(), SmallSetup(c.licence));
    // Built directly instead of through the fixture's Start, so the same backend serves each case
    // and End's exit code can be read.
    program = std::make_unique<SetupProgram>(screen, Args{});
    ASSERT_TRUE(program->Start());
    Click(*(program->Screen().*c.button));
    program->Run();
    EXPECT_EQ(program->End(), setup::kExitCancelled);
  }
}

TEST_F(UnattendedSetupTest, AnInteractiveInstallationThatFailsEndsOnTheFailurePageAndGivesThree) {
  support::WriteSetupFolder(setupDir.Path(), SmallSetup(false));
  // /DIR is only proposed on the folder page; the person still clicks through it.
  program = std::make_unique<SetupProgram>(screen, Args{"/DIR=Q:\\Nowhere", "/LOG=" + logPath});
  ASSERT_TRUE(program->Start());
  EXPECT_EQ(Screen().Main_Dir->Text(), "Q:\\Nowhere") << "/DIR is proposed on the folder page";
  Click(*Screen().Next1);
  Click(*Screen().Next1);
  Click(*Screen().Next1);
  // The failure lands on the failure page with no dialog, and its close button ends the run with
  // kExitFailed.
  ASSERT_EQ(Screen().Notebook1->PageIndex(), kFailedPage);
  EXPECT_TRUE(screen.Dialogs().empty());
  Click(*Screen().FailedClose);
  EXPECT_TRUE(Screen().Form().Closed());
  program->Run();
  EXPECT_EQ(program->End(), setup::kExitFailed);
  // The log is read only after the program has been destroyed, and its last line must then hold
  // exit code 3.
  program.reset();
  EXPECT_TRUE(Contains(Log(), "Failed: Cannot create folder Q:\\Nowhere\\")) << Log();
  EXPECT_EQ(LastLogLine(), "Exit code 3\r\n");
}

#ifndef _WIN32
// A restart is asked of the emulation only; under Windows it would be real.
TEST_F(UnattendedSetupTest, ASetupThatOffersARestartRestartsUnlessNoRestart) {
  const std::string target = machine.programFiles + "Restart " + elsewhere.Path().substr(elsewhere.Path().size() - 7);
  machine.RemoveAtEnd(target + "\\");
  // The installation is the one registered as "Small App", so its Uninstall entry is removed at
  // the end.
  machine.RemoveKeyAtEnd(RegistryRoot::LocalMachine, install::UninstallKeyPath("Small App"));
  const struct {
    Args args;
    size_t restarts;
  } cases[] = {{{"/VERYSILENT"}, 1}, {{"/SILENT", "/norestart"}, 0}};
  for (const auto& c : cases) {
    // The small setup with a restart offered; /VERYSILENT restarts once, /norestart prevents it,
    // and the log says so only when a restart is requested.
    support::WriteSetupFolder(setupDir.Path(), SmallSetup(false, "ReBoot Option=1\n"));
    platform::emulated::ClearRequests();
    Args args = c.args;
    args.push_back("/DIR=" + target);
    EXPECT_EQ(RunLogged(args), setup::kExitDone) << Log();
    EXPECT_EQ(platform::emulated::ExitRequests().size(), c.restarts) << c.args[0];
    EXPECT_EQ(Contains(Log(), "Restarting Windows"), c.restarts == 1) << Log();
  }
}
#endif

}  // namespace
}  // namespace wizard
