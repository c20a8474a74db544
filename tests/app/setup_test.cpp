/*
 * Tests how setup starts up. InitSetupState chooses the source folder from the arguments and names
 * a private unpack folder under the temp folder. EnterUninstallFolder follows a title's registered
 * uninstall string to its folder, and CreatePrivateWorkFolder refuses any name that is already
 * taken. Because these routines change the process's current folder, each test runs in a fresh
 * folder and returns to the old one afterwards. Some checks run only off Windows, where the
 * emulated platform can fix the clock and report a folder's access rules.
 */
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
  // A trailing backslash is added so the result compares equal to TestFolder::Path, which the
  // tests join directly with file names.
  std::string Current() const { return WithTrailingBackslash(platform::CurrentFolder()); }

  // This is captured when the fixture is built, before SetUp changes the folder, so TearDown can
  // go back to it.
  std::string previous = platform::CurrentFolder();
  support::TestFolder start;
};

// The unpack folder is the temp folder, then "tolvane_", then 32 characters and a trailing
// backslash, hence prefix size plus 33. The earlier desktop entry must be cleared.
TEST_F(StartUpTest, WithoutArgumentsTheCurrentFolderIsTheSource) {
  TSetupState state;
  state.DesktopEntries.Add("left from before");
  InitSetupState(state, {});
  EXPECT_EQ(state.SourceDir, start.Path());
  const std::string prefix = platform::TempFolder() + "tolvane_";
  EXPECT_EQ(state.ExtractDir.substr(0, prefix.size()), prefix);
  EXPECT_EQ(state.ExtractDir.size(), prefix.size() + 32 + 1);
  EXPECT_EQ(state.SegTempDir, state.ExtractDir) << "the scratch files live in the private folder";
  EXPECT_EQ(state.DesktopEntries.Count(), 0);
  EXPECT_FALSE(platform::FolderExists(state.ExtractDir));  // only named here
}

// In uninstall mode, a folder argument becomes the source, the current folder and the scratch
// folder, in place of the unpack folder.
TEST_F(StartUpTest, AFolderOnTheCommandLineIsTakenExactlyAndEntered) {
  support::TestFolder other;
  TSetupState state;
  state.UninstallMode = true;
  InitSetupState(state, {other.Path()});
  EXPECT_EQ(state.SourceDir, other.Path());
  EXPECT_EQ(Current(), other.Path());
  EXPECT_EQ(state.SegTempDir, other.Path());
}

// Words that do not name a folder are a title, so the source stays the current folder.
TEST_F(StartUpTest, ATitleOnTheCommandLineLeavesTheSourceAlone) {
  TSetupState state;
  InitSetupState(state, {"My", "App"});
  EXPECT_EQ(state.SourceDir, start.Path());
}

// A folder that cannot be entered raises EInOutError. No field is set and the current folder does
// not move.
TEST_F(StartUpTest, AFolderThatCannotBeEnteredLeavesTheStateAsItWas) {
  TSetupState state;
  EXPECT_THROW(InitSetupState(state, {"Q:\\missing\\"}), platform::EInOutError);
  EXPECT_TRUE(state.SourceDir.empty());
  EXPECT_TRUE(state.ExtractDir.empty());
  EXPECT_EQ(Current(), start.Path());
}

// The uninstall string holds the installed setup.exe's path followed by the title. The words "My"
// and "App" are joined to find the key, while "Other" has no key and leaves the folder as it was.
// EXPECT failures do not stop the test, so the key is still deleted.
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

// The "deep" folder does not exist yet, so creating the work folder must also create its parent.
TEST_F(StartUpTest, PrivateWorkFoldersAreMadeNewWithTheirParentsAndNeverReused) {
  const std::string wanted = UnguessableFolderName(start.Path() + "deep\\", "tolvane_");
  CreatePrivateWorkFolder(wanted);
  EXPECT_TRUE(platform::FolderExists(wanted));
#ifndef _WIN32
  // wine keeps no DACL of its own (see the files contract).
  EXPECT_EQ(platform::ReadAccessRules(wanted), platform::PrivateAccessRules(platform::CurrentUserSid()));
#endif
  // Whatever has the name already, made by anyone, is not used.
  support::WriteWholeFile(wanted + "planted.txt", "someone's");
  // A folder that already exists is refused even if the file in it was planted. Likewise a path
  // through a plain file, at any depth.
  EXPECT_THROW(CreatePrivateWorkFolder(wanted), platform::EInOutError);
  EXPECT_EQ(support::ReadWholeFile(wanted + "planted.txt"), "someone's");
  support::WriteWholeFile(start.Path() + "a file", "");
  EXPECT_THROW(CreatePrivateWorkFolder(start.Path() + "a file\\"), platform::EInOutError);
  EXPECT_THROW(CreatePrivateWorkFolder(start.Path() + "a file\\x\\"), platform::EInOutError);
}

// The clock tells nothing of the name: two runs in the same second get
// names of their own, neither holding the time of day.
TEST_F(StartUpTest, TheUnpackFolderIsNotNamedByTheClock) {
#ifndef _WIN32
  // The emulated clock is fixed, so both calls run at the same instant as far as the code can
  // tell.
  platform::emulated::FixLocalTime(platform::LocalTime{2026, 12, 16, 3, 9, 5, 7, 0});
#endif
  TSetupState first, second;
  InitSetupState(first, {});
  InitSetupState(second, {});
#ifndef _WIN32
  platform::emulated::FixLocalTime(std::nullopt);
  EXPECT_EQ(first.ExtractDir.find("090507"), std::string::npos) << first.ExtractDir;
#endif
  EXPECT_NE(first.ExtractDir, second.ExtractDir);
  // The 8 skips "tolvane_". The 32 characters after it must all be lowercase hex digits.
  const std::string name = first.ExtractDir.substr(platform::TempFolder().size() + 8, 32);
  EXPECT_EQ(name.find_first_not_of("0123456789abcdef"), std::string::npos) << name;
}

TEST(StartUpText, ArgumentsJoinWithSingleBlanks) {
  EXPECT_EQ(JoinArguments({}), "");
  EXPECT_EQ(JoinArguments({"My", "App"}), "My App");
  // Each argument is joined with one blank, even an empty one, so {"", "x"} gives " x".
  EXPECT_EQ(JoinArguments({"", "x"}), " x");
}

}  // namespace
}  // namespace setup
