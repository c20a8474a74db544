// Files that someone left beside a destination under the names the journal
// counts through for the parts of a placement stay as they were: a name
// found taken is passed over, whether the new file is moved there, written
// there or the replaced file is kept there, and a rollback leaves them too.
#include <gtest/gtest.h>

#ifndef _WIN32

#include <map>
#include <string>
#include <vector>

#include "install/install_journal.h"
#include "platform/emulated/sandbox.h"
#include "platform/files.h"
#include "tests/support/test_folder.h"

namespace {

using install::FileSource;
using install::InstallJournal;
using install::Placement;
using support::ReadWholeFile;
using support::WriteWholeFile;

// The number of the temporary name the journal took last, seen through a
// file placed over one in use, which Windows replaces at the next restart.
unsigned LastNameNumber(InstallJournal& journal, const std::string& folder) {
  WriteWholeFile(folder + "busy.txt", "busy");
  platform::emulated::ClearRequests();
  {
    const platform::File running = platform::File::Open(folder + "busy.txt", platform::OpenMode::ReadDenyWrite);
    EXPECT_EQ(journal.PlaceBytes("new", folder + "busy.txt"), Placement::AtRestart);
  }
  const std::string temp = platform::emulated::ReplacementsAtRestart().at(0).first;
  platform::emulated::ClearRequests();
  const std::string name = temp.substr(folder.size());  // ~tvN.txt
  return static_cast<unsigned>(std::stoul(name.substr(3)));
}

// Files left under the next count names, as a crashed run or someone else
// might leave them, added to left (path and content).
void LeaveNames(const std::string& folder, unsigned after, unsigned count, std::map<std::string, std::string>& left) {
  for (unsigned n = after + 1; n <= after + count; ++n) {
    const std::string path = folder + "~tv" + std::to_string(n) + ".txt";
    left[path] = "left " + std::to_string(n);
    WriteWholeFile(path, left[path]);
  }
}

void ExpectLeftAsTheyWere(const std::map<std::string, std::string>& left) {
  for (const auto& [path, content] : left) EXPECT_EQ(ReadWholeFile(path), content) << path;
}

TEST(InstallJournal, NamesTakenBesideADestinationArePassedOverAndKept) {
  support::TestFolder folder;
  support::TestFolder payload;
  const std::string f = folder.Path();
  WriteWholeFile(f + "old.txt", "old");
  WriteWholeFile(payload.Path() + "moved.txt", "moved");
  WriteWholeFile(payload.Path() + "copied.txt", "copied");
  InstallJournal journal;

  // A move over a file there goes through a temporary name, and the file it
  // replaces is kept under another.
  std::map<std::string, std::string> left;
  LeaveNames(f, LastNameNumber(journal, f), 3, left);
  EXPECT_EQ(journal.PlaceFile(payload.Path() + "moved.txt", f + "old.txt", FileSource::Move), Placement::Placed);
  ExpectLeftAsTheyWere(left);
  EXPECT_EQ(ReadWholeFile(f + "old.txt"), "moved");

  // A copy is written under a temporary name.
  LeaveNames(f, LastNameNumber(journal, f), 3, left);
  EXPECT_EQ(journal.PlaceFile(payload.Path() + "copied.txt", f + "new.txt", FileSource::Copy), Placement::Placed);
  ExpectLeftAsTheyWere(left);
  EXPECT_EQ(ReadWholeFile(f + "new.txt"), "copied");

  EXPECT_EQ(journal.RollBack(), std::vector<std::string>{});
  ExpectLeftAsTheyWere(left);
  EXPECT_EQ(ReadWholeFile(f + "old.txt"), "old");
  EXPECT_EQ(ReadWholeFile(payload.Path() + "moved.txt"), "moved");
  EXPECT_FALSE(platform::FileExists(f + "new.txt"));
  platform::emulated::ClearRequests();
}

}  // namespace

#endif
