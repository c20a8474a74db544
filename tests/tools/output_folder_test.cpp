// Where extract and set-extract write: every entry below the output folder,
// failed entries named and without a partial file, sizes checked against the
// free space of the folder's drive.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/files.h"
#include "tests/compress/archive_bytes.h"
#include "tests/support/test_folder.h"
#include "tools/pack/output_folder.h"
#ifndef _WIN32
#include "platform/emulated/sandbox.h"
#endif

namespace {

using compress::testing::ArchiveBytes;
using compress::testing::RawEntry;
using compress::testing::Stored;

TEST(PathBelow, TakesOffWhatWouldLeaveTheFolder) {
  const std::string folder = "C:\\out\\";
  const std::pair<const char*, const char*> cases[] = {
      {"a.txt", "C:\\out\\a.txt"},
      {"sub\\a.txt", "C:\\out\\sub\\a.txt"},
      {"sub/deep/a.txt", "C:\\out\\sub\\deep\\a.txt"},
      {"\\etc\\x", "C:\\out\\etc\\x"},
      {"/etc/passwd", "C:\\out\\etc\\passwd"},
      {"D:\\win\\a.dll", "C:\\out\\win\\a.dll"},
      {"d:rel.txt", "C:\\out\\rel.txt"},
      {"\\\\server\\share\\dir\\f.txt", "C:\\out\\dir\\f.txt"},
      {"//server/share/f.txt", "C:\\out\\f.txt"},
      {"\\\\?\\C:\\x\\y.txt", "C:\\out\\x\\y.txt"},
      {".\\a\\\\.\\b.txt", "C:\\out\\a\\b.txt"},
  };
  // The name is streamed after a failed comparison so the report shows which case broke.
  for (const auto& [name, path] : cases) EXPECT_EQ(pack::PathBelow(folder, name), path) << name;

  // Refused names fall into three groups: those that climb with dot components (also "..." or "..
  // " with a trailing space), those that reduce to nothing once the root, server, share or drive
  // is taken off ("\\server", "\", "", "C:"), and those with a colon inside a component.
  for (const char* refused : {"..\\x", "a\\..\\..\\x", "a/../../x", "...\\x", "a\\.. \\x", "\\\\server\\share",
                              "\\\\server", "\\", "", "C:", "a\\b:c", "x.txt:stream"}) {
    try {
      pack::PathBelow(folder, refused);
      ADD_FAILURE() << "accepted " << refused;
    } catch (const std::exception& error) {
      // The thrown message must quote the refused name, so a user can tell which entry was
      // rejected.
      EXPECT_NE(std::string(error.what()).find(refused), std::string::npos) << error.what();
    }
  }
}

// Each test gets its own folder_; archives are written as a.vexa in it and expanded into its out
// subfolder.
class OutputFolderTest : public ::testing::Test {
 protected:
  // Expands archive through an OutputFolder at out\; the error of
  // ThrowIfFailures, empty when there was none.
  std::string Expand(const compress::testing::Bytes& archive, bool flat = false) {
    // The archive goes to disk first because ExpandArchive reads from a path, not from memory.
    support::WriteWholeFile(At("a.vexa"), std::string(archive.begin(), archive.end()));
    pack::OutputFolder out(At("out"), flat);
    compress::TCompress engine;
    out.ExpandArchive(engine, At("a.vexa"), nullptr);
    // The count is taken before ThrowIfFailures, so tests that expect an error can still check how
    // many files were written.
    written_ = out.FilesWritten();
    try {
      out.ThrowIfFailures();
    } catch (const std::exception& error) {
      return error.what();
    }
    return "";
  }
  // Plain concatenation relies on folder_.Path() ending in a separator; "out\x" names are joined
  // the same way.
  std::string At(const std::string& name) const { return folder_.Path() + name; }
  bool Exists(const std::string& name) const { return platform::FileExists(At(name)); }

  support::TestFolder folder_;
  int written_ = 0;
};

TEST_F(OutputFolderTest, EntriesLandBelowTheFolderWhateverTheirNames) {
  const std::string rootName = "\\" + At("escaped.txt").substr(3);  // this folder, from the drive's root
  EXPECT_EQ(Expand(ArchiveBytes({Stored(rootName, "root"), Stored("/b.txt", "slash"), Stored("c.txt", "plain")})),
            "");
  EXPECT_EQ(written_, 3);
  EXPECT_FALSE(Exists("escaped.txt"));
  // At("out") has no trailing separator and rootName starts with one, so the rebased entry sits at
  // out\tmp\t1\escaped.txt for the example above.
  EXPECT_EQ(support::ReadWholeFile(At("out") + rootName), "root");
  EXPECT_EQ(support::ReadWholeFile(At("out\\b.txt")), "slash");
  EXPECT_EQ(support::ReadWholeFile(At("out\\c.txt")), "plain");
}

TEST_F(OutputFolderTest, FlatPutsEveryFileDirectlyInTheFolder) {
  // With flat set, the directory parts of both names are dropped, including the leading "\x".
  EXPECT_EQ(Expand(ArchiveBytes({Stored("a/b/deep.txt", "d"), Stored("\\x\\top.txt", "t")}), true), "");
  EXPECT_EQ(support::ReadWholeFile(At("out\\deep.txt")), "d");
  EXPECT_EQ(support::ReadWholeFile(At("out\\top.txt")), "t");
}

TEST_F(OutputFolderTest, FailedEntriesAreNamedTheOthersWrittenAndNoPartFileStays) {
  // Making the chain up to out\kept.txt leaves a folder named kept.txt, so writing the entry of
  // that name has to fail.
  ASSERT_TRUE(platform::CreateFolderChain(At("out\\kept.txt")));  // a folder where a file should go
  support::WriteWholeFile(At("out\\locked.txt"), "protected");
  ASSERT_TRUE(platform::WriteAttributes(At("out\\locked.txt"), platform::kAttrReadOnly));
  RawEntry broken = Stored("broken.txt", "data with a wrong sum");
  broken.checksum += 1;
  RawEntry cut = Stored("cut.txt", "short");
  cut.expandedSize = 50;  // the data ends before the declared size
  // Seven entries fail in five different ways between first.txt and last.txt; the checks below
  // show that one failed entry does not stop the ones after it.
  const std::string error =
      Expand(ArchiveBytes({Stored("first.txt", "1"), broken, Stored("kept.txt", "k"), Stored("locked.txt", "new"),
                           cut, Stored("..\\up.txt", "u"), Stored("last.txt", "2")}));

  // Only first.txt and last.txt count: each of the five bad entries is left out of FilesWritten.
  EXPECT_EQ(written_, 2);
  EXPECT_EQ(support::ReadWholeFile(At("out\\first.txt")), "1");
  EXPECT_EQ(support::ReadWholeFile(At("out\\last.txt")), "2");
  EXPECT_FALSE(Exists("out\\broken.txt"));
  EXPECT_FALSE(Exists("out\\cut.txt"));
  // The read-only file keeps its old content rather than taking the entry's "new".
  EXPECT_EQ(support::ReadWholeFile(At("out\\locked.txt")), "protected");
  EXPECT_FALSE(Exists("up.txt"));
  for (const char* named : {"broken.txt", "kept.txt", "locked.txt", "cut.txt", "..\\up.txt"})
    EXPECT_NE(error.find(named), std::string::npos) << named << " in " << error;
  // Entries that succeeded must not be named in the error.
  EXPECT_EQ(error.find("first.txt"), std::string::npos) << error;
}

// A plain file named "file" stands where a folder is needed, so the constructor cannot make
// file\sub and must throw with that full path.
TEST_F(OutputFolderTest, MissingFolderThatCannotBeMadeIsNamed) {
  support::WriteWholeFile(At("file"), "in the way");
  try {
    pack::OutputFolder out(At("file\\sub"), false);
    ADD_FAILURE() << "no error";
  } catch (const std::exception& error) {
    EXPECT_NE(std::string(error.what()).find(At("file\\sub")), std::string::npos) << error.what();
  }
}

#ifndef _WIN32
// Runs only where the emulated sandbox stands in for the drive, since it lets the test set the
// free space.
TEST_F(OutputFolderTest, EntryLargerThanTheFreeSpaceIsRefused) {
  // The drive letter is the first character of the test folder's path.
  const char drive = folder_.Path()[0];
  struct Case {
    int64_t freeBytes;
    bool fits;
  };
  // The entry holds 5 bytes: 5 free bytes is just enough, 4 is one short, and a negative count
  // must let the write through.
  for (const Case& c : {Case{5, true}, Case{4, false}, Case{-1, true}}) {
    SCOPED_TRACE(c.freeBytes);
    platform::emulated::SetFreeBytes(drive, c.freeBytes);
    const std::string error = Expand(ArchiveBytes({Stored("five.txt", "12345")}));
    // The override is cleared right after the expansion so it cannot carry into the next case or
    // test.
    platform::emulated::ClearFreeBytes(drive);
    EXPECT_EQ(Exists("out\\five.txt"), c.fits);
    EXPECT_EQ(error.find("not enough free space") != std::string::npos, !c.fits) << error;
    // Removing the file keeps the previous case's output from making Exists true in the next one.
    platform::RemoveFile(At("out\\five.txt"));
  }
}
#endif

}  // namespace
