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

TEST_F(WizardTest, TheLicenceIsShownLineByLine) {
  ASSERT_TRUE(StartWith(SmallSetup(true)));
  EXPECT_FALSE(Screen().NoLicenseText);
  EXPECT_EQ(Screen().LicenseMemo->Lines(), (std::vector<std::string>{"Line one", "Line two"}));
  EXPECT_TRUE(Screen().LicenseMemo->Showing());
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
