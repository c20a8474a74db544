// Processes, shell, links, restart and clock, on both backends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/known_folders.h"
#include "platform/links.h"
#include "platform/path_text.h"
#include "platform/process.h"
#include "platform/random.h"
#include "platform/restart.h"
#include "platform/shell.h"
#include "platform/string_list.h"
#include "tests/support/test_folder.h"
#ifndef _WIN32
#include "platform/emulated/sandbox.h"
#endif

namespace {

// This test program as the child starts it: a Windows path the child's own
// platform layer can reach (natively through drive Z:).
std::string ThisProgram() {
  const std::string argv0 = ::testing::internal::GetArgvs().front();
#ifdef _WIN32
  return platform::FullPath(argv0);
#else
  return platform::PathFromHost(std::filesystem::absolute(argv0).string());
#endif
}

// The path the child program sees for a file of ours.
std::string PathForChild(const std::string& path) {
#ifdef _WIN32
  return path;
#else
  return platform::PathFromHost(*platform::emulated::HostPath(path));
#endif
}

// Started as a child by RunsAProgramAndWaitsForIt: writes its last argument's
// name as a marker file holding "ran".
TEST(ProcessChild, DISABLED_WritesMarker) {
  support::WriteWholeFile(::testing::internal::GetArgvs().back(), "ran");
}

TEST(ProcessContract, RunsAProgramAndWaitsForIt) {
  support::TestFolder folder;
  const std::string marker = folder.Path() + "marker.txt";
  const std::string commandLine = "\"" + ThisProgram() +
                                  "\" --gtest_filter=ProcessChild.DISABLED_WritesMarker "
                                  "--gtest_also_run_disabled_tests \"" +
                                  PathForChild(marker) + "\"";
  ASSERT_TRUE(platform::RunProcessAndWait(commandLine, platform::kShowHide));
  EXPECT_EQ(support::ReadWholeFile(marker), "ran");  // written before the call returned
}

// Started as a child by ExitCodesComeBack: a failing test ends its program with 1.
TEST(ProcessChild, DISABLED_Fails) { ADD_FAILURE() << "ends the child program with exit code 1"; }

// Started as a child by HostProgramsGetTheirWordsAndGiveTheirExitCode:
// its last three words.
TEST(ProcessChild, DISABLED_ExpectsWords) {
  const std::vector<std::string> args = ::testing::internal::GetArgvs();
  ASSERT_GE(args.size(), 4u);
  EXPECT_EQ(args[args.size() - 3], "two words");
  EXPECT_EQ(args[args.size() - 2], "a \"quote\" \\");
  EXPECT_EQ(args[args.size() - 1], "");
}

TEST(ProcessContract, ExitCodesComeBack) {
  const std::vector<std::pair<std::string, uint32_t>> cases = {{"ProcessChild.DISABLED_Fails", 1u},
                                                               {"NoSuchTest.None", 0u}};
  for (const auto& [filter, exitCode] : cases) {
    const std::string commandLine =
        "\"" + ThisProgram() + "\" --gtest_filter=" + filter + " --gtest_also_run_disabled_tests";
    EXPECT_EQ(platform::RunProcessForExitCode(commandLine, platform::kShowHide), exitCode) << filter;
  }
  support::TestFolder folder;
  EXPECT_EQ(platform::RunProcessForExitCode(folder.Path() + "missing.exe", platform::kShowHide), std::nullopt);
}

TEST(ProcessContract, RunningProgramPathNamesThisProgram) {
#ifdef _WIN32
  EXPECT_TRUE(platform::SameFile(platform::RunningProgramPath(), ThisProgram()));
#else
  EXPECT_EQ(platform::RunningProgramPath(), "") << "no copy of the program can be started natively";
  platform::emulated::SetRunningProgram("C:\\setups\\app-setup.exe");
  EXPECT_EQ(platform::RunningProgramPath(), "C:\\setups\\app-setup.exe");
  platform::emulated::SetRunningProgram("");
#endif
}

// Host programs get their arguments word for word, blanks and quotes too.
TEST(ProcessContract, HostProgramsGetTheirWordsAndGiveTheirExitCode) {
#ifdef _WIN32
  EXPECT_EQ(platform::RunHostProgram({"cmd", "/c", "exit 3"}), 3);
#else
  EXPECT_EQ(platform::RunHostProgram({"sh", "-c", "exit 3"}), 3);
#endif

  const std::string self = std::filesystem::absolute(::testing::internal::GetArgvs().front()).string();
  EXPECT_EQ(platform::RunHostProgram({self, "--gtest_filter=ProcessChild.DISABLED_ExpectsWords",
                                      "--gtest_also_run_disabled_tests", "two words", "a \"quote\" \\", ""}),
            0);
  EXPECT_EQ(platform::RunHostProgram({"tolvane-no-such-program"}), std::nullopt);
}

TEST(ProcessContract, MissingProgramIsNotStarted) {
  support::TestFolder folder;
  for (const std::string& commandLine : {folder.Path() + "missing.exe", "\"" + folder.Path() + "no such\\prog.exe\" /x",
                                         folder.Path() + "missing"})
    EXPECT_FALSE(platform::RunProcessAndWait(commandLine, platform::kShowShow)) << commandLine;
}

TEST(ShellContract, IconIndexesComeFromTheShell) {
  support::TestFolder folder;
  support::WriteWholeFile(folder.Path() + "a.txt", "a");
  support::WriteWholeFile(folder.Path() + "b.TXT", "b");
  const int text = platform::FileIconIndex(folder.Path() + "a.txt");
  EXPECT_GE(text, 0);
  EXPECT_EQ(platform::FileIconIndex(folder.Path() + "b.TXT"), text);
  EXPECT_GE(platform::FileIconIndex(folder.Path()), 0);
  EXPECT_EQ(platform::FileIconIndex(folder.Path() + "missing.txt"), -1);
}

// The shell's folders of both scopes, as a setup finds them: all named,
// none below the Windows folder, those of every user apart from the user's,
// Programs in its Start Menu, the user's Quick Launch beside the user's
// Start Menu in the roaming application data.
TEST(KnownFolderContract, BothScopesHaveTheirOwnFolders) {
  using platform::KnownFolder;
  const std::string windows = platform::WindowsFolder() + "\\";
  std::map<KnownFolder, std::string> paths;
  for (KnownFolder folder : {KnownFolder::kDesktop, KnownFolder::kPrograms, KnownFolder::kStartMenu,
                             KnownFolder::kQuickLaunch, KnownFolder::kPublicDesktop, KnownFolder::kCommonPrograms,
                             KnownFolder::kCommonStartMenu, KnownFolder::kProgramData}) {
    const std::string path = platform::KnownFolderPath(folder).value_or("");
    SCOPED_TRACE(path);
    ASSERT_GT(path.size(), 3u);
    EXPECT_EQ(path.substr(1, 2), ":\\");
    EXPECT_NE(path.back(), '\\');
    EXPECT_FALSE(platform::IsInFolder(path, windows));
    paths[folder] = path;
  }
  EXPECT_FALSE(platform::SameTextAscii(paths[KnownFolder::kDesktop], paths[KnownFolder::kPublicDesktop]));
  EXPECT_FALSE(platform::SameTextAscii(paths[KnownFolder::kStartMenu], paths[KnownFolder::kCommonStartMenu]));
  EXPECT_TRUE(platform::SameTextAscii(paths[KnownFolder::kPrograms], paths[KnownFolder::kStartMenu] + "\\Programs"));
  EXPECT_TRUE(
      platform::SameTextAscii(paths[KnownFolder::kCommonPrograms], paths[KnownFolder::kCommonStartMenu] + "\\Programs"));
  EXPECT_TRUE(platform::IsInFolder(paths[KnownFolder::kCommonStartMenu], paths[KnownFolder::kProgramData] + "\\"));
  const std::string startMenu = "\\Windows\\Start Menu";
  const std::string& userStartMenu = paths[KnownFolder::kStartMenu];
  ASSERT_GT(userStartMenu.size(), startMenu.size());
  const std::string microsoft = userStartMenu.substr(0, userStartMenu.size() - startMenu.size());
  EXPECT_TRUE(platform::SameTextAscii(paths[KnownFolder::kQuickLaunch], microsoft + "\\Internet Explorer\\Quick Launch"));
}

class LinkContract : public ::testing::Test {
 protected:
  LinkContract() {
    support::WriteWholeFile(folder_.Path() + "app.exe", "MZ");
    link_.target = folder_.Path() + "app.exe";
    link_.arguments = "/quiet \"two words\"";
    link_.workingFolder = folder_.Path();
    link_.description = "Tolvane App";
    link_.iconPath = folder_.Path() + "app.ico";
    link_.iconIndex = 2;
    link_.showCommand = platform::kShowMaximized;
  }
  support::TestFolder folder_;
  platform::ShellLink link_;
};

TEST_F(LinkContract, LinksRoundTrip) {
  const std::string path = folder_.Path() + "Tolvane App.lnk";
  ASSERT_TRUE(platform::SaveShellLink(link_, path));
  auto read = platform::LoadShellLink(path);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->target, link_.target);
  EXPECT_EQ(read->arguments, link_.arguments);
  EXPECT_EQ(read->workingFolder, link_.workingFolder);
  EXPECT_EQ(read->description, link_.description);
  EXPECT_EQ(read->iconPath, link_.iconPath);
  EXPECT_EQ(read->iconIndex, 2);
#ifndef _WIN32  // wine's shell stores the show command but reads it back as normal
  EXPECT_EQ(read->showCommand, platform::kShowMaximized);
#endif

  // For a check of the Windows build's links by lnkinfo on the host
  // (tests/platform/check_wine_links.sh).
  if (const char* keep = std::getenv("TOLVANE_KEEP_LINKS"))
    support::WriteWholeFile(std::string(keep) + "\\wine.lnk", support::ReadWholeFile(path));

  // A save replaces the file; an empty icon location stays empty.
  link_.iconPath.clear();
  link_.iconIndex = 0;
  ASSERT_TRUE(platform::SaveShellLink(link_, path));
  EXPECT_EQ(platform::LoadShellLink(path)->iconPath, "");
}

TEST_F(LinkContract, SaveIntoMissingFolderFailsAndJunkIsNoLink) {
  EXPECT_FALSE(platform::SaveShellLink(link_, folder_.Path() + "missing\\x.lnk"));
  support::WriteWholeFile(folder_.Path() + "junk.lnk", "not a link at all");
  EXPECT_FALSE(platform::LoadShellLink(folder_.Path() + "junk.lnk").has_value());
  EXPECT_FALSE(platform::LoadShellLink(folder_.Path() + "missing.lnk").has_value());
}

// The emulated backend writes the real format: lnkinfo, an independent
// reader, must show what went in.
TEST_F(LinkContract, LnkinfoReadsEmulatedLinks) {
#ifdef _WIN32
  GTEST_SKIP() << "checked on the host by tests/platform/check_wine_links.sh";
#else
  if (std::system("lnkinfo -V > /dev/null 2>&1") != 0) GTEST_SKIP() << "lnkinfo is not installed";
  const std::string path = folder_.Path() + "App.lnk";
  ASSERT_TRUE(platform::SaveShellLink(link_, path));
  const std::string host = *platform::emulated::HostPath(path);
  ASSERT_EQ(std::system(("lnkinfo '" + host + "' > '" + host + ".txt' 2>&1").c_str()), 0);
  std::stringstream shown;
  shown << std::ifstream(host + ".txt").rdbuf();
  for (const std::string& expected :
       {"Local path\t\t\t: " + link_.target, "Command line arguments\t\t: " + link_.arguments,
        "Working directory\t\t: " + link_.workingFolder, "Description\t\t\t: " + link_.description,
        "Icon location\t\t\t: " + link_.iconPath})
    EXPECT_NE(shown.str().find(expected), std::string::npos) << expected << "\nin:\n" << shown.str();
#endif
}

TEST(RestartContract, PrivilegesAreAdjustedByName) {
  EXPECT_TRUE(platform::SetProcessPrivilege("SeShutdownPrivilege", true));
  EXPECT_TRUE(platform::SetProcessPrivilege("SeShutdownPrivilege", false));
  EXPECT_FALSE(platform::SetProcessPrivilege("SeNoSuchPrivilege", true));
}

TEST(RestartContract, ExitRequestIsRecordedNeverCarriedOut) {
#ifdef _WIN32
  GTEST_SKIP() << "would end the wine session";
#else
  platform::emulated::ClearRequests();
  platform::SetProcessPrivilege("SeShutdownPrivilege", true);
  EXPECT_TRUE(platform::RequestExitWindows(platform::kExitReboot));
  platform::SetProcessPrivilege("SeShutdownPrivilege", false);
  ASSERT_EQ(platform::emulated::ExitRequests().size(), 1u);
  EXPECT_EQ(platform::emulated::ExitRequests()[0].flags, platform::kExitReboot);
  EXPECT_TRUE(platform::emulated::ExitRequests()[0].shutdownPrivilegeEnabled);
#endif
}

TEST(ClockContract, LocalTimeHasPlausibleFields) {
  const platform::LocalTime now = platform::CurrentLocalTime();
  EXPECT_GE(now.year, 2020);
  EXPECT_TRUE(now.month >= 1 && now.month <= 12 && now.day >= 1 && now.day <= 31);
  EXPECT_TRUE(now.dayOfWeek >= 0 && now.dayOfWeek <= 6 && now.hour <= 23 && now.minute <= 59);
  EXPECT_TRUE(now.second <= 59 && now.milliseconds <= 999);
}

// setup.exe narrows the DLL search to System32 first thing; what the
// platform loads at run time (bcrypt.dll for random bytes) and the shell's
// COM objects still come afterwards.
TEST(SystemContract, RandomBytesAndLinksStillWorkOnceDllsComeOnlyFromSystem32) {
  platform::LoadDllsOnlyFromSystem32();
  unsigned char first[32] = {}, second[32] = {};
  platform::FillRandom(first, sizeof first);
  platform::FillRandom(second, sizeof second);
  EXPECT_FALSE(std::equal(std::begin(first), std::end(first), std::begin(second)));
  EXPECT_TRUE(std::any_of(std::begin(first), std::end(first), [](unsigned char b) { return b != 0; }));

  support::TestFolder folder;
  platform::ShellLink link;
  link.target = folder.Path() + "app.exe";
  EXPECT_TRUE(platform::SaveShellLink(link, folder.Path() + "app.lnk"));
}

}  // namespace
