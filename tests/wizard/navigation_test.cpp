#include <sstream>

#include "tests/wizard/wizard_fixture.h"

namespace wizard {
namespace {

// Steps: "=" the page the wizard opens on, "N" Next, "B" Back, "A" Accept;
// each followed by the page then shown and "+" or "-" for a visible or
// hidden Back button.
struct NavigationCase {
  const char* name;
  bool licence;
  bool restartOption;
  const char* steps;
};

const NavigationCase kNavigationCases[] = {
    {"licence, opens on the licence", true, false, "=1- A2+ B1- A2+ N3+ N4+ B3+ B2+ B1-"},
    {"licence, opens on the welcome page", true, true, "=0- N1+ B0- N1+ A2+ B1+ B0-"},
    {"no licence, opens past it", false, false, "=2+ B2+ N3+ B2+ B2+"},
    {"no licence, the welcome page cannot be reached again", false, true, "=0- N2+ B2+ B2+ N3+"},
};

class NavigationTest : public WizardTest, public ::testing::WithParamInterface<NavigationCase> {};

TEST_P(NavigationTest, PagesFollowTheButtons) {
  const NavigationCase& c = GetParam();
  ASSERT_TRUE(StartWith(SmallSetup(c.licence, c.restartOption ? "ReStart Option=1\n" : "")));
  EXPECT_EQ(Screen().FirstPage, c.restartOption ? 0 : 1);
  std::istringstream steps(c.steps);
  std::string step;
  while (steps >> step) {
    SCOPED_TRACE(step);
    if (step[0] == 'N') Click(*Screen().Next1);
    if (step[0] == 'B') Click(*Screen().Back1);
    if (step[0] == 'A') Click(*Screen().Accept);
    EXPECT_EQ(Page(), step[1] - '0');
    EXPECT_EQ(Screen().Back1->Showing(), step[2] == '+');
    const bool onLicence = Page() == kLicencePage;
    EXPECT_EQ(Screen().Accept->Showing(), onLicence);
    EXPECT_EQ(Screen().decline->Showing(), onLicence);
    EXPECT_EQ(Screen().Next1->Showing(), !onLicence);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, NavigationTest, ::testing::ValuesIn(kNavigationCases),
                         [](const auto& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c) name += isalnum(*c) ? *c : '_';
                           return name;
                         });

// A click that lands while the payload unpacks or while a page is entered
// (Windows lets input through at each message pass) is not taken: it never
// acts on the page that shows afterwards. The person's own clicks, given as
// button names, come first; the stray click comes at the first message pass
// with strayPage current (kUnpacking: the first one of all, during the
// unpacking).
constexpr int kUnpacking = -1;

struct StrayClickCase {
  const char* name;
  bool licence;
  const char* clicks;
  int strayPage;
  const char* strayButton;
  int page;  // where the wizard stands in the end
  int installs;
};

const StrayClickCase kStrayClickCases[] = {
    {"Next while unpacking does not skip the licence", true, "", kUnpacking, "Next1", kLicencePage, 0},
    {"Accept while unpacking does not accept the licence", true, "", kUnpacking, "Accept", kLicencePage, 0},
    {"Cancel while unpacking does not end the setup", true, "", kUnpacking, "Cancel1", kLicencePage, 0},
    {"Accept while the licence page is set up", true, "", kLicencePage, "Accept", kLicencePage, 0},
    {"a second Next while the shortcuts page is entered", false, "Next1", kShortcutsPage, "Next1", kShortcutsPage, 0},
    {"Back while the summary is entered", false, "Next1 Next1", kReadyPage, "Back1", kReadyPage, 0},
    {"Next in the install page's first message pass does not reach the uninstall page", false,
     "Next1 Next1 Next1", kInstallPage, "Next1", kFinishedPage, 1},
};

class StrayClickTest : public WizardTest, public ::testing::WithParamInterface<StrayClickCase> {};

TEST_P(StrayClickTest, IsNotTaken) {
  const StrayClickCase& c = GetParam();
  int strayClicks = 0;
  int pageAfterTheStrayClick = -2;
  backend.OnProcessMessages = [&] {
    if (strayClicks > 0 || !program->Application().MainForm()) return;
    if (c.strayPage != kUnpacking && Page() != c.strayPage) return;
    ++strayClicks;
    const int before = Page();
    static_cast<ui::Button*>(ui::FindControl(Screen().Form(), c.strayButton))->Click();
    pageAfterTheStrayClick = Page() == before ? c.strayPage : Page();
  };
  support::WriteSetupFolder(setupDir.Path(), SmallSetup(c.licence));
  ASSERT_TRUE(Start());
  int installs = 0;
  Screen().RunInstallation = [&] {
    ++installs;
    Screen().Notebook1->SetPageIndex(kFinishedPage);
  };
  std::istringstream clicks(c.clicks);
  for (std::string button; clicks >> button;) Click(*static_cast<ui::Button*>(ui::FindControl(Screen().Form(), button)));
  backend.OnProcessMessages = nullptr;
  EXPECT_EQ(strayClicks, 1);
  EXPECT_EQ(pageAfterTheStrayClick, c.strayPage) << "the stray click moved the wizard";
  EXPECT_EQ(Page(), c.page);
  EXPECT_EQ(installs, c.installs);
  EXPECT_FALSE(Screen().Form().Closed());
}

INSTANTIATE_TEST_SUITE_P(Cases, StrayClickTest, ::testing::ValuesIn(kStrayClickCases),
                         [](const auto& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c) name += isalnum(*c) ? *c : '_';
                           return name;
                         });

// Finished's work (the programs it runs, the removal of the temporary
// files) lets input through; another click on Finished meanwhile does it
// no second time.
TEST_F(WizardTest, ADoubleClickOnFinishedFinishesOnce) {
  ASSERT_TRUE(StartWith(SmallSetup(false)));
  Screen().RunInstallation = [&] { Screen().Notebook1->SetPageIndex(kFinishedPage); };
  for (int i = 0; i < 3; ++i) Click(*Screen().Next1);
  ASSERT_EQ(Page(), kFinishedPage);
  int finishes = 0;
  Screen().FinishActions = [&] {
    ++finishes;
    EXPECT_FALSE(Screen().Finished1->Enabled());
    program->Application().ProcessMessages();
  };
  backend.OnProcessMessages = [&] { Screen().Finished1->Click(); };
  Click(*Screen().Finished1);
  backend.OnProcessMessages = nullptr;
  EXPECT_EQ(finishes, 1);
  EXPECT_TRUE(Screen().Form().Closed());
}

// The window's close command (Alt+F4, the task bar) during the run would
// leave the run going on in a hidden window.
TEST_F(WizardTest, TheWindowRefusesToCloseWhileTheInstallationRuns) {
  ASSERT_TRUE(StartWith(SmallSetup(false)));
  bool closedDuringTheRun = true;
  Screen().RunInstallation = [&] {
    Screen().Form().Close();
    closedDuringTheRun = Screen().Form().Closed();
    Screen().Notebook1->SetPageIndex(kFinishedPage);
  };
  for (int i = 0; i < 3; ++i) Click(*Screen().Next1);
  EXPECT_FALSE(closedDuringTheRun);
  EXPECT_EQ(Page(), kFinishedPage);
  Screen().Form().Close();
  EXPECT_TRUE(Screen().Form().Closed());
}

TEST_F(WizardTest, TheLicenceIsShownLineByLine) {
  ASSERT_TRUE(StartWith(SmallSetup(true)));
  EXPECT_FALSE(Screen().NoLicenseText);
  EXPECT_EQ(Screen().LicenseMemo->Lines(), (std::vector<std::string>{"Line one", "Line two"}));
  EXPECT_TRUE(Screen().LicenseMemo->Showing());
  // The line above, longer than the page is wide in this backend's font,
  // takes two lines; the text box stands below them.
  EXPECT_GE(Screen().LicenseMemo->Top(), Screen().Label3->Top() + Screen().Label3->Height());
  EXPECT_EQ(Screen().LicenseMemo->Top() + Screen().LicenseMemo->Height(), 185);
}

TEST_F(WizardTest, DeclineEndsWithoutInstallingAndRemovesTheTemporaryFolder) {
  ASSERT_TRUE(StartWith(SmallSetup(true)));
  bool installed = false;
  Screen().RunInstallation = [&] { installed = true; };
  const std::string extractDir = State().ExtractDir;
  ASSERT_TRUE(platform::FileExists(extractDir + "app.exe"));
  Click(*Screen().decline);
  EXPECT_TRUE(Screen().Form().Closed());
  EXPECT_EQ(Screen().Notebook1->OnPageChanged, nullptr);
  program->Run();
  EXPECT_FALSE(installed);
  EXPECT_FALSE(platform::FolderExists(extractDir));
}

TEST_F(WizardTest, CancelFromAnyPageEndsWithoutInstalling) {
  ASSERT_TRUE(StartWith(SmallSetup(false)));
  bool installed = false;
  Screen().RunInstallation = [&] { installed = true; };
  Click(*Screen().Next1);
  Click(*Screen().Next1);
  EXPECT_EQ(Page(), kReadyPage);
  const std::string extractDir = State().ExtractDir;
  Click(*Screen().Cancel1);
  program->Run();
  EXPECT_FALSE(installed);
  EXPECT_FALSE(platform::FolderExists(extractDir));
}

TEST_F(WizardTest, NextOnTheSummaryStartsTheInstallationBelowTheScreen) {
  ASSERT_TRUE(StartWith(SmallSetup(false)));
  int runs = 0;
  Screen().RunInstallation = [&] {
    ++runs;
    TDisplayScreen& screen = Screen();
    EXPECT_FALSE(screen.Panel1->Visible());
    EXPECT_EQ(screen.Wizard->Bounds(),
              (ui::Rect{400 - 150, screen.TextInfo4->Top() - 130 - 15, 300, 130}));
    EXPECT_FALSE(screen.Image1->Visible());
    EXPECT_FALSE(screen.InstallMark3->Visible());
    screen.Notebook1->SetPageIndex(kFinishedPage);
  };
  Click(*Screen().Next1);
  Click(*Screen().Next1);
  Click(*Screen().Next1);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(Page(), kFinishedPage);
  EXPECT_FALSE(Screen().Next1->Showing());
}

TEST_F(WizardTest, AMissingSegmentEndsTheProgramWithTheExpandError) {
  const std::vector<std::string> segments = support::WriteSetupFolder(setupDir.Path(), SmallSetup(true));
  ASSERT_TRUE(platform::RemoveFile(segments[0]));
  backend.ExpectMessage("Please Insert Disk #1 into Floppy Drive.");
  backend.ExpectMessage("Please Insert Disk #1 into Floppy Drive.");
  backend.ExpectRetry("", false);
  backend.ExpectMessage("Error Expanding Files!!");
  ASSERT_TRUE(Start());
  EXPECT_TRUE(State().ExtractFailed);
  EXPECT_TRUE(Screen().Timer1->Running());
  EXPECT_EQ(Screen().Notebook1->PageIndex(), 0);
  const std::string extractDir = State().ExtractDir;
  EXPECT_TRUE(platform::FileExists(extractDir + "install.cfg"));
  program->Run();
  EXPECT_TRUE(program->Application().Finished());
  EXPECT_FALSE(platform::FolderExists(extractDir));
}

TEST_F(WizardTest, TheTimerClosesTheWindowAfterAFailedExtraction) {
  // An empty folder: no disk, and then no setup files to copy.
  backend.ExpectMessage("Please Insert Disk #1 into Floppy Drive.");
  backend.ExpectMessage("Please Insert Disk #1 into Floppy Drive.");
  backend.ExpectMessage("Error Expanding Files!!");
  ASSERT_TRUE(Start());
  EXPECT_TRUE(State().ExtractFailed);
  Screen().Timer1->Tick();
  EXPECT_FALSE(Screen().Timer1->Running());
  EXPECT_TRUE(Screen().Form().Closed());
}

}  // namespace
}  // namespace wizard
