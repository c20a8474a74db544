// The routines that work on files, processes and the registry.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/command_lines.h"
#include "app/Routines.h"
#include "platform/exception.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "tests/support/test_folder.h"

namespace {

// The folder must end in a backslash, since "*.*" is appended directly. The names are sorted so
// that comparisons do not depend on the listing order.
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : platform::ListFolder(folder + "*.*")) names.push_back(entry.name);
  std::sort(names.begin(), names.end());
  return names;
}

// The hidden and system bits do not keep a file from deletion. Even "*.*" matches files only, so
// Sub and Sub\inner.txt survive both passes.
TEST(DeleteFilesByMask, DeletesMatchingFilesOfAnyAttributeAndLeavesSubfolders) {
  support::TestFolder folder;
  const std::string path = folder.Path();
  for (const char* name : {"a.txt", "b.dat", "hidden.txt", "locked.txt"}) support::WriteWholeFile(path + name, "x");
  ASSERT_TRUE(platform::WriteAttributes(path + "hidden.txt", platform::kAttrHidden | platform::kAttrSystem));
  ASSERT_TRUE(platform::CreateFolder(path + "Sub"));
  support::WriteWholeFile(path + "Sub\\inner.txt", "x");

  // Removes a.txt, hidden.txt and locked.txt, which leaves b.dat and Sub.
  setup::DeleteFilesByMask(path, "*.txt");
  EXPECT_EQ(NamesIn(path), (std::vector<std::string>{"Sub", "b.dat"}));

  setup::DeleteFilesByMask(path, "*.*");
  EXPECT_EQ(NamesIn(path), (std::vector<std::string>{"Sub"}));
  EXPECT_TRUE(platform::FileExists(path + "Sub\\inner.txt"));
}

// The read-only file cannot be deleted. The call neither throws nor stops, so one.txt and two.txt,
// listed alongside it, still go.
TEST(DeleteFilesByMask, IgnoresFilesThatCannotGoAndDeletesTheRest) {
  support::TestFolder folder;
  const std::string path = folder.Path();
  support::WriteWholeFile(path + "keep.txt", "x");
  support::WriteWholeFile(path + "one.txt", "x");
  support::WriteWholeFile(path + "two.txt", "x");
  ASSERT_TRUE(platform::WriteAttributes(path + "keep.txt", platform::kAttrReadOnly));

  setup::DeleteFilesByMask(path, "*.*");
  EXPECT_EQ(NamesIn(path), (std::vector<std::string>{"keep.txt"}));
  // The read-only bit is cleared again so the folder's own cleanup can remove the file.
  platform::WriteAttributes(path + "keep.txt", platform::kAttrNormal);
}

// The uninstall deletes by mask in folders others may reach: a junction
// among the entries is a folder to it, never entered.
TEST(DeleteFilesByMask, NeverDeletesThroughAJunction) {
  // installed\docs is a junction to documents. Deleting "*.*" in installed must remove app.txt
  // while letter.txt behind the link keeps its contents.
  support::TestFolder folder;
  const std::string path = folder.Path();
  ASSERT_TRUE(platform::CreateFolder(path + "installed"));
  ASSERT_TRUE(platform::CreateFolder(path + "documents"));
  support::WriteWholeFile(path + "documents\\letter.txt", "someone's");
  support::WriteWholeFile(path + "installed\\app.txt", "x");
  ASSERT_TRUE(support::MakeFolderLink(path + "installed\\docs", "..\\documents"));

  setup::DeleteFilesByMask(path + "installed\\", "*.*");
  EXPECT_FALSE(platform::FileExists(path + "installed\\app.txt"));
  EXPECT_EQ(support::ReadWholeFile(path + "documents\\letter.txt"), "someone's");
}

// A mask without wildcards matches that one name, ignoring case: "A.TXT" removes a.txt but not
// ab.txt.
TEST(DeleteFilesByMask, PlainNameDeletesThatFileOnly) {
  support::TestFolder folder;
  support::WriteWholeFile(folder.Path() + "a.txt", "x");
  support::WriteWholeFile(folder.Path() + "ab.txt", "x");
  setup::DeleteFilesByMask(folder.Path(), "A.TXT");
  EXPECT_EQ(NamesIn(folder.Path()), (std::vector<std::string>{"ab.txt"}));
}

TEST(RunAndWait, MissingProgramIsNotStarted) {
  support::TestFolder folder;
  EXPECT_FALSE(setup::RunAndWait(setup::BuildCommandLine(folder.Path() + "no such program.exe"), platform::kShowShow));
}

// The program name alone is kMaxCommandLine characters plus "C:\" and ".exe", so the line is over
// the limit, and RunAndWait returns false instead of starting anything.
TEST(RunAndWait, RefusesACommandLineTooLongToHandOver) {
  const std::string tooLong = setup::BuildCommandLine("C:\\" + std::string(setup::kMaxCommandLine, 'a') + ".exe");
  EXPECT_FALSE(setup::RunAndWait(tooLong, platform::kShowShow));
}

// A missing path reports true for any mask, the same as a folder does for the directory bit. A
// plain file has neither the directory bit nor the read-only bit.
TEST(FileHasAttributes, MissingPathHasEveryBit) {
  support::TestFolder folder;
  support::WriteWholeFile(folder.Path() + "f.txt", "x");
  EXPECT_TRUE(setup::FileHasAttributes(folder.Path() + "missing", platform::kAttrDirectory));
  EXPECT_TRUE(setup::FileHasAttributes(folder.Path(), platform::kAttrDirectory));
  EXPECT_FALSE(setup::FileHasAttributes(folder.Path() + "f.txt", platform::kAttrDirectory));
  EXPECT_FALSE(setup::FileHasAttributes(folder.Path() + "f.txt", platform::kAttrReadOnly));
}

// Source and target are separate folders, so copying into the target folder creates a second
// data.bin instead of overwriting the source.
class CopyFileToTest : public ::testing::Test {
 protected:
  std::string Source() const { return source_.Path() + "data.bin"; }
  support::TestFolder source_;
  support::TestFolder target_;
};

// Each size is copied twice: once into the folder and once onto the file path, which overwrites
// the first copy. For example, 8193 bytes is one full chunk plus one byte, and 0 bytes checks that
// an empty file is still created.
TEST_F(CopyFileToTest, CopiesIntoAFolderOrOntoAFile) {
  // Sizes around the 8192-byte chunk, where a copy loop goes wrong first.
  for (size_t size : {0u, 1u, 8191u, 8192u, 8193u, 16384u, 20000u}) {
    std::string bytes(size, '\0');
    // The byte pattern gains an extra step every 251 bytes, so it does not repeat every 256 bytes
    // and a chunk written at the wrong offset would not compare equal.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
    support::WriteWholeFile(Source(), bytes);
    setup::CopyFileTo(Source(), target_.Path());
    EXPECT_EQ(support::ReadWholeFile(target_.Path() + "data.bin"), bytes) << size;
    setup::CopyFileTo(Source(), target_.Path() + "data.bin");
    EXPECT_EQ(support::ReadWholeFile(target_.Path() + "data.bin"), bytes) << size;
  }
}

TEST_F(CopyFileToTest, FolderWithoutTrailingBackslashGetsOne) {
  support::WriteWholeFile(Source(), "abc");
  std::string folder = target_.Path();
  // Drops the trailing backslash. An existing folder given this way must still receive data.bin
  // inside it.
  folder.pop_back();
  setup::CopyFileTo(Source(), folder);
  EXPECT_EQ(support::ReadWholeFile(target_.Path() + "data.bin"), "abc");
}

// The message names the side that failed. Here the missing folder "New" is not created: its path
// gets a backslash and the source's name.
TEST_F(CopyFileToTest, ReportsWhichSideFailed) {
  support::WriteWholeFile(Source(), "abc");
  const std::string missingSource = source_.Path() + "missing.bin";
  const std::string missingFolder = target_.Path() + "New";
  struct Case {
    std::string source;
    std::string destination;
    std::string message;
  };
  const std::vector<Case> cases = {
      {missingSource, target_.Path(), "Cannot open file " + missingSource},
      // A destination that does not exist counts as a folder.
      {Source(), missingFolder, "Cannot create file " + missingFolder + "\\data.bin"},
  };
  for (const auto& c : cases) {
    try {
      setup::CopyFileTo(c.source, c.destination);
      // Reached only if no exception was thrown.
      ADD_FAILURE() << "copied " << c.source << " to " << c.destination;
    } catch (const platform::Exception& error) {
      EXPECT_EQ(error.Message(), c.message);
    }
  }
}

// CopyFileTo throws EFCreateError, and the old contents stay. The attribute is reset afterwards so
// cleanup can delete the file.
TEST_F(CopyFileToTest, ReadOnlyTargetCannotBeOverwritten) {
  support::WriteWholeFile(Source(), "new");
  support::WriteWholeFile(target_.Path() + "data.bin", "old");
  ASSERT_TRUE(platform::WriteAttributes(target_.Path() + "data.bin", platform::kAttrReadOnly));
  EXPECT_THROW(setup::CopyFileTo(Source(), target_.Path()), platform::EFCreateError);
  platform::WriteAttributes(target_.Path() + "data.bin", platform::kAttrNormal);
  EXPECT_EQ(support::ReadWholeFile(target_.Path() + "data.bin"), "old");
}

TEST(SystemIconIndex, MissingFileHasNoIcon) {
  support::TestFolder folder;
  EXPECT_EQ(setup::SystemIconIndex(folder.Path() + "missing.exe"), -1);
}

// For a Windows folder like C:\WINDOWS, SystemDriveOf returns its first two characters plus a
// backslash, "C:\".
TEST(GetWindowsDir, GivesADrivePathWithoutTrailingBackslash) {
  const std::string windows = setup::GetWindowsDir();
  ASSERT_GE(windows.size(), 3u);
  EXPECT_EQ(setup::SystemDriveOf(windows), windows.substr(0, 2) + "\\");
  EXPECT_NE(windows.back(), '\\');
}


}  // namespace
