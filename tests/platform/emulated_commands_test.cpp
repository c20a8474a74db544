// How the emulation reads command lines (CreateProcess' program search and
// the C runtime's argument split), and what it records.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <filesystem>

#include "platform/emulated/command_line.h"
#include "platform/emulated/sandbox.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/shell.h"
#include "tests/support/test_folder.h"

namespace {

using platform::emulated::ProgramCandidate;

// Candidates come in the order they are tried. A quoted name is taken whole, with .exe added when
// it has none. An unquoted line is cut at each blank, shortest name first. Leading blanks are
// skipped, arguments keep their leading blank, and an empty line gives none.
TEST(EmulatedCommandLine, ProgramCandidatesFollowCreateProcess) {
  struct Case {
    std::string line;
    std::vector<std::pair<std::string, std::string>> expected;
  };
  const Case cases[] = {
      {"\"C:\\Program Files\\App\\run.exe\" /s", {{"C:\\Program Files\\App\\run.exe", " /s"}}},
      {"\"C:\\Program Files\\App\\run\"", {{"C:\\Program Files\\App\\run.exe", ""}}},
      {"C:\\Program Files\\App\\run.exe /s",
       {{"C:\\Program.exe", " Files\\App\\run.exe /s"},
        {"C:\\Program Files\\App\\run.exe", " /s"},
        {"C:\\Program Files\\App\\run.exe /s.exe", ""}}},  // "/" separates names too
      {"  setup2.exe", {{"setup2.exe", ""}}},
      {"", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::string, std::string>> got;
    for (const ProgramCandidate& candidate : platform::emulated::ProgramCandidates(c.line))
      got.emplace_back(candidate.program, candidate.arguments);
    EXPECT_EQ(got, c.expected) << c.line;
  }
}

TEST(EmulatedCommandLine, ArgumentsSplitAsTheCRuntimeDoes) {
  struct Case {
    std::string arguments;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {" a  b\tc ", {"a", "b", "c"}},
      {"\"two words\" x", {"two words", "x"}},
      {"C:\\dir\\ \"q\\\"uote\"", {"C:\\dir\\", "q\"uote"}},
      {"\"end\\\\\" y", {"end\\", "y"}},
      {"\"\"", {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::emulated::SplitArguments(c.arguments), c.expected) << c.arguments;
}

// Only My.exe exists, so the unquoted line starts its first candidate, My.exe, with "
// Tools\tool.exe" as arguments, and /bin/true makes it succeed. The quoted line names only
// tool.exe, which is missing, so it fails, yet both attempts are recorded.
TEST(EmulatedCommandLine, UnquotedPathWithBlanksStartsTheFirstProgramFound) {
  support::TestFolder folder;
  ASSERT_TRUE(platform::CreateFolderChain(folder.Path() + "My Tools"));
  // Files are placed through the host path because the copy uses the host file system, not the
  // emulated one.
  const std::string host = *platform::emulated::HostPath(folder.Path());
  std::filesystem::copy_file("/bin/true", host + "/My.exe");

  platform::emulated::ClearRequests();
  EXPECT_TRUE(platform::RunProcessAndWait(folder.Path() + "My Tools\\tool.exe", platform::kShowShow));
  EXPECT_FALSE(platform::RunProcessAndWait("\"" + folder.Path() + "My Tools\\tool.exe\"", platform::kShowShow));
  ASSERT_EQ(platform::emulated::ProcessRequests().size(), 2u);
  EXPECT_TRUE(platform::emulated::ProcessRequests()[0].started);
  EXPECT_FALSE(platform::emulated::ProcessRequests()[1].started);
}

// The open request is recorded with its file, folder and show command.
TEST(EmulatedShell, OpenRequestsAreRecorded) {
  platform::emulated::ClearRequests();
  EXPECT_TRUE(platform::ShellOpen("app.exe", "", "C:\\App\\", platform::kShowShow));
  ASSERT_EQ(platform::emulated::ShellRequests().size(), 1u);
  EXPECT_EQ(platform::emulated::ShellRequests()[0].file, "app.exe");
  EXPECT_EQ(platform::emulated::ShellRequests()[0].folder, "C:\\App\\");
  EXPECT_EQ(platform::emulated::ShellRequests()[0].showCommand, platform::kShowShow);
}

// The relative name is resolved against the current folder when recorded, and the file is still
// there afterwards because the removal is never carried out.
TEST(EmulatedRestart, RemovalsAreRecordedByFullPathNeverCarriedOut) {
  support::TestFolder folder;
  support::WriteWholeFile(folder.Path() + "setup.exe", "MZ");
  const std::string before = platform::CurrentFolder();
  ASSERT_TRUE(platform::ChangeFolder(folder.Path()));
  platform::emulated::ClearRequests();
  EXPECT_TRUE(platform::RemoveAtRestart("setup.exe"));
  EXPECT_TRUE(platform::RemoveAtRestart(folder.Path()));
  platform::ChangeFolder(before);
  EXPECT_EQ(platform::emulated::RemovalsAtRestart(), (std::vector<std::string>{folder.Path() + "setup.exe", folder.Path()}));
  EXPECT_TRUE(platform::FileExists(folder.Path() + "setup.exe"));
}

}  // namespace
#endif
