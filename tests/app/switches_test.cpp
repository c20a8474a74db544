/*
 * Tests how the setup arguments are split into switches and title words. Switch names match in any
 * case, a value follows "=", and a value ending in a stray quote is repaired. The tests also cover
 * the help text, and check that switches turned back into arguments, including through a private
 * copy's command line, read the same again. They end with the action log, which writes one line
 * per entry over any older log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/action_log.h"
#include "app/command_lines.h"
#include "app/switches.h"
#include "platform/emulated/command_line.h"
#include "platform/files.h"
#include "tests/support/test_folder.h"

namespace setup {
namespace {

using Args = std::vector<std::string>;

// what labels a case in failure messages.
struct SwitchCase {
  const char* what;
  Args args;
  SetupSwitches expected;
};

// Aggregate initialization, so the parameter order must follow SetupSwitches's field order.
SetupSwitches Switches(bool silent, bool verySilent, bool noRestart, bool showHelp, std::string dir, std::string log,
                       std::string uninstallFrom, std::string unknown, Args words) {
  return {silent, verySilent, noRestart, showHelp, dir, log, uninstallFrom, unknown, words};
}

// A value ending in a stray quote gets its backslash back, and any text after that quote is split
// into further arguments. Only the first unknown switch is kept, and unknown switches never become
// title words. A name that runs on past a known switch, or a value switch with no "=", is unknown.
const SwitchCase kSwitchCases[] = {
    {"nothing", {}, Switches(false, false, false, false, "", "", "", "", {})},
    {"title words stay words", {"My", "App"}, Switches(false, false, false, false, "", "", "", "", {"My", "App"})},
    {"a folder stays a word", {"D:\\Setup\\"}, Switches(false, false, false, false, "", "", "", "", {"D:\\Setup\\"})},
    {"switches around title words",
     {"/VERYSILENT", "My", "/NORESTART", "App"},
     Switches(false, true, true, false, "", "", "", "", {"My", "App"})},
    {"any case", {"/silent", "/NoRestart", "/dir=C:\\Apps"}, Switches(true, false, true, false, "C:\\Apps", "", "", "", {})},
    {"help", {"/?"}, Switches(false, false, false, true, "", "", "", "", {})},
    {"a folder with blanks, as the C runtime hands it over",
     {"/DIR=C:\\Program Files\\My App", "/LOG=C:\\logs\\setup log.txt"},
     Switches(false, false, false, false, "C:\\Program Files\\My App", "C:\\logs\\setup log.txt", "", "", {})},
    {"\"C:\\A B\\\" arrives with a stray quote for its backslash",
     {"/DIR=C:\\A B\""},
     Switches(false, false, false, false, "C:\\A B\\", "", "", "", {})},
    {"text after the stray quote is read as more arguments",
     {"/DIR=C:\\A B\" /SILENT /LOG=C:\\setup.log My App"},
     Switches(true, false, false, false, "C:\\A B\\", "C:\\setup.log", "", "", {"My", "App"})},
    {"a quoted start folder \"D:\\My Setup\\\" arrives with a stray quote too",
     {"D:\\My Setup\""},
     Switches(false, false, false, false, "", "", "", "", {"D:\\My Setup\\"})},
    {"switches after a quoted start folder stay switches",
     {"D:\\My Setup\" /SILENT /LOG=C:\\setup.log"},
     Switches(true, false, false, false, "", "C:\\setup.log", "", "", {"D:\\My Setup\\"})},
    {"quotes still around a value go",
     {"/LOG=\"C:\\x.log\""},
     Switches(false, false, false, false, "", "C:\\x.log", "", "", {})},
    {"the private copy's folder", {"/UNINSTALLFROM=C:\\Program Files\\My App\"", "/VERYSILENT", "My", "App"},
     Switches(false, true, false, false, "", "", "C:\\Program Files\\My App\\", "", {"My", "App"})},
    {"an unknown switch is never a title word",
     {"/S", "My", "/QUIET", "App"},
     Switches(false, false, false, false, "", "", "", "/S", {"My", "App"})},
    {"a switch needing a value without one is unknown", {"/DIR"}, Switches(false, false, false, false, "", "", "", "/DIR", {})},
    {"a switch name running on is unknown", {"/SILENTLY"}, Switches(false, false, false, false, "", "", "", "/SILENTLY", {})},
};

TEST(SwitchesTest, ArgumentsAreSplitIntoSwitchesAndWords) {
  // Fields are compared one at a time so a failure names both the field and the case.
  for (const SwitchCase& c : kSwitchCases) {
    const SetupSwitches read = ParseSwitches(c.args);
    const SetupSwitches& e = c.expected;
    EXPECT_EQ(read.silent, e.silent) << c.what;
    EXPECT_EQ(read.verySilent, e.verySilent) << c.what;
    EXPECT_EQ(read.noRestart, e.noRestart) << c.what;
    EXPECT_EQ(read.showHelp, e.showHelp) << c.what;
    EXPECT_EQ(read.dir, e.dir) << c.what;
    EXPECT_EQ(read.log, e.log) << c.what;
    EXPECT_EQ(read.uninstallFrom, e.uninstallFrom) << c.what;
    EXPECT_EQ(read.unknown, e.unknown) << c.what;
    EXPECT_EQ(read.words, e.words) << c.what;
  }
}

TEST(SwitchesTest, TheHelpListsEveryPublicSwitchAndNotTheInternalOne) {
  const std::string help = SwitchesHelpText();
  for (const char* name : {"/SILENT", "/VERYSILENT", "/DIR=", "/LOG=", "/NORESTART", "/?"})
    EXPECT_NE(help.find(name), std::string::npos) << name;
  EXPECT_EQ(help.find("UNINSTALLFROM"), std::string::npos);
}

// The installed program hands its switches and words to its private copy.
TEST(SwitchesTest, APrivateCopyReadsTheSameSwitches) {
  // The second line packs several switches and words into one argument after a stray quote, as the
  // C runtime hands them over.
  const Args commandLines[] = {
      {"/silent", "/NORESTART", "My", "App"},
      {"/VERYSILENT", "/DIR=C:\\A B\" /LOG=C:\\logs\\un install.txt My App"},
      {"/DIR=C:\\Program Files\\My App\\", "/LOG=C:\\x.log", "D:\\Setup\\"},
  };
  for (const Args& args : commandLines) {
    SetupSwitches expected = ParseSwitches(args);
    // Turning parsed switches back into arguments and parsing those again must give the same text.
    EXPECT_EQ(SwitchesText(ParseSwitches(SwitchArguments(expected))), SwitchesText(expected));
#ifndef _WIN32
    // Through the copy's command line and its runtime's reading of it.
    const std::string line = PrivateCopyCommandLine("C:\\T\\setup.exe", "C:\\App\\", SwitchArguments(expected));
    // The text after the first quote-blank is the argument part following the quoted program path.
    // The copy must read the original switches plus uninstallFrom set to the app folder.
    const SetupSwitches copy = ParseSwitches(platform::emulated::SplitArguments(line.substr(line.find("\" ") + 2)));
    expected.uninstallFrom = "C:\\App\\";
    EXPECT_EQ(SwitchesText(copy), SwitchesText(expected)) << line;
#endif
  }
}

TEST(SwitchesTest, TheLogsFirstLineRepeatsTheCommandLine) {
  // The canonical form puts flags first in upper case, then values in quotes with the trailing
  // backslash restored, then the words in their order.
  EXPECT_EQ(SwitchesText(ParseSwitches({"My", "/verysilent", "/DIR=C:\\A B\"", "/LOG=x.log", "App"})),
            "/VERYSILENT /DIR=\"C:\\A B\\\" /LOG=\"x.log\" My App");
}

// Opening the log replaces the older one. Lines end in CR LF, a CR inside an entry becomes a
// blank, and Failure adds "Failed: ". The inner block ends the log's lifetime before the file is
// read.
TEST(ActionLogTest, WritesOneLinePerEntryOverAnOlderLog) {
  support::TestFolder folder;
  const std::string path = folder.Path() + "setup.log";
  platform::WriteFileBytes(path, "an older log\r\n");
  {
    ActionLog log;
    ASSERT_TRUE(log.Open(path));
    log.WriteLine("first");
    log.Action("Copied a\rb");
    log.Failure("Cannot open file x");
  }
  const std::string text = platform::ReadFileBytes(path).value_or("");
  EXPECT_EQ(text.find("an older log"), std::string::npos);
  EXPECT_EQ(text.substr(0, 7), "first\r\n");
  EXPECT_NE(text.find(" Copied a b\r\n"), std::string::npos);
  EXPECT_NE(text.find(" Failed: Cannot open file x\r\n"), std::string::npos);

  // A path on a missing drive makes Open return false rather than throw.
  ActionLog refused;
  EXPECT_FALSE(refused.Open("Q:\\no drive\\setup.log"));
}

}  // namespace
}  // namespace setup
