#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_lines.h"
#include "app/setup.h"
#ifndef _WIN32
#include "platform/emulated/sandbox.h"
#endif
#include "platform/exception.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "tests/support/test_folder.h"

namespace setup {
namespace {

// Each test starts and ends in the test program's own current folder.
class StartUpTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(platform::ChangeFolder(start.Path())); }
  void TearDown() override { platform::ChangeFolder(previous); }
  std::string Current() const { return WithTrailingBackslash(platform::CurrentFolder()); }

  std::string previous = platform::CurrentFolder();
  support::TestFolder start;
};

TEST_F(StartUpTest, WithoutArgumentsTheCurrentFolderIsTheSource) {
  TSetupState state;
  state.DesktopEntries.Add("left from before");
  InitSetupState(state, {}, "C:\\WINDOWS");
  EXPECT_EQ(state.SourceDir, start.Path());
  EXPECT_EQ(state.ExtractDir.substr(0, 24), "C:\\WINDOWS\\Temp\\tolvane_");
  EXPECT_EQ(state.ExtractDir.size(), 24u + 6 + 1);
  EXPECT_EQ(state.SegTempDir, "C:\\WINDOWS\\Temp\\");
  EXPECT_EQ(state.DesktopEntries.Count(), 0);
  EXPECT_FALSE(platform::FolderExists(state.ExtractDir));  // only named here
}

TEST_F(StartUpTest, AFolderOnTheCommandLineIsTakenExactlyAndEntered) {
  support::TestFolder other;
  TSetupState state;
  state.UninstallMode = true;
  InitSetupState(state, {other.Path()}, "C:\\WINDOWS");
  EXPECT_EQ(state.SourceDir, other.Path());
  EXPECT_EQ(Current(), other.Path());
  EXPECT_EQ(state.SegTempDir, other.Path());
}

TEST_F(StartUpTest, ATitleOnTheCommandLineLeavesTheSourceAlone) {
  TSetupState state;
  InitSetupState(state, {"My", "App"}, "C:\\WINDOWS");
  EXPECT_EQ(state.SourceDir, start.Path());
}

TEST_F(StartUpTest, AFolderThatCannotBeEnteredLeavesTheStateAsItWas) {
  TSetupState state;
  EXPECT_THROW(InitSetupState(state, {"Q:\\missing\\"}, "C:\\WINDOWS"), platform::EInOutError);
  EXPECT_TRUE(state.SourceDir.empty());
  EXPECT_TRUE(state.ExtractDir.empty());
  EXPECT_EQ(Current(), start.Path());
}

TEST_F(StartUpTest, ATitleLeadsToItsRegisteredFolder) {
  support::TestFolder installed;
  const std::string key = UninstallKeyPath("My App");
  platform::RegistryKey::OpenOrCreate(platform::RegistryRoot::LocalMachine, key)
      .WriteString(kUninstallStringName, installed.Path() + "setup.exe My App");
  EnterUninstallFolder({"Other"});
  EXPECT_EQ(Current(), start.Path());
  EnterUninstallFolder({"My", "App"});
  EXPECT_EQ(Current(), installed.Path());
  platform::DeleteRegistryKey(platform::RegistryRoot::LocalMachine, key);
}

TEST_F(StartUpTest, AFolderThatIsGoneLeavesTheCurrentFolder) {
  const std::string key = UninstallKeyPath("Gone App");
  platform::RegistryKey::OpenOrCreate(platform::RegistryRoot::LocalMachine, key)
      .WriteString(kUninstallStringName, "Q:\\gone\\setup.exe Gone App");
  EnterUninstallFolder({"Gone App"});
  EXPECT_EQ(Current(), start.Path());
  platform::DeleteRegistryKey(platform::RegistryRoot::LocalMachine, key);
}

TEST_F(StartUpTest, FreshFoldersAreNeverShared) {
  const std::string wanted = start.Path() + "deep\\tolvane_120000\\";
  EXPECT_EQ(CreateFreshFolder(wanted), wanted);
  EXPECT_EQ(CreateFreshFolder(wanted), start.Path() + "deep\\tolvane_120000_2\\");
  support::WriteWholeFile(start.Path() + "deep\\tolvane_120000_3", "a file of that name");
  EXPECT_EQ(CreateFreshFolder(wanted), start.Path() + "deep\\tolvane_120000_4\\");
  support::WriteWholeFile(start.Path() + "blocker", "");
  EXPECT_THROW(CreateFreshFolder(start.Path() + "blocker\\x\\"), platform::EInOutError);
}

#ifndef _WIN32
TEST_F(StartUpTest, TheTemporaryFolderIsNamedByTheTimeOfDay) {
  platform::emulated::FixLocalTime(platform::LocalTime{2026, 12, 16, 3, 9, 5, 7, 0});
  TSetupState state;
  InitSetupState(state, {}, "C:\\WINDOWS");
  platform::emulated::FixLocalTime(std::nullopt);
  EXPECT_EQ(state.ExtractDir, "C:\\WINDOWS\\Temp\\tolvane_090507\\");
}
#endif

TEST(StartUpText, ArgumentsJoinWithSingleBlanks) {
  EXPECT_EQ(JoinArguments({}), "");
  EXPECT_EQ(JoinArguments({"My", "App"}), "My App");
  EXPECT_EQ(JoinArguments({"", "x"}), " x");
  EXPECT_EQ(TimeStamp({2026, 1, 1, 4, 23, 59, 58, 999}), "235958");
}

}  // namespace
}  // namespace setup
