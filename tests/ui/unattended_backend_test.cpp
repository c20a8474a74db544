/*
 * Checks UnattendedBackend over a scripted headless screen. With nobody asked, it shows no dialog
 * and gives each question the answer that changes nothing. Otherwise the screen's scripted answers
 * pass through. Either way, each message and answer goes to the report callback as "question ->
 * answer", and windows, title and message loop still go to the wrapped screen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/form.h"
#include "ui/headless/headless_backend.h"
#include "ui/unattended_backend.h"

namespace ui {
namespace {

class UnattendedBackendTest : public ::testing::Test {
 protected:
  // Every test ends with no surprises on the screen and every scripted answer used, so a dialog
  // that was shown but never scripted fails the test.
  void TearDown() override {
    EXPECT_TRUE(screen.Surprises().empty());
    EXPECT_EQ(screen.UnusedAnswers(), 0u);
  }
  // The lambda captures this, so the backend must not outlive the fixture.
  UnattendedBackend Over(bool askNobody) {
    return UnattendedBackend(screen, askNobody, [this](const std::string& text) { reported.push_back(text); });
  }

  headless::HeadlessBackend screen{{1024, 768}};
  std::vector<std::string> reported;
};

// BrowseForFolder returns false but adds no report line: only four lines are expected for five
// calls.
TEST_F(UnattendedBackendTest, WithNobodyAskedNoDialogIsShownAndEachIsAnsweredToChangeNothing) {
  UnattendedBackend backend = Over(true);
  backend.ShowMessage("Please Insert Disk #2 into Floppy Drive.");
  EXPECT_EQ(backend.AskYesNoAll("Delete Anyway?"), YesNoAllAnswer::No);
  EXPECT_FALSE(backend.AskRetry("Cannot find disk.002"));
  std::string text = "typed before";
  // A refused input leaves the caller's text as it was.
  EXPECT_FALSE(backend.InputText("Disk", "Where is the disk?", text));
  EXPECT_EQ(text, "typed before");
  std::string folder = "C:\\A";
  EXPECT_FALSE(backend.BrowseForFolder("Browse", folder));
  EXPECT_TRUE(screen.Dialogs().empty());
  EXPECT_EQ(reported, (std::vector<std::string>{"Please Insert Disk #2 into Floppy Drive.", "Delete Anyway? -> No",
                                                "Cannot find disk.002 -> Cancel", "Where is the disk? -> Cancel"}));
}

// Answers are scripted on the screen before the calls that consume them.
TEST_F(UnattendedBackendTest, WithSomeoneAskedTheirAnswersPassAndAreReported) {
  UnattendedBackend backend = Over(false);
  screen.ExpectMessage("Error Expanding Files!!");
  screen.ExpectYesNoAll("Delete Anyway?", YesNoAllAnswer::All);
  screen.ExpectRetry("Cannot find disk.002", true);
  backend.ShowMessage("Error Expanding Files!!");
  EXPECT_EQ(backend.AskYesNoAll("Delete Anyway?"), YesNoAllAnswer::All);
  EXPECT_TRUE(backend.AskRetry("Cannot find disk.002"));
  EXPECT_EQ(screen.Dialogs().size(), 3u);
  EXPECT_EQ(reported, (std::vector<std::string>{"Error Expanding Files!!", "Delete Anyway? -> All",
                                                "Cannot find disk.002 -> Retry"}));
}

// The form's width 1024 is the screen's width, showing that maximizing goes through the wrapped
// screen.
TEST_F(UnattendedBackendTest, WindowsAndTheirLoopComeFromTheWrappedBackend) {
  UnattendedBackend backend = Over(true);
  Application application(backend);
  application.SetTitle("Tolvane");
  std::unique_ptr<Form> form = Form::Create(backend);
  application.SetMainForm(form.get());
  form->SetMaximized(true);
  form->ShowForm();
  application.ProcessMessages();
  EXPECT_EQ(screen.ApplicationTitle(), "Tolvane");
  EXPECT_EQ(form->Width(), 1024);
  EXPECT_EQ(screen.MessagePasses(), 1);
  form->Close();
  // Run ends at once because the main form was already closed.
  application.Run();
  EXPECT_TRUE(application.Finished());
}

}  // namespace
}  // namespace ui
