/*
 * Drives the setup wizard through its pages with the WizardTest fixture: each test starts a setup
 * written from a payload, clicks and types as a user would, and compares the resulting controls,
 * shortcut rows and summary lines with expected values. GoToShortcuts, shared by several tests,
 * starts a small setup on the folder page and moves one page on to the shortcuts page. Tests that
 * replace RunInstallation with a lambda jump straight to the Finished page, so its choices can be
 * checked without installing anything. Tests that start several setups in a loop give each one its
 * own TestFolder and change back to setupDir afterwards.
 */
#include "app/Routines.h"
#include "platform/exception.h"
#include "platform/shell.h"
#include "tests/wizard/wizard_fixture.h"
#include "ui/folder_edit.h"

namespace wizard {
namespace {

// Two shortcut entries in the Tools folder; as the first test shows, a capital X in one of the
// three flag fields ticks that row, while a lowercase x or an empty field leaves it unticked.
const char* kDesktopSection =
    "[Desktop]\n"
    "Editor,<InstallDir>\\app.exe,X,,X,,Tools,app.ico=\n"
    "Viewer,viewer.exe,x,X,,,Tools,=\n";

// One list item reduced to its caption, first sub-item and tick, so a whole list compares with a
// single EXPECT_EQ through the defaulted ==.
struct Row {
  std::string caption, where;
  bool checked;
  bool operator==(const Row&) const = default;
};

std::vector<Row> RowsOf(const ui::ListView& list) {
  std::vector<Row> rows;
  // SubItems.at(0) throws on an item with no sub-items, so the test fails instead of reading past
  // the end.
  for (const ui::ListItem& item : list.Items()) rows.push_back({item.Caption, item.SubItems.at(0), item.Checked});
  return rows;
}

class PagesTest : public WizardTest {
 protected:
  // An ASSERT failing here returns only from this helper, not from the calling test, which then
  // goes on and fails at its own checks.
  void GoToShortcuts(const std::string& installCfg) {
    ASSERT_TRUE(StartWith(SmallSetup(false, installCfg)));
    // SmallSetup(false, ...) opens on the folder page, as the browse test checks, so one Next
    // reaches the shortcuts page.
    Click(*Screen().Next1);
    ASSERT_EQ(Page(), kShortcutsPage);
  }
};

TEST_F(PagesTest, EachDesktopEntryGivesThreeRowsMarkedByItsFields) {
  GoToShortcuts(kDesktopSection);
  const ui::ListView& list = *Screen().ListView1;
  EXPECT_EQ(RowsOf(list), (std::vector<Row>{{"Editor", "StartMenu", true},
                                            {"Editor", "Desktop", false},
                                            {"Editor", "Quick Launch", true},
                                            {"Viewer", "StartMenu", false},
                                            {"Viewer", "Desktop", true},
                                            {"Viewer", "Quick Launch", false}}));
  EXPECT_TRUE(list.CheckBoxes());
  // The row's icon comes from the file as extracted from the payload, looked up through the
  // platform's icon index.
  EXPECT_EQ(list.Items()[0].ImageIndex, platform::FileIconIndex(State().ExtractDir + "app.exe"));
  EXPECT_GE(list.Items()[0].ImageIndex, 0);
  EXPECT_EQ(list.Items()[3].ImageIndex, -1);  // viewer.exe is not in the payload
  // With no Desktop Folder key the folder caption is "Applications"; the empty-list test shows the
  // key replacing it.
  EXPECT_EQ(Screen().CreateFolder->Caption(), "Applications");
  // The summary is the install folder, a blank line, "Folders:", then one "folder: caption" line
  // per entry.
  EXPECT_EQ(Screen().Memo3->Lines(), (std::vector<std::string>{"Install To: C:\\Program Files\\Tolvane\\", "",
                                                                "Folders:", "Tools: Editor", "Tools: Viewer"}));
}

TEST_F(PagesTest, TheListAndSummaryAreRebuiltEachTimeThePageIsEntered) {
  GoToShortcuts(kDesktopSection);
  // The list tick is lost on re-entry, but the two check boxes keep their state and add a Desktop
  // and a StartMenu line per entry to the summary.
  Screen().ListView1->SetItemCheckedByUser(1, true);
  Screen().CheckBox2->SetCheckedByUser(true);
  Screen().CheckBox1->SetCheckedByUser(true);
  Click(*Screen().Back1);
  // The typed folder goes into the summary and into MainDirText exactly as typed, with no trailing
  // backslash added.
  Screen().Main_Dir->SetTextByUser("D:\\Apps\\Tools");
  Click(*Screen().Next1);
  EXPECT_FALSE(Screen().ListView1->Items()[1].Checked);
  EXPECT_EQ(Screen().ListView1->Items()[0].ImageIndex, platform::FileIconIndex(State().ExtractDir + "app.exe"))
      << "the payload's file, whatever folder was typed";
  EXPECT_EQ(Screen().Memo3->Lines(),
            (std::vector<std::string>{"Install To: D:\\Apps\\Tools", "", "Folders:", "Tools: Editor",
                                      "Tools Desktop : Editor", "Tools StartMenu : Editor", "Tools: Viewer",
                                      "Tools Desktop : Viewer", "Tools StartMenu : Viewer"}));
  EXPECT_EQ(State().MainDirText, "D:\\Apps\\Tools");
}

// No [Desktop] section means no rows and no folder lines after "Folders:".
TEST_F(PagesTest, WithoutDesktopEntriesTheListIsEmpty) {
  GoToShortcuts("Desktop Folder=My Tools\n");
  EXPECT_TRUE(Screen().ListView1->Items().empty());
  EXPECT_EQ(Screen().CreateFolder->Caption(), "My Tools");
  EXPECT_EQ(Screen().Memo3->Lines(),
            (std::vector<std::string>{"Install To: C:\\Program Files\\Tolvane\\", "", "Folders:"}));
}

TEST_F(PagesTest, TheBrowseButtonCanNameANewFolder) {
  ASSERT_TRUE(StartWith(SmallSetup(false)));
  ASSERT_EQ(Page(), kFolderPage);
  EXPECT_EQ(Screen().Main_Dir->Text(), "C:\\Program Files\\Tolvane\\");
  // The backend answers the next folder dialog with OK and this path; the browse creates the
  // folder and its path becomes MainDirText.
  backend.ExpectBrowse(true, setupDir.Path() + "Chosen");
  Screen().Main_Dir->Browse();
  EXPECT_TRUE(platform::FolderExists(setupDir.Path() + "Chosen"));
  EXPECT_EQ(State().MainDirText, setupDir.Path() + "Chosen");
}

// The Finished page's choices, as the configuration sets them, and as an
// installation that replaces a file in use at the next restart needs them.
struct FinishedCase {
  // Configuration text written into the case's setup.
  const char* installCfg;
  // Value the RunInstallation stub stores into RestartNeeded before showing the page.
  bool restartNeeded;
  bool rebootShown, rebootChecked, launchShown, launchChecked, returnChecked;
  // Expected caption of LaunchIt, checked only when the launch option is shown.
  const char* launchIt;
};

TEST_F(PagesTest, TheFinishedPageOffersWhatTheConfigurationAllows) {
  // A configured launch shows the launch option ticked; ReBoot Option=1 shows the reboot box
  // unticked with Return to Windows ticked; a needed restart with no keys shows the reboot box
  // ticked.
  const FinishedCase cases[] = {
      {"Launch Application=<InstallDir>\\app.exe\n", false, false, false, true, true, false,
       "C:\\Program Files\\Tolvane\\app.exe"},
      {"ReBoot Option=1\n", false, true, false, false, false, true, ""},
      {"", true, true, true, false, false, false, ""},
  };
  for (const FinishedCase& c : cases) {
    SCOPED_TRACE(c.installCfg);
    // Each case writes and starts its setup in a fresh folder, made current so Start finds it.
    support::TestFolder folder;
    ASSERT_TRUE(platform::ChangeFolder(folder.Path()));
    support::WriteSetupFolder(folder.Path(), SmallSetup(false, c.installCfg));
    ASSERT_TRUE(Start());
    Screen().RunInstallation = [&] {  // the page's choices, without installing
      State().RestartNeeded = c.restartNeeded;
      Screen().Notebook1->SetPageIndex(kFinishedPage);
    };
    // From the folder page the third Next calls RunInstallation, which here only sets the page.
    for (int i = 0; i < 3; ++i) Click(*Screen().Next1);
    ASSERT_EQ(Page(), kFinishedPage);
    TDisplayScreen& screen = Screen();
    EXPECT_EQ(screen.RxLabel3->Caption(), "Small App");
    EXPECT_EQ(screen.reboot->Showing(), c.rebootShown);
    EXPECT_EQ(screen.reboot->Checked(), c.rebootChecked);
    EXPECT_EQ(screen.LaunchItOption->Showing(), c.launchShown);
    EXPECT_EQ(screen.LaunchIt->Showing(), c.launchShown);
    EXPECT_EQ(screen.LaunchItOption->Checked(), c.launchChecked);
    EXPECT_EQ(screen.ReturnToWIndows->Checked(), c.returnChecked);
    EXPECT_TRUE(screen.ReturnToWIndows->Showing());
    if (c.launchShown) {
      EXPECT_EQ(screen.LaunchIt->Caption(), c.launchIt);
    }
    EXPECT_FALSE(screen.Panel1->Visible());
    // The Finished page's 440 x 230 wizard is centred on the default 800 x 600 screen.
    EXPECT_EQ(screen.Wizard->Bounds(), (ui::Rect{400 - 220, 300 - 115, 440, 230}));

    // The reboot and Return to Windows choices exclude each other.
    screen.reboot->SetCheckedByUser();
    EXPECT_FALSE(screen.ReturnToWIndows->Checked());
    int finishRuns = 0;
    screen.FinishActions = [&] { ++finishRuns; };
    // Copied before the run ends, so the removal of the extraction folder can still be checked
    // afterwards.
    const std::string extractDir = State().ExtractDir;
    Click(*screen.Finished1);
    EXPECT_EQ(finishRuns, 1);
    EXPECT_TRUE(screen.Form().Closed());
    // Running the program on to its end after the form closes removes the extraction folder.
    program->Run();
    EXPECT_FALSE(platform::FolderExists(extractDir));
    // Back to the fixture's folder before this case's TestFolder goes out of scope.
    ASSERT_TRUE(platform::ChangeFolder(setupDir.Path()));
  }
}

// An error a click's work raises never leaves the window's procedure: it
// ends the run on the failure page, which says what became of the machine.
TEST_F(PagesTest, AnErrorInAClickEndsOnTheFailurePage) {
  ASSERT_TRUE(StartWith(SmallSetup(false)));
  Screen().RunInstallation = [&] { Screen().Notebook1->SetPageIndex(kFinishedPage); };
  for (int i = 0; i < 3; ++i) Click(*Screen().Next1);
  ASSERT_EQ(Page(), kFinishedPage);
  // Every Finish click now throws, standing for a launch that cannot open its program.
  Screen().FinishActions = [] { throw platform::EInOutError("Cannot open the program"); };
  Click(*Screen().Finished1);
  EXPECT_EQ(Page(), kFailedPage);
  EXPECT_FALSE(Screen().Form().Closed());
  EXPECT_EQ(Screen().FailedHeading->Caption(), "Setup Failed:");
  EXPECT_EQ(Screen().FailedReason->Caption(), "Cannot open the program");
  // The failure came after the installation, so the page reports the installation as complete.
  EXPECT_EQ(Screen().FailedOutcome->Caption(), "The installation itself is complete.");
  EXPECT_EQ(Screen().Outcome, setup::kExitFailed);
  Click(*Screen().FailedClose);
  EXPECT_TRUE(Screen().Form().Closed());
}

TEST_F(PagesTest, TheSampleSetupOpensOnItsLicenceWithItsOwnLook) {
  support::SetupPayload sample = support::SampleSetup();
  // A small segment size makes WriteSetupFolder produce more than one file, so startup reads a
  // payload spread over several.
  sample.segmentSize = 1024;
  ASSERT_GT(support::WriteSetupFolder(setupDir.Path(), sample).size(), 1u);
  ASSERT_TRUE(Start());
  TDisplayScreen& screen = Screen();
  EXPECT_TRUE(backend.Dialogs().empty());
  EXPECT_EQ(Page(), kLicencePage);
  EXPECT_EQ(screen.TextInfo1->Caption(), "Tolvane Sample Notes 1.0");
  // The first heading's font is Arial, bold and italic, height -37, white (0xFFFFFF).
  EXPECT_EQ(screen.TextInfo1->GetFont(), (ui::Font{"Arial", -37, ui::kFontBold | ui::kFontItalic, 0xFFFFFF}));
  EXPECT_EQ(screen.TextInfo2->GetFont().Height, -18);
  EXPECT_EQ(screen.Main_Dir->Text(), "C:\\Program Files\\Tolvane Sample Notes\\");
  EXPECT_EQ(backend.ApplicationTitle(), "Tolvane");
  // Every file of the sample payload is extracted, the configuration files included.
  for (const char* name : {"license.txt", "logo.bmp", "backdrop.bmp", "notes.ico", "readme-fonts.txt", "setup.exe",
                           "install.cfg", "finstall.cfg"}) {
    EXPECT_TRUE(platform::FileExists(State().ExtractDir + name)) << name;
  }
  EXPECT_EQ(screen.SetupScreen->Bitmap(), ui::PictureSource::File(State().ExtractDir + "backdrop.bmp"));
  // The sample's BMP logo stands directly on the screen, so the logo frame stays hidden.
  EXPECT_TRUE(screen.LogoImage2->Visible());
  EXPECT_FALSE(screen.ImageHolder1->Visible());

  Click(*screen.Accept);
  Click(*screen.Next1);
  // Two desktop entries, three rows each.
  EXPECT_EQ(screen.ListView1->Items().size(), 6u);
  EXPECT_EQ(screen.Memo3->Lines().at(3), "Tolvane Sample: Sample Notes");
}

// Screen readers announce each control that takes input by a name: its
// caption, or for a text box, list or folder edit (whose text is their
// content) and the "..." button a name of their own.
void ExpectNamesBelow(ui::Control& control) {
  // Only controls that can take the focus need a name; the walk still descends into every child.
  if (control.TakesFocus()) {
    EXPECT_FALSE(control.AccessibleName().empty()) << control.Name() << " has no name";
    // A folder edit's "..." button is a separate target and must carry its own hint.
    if (control.Kind() == ui::ControlKind::FolderEdit) {
      EXPECT_FALSE(static_cast<ui::FolderEdit&>(control).ButtonHint().empty()) << control.Name() << "'s browse button";
    }
  }
  for (auto& child : control.Children()) ExpectNamesBelow(*child);
}

TEST_F(PagesTest, EveryControlThatTakesInputHasAName) {
  ASSERT_TRUE(StartWith(SmallSetup(true, kDesktopSection)));
  ExpectNamesBelow(Screen().Form());
  EXPECT_EQ(Screen().Next1->AccessibleName(), "Next >>");
}

// The keyboard starts on each page on a control a person can reach: Enter
// then goes on, or the space bar ticks the shortcut rows.
TEST_F(PagesTest, EachPageGivesTheKeyboardToAControlThatTakesInput) {
  ASSERT_TRUE(StartWith(SmallSetup(true, kDesktopSection)));
  std::vector<std::string> focused;
  auto noteFocus = [&] {
    ui::Control* control = Screen().Form().FocusedControl();
    // A failing ASSERT here returns only from the lambda; the test goes on and fails at the final
    // comparison.
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(control->Reachable() && control->TakesFocus()) << control->Name();
    focused.push_back(control->Name());
  };
  noteFocus();
  Click(*Screen().Accept);
  noteFocus();
  Screen().RunInstallation = [&] { Screen().Notebook1->SetPageIndex(kFinishedPage); };
  for (int i = 0; i < 3; ++i) {
    Click(*Screen().Next1);
    noteFocus();
  }
  // The licence memo, Next on the folder page after Accept, the shortcut list, Next again, then
  // Finish.
  EXPECT_EQ(focused, (std::vector<std::string>{"LicenseMemo", "Next1", "ListView1", "Next1", "Finished1"}));
}

}  // namespace
}  // namespace wizard
