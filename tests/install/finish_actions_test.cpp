// The Finished button: external programs, the temporary folder, the ending choice.
#include "install/finish_actions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_lines.h"
#include "install/WinReboot.h"
#include "platform/files.h"
#include "platform/restart.h"
#include "tests/support/recording_screens.h"
#include "tests/support/test_folder.h"
#ifndef _WIN32
#include "platform/emulated/sandbox.h"
#endif

namespace {

using install::TFinishChoice;

class FinishActions : public ::testing::Test {
 protected:
  FinishActions() {
    // The extract folder is made private and filled with three small files, each holding its own
    // name as content.
    extract_ = folder_.Path() + "tolvane_0123456789abcdef0123456789abcdef\\";
    platform::CreatePrivateFolder(extract_);
    for (const char* name : {"first.exe", "second.exe", "data.bin"}) support::WriteWholeFile(extract_ + name, name);
    state_.ExtractDir = extract_;
  }

  support::TestFolder folder_;
  std::string extract_;
  setup::TSetupState state_;
  support::RecordingFinishScreen screen_;
  install::TWinReboot reboot_;
};

TEST_F(FinishActions, ReturnToWindowsRemovesTheTemporaryFilesAndCloses) {
  // With the screen's default choice, the click removes the extract folder and closes the screen;
  // the headings show the clean-up step before completion.
  install::Finished1Click(state_, screen_, reboot_);
  EXPECT_FALSE(platform::FolderExists(extract_));
  EXPECT_EQ(screen_.headings, (std::vector<std::string>{"Removing Up Tempoary Files", "Install Completed"}));
  EXPECT_TRUE(screen_.closed);
}

TEST_F(FinishActions, AFileInUseStaysWithItsFolder) {
  // The ReadDenyWrite handle stays open through the click, so data.bin cannot be removed. The
  // other files are still removed, and the screen still closes.
  platform::File inUse = platform::File::Open(extract_ + "data.bin", platform::OpenMode::ReadDenyWrite);
  install::Finished1Click(state_, screen_, reboot_);
  EXPECT_TRUE(platform::FileExists(extract_ + "data.bin"));
  EXPECT_FALSE(platform::FileExists(extract_ + "first.exe"));
  EXPECT_TRUE(screen_.closed);
}

#ifndef _WIN32
// The emulation records what would start; nothing restarts and nothing opens.
class RecordedFinishActions : public FinishActions {
 protected:
  // Clears emulated requests before and after each test and sets the desktop shell and elevation
  // back to true, so later tests start from those settings.
  RecordedFinishActions() { platform::emulated::ClearRequests(); }
  ~RecordedFinishActions() override {
    platform::emulated::ClearRequests();
    platform::emulated::SetDesktopShell(true);
    platform::emulated::SetElevated(true);
  }
};

TEST_F(RecordedFinishActions, RunsTheExternalProgramsInOrderBeforeTheCleanUp) {
  state_.LaunchApps.Add("first.exe");
  state_.LaunchApps.Add("second.exe");
  install::Finished1Click(state_, screen_, reboot_);
  const auto& runs = platform::emulated::ProcessRequests();
  ASSERT_EQ(runs.size(), 2u);
  // Names added to LaunchApps are resolved against the extract folder and run in the order they
  // were added, each started in that folder.
  EXPECT_EQ(runs[0].commandLine, setup::BuildCommandLine(extract_ + "first.exe"));
  EXPECT_EQ(runs[1].commandLine, setup::BuildCommandLine(extract_ + "second.exe"));
  EXPECT_EQ(runs[0].showCommand, 5);
  for (const auto& run : runs) EXPECT_EQ(run.folder, extract_) << "they start in the private folder";
  EXPECT_EQ(screen_.headings.front(), "Launching External Applications");
  // The launches come first, and the folder is removed only after them.
  EXPECT_FALSE(platform::FolderExists(extract_));
}

TEST_F(RecordedFinishActions, LaunchProgramOpensTheInstalledProgramInItsFolderAsTheSignedInUser) {
  screen_.choice = TFinishChoice::fcLaunchProgram;
  screen_.launchIt = "C:\\Program Files\\Acme\\readme.txt";
  install::Finished1Click(state_, screen_, reboot_);
  const auto& opens = platform::emulated::ShellRequests();
  ASSERT_EQ(opens.size(), 1u);
  EXPECT_EQ(opens[0].file, "C:\\Program Files\\Acme\\readme.txt");
  // The working folder is the opened file's own folder with its trailing backslash, and no
  // parameters are passed.
  EXPECT_EQ(opens[0].folder, "C:\\Program Files\\Acme\\");
  EXPECT_EQ(opens[0].parameters, "");
  EXPECT_TRUE(opens[0].byDesktopShell);
  EXPECT_EQ(screen_.actions.back(), "Opened C:\\Program Files\\Acme\\readme.txt as the signed-in user");
  // Opening the program does not ask Windows to exit.
  EXPECT_TRUE(platform::emulated::ExitRequests().empty());
}

// Without a desktop shell (a service's session, SYSTEM) nothing may start
// with the setup's administrator rights; a setup without them may start it.
TEST_F(RecordedFinishActions, WithoutADesktopShellOnlyARunWithoutElevationOpensTheProgram) {
  const struct {
    bool elevated;
    size_t opens;
  } cases[] = {{true, 0}, {false, 1}};
  platform::emulated::SetDesktopShell(false);
  for (const auto& c : cases) {
    platform::emulated::SetElevated(c.elevated);
    platform::emulated::ClearRequests();
    support::RecordingFinishScreen screen;
    screen.choice = TFinishChoice::fcLaunchProgram;
    screen.launchIt = "C:\\Acme\\app.exe";
    install::Finished1Click(state_, screen, reboot_);
    const auto& opens = platform::emulated::ShellRequests();
    ASSERT_EQ(opens.size(), c.opens) << c.elevated;
    if (c.elevated) {
      EXPECT_EQ(screen.failures, (std::vector<std::string>{
                                     "Not opened C:\\Acme\\app.exe: no desktop shell can open it as the signed-in "
                                     "user, and this run has administrator rights"}));
    } else {
      EXPECT_FALSE(opens[0].byDesktopShell);
      EXPECT_EQ(screen.actions.back(), "Opened C:\\Acme\\app.exe");
    }
    EXPECT_TRUE(screen.closed);
  }
}

TEST_F(RecordedFinishActions, RestartAsksWindowsWithTheShutdownPrivilegeOn) {
  screen_.choice = TFinishChoice::fcRestartWindows;
  install::Finished1Click(state_, screen_, reboot_);
  const auto& exits = platform::emulated::ExitRequests();
  ASSERT_EQ(exits.size(), 1u);
  // A reboot request is made with the shutdown privilege on. The program is not opened, and the
  // extract folder is still removed before the screen closes.
  EXPECT_EQ(exits[0].flags, platform::kExitReboot);
  EXPECT_TRUE(exits[0].shutdownPrivilegeEnabled);
  EXPECT_TRUE(platform::emulated::ShellRequests().empty());
  EXPECT_FALSE(platform::FolderExists(extract_));
  EXPECT_TRUE(screen_.closed);
}
#endif

}  // namespace
