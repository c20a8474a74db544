// The sample setup installed through the wizard as a person clicks through
// it, then uninstalled by the same program started again: what the
// installation placed goes, what was on the machine before stays.
#include <set>
#include <string>
#include <vector>

#include "app/command_lines.h"
#include "install/uninstall_entry.h"
#include "platform/code_page.h"
#include "platform/links.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "tests/support/setup_machine.h"
#include "tests/wizard/wizard_fixture.h"
#ifndef _WIN32
#include "platform/emulated/sandbox.h"
#endif

namespace wizard {
namespace {

using platform::RegistryRoot;
using Paths = std::set<std::string>;

// Every file and folder below folder, or only its own entries.
void AddPathsBelow(const std::string& folder, bool recursive, Paths& paths) {
  for (const platform::FolderEntry& entry : platform::ListFolder(folder + "*.*")) {
    const bool isFolder = (entry.attributes & platform::kAttrDirectory) != 0;
    const std::string path = folder + entry.name + (isFolder ? "\\" : "");
    paths.insert(path);
    if (isFolder && recursive) AddPathsBelow(path, true, paths);
  }
}

// The places an installation writes to, or might: the Start Menu, Quick
// Launch and Program Files whole; the Desktop, the Windows folder and its
// system folders one level deep (wine's Desktop is the user's home folder,
// and the Windows folder's Temp holds the unpacked payload). The shell's
// folders both of every user and of this user.
Paths MachineSnapshot(const support::SetupMachine& machine) {
  Paths paths;
  AddPathsBelow(machine.programFiles, true, paths);
  for (const install::ShellFolders* shell : {&machine.shell, &machine.userShell}) {
    for (const std::string* folder : {&shell->startMenu, &shell->programs, &shell->quickLaunch})
      AddPathsBelow(*folder, true, paths);
    AddPathsBelow(shell->desktop, false, paths);
  }
  for (const char* folder : {"\\", "\\System\\", "\\System32\\", "\\Fonts\\"})
    AddPathsBelow(machine.windowsDir + folder, false, paths);
  return paths;
}

Paths Difference(const Paths& from, const Paths& without) {
  Paths rest;
  for (const std::string& path : from)
    if (!without.count(path)) rest.insert(path);
  return rest;
}

std::string LinkTarget(const std::string& link) {
  const auto loaded = platform::LoadShellLink(link);
  return loaded ? loaded->target : "(no link at " + link + ")";
}

// The target a link keeps of path. Windows builds run here under wine only,
// whose shell keeps a link's target in the ANSI code page: what that cannot
// hold reads back as "?".
std::string KeptLinkTarget(const std::string& path) {
#ifdef _WIN32
  return platform::Utf8FromAnsi(platform::AnsiFromUtf8(path));
#else
  return path;
#endif
}

enum class StartedBy { InstallationFolder, Title };

class WholeSetupTest : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    folder = machine.programFiles + "Sample Wizard " + Unique() + "\\";
    RemoveSampleAtEnd(machine, folder);
  }

  std::string Unique() const { return machine.ExtractDir().substr(machine.ExtractDir().size() - 9, 8); }

  // Files, links and a registry value of other programs, in the places the
  // sample installs to.
  void PutForeignThings() {
    const std::string& w = machine.windowsDir;
    const std::string u = Unique();
    for (const std::string& path :
         {machine.programFiles + "foreign " + u + ".txt", w + "\\foreign " + u + ".ini",
          w + "\\Fonts\\foreign " + u + ".fon", machine.shell.desktop + "Other " + u + ".lnk",
          machine.shell.startMenu + "Other " + u + ".lnk", machine.shell.programs + "Other " + u + "\\x.lnk"})
      machine.PutForeignFile(path);
    machine.RemoveAtEnd(machine.shell.programs + "Other " + u + "\\");
    platform::RegistryKey::OpenOrCreate(RegistryRoot::CurrentUser, "Software\\Dunmoor\\Other " + u)
        .WriteString("Kept", "yes");
  }

  // From the welcome page to Finished: accepts the licence, types the
  // folder, changes the link rows and the folder check boxes, installs.
  void InstallSample() {
    support::SetupPayload sample = support::SampleSetup();
    const size_t restart = sample.installCfg.find("ReStart Option=0");
    ASSERT_NE(restart, std::string::npos);
    sample.installCfg.replace(restart, 16, "ReStart Option=1");
    ASSERT_TRUE(StartWith(sample));
    ASSERT_EQ(Page(), kWelcomePage);
    Click(*Screen().Next1);
    ASSERT_EQ(Page(), kLicencePage);
    Click(*Screen().Accept);
    ASSERT_EQ(Page(), kFolderPage);
    Screen().Main_Dir->SetTextByUser(folder.substr(0, folder.size() - 1));
    Click(*Screen().Next1);
    ASSERT_EQ(Page(), kShortcutsPage);
    Screen().ListView1->SetItemCheckedByUser(1, false);  // Sample Notes, Desktop
    Screen().ListView1->SetItemCheckedByUser(5, true);   // Read Me, Quick Launch
    Screen().CheckBox2->SetCheckedByUser(true);          // Add Folder to Desktop
    Click(*Screen().Next1);
    ASSERT_EQ(Page(), kReadyPage);
    extractDir = State().ExtractDir;
    Click(*Screen().Next1);
    ASSERT_EQ(Page(), kFinishedPage);
  }

  void ExpectInstalled() {
    TDisplayScreen& screen = Screen();
    for (ui::Picture* mark : {screen.Image1, screen.InstallMark2, screen.InstallMark3}) EXPECT_TRUE(mark->Visible());
    EXPECT_EQ(screen.Label2->Caption(), "Finished");
    EXPECT_EQ(screen.ProgressBar1->Position(), screen.ProgressBar1->Max());
    EXPECT_EQ(screen.RxLabel3->Caption(), kSampleTitle);
    EXPECT_EQ(screen.LaunchIt->Caption(), folder + "readme.txt");

    const std::string& w = machine.windowsDir;
    const std::string sample = support::SourceFolder("examples/sample");
    EXPECT_EQ(support::ReadWholeFile(folder + "Data\\notes.txt"), support::ReadWholeFile(sample + "data\\notes.txt"));
    EXPECT_EQ(support::ReadWholeFile(w + "\\Fonts\\readme-fonts.txt"),
              support::ReadWholeFile(sample + "fonts\\readme-fonts.txt"));
    for (const char* name : {"readme.txt", "notes.bat", "notes.ico", "Data\\wordlist.txt", "Docs\\history.txt",
                             "setup.exe", "install.cfg", "finstall.cfg", "uninstaller.cfg", "logo.bmp"})
      EXPECT_TRUE(platform::FileExists(folder + name)) << name;

    const auto& shell = machine.shell;
    const std::string notes = KeptLinkTarget(folder + "notes.bat"), readMe = KeptLinkTarget(folder + "readme.txt");
    EXPECT_EQ(LinkTarget(shell.programs + "Tolvane Sample\\Sample Notes.lnk"), notes);
    EXPECT_EQ(LinkTarget(shell.programs + "Tolvane Sample\\Read Me.lnk"), readMe);
    EXPECT_EQ(LinkTarget(shell.desktop + "Tolvane Sample\\Read Me.lnk"), readMe);
    EXPECT_EQ(LinkTarget(shell.startMenu + "Sample Notes.lnk"), notes);
    EXPECT_EQ(LinkTarget(shell.quickLaunch + "Read Me.lnk"), readMe);
    EXPECT_FALSE(platform::FileExists(shell.desktop + "Sample Notes.lnk")) << "its row was cleared";
    const auto& user = machine.userShell;
    for (const std::string& link : {user.programs + "Tolvane Sample\\Sample Notes.lnk", user.startMenu + "Sample Notes.lnk",
                                    user.desktop + "Tolvane Sample\\Read Me.lnk"})
      EXPECT_FALSE(platform::FileExists(link)) << "a link for every user, not only this one: " << link;

    EXPECT_EQ(platform::ReadProfileString(w + "\\tolvsamp.ini", "Settings", "DataFolder", ""),
              "C:\\Program Files\\Tolvane Sample Notes\\Data");
    EXPECT_EQ(platform::ReadRegistryString(RegistryRoot::CurrentUser, "Software\\Dunmoor\\Sample Notes", "Version"),
              "1.0");
    const std::string uninstallKey = install::UninstallKeyPath(kSampleTitle);
    EXPECT_EQ(platform::ReadRegistryString(RegistryRoot::LocalMachine, uninstallKey, "UninstallString"),
              install::UninstallCommand(folder + "setup.exe", kSampleTitle));
  }

  // The Finished button with the program to launch left chosen natively
  // (the emulation only records it), "Return to Windows " under Windows.
  void Finish() {
#ifdef _WIN32
    Screen().ReturnToWIndows->SetCheckedByUser();
#else
    platform::emulated::ClearRequests();
#endif
    Click(*Screen().Finished1);
    EXPECT_TRUE(Screen().Form().Closed());
#ifndef _WIN32
    const auto& opens = platform::emulated::ShellRequests();
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(opens[0].file, folder + "readme.txt");
    ASSERT_EQ(platform::emulated::ProcessRequests().size(), 1u);
    EXPECT_EQ(platform::emulated::ProcessRequests()[0].commandLine, setup::BuildCommandLine(extractDir + "welcome.bat"));
    platform::emulated::ClearRequests();
#endif
    program->Run();
    EXPECT_FALSE(platform::FolderExists(extractDir));
  }

  // Started again as the Uninstall entry or the folder starts it: the
  // setup program in the installation folder is running, so it stays, and
  // with it the folder, until the restart.
  void Uninstall(StartedBy startedBy) {
    platform::File runningProgram = platform::File::Open(folder + "setup.exe", platform::OpenMode::ReadDenyWrite);
    backend.ExpectYesNoAll("File Possible used by Windows.\r" + machine.windowsDir + "\\tolvsamp.ini\rDelete Anyway?",
                           ui::YesNoAllAnswer::All);
    if (startedBy == StartedBy::Title) {
      ASSERT_TRUE(Start({"Tolvane", "Sample", "Notes", "1.0"}));
    } else {
      ASSERT_TRUE(platform::ChangeFolder(folder));
      ASSERT_TRUE(Start());
    }
    TDisplayScreen& screen = Screen();
    ASSERT_EQ(Page(), kUninstallPage);
    EXPECT_EQ(screen.UninstallTitle, kSampleTitle);
    EXPECT_EQ(screen.UninstallDir, folder);
    std::vector<std::string> statusLines;
    backend.OnProcessMessages = [&] {
      if (statusLines.empty() || statusLines.back() != screen.UninstallStatus->Caption())
        statusLines.push_back(screen.UninstallStatus->Caption());
    };
#ifndef _WIN32
    platform::emulated::ClearRequests();
#endif
    Click(*screen.Remove);
    backend.OnProcessMessages = nullptr;
#ifndef _WIN32
    EXPECT_EQ(platform::emulated::RemovalsAtRestart(), (std::vector<std::string>{folder + "setup.exe", folder}))
        << "gone at the restart";
#endif

    EXPECT_TRUE(screen.Form().Closed());
    for (ui::Picture* mark : screen.UninstallMarks) EXPECT_TRUE(mark->Visible());
    EXPECT_EQ(screen.TextInfo2->Caption(), "All Files,Folders and Icons Removed");
    EXPECT_EQ(screen.Remove->Caption(), "Close");
    EXPECT_EQ(screen.ProgressBar2->Position(), screen.ProgressBar2->Max());
    EXPECT_NE(std::find(statusLines.begin(), statusLines.end(), "Deleteing tolvsamp.ini"), statusLines.end());
    EXPECT_NE(std::find(statusLines.begin(), statusLines.end(), "Removing " + folder + "Data\\"), statusLines.end());
    const ui::Rect status = screen.UninstallStatus->Bounds();
    EXPECT_GT(status.Top, screen.ProgressBar2->Top() + screen.ProgressBar2->Height() - 1) << "under Status: and the bar";
    EXPECT_LE(status.Top + status.Height, screen.Notebook1->Height()) << "within the page";
    program->Run();
    runningProgram.Close();
  }

  void ExpectUninstalled(const Paths& before) {
    EXPECT_EQ(Difference(MachineSnapshot(machine), before), (Paths{folder, folder + "setup.exe"}));
    EXPECT_EQ(Difference(before, MachineSnapshot(machine)), Paths{});
    EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::CurrentUser, "Software\\Dunmoor\\Sample Notes"));
    EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::LocalMachine, "Software\\Dunmoor\\Sample Notes"));
    EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::LocalMachine, install::UninstallKeyPath(kSampleTitle)));
    EXPECT_EQ(platform::ReadRegistryString(RegistryRoot::CurrentUser, "Software\\Dunmoor\\Other " + Unique(), "Kept"),
              "yes");
  }

  void InstallAndUninstall(StartedBy startedBy) {
    PutForeignThings();
    const Paths before = MachineSnapshot(machine);
    ASSERT_NO_FATAL_FAILURE(InstallSample());
    ExpectInstalled();
    ASSERT_NO_FATAL_FAILURE(Finish());
    ASSERT_TRUE(platform::ChangeFolder(setupDir.Path()));
    ASSERT_NO_FATAL_FAILURE(Uninstall(startedBy));
    ExpectUninstalled(before);
  }

  support::SetupMachine machine;
  std::string folder;  // the installation folder the person types, here with "\"
  std::string extractDir;
};

TEST_F(WholeSetupTest, InstalledFromTheWelcomePageAndUninstalledFromItsFolder) {
  InstallAndUninstall(StartedBy::InstallationFolder);
}

TEST_F(WholeSetupTest, InstalledAndUninstalledByTheTitleOnTheCommandLine) { InstallAndUninstall(StartedBy::Title); }

// A folder in scripts no single-byte code page holds, its log in UTF-16.
TEST_F(WholeSetupTest, InstalledIntoAFolderOfAnyScriptAndUninstalled) {
  folder = machine.programFiles + "Zo\xC3\xAB Caf\xC3\xA9 \xE6\x9D\xB1\xE4\xBA\xAC " + Unique() + "\\";
  RemoveSampleAtEnd(machine, folder);
  PutForeignThings();
  const Paths before = MachineSnapshot(machine);
  ASSERT_NO_FATAL_FAILURE(InstallSample());
  ExpectInstalled();
  EXPECT_EQ(support::ReadWholeFile(folder + "uninstaller.cfg").substr(0, 2), "\xFF\xFE");
  EXPECT_EQ(platform::ReadRegistryString(RegistryRoot::LocalMachine, install::UninstallKeyPath(kSampleTitle),
                                         "InstallLocation"),
            folder);
  ASSERT_NO_FATAL_FAILURE(Finish());
  ASSERT_TRUE(platform::ChangeFolder(setupDir.Path()));
  ASSERT_NO_FATAL_FAILURE(Uninstall(StartedBy::InstallationFolder));
  ExpectUninstalled(before);
}

// The failure page names the reason, says nothing changed, and has one way out.
TEST_F(WholeSetupTest, AnInstallationFolderThatCannotBeMadeIsReportedOnTheFailurePage) {
  ASSERT_TRUE(StartWith(SmallSetup(false)));
  Screen().Main_Dir->SetTextByUser("Q:\\Nowhere");
  Click(*Screen().Next1);
  Click(*Screen().Next1);
  Click(*Screen().Next1);
  EXPECT_EQ(Page(), kFailedPage);
  EXPECT_FALSE(Screen().Form().Closed());
  EXPECT_FALSE(Screen().Panel1->Visible());
  EXPECT_EQ(Screen().FailedHeading->Caption(), "Installation Failed:");
  EXPECT_EQ(Screen().FailedReason->Caption(), "Cannot create folder Q:\\Nowhere\\");
  EXPECT_EQ(Screen().FailedOutcome->Caption(), "Nothing was changed on this computer.");
  EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::LocalMachine, install::UninstallKeyPath("Small App")));
  Click(*Screen().FailedClose);
  EXPECT_TRUE(Screen().Form().Closed());
  EXPECT_EQ(Screen().Outcome, setup::kExitFailed);
}

}  // namespace
}  // namespace wizard
