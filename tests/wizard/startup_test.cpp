/*
 * Tests how the setup program decides at start that it runs as an uninstaller, and what the
 * uninstall page then shows and does. The fixture writes an installation folder holding the two
 * configuration files. Each test adds an uninstall log through WriteLog and, when it needs one, a
 * machine-wide Uninstall entry through Register; TearDown deletes that entry again. The tests
 * reach the installation through the start folder, a title on the command line, or the internal
 * /UNINSTALLFROM= switch. They check the page through ExpectUninstallPage and replace UninstallRun
 * to see whether a click on Remove starts an uninstall. The last tests use the plain WizardTest
 * fixture for a folder named on the command line.
 */
#include "app/setup.h"
#include "platform/registry.h"
#ifndef _WIN32
#include "platform/emulated/sandbox.h"
#endif
#include "tests/wizard/wizard_fixture.h"

namespace wizard {
namespace {

// Names both the Uninstall registry key and the log's Title= line, so both must use this same
// value; the title-led tests pass it split into three arguments that the program joins with
// blanks.
constexpr const char* kTitle = "My Wizard App";

// An installation folder with its log, configuration and Uninstall entry.
class UninstallStartTest : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    support::WriteWholeFile(installDir.Path() + "install.cfg",
                            "[Setup Screen]\nText Line 1=My Wizard App\nText Line 4=Installed bottom line\n");
    support::WriteWholeFile(installDir.Path() + "finstall.cfg", "");
  }
  void TearDown() override {
    // Removes the entry Register may have written, before the base fixture ends, so no test's
    // Uninstall entry is left for the next test.
    platform::DeleteRegistryKey(platform::RegistryRoot::LocalMachine, setup::UninstallKeyPath(kTitle));
    WizardTest::TearDown();
  }
  // Lists every file of the folder under [Files]; an empty title leaves [Name] without a Title=
  // line, which the test without any information relies on; with "My Wizard App" the section reads
  // "[Name]\nTitle=My Wizard App\n".
  void WriteLog(const std::string& title) {
    support::WriteWholeFile(installDir.Path() + "uninstaller.cfg",
                            "[Files]\n" + installDir.Path() + "*.*=\n[Name]\n" + (title.empty() ? "" : "Title=" + title + "\n"));
  }
  // The entry's command is the folder's setup.exe followed by the title; this is how the title-led
  // tests find installDir and make it the current folder.
  void Register() {
    platform::RegistryKey key = platform::RegistryKey::OpenOrCreate(
        platform::RegistryRoot::LocalMachine, setup::UninstallKeyPath(kTitle));
    key.WriteString(setup::kUninstallStringName, installDir.Path() + "setup.exe " + kTitle);
  }
  // The checks every way into uninstall mode shares: mode flag, window title, page, hidden Panel1,
  // centred wizard and a visible Remove button.
  void ExpectUninstallPage() {
    EXPECT_TRUE(State().UninstallMode);
    EXPECT_EQ(backend.ApplicationTitle(), "Tolvane - Uninstaller");
    EXPECT_EQ(Page(), kUninstallPage);
    EXPECT_FALSE(Screen().Panel1->Visible());
    // The wizard is centred on 400,300 with half its size rounded down: 345/2 gives 172 and 191/2
    // gives 95, so the left edge is 228 and the top edge is 205.
    EXPECT_EQ(Screen().Wizard->Bounds(), (ui::Rect{400 - 172, 300 - 95, 345, 191}));
    EXPECT_TRUE(Screen().Remove->Showing());
  }

  // Path() ends with a backslash, so file names are appended directly and CurrentFolder() needs
  // one added before comparing.
  support::TestFolder installDir;
};

TEST_F(UninstallStartTest, ALogInTheStartFolderMakesAnUninstaller) {
  WriteLog(kTitle);
  Register();
  ASSERT_TRUE(platform::ChangeFolder(installDir.Path()));
  ASSERT_TRUE(Start());
  ExpectUninstallPage();
  EXPECT_EQ(Screen().UninstallTitle, kTitle);
  EXPECT_EQ(Screen().UninstallDir, installDir.Path());
  EXPECT_EQ(Screen().TextInfo1->Caption(), kTitle);
  EXPECT_EQ(Screen().TextInfo4->Caption(), "Installed bottom line");
  EXPECT_EQ(Screen().Remove->Caption(), "&Uninstall");
  // The installation folder also serves as the folder the payload segments are looked for in.
  EXPECT_EQ(State().SegTempDir, installDir.Path());
}

TEST_F(UninstallStartTest, ATitleOnTheCommandLineLeadsToItsInstallation) {
  WriteLog(kTitle);
  Register();
  ASSERT_TRUE(Start({"My", "Wizard", "App"}));
  ExpectUninstallPage();
  // The title led through the registry entry to installDir, which the program made its current
  // folder.
  EXPECT_EQ(platform::CurrentFolder() + "\\", installDir.Path());
  EXPECT_EQ(Screen().UninstallTitle, kTitle);
  EXPECT_EQ(Screen().UninstallDir, installDir.Path());
  int runs = 0;
  // A counter in place of the real run: one click must run it exactly once and then close the
  // form.
  Screen().UninstallRun = [&] { ++runs; };
  Click(*Screen().Remove);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(Screen().Form().Closed());
}

// A click while the uninstall page is set up is not taken: the installation
// is not found yet. Once the page shows, one click runs one uninstall, however
// often the button is clicked again while it runs, also when the run has
// captioned it "Close" and enabled it again.
TEST_F(UninstallStartTest, UninstallRunsOnceAndOnlyOnceThePageIsShown) {
  WriteLog(kTitle);
  Register();
  ASSERT_TRUE(platform::ChangeFolder(installDir.Path()));
  std::vector<std::string> runsFor;
  int strayClicks = 0;
  // Runs on every message pass. It does nothing until the main form exists and shows the uninstall
  // page; after that it installs the run below and clicks Remove on each pass, while Start is
  // still setting up and later inside the run itself.
  backend.OnProcessMessages = [&] {
    if (!program->Application().MainForm() || Page() != kUninstallPage) return;
    Screen().UninstallRun = [&] {
      runsFor.push_back(Screen().UninstallTitle);
      Screen().Remove->SetCaption("Close");
      Screen().Remove->SetEnabled(true);
      // Pumping messages here re-enters the hook, which clicks Remove again while the run, now
      // captioned "Close" and enabled, is still going; runsFor must still end with one entry.
      program->Application().ProcessMessages();
      Screen().CloseAtTheEndOfARun();
    };
    ++strayClicks;
    Screen().Remove->Click();
  };
  ASSERT_TRUE(Start());
  // At least one click arrived while Start was setting up the page, and none of them ran an
  // uninstall or closed the form.
  EXPECT_GT(strayClicks, 0);
  EXPECT_TRUE(runsFor.empty());
  EXPECT_FALSE(Screen().Form().Closed());

  strayClicks = 0;
  Click(*Screen().Remove);
  // Cleared at once, so later message passes click nothing.
  backend.OnProcessMessages = nullptr;
  EXPECT_GT(strayClicks, 0);
  EXPECT_EQ(runsFor, std::vector<std::string>{kTitle});
  EXPECT_TRUE(Screen().Form().Closed());
}

TEST_F(UninstallStartTest, TheWindowRefusesToCloseWhileTheUninstallRuns) {
  WriteLog(kTitle);
  Register();
  ASSERT_TRUE(platform::ChangeFolder(installDir.Path()));
  ASSERT_TRUE(Start());
  bool closedDuringTheRun = true;
  // Asks the form to close from inside the run; it must stay open until CloseAtTheEndOfARun closes
  // it after the run.
  Screen().UninstallRun = [&] {
    Screen().Form().Close();
    closedDuringTheRun = Screen().Form().Closed();
    Screen().CloseAtTheEndOfARun();
  };
  Click(*Screen().Remove);
  EXPECT_FALSE(closedDuringTheRun);
  EXPECT_TRUE(Screen().Form().Closed());
}

// How the installed setup program starts its private copy.
TEST_F(UninstallStartTest, TheInternalSwitchUninstallsTheNamedFolder) {
  WriteLog(kTitle);
  Register();
  ASSERT_TRUE(Start({"/UNINSTALLFROM=" + installDir.Path(), "My", "Wizard", "App"}));
  ExpectUninstallPage();
  EXPECT_EQ(platform::CurrentFolder() + "\\", installDir.Path());
  EXPECT_EQ(Screen().UninstallTitle, kTitle);
  EXPECT_EQ(Screen().UninstallDir, installDir.Path());
  // The switch only names the folder to uninstall; it does not make the running program count as a
  // private copy.
  EXPECT_EQ(State().PrivateCopyDir, "") << "this test program is no private copy";
}

TEST_F(UninstallStartTest, TheInternalSwitchNeverInstalls) {
  // Written in lower case and with no log title or registry entry: the switch still selects
  // uninstall mode and reports that no information was found, instead of installing.
  ASSERT_TRUE(Start({"/uninstallfrom=" + installDir.Path()}));
  ExpectUninstallPage();
  EXPECT_EQ(Screen().TextInfo1->Caption(), "No Uninstall Information Found!!");
}

TEST_F(UninstallStartTest, WithoutAnyInformationTheButtonOnlyExits) {
  // A log without a title and no registry entry: the page offers only an EXIT button, and clicking
  // it closes the form without calling UninstallRun.
  WriteLog("");
  ASSERT_TRUE(platform::ChangeFolder(installDir.Path()));
  ASSERT_TRUE(Start());
  ExpectUninstallPage();
  EXPECT_EQ(Screen().TextInfo1->Caption(), "No Uninstall Information Found!!");
  EXPECT_EQ(Screen().TextInfo4->Caption(), "Tolvane Uninstaller | Dunmoor, Inc.");
  EXPECT_EQ(Screen().Remove->Caption(), "EXIT");
  EXPECT_EQ(Screen().Remove->Hint(), "No Uninstall Info. Click here to Exit.");
  int runs = 0;
  Screen().UninstallRun = [&] { ++runs; };
  Click(*Screen().Remove);
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(Screen().Form().Closed());
}

#ifndef _WIN32
// Only the emulation's control puts values of other types than REG_SZ.
TEST_F(UninstallStartTest, AnExpandableUninstallStringLeadsToItsInstallation) {
  WriteLog(kTitle);
  // The tail of installDir after the Windows folder's path; it gives installDir back after
  // %SystemRoot% is expanded only when installDir lies below the Windows folder, as this test
  // assumes.
  const std::string belowWindows = installDir.Path().substr(platform::WindowsFolder().size());
  // A REG_EXPAND_SZ value with a quoted program path and a terminating NUL; the program must
  // expand it and drop the quotes to find the folder.
  platform::emulated::PutRegistryValue(platform::RegistryRoot::LocalMachine, setup::UninstallKeyPath(kTitle),
                                       setup::kUninstallStringName, platform::kRegExpandString,
                                       "\"%SystemRoot%" + belowWindows + "setup.exe\" " + kTitle + '\0');
  ASSERT_TRUE(Start({"My", "Wizard", "App"}));
  ExpectUninstallPage();
  EXPECT_EQ(Screen().UninstallTitle, kTitle);
  EXPECT_EQ(Screen().UninstallDir, installDir.Path());
}

TEST_F(UninstallStartTest, AnUninstallStringOfAnotherTypeReadsAsMissing) {
  WriteLog(kTitle);
  // A DWORD of four zero bytes in place of the string: the entry counts as missing, and the
  // installation is found through the start folder's log instead.
  platform::emulated::PutRegistryValue(platform::RegistryRoot::LocalMachine, setup::UninstallKeyPath(kTitle),
                                       setup::kUninstallStringName, platform::kRegDword, std::string(4, '\0'));
  ASSERT_TRUE(platform::ChangeFolder(installDir.Path()));
  ASSERT_TRUE(Start({"My", "Wizard", "App"}));
  ExpectUninstallPage();
  EXPECT_EQ(Screen().UninstallTitle, kTitle);
}

TEST_F(UninstallStartTest, AnErrorWhileTheWindowOpensIsShownAndEndsTheProgram) {
  WriteLog("");
  // Main Directory is read from a registry value that the emulation stores as a DWORD, so reading
  // it fails while the window opens.
  support::WriteWholeFile(installDir.Path() + "install.cfg",
                          "[Setup Screen]\nMain Directory=HKEY_LOCAL_MACHINE,\\Software\\Wizard Test,Dir,Apps\n");
  platform::emulated::PutRegistryValue(platform::RegistryRoot::LocalMachine, "Software\\Wizard Test", "Dir",
                                       platform::kRegDword, std::string(4, '\0'));
  ASSERT_TRUE(platform::ChangeFolder(installDir.Path()));
  backend.ExpectMessage("Invalid data type for 'Dir'");
  // The failure is shown as the expected message and Start reports false.
  EXPECT_FALSE(Start());
  // TearDown removes only the Uninstall entry, so the key made for this test is deleted here.
  platform::DeleteRegistryKey(platform::RegistryRoot::LocalMachine, "Software\\Wizard Test");
}
#endif

TEST_F(WizardTest, AStartFolderThatCannotBeEnteredEndsTheProgramAtOnce) {
  backend.ExpectMessage("Cannot enter folder Q:\\nowhere\\");
  // A folder on a drive that does not exist: the program shows the message and stops before taking
  // any folder as its source.
  EXPECT_FALSE(Start({"Q:\\nowhere\\"}));
  EXPECT_TRUE(State().SourceDir.empty());
}

TEST_F(WizardTest, AFolderOnTheCommandLineIsTheSourceButDoesNotDecideTheMode) {
  support::TestFolder other;
  support::WriteSetupFolder(other.Path(), SmallSetup(false));
  // The fixture's own setup folder gets a stray file, but the folder named on the command line is
  // the one used as the source.
  support::WriteWholeFile(setupDir.Path() + "unrelated.txt", "");
  ASSERT_TRUE(Start({other.Path()}));
  EXPECT_FALSE(State().UninstallMode);
  EXPECT_EQ(State().SourceDir, other.Path());
  EXPECT_EQ(Page(), kFolderPage);
}

// setup.exe "D:\My Setup\" reaches the program as D:\My Setup" (the C
// runtime reads \" as a quote).
TEST_F(WizardTest, AQuotedStartFolderIsAFolderAndNotATitle) {
  support::TestFolder other;
  support::WriteSetupFolder(other.Path(), SmallSetup(false));
  // For a path "X\\" this gives "X\"": the trailing backslash is replaced by the quote the C
  // runtime leaves, and SourceDir must still come out with the backslash.
  const std::string asArrived = other.Path().substr(0, other.Path().size() - 1) + "\"";
  ASSERT_TRUE(Start({asArrived}));
  EXPECT_FALSE(State().UninstallMode);
  EXPECT_EQ(State().SourceDir, other.Path());
  EXPECT_EQ(Page(), kFolderPage);
}

}  // namespace
}  // namespace wizard
