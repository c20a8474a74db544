// The Windows file behaviour the system relies on. The same tests run
// against the emulated backend natively and the Win32 backend under wine64.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/scratch_folder.h"
#include "tests/support/test_folder.h"

namespace {

using platform::File;
using platform::OpenMode;

// Each test works inside its own TestFolder. Its path ends in a separator, so At simply appends a
// relative name.
class FilesContract : public ::testing::Test {
 protected:
  std::string At(const std::string& name) const { return folder_.Path() + name; }
  void Write(const std::string& name, const std::string& bytes) { support::WriteWholeFile(At(name), bytes); }

  // Sorting the names ListFolder gives for the mask makes comparisons independent of the order a
  // backend lists in.
  std::vector<std::string> SortedNames(const std::string& mask) const {
    std::vector<std::string> names;
    for (const auto& entry : platform::ListFolder(At(mask))) names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    return names;
  }

  support::TestFolder folder_;
};

TEST_F(FilesContract, NamesCompareWithoutRegardToCase) {
  // The file is made with one spelling, then found, opened and read through others, including one
  // with a forward slash.
  ASSERT_TRUE(platform::CreateFolder(At("Sub")));
  Write("Sub\\MixedCase.Txt", "first");

  EXPECT_TRUE(platform::FolderExists(At("SUB")));
  EXPECT_TRUE(platform::FileExists(At("sub\\mixedcase.txt")));
  EXPECT_TRUE(platform::FileExists(At("sub/MIXEDCASE.TXT")));
  EXPECT_EQ(support::ReadWholeFile(At("SUB\\MIXEDCASE.TXT")), "first");

  // Overwriting through another spelling keeps the one file and its name.
  Write("sub\\MIXEDCASE.txt", "second");
  // The listing shows one entry, still spelt as first written, and its contents are those of the
  // second write.
  EXPECT_EQ(SortedNames("Sub\\*.*"), std::vector<std::string>{"MixedCase.Txt"});
  EXPECT_EQ(support::ReadWholeFile(At("Sub\\MixedCase.Txt")), "second");
}

TEST_F(FilesContract, ReadOnlyFileRefusesWritingAndDeletion) {
  Write("locked.txt", "kept");
  ASSERT_TRUE(platform::WriteAttributes(At("locked.txt"), platform::kAttrReadOnly));

  // Opening in Create mode would truncate, so it must fail. Deletion fails too, and the contents
  // stay.
  EXPECT_FALSE(File::Open(At("locked.txt"), OpenMode::Create).IsOpen());
  EXPECT_FALSE(platform::RemoveFile(At("locked.txt")));
  EXPECT_EQ(support::ReadWholeFile(At("locked.txt")), "kept");

  // Once read-only is cleared, the same file can be removed.
  ASSERT_TRUE(platform::WriteAttributes(At("locked.txt"), platform::kAttrNormal));
  EXPECT_TRUE(platform::RemoveFile(At("locked.txt")));
  EXPECT_FALSE(platform::FileExists(At("locked.txt")));
}

TEST_F(FilesContract, HiddenOrSystemFileIsNotCreatedOver) {
  // The file is rewritten each pass, and its attribute is reset to normal at the end so the next
  // pass can overwrite it.
  for (uint32_t attribute : {platform::kAttrHidden, platform::kAttrSystem}) {
    Write("special.txt", "kept");
    ASSERT_TRUE(platform::WriteAttributes(At("special.txt"), attribute));
    EXPECT_FALSE(File::Open(At("special.txt"), OpenMode::Create).IsOpen()) << attribute;
    EXPECT_EQ(support::ReadWholeFile(At("special.txt")), "kept");
    ASSERT_TRUE(platform::WriteAttributes(At("special.txt"), platform::kAttrNormal));
  }
}

TEST_F(FilesContract, ShareModesDecideWhetherASecondOpenSucceeds) {
  struct Case {
    OpenMode first, second;
    bool secondOpens;
  };
  // Each case gives the first and second open modes and whether the second must succeed. Only two
  // ReadDenyWrite opens share; Create or ReadExclusive on either side refuses the other.
  const Case cases[] = {
      {OpenMode::ReadDenyWrite, OpenMode::ReadDenyWrite, true},
      {OpenMode::ReadDenyWrite, OpenMode::ReadExclusive, false},
      {OpenMode::ReadDenyWrite, OpenMode::Create, false},
      {OpenMode::ReadExclusive, OpenMode::ReadDenyWrite, false},
      {OpenMode::ReadExclusive, OpenMode::ReadExclusive, false},
      {OpenMode::Create, OpenMode::ReadDenyWrite, false},
      {OpenMode::Create, OpenMode::Create, false},
  };
  for (const Case& c : cases) {
    Write("shared.bin", "data");
    {
      // The second open uses another spelling, so sharing is decided by the file, not by its name.
      // While either handle is open the file cannot be removed, and both handles close at the end
      // of the block.
      File first = File::Open(At("shared.bin"), c.first);
      ASSERT_TRUE(first.IsOpen());
      File second = File::Open(At("SHARED.BIN"), c.second);
      EXPECT_EQ(second.IsOpen(), c.secondOpens)
          << static_cast<int>(c.first) << " then " << static_cast<int>(c.second);
      EXPECT_FALSE(platform::RemoveFile(At("shared.bin")));
    }
    // Closing releases the file again.
    EXPECT_TRUE(File::Open(At("shared.bin"), OpenMode::ReadExclusive).IsOpen());
    // Removing the file lets the next case's Write start from a fresh one.
    EXPECT_TRUE(platform::RemoveFile(At("shared.bin")));
  }
}

// The bits that matter to the system; wine adds the archive bit to every
// file, Windows and the emulation keep exactly what was set.
uint32_t Significant(uint32_t attributes) {
  // Keeps the read-only, hidden, system and directory bits and masks off the archive bit.
  return attributes & (platform::kAttrReadOnly | platform::kAttrHidden | platform::kAttrSystem |
                       platform::kAttrDirectory);
}

TEST_F(FilesContract, AttributesRoundTrip) {
  Write("plain.txt", "");
  // A new file reads exactly archive, a folder reads exactly directory and a missing path reads
  // kInvalidAttributes. Attributes cannot be written to a missing path.
  EXPECT_EQ(platform::ReadAttributes(At("plain.txt")), platform::kAttrArchive);
  EXPECT_EQ(platform::ReadAttributes(At("missing.txt")), platform::kInvalidAttributes);
  ASSERT_TRUE(platform::CreateFolder(At("dir")));
  EXPECT_EQ(platform::ReadAttributes(At("dir")), platform::kAttrDirectory);
  EXPECT_FALSE(platform::WriteAttributes(At("missing.txt"), platform::kAttrHidden));

  const uint32_t values[] = {
      platform::kAttrReadOnly,
      platform::kAttrHidden,
      platform::kAttrSystem,
      platform::kAttrArchive,
      platform::kAttrReadOnly | platform::kAttrHidden | platform::kAttrSystem | platform::kAttrArchive,
      platform::kAttrNormal,
  };
  for (uint32_t value : values) {
    ASSERT_TRUE(platform::WriteAttributes(At("plain.txt"), value)) << value;
    // Both sides are compared after masking with Significant, since backends may differ in the
    // archive bit.
    EXPECT_EQ(Significant(platform::ReadAttributes(At("plain.txt"))), Significant(value)) << value;
  }
  ASSERT_TRUE(platform::WriteAttributes(At("dir"), platform::kAttrHidden));
  // Setting hidden on a folder keeps its directory bit.
  EXPECT_EQ(platform::ReadAttributes(At("dir")), platform::kAttrDirectory | platform::kAttrHidden);
}

// Stamps built as date << 16 | time from calendar fields.
uint32_t DosStamp(int year, int month, int day, int hour, int minute, int second) {
  // The date holds the years since 1980 from bit 9, the month from bit 5 and the day in the low
  // five bits. The time holds the hour from bit 11, the minute from bit 5 and the halved seconds
  // in the low five bits. DosStamp(1980, 1, 1, 0, 0, 0) gives date 1 << 5 | 1 = 0x21 and time 0,
  // so 0x00210000.
  uint32_t date = static_cast<uint32_t>((year - 1980) << 9 | month << 5 | day);
  uint32_t time = static_cast<uint32_t>(hour << 11 | minute << 5 | second / 2);
  return date << 16 | time;
}

TEST_F(FilesContract, DosTimeRoundTrips) {
  // Every second is even because the stamp keeps only seconds / 2. The set spans the first
  // representable day, a leap day, a date past the point where a signed 32-bit count of seconds
  // since 1970 runs out, and 2099, whose 119 years still fit the seven year bits.
  const uint32_t stamps[] = {
      DosStamp(1980, 1, 1, 0, 0, 0),    DosStamp(1995, 8, 24, 9, 30, 14), DosStamp(1999, 12, 31, 23, 59, 58),
      DosStamp(2024, 2, 29, 12, 34, 56), DosStamp(2038, 6, 1, 3, 4, 6),   DosStamp(2099, 7, 15, 18, 0, 2),
  };
  for (uint32_t stamp : stamps) {
    {
      File file = File::Open(At("dated.bin"), OpenMode::Create);
      ASSERT_TRUE(file.IsOpen());
      // The block closes the writing handle before the stamp is read back through a fresh reading
      // one.
      ASSERT_TRUE(file.SetLastWriteDosTime(stamp)) << std::hex << stamp;
    }
    File file = File::Open(At("dated.bin"), OpenMode::ReadDenyWrite);
    EXPECT_EQ(file.LastWriteDosTime(), stamp) << std::hex << stamp;
  }
}

TEST_F(FilesContract, SettingTheTimeNeedsAFileOpenForWriting) {
  Write("dated.bin", "x");
  File file = File::Open(At("dated.bin"), OpenMode::ReadDenyWrite);
  // A reading handle sees a real stamp but may not change it, and the failed set leaves the stamp
  // as it was.
  uint32_t before = file.LastWriteDosTime();
  EXPECT_NE(before, 0u);
  EXPECT_FALSE(file.SetLastWriteDosTime(DosStamp(1990, 1, 1, 0, 0, 0)));
  EXPECT_EQ(file.LastWriteDosTime(), before);
}

TEST_F(FilesContract, ReadWriteSeekAndSize) {
  std::string bytes(100000, '\0');
  // i * 7 cut to a char gives a repeating, non-trivial pattern, so comparing the tail checks that
  // the right bytes were read.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  {
    File file = File::Open(At("data.bin"), OpenMode::Create);
    ASSERT_EQ(file.Write(bytes.data(), bytes.size()), 100000);
    EXPECT_EQ(file.Size(), 100000);
    EXPECT_EQ(file.Seek(200000, platform::FileOrigin::Begin), 200000);  // past the end is allowed
    // A negative absolute position is refused with -1.
    EXPECT_EQ(file.Seek(-1, platform::FileOrigin::Begin), -1);
  }
  File file = File::Open(At("data.bin"), OpenMode::ReadDenyWrite);
  EXPECT_EQ(file.Size(), 100000);
  EXPECT_EQ(file.Write("x", 1), -1);  // a reading handle cannot write
  // Seeking -10 from the end of 100000 bytes gives 99990. A 20-byte read then returns the 10 bytes
  // left, and the next read returns 0.
  EXPECT_EQ(file.Seek(-10, platform::FileOrigin::End), 99990);
  char tail[20];
  EXPECT_EQ(file.Read(tail, sizeof tail), 10);
  EXPECT_EQ(std::string(tail, 10), bytes.substr(99990));
  EXPECT_EQ(file.Read(tail, sizeof tail), 0);
  EXPECT_EQ(file.Seek(5, platform::FileOrigin::Begin), 5);
  // Seeking 3 from the current position 5 gives 8.
  EXPECT_EQ(file.Seek(3, platform::FileOrigin::Current), 8);
}

TEST_F(FilesContract, OpenFailsForMissingFilesFoldersAndMissingParents) {
  ASSERT_TRUE(platform::CreateFolder(At("dir")));
  EXPECT_FALSE(File::Open(At("missing.bin"), OpenMode::ReadDenyWrite).IsOpen());
  // A folder cannot be opened as a file in either mode. A missing parent folder and a '|' in the
  // name also make Create fail.
  EXPECT_FALSE(File::Open(At("dir"), OpenMode::ReadDenyWrite).IsOpen());
  EXPECT_FALSE(File::Open(At("dir"), OpenMode::Create).IsOpen());
  EXPECT_FALSE(File::Open(At("nowhere\\new.bin"), OpenMode::Create).IsOpen());
  EXPECT_FALSE(File::Open(At("bad|name.bin"), OpenMode::Create).IsOpen());
}

TEST_F(FilesContract, FoldersAreCreatedOneLevelAndRemovedOnlyWhenEmpty) {
  // CreateFolder makes one level and fails on an existing name whatever its spelling. RemoveFolder
  // refuses a non-empty folder and a file, and RemoveFile refuses a folder.
  EXPECT_FALSE(platform::CreateFolder(At("a\\b")));  // no parent yet
  ASSERT_TRUE(platform::CreateFolder(At("a")));
  EXPECT_FALSE(platform::CreateFolder(At("A")));  // exists
  ASSERT_TRUE(platform::CreateFolder(At("a\\b")));
  Write("a\\b\\f.txt", "x");

  EXPECT_FALSE(platform::RemoveFolder(At("a\\b")));
  EXPECT_FALSE(platform::RemoveFolder(At("a\\b\\f.txt")));  // a file is no folder
  EXPECT_FALSE(platform::RemoveFile(At("a\\b")));           // and a folder no file
  EXPECT_TRUE(platform::RemoveFile(At("a\\b\\f.txt")));
  EXPECT_TRUE(platform::RemoveFolder(At("A\\B")));
  EXPECT_TRUE(platform::RemoveFolder(At("a")));
  EXPECT_FALSE(platform::FolderExists(At("a")));
  EXPECT_FALSE(platform::RemoveFolder(At("a")));
}

TEST_F(FilesContract, TheCurrentFolderCannotBeRemoved) {
  const std::string before = platform::CurrentFolder();
  ASSERT_TRUE(platform::CreateFolder(At("busy")));
  // Removal fails while the folder is the current one, and changing back first frees it.
  ASSERT_TRUE(platform::ChangeFolder(At("busy")));
  EXPECT_FALSE(platform::RemoveFolder(At("busy")));
  ASSERT_TRUE(platform::ChangeFolder(before));
  EXPECT_TRUE(platform::RemoveFolder(At("busy")));
}

TEST_F(FilesContract, RenameMovesAFileUnderAFreeName) {
  struct Case {
    const char* name;
    const char* target;  // below the test folder
    bool readOnly, open;
    const char* taken;  // a file written there first, or none
    bool moved;
  };
  // Each case names a target below the test folder, whether the source is read-only or held open,
  // and the file already at the target, if any. Only a source not held open, moved onto a free
  // name in an existing folder, is moved; read-only does not stop a move.
  const std::vector<Case> cases = {
      {"into another folder", "Other\\moved.exe", false, false, nullptr, true},
      {"a read-only file", "Other\\moved.exe", true, false, nullptr, true},
      {"a file in use", "Other\\moved.exe", false, true, nullptr, false},
      {"onto a file", "Other\\taken.exe", false, false, "Other\\taken.exe", false},
      {"onto a file spelt otherwise", "OTHER\\Taken.EXE", false, false, "Other\\taken.exe", false},
      {"into a missing folder", "Missing\\moved.exe", false, false, nullptr, false},
  };
  ASSERT_TRUE(platform::CreateFolder(At("Other")));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("setup.exe", "program");
    if (c.taken) Write(c.taken, "taken");
    if (c.readOnly) platform::WriteAttributes(At("setup.exe"), platform::kAttrReadOnly);
    File running;
    // A file held open in ReadDenyWrite mode stands for a running program.
    if (c.open) running = File::Open(At("setup.exe"), OpenMode::ReadDenyWrite);

    EXPECT_EQ(platform::RenameFile(At("setup.exe"), At(c.target)), c.moved);
    // The handle is closed before the checks so cleanup can remove the source.
    running.Close();

    EXPECT_EQ(platform::FileExists(At("setup.exe")), !c.moved);
    if (c.moved) {
      EXPECT_EQ(support::ReadWholeFile(At(c.target)), "program");
      // The read-only bit travels with the moved file.
      EXPECT_EQ(platform::ReadAttributes(At(c.target)) & platform::kAttrReadOnly, c.readOnly ? platform::kAttrReadOnly : 0);
    }
    if (c.taken) {
      EXPECT_EQ(support::ReadWholeFile(At(c.taken)), "taken");
      // A target spelt otherwise must neither replace the file there nor add a second entry.
      EXPECT_EQ(SortedNames("Other\\*.*"), std::vector<std::string>{"taken.exe"});
    }
    // Cleanup clears attributes first because a read-only file cannot be removed. Names that do
    // not exist are simply not removed.
    for (const std::string& name : {std::string("setup.exe"), std::string(c.target)}) {
      platform::WriteAttributes(At(name), platform::kAttrNormal);
      platform::RemoveFile(At(name));
    }
  }
  // A missing source cannot be moved.
  EXPECT_FALSE(platform::RenameFile(At("missing.exe"), At("Other\\missing.exe")));
}

TEST_F(FilesContract, CreateNewNeverOpensAnExistingPath) {
  File made = File::Open(At("fresh.tmp"), OpenMode::CreateNew);
  ASSERT_TRUE(made.IsOpen());
  EXPECT_EQ(made.Write("new", 3), 3);
  made.Close();
  // Once the file exists, CreateNew fails and the contents stay. It also fails on a folder and
  // under a missing parent.
  EXPECT_FALSE(File::Open(At("fresh.tmp"), OpenMode::CreateNew).IsOpen());
  EXPECT_EQ(support::ReadWholeFile(At("fresh.tmp")), "new");
  ASSERT_TRUE(platform::CreateFolder(At("dir")));
  EXPECT_FALSE(File::Open(At("dir"), OpenMode::CreateNew).IsOpen());
  EXPECT_FALSE(File::Open(At("missing\\x.tmp"), OpenMode::CreateNew).IsOpen());
}

// The replacement itself happens only at a restart; until then both files
// stay as they are.
TEST_F(FilesContract, ReplacementAtRestartLeavesBothFilesUntilThen) {
  Write("waiting.tmp", "new");
  Write("in use.exe", "old");
  // Only the request is recorded, and both files keep their contents until a restart.
  EXPECT_TRUE(platform::ReplaceAtRestart(At("waiting.tmp"), At("in use.exe")));
  EXPECT_EQ(support::ReadWholeFile(At("in use.exe")), "old");
  EXPECT_EQ(support::ReadWholeFile(At("waiting.tmp")), "new");
  // Without its source the replacement comes to nothing at the restart.
  EXPECT_TRUE(platform::RemoveFile(At("waiting.tmp")));
}

TEST_F(FilesContract, SameFileSeesThroughSpellings) {
  ASSERT_TRUE(platform::CreateFolder(At("sub")));
  Write("sub\\a.txt", "a");
  Write("b.txt", "b");
  EXPECT_TRUE(platform::SameFile(At("sub\\a.txt"), At("SUB\\A.TXT")));
  // Case, "." and ".." parts, forward slashes and a trailing backslash all still name the same
  // file or folder.
  EXPECT_TRUE(platform::SameFile(At("sub\\a.txt"), At("sub\\..\\sub\\.\\a.txt")));
  EXPECT_TRUE(platform::SameFile(At("sub\\a.txt"), At("sub/a.txt")));
  EXPECT_TRUE(platform::SameFile(At("sub"), At("Sub\\")));
  EXPECT_FALSE(platform::SameFile(At("sub\\a.txt"), At("b.txt")));
  // A missing path is not the same file even as itself.
  EXPECT_FALSE(platform::SameFile(At("missing.txt"), At("missing.txt")));
}

// A letter that names no drive on this machine.
std::string MissingDrive() {
  // Tries Q through Y in turn and returns the first root that FolderExists denies. If every one
  // exists it returns the empty string, which the caller rejects.
  for (char letter = 'Q'; letter <= 'Y'; ++letter) {
    std::string root = std::string(1, letter) + ":\\";
    if (!platform::FolderExists(root)) return root;
  }
  return "";
}

TEST_F(FilesContract, FolderChainsEndForEveryPath) {
  const std::string saved = platform::CurrentFolder();
  // Relative cases resolve against the current folder, so it is set to the test folder here and
  // restored at the end.
  ASSERT_TRUE(platform::ChangeFolder(folder_.Path()));
  Write("file.txt", "in the way");
  struct Case {
    std::string path;
    bool made;
  };
  const std::string missingDrive = MissingDrive();
  ASSERT_FALSE(missingDrive.empty());
  // Relative, absolute, forward-slash and dotted paths, with or without a trailing separator, must
  // create every missing level. The failing cases are an empty path, a path through a file, a
  // missing drive's root or a folder on it (with or without a backslash after the colon), and
  // server-style prefixes with no share.
  const Case cases[] = {
      {"o\\", true},
      {"ab\\", true},
      {"cd/", true},
      {"e", true},
      {".\\f\\g\\", true},
      {"h\\..\\i\\", true},
      {At("j\\k\\l\\"), true},
      {At("m/n"), true},
      {folder_.Path(), true},
      {"", false},
      {"file.txt\\sub\\", false},
      {missingDrive, false},
      {missingDrive + "sub\\", false},
      {missingDrive.substr(0, 2) + "sub", false},
      {"\\\\", false},
      {"\\\\\\", false},
      {"\\\\server", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::CreateFolderChain(c.path), c.made) << c.path;
    // A failed chain must also leave nothing that FolderExists can find.
    EXPECT_EQ(platform::FolderExists(c.path), c.made) << c.path;
  }
  // "h\\..\\i\\" resolves its ".." so that i is made directly in the test folder.
  EXPECT_TRUE(platform::FolderExists(At("i")));
  ASSERT_TRUE(platform::ChangeFolder(saved));
}

TEST_F(FilesContract, FullPathResolvesAgainstTheCurrentFolder) {
  const std::string saved = platform::CurrentFolder();
  ASSERT_TRUE(platform::CreateFolder(At("work")));
  const std::string base = At("work");
  ASSERT_TRUE(platform::ChangeFolder(base + "\\"));
  // CurrentFolder gives the folder without its trailing backslash, even though it was set with
  // one.
  EXPECT_EQ(platform::CurrentFolder(), base);
  // The drive letter and colon, the first two characters.
  const std::string drive = base.substr(0, 2);

  struct Case {
    std::string path, expected;
  };
  // A rooted path without a drive goes to the current drive's root, and ".." at the root stays
  // there. Doubled separators collapse, and a trailing "." is dropped while a trailing backslash
  // is kept.
  const Case cases[] = {
      {"a.txt", base + "\\a.txt"},
      {"sub\\..\\b.txt", base + "\\b.txt"},
      {".\\c\\", base + "\\c\\"},
      {"x/y", base + "\\x\\y"},
      {"..\\w.txt", folder_.Path() + "w.txt"},
      {"\\top.txt", drive + "\\top.txt"},
      {drive + "\\a\\..\\..\\z", drive + "\\z"},
      {drive + "\\a\\\\b", drive + "\\a\\b"},
      {drive + "\\a\\.", drive + "\\a"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::FullPath(c.path), c.expected) << c.path;

  // A failed change leaves the current folder as it was, and relative file names keep resolving
  // against it.
  EXPECT_FALSE(platform::ChangeFolder(At("missing")));
  EXPECT_EQ(platform::CurrentFolder(), base);
  Write("work\\rel.txt", "relative");
  EXPECT_EQ(support::ReadWholeFile("rel.txt"), "relative");
  ASSERT_TRUE(platform::ChangeFolder(saved));
}

TEST_F(FilesContract, ListFolderMatchesMasksAndShowsEveryAttribute) {
  for (const char* name : {"a.txt", "b.TXT", "c.doc", "noext", "long.name.txt"}) Write(name, "12345");
  Write("h.txt", "");
  ASSERT_TRUE(platform::WriteAttributes(At("h.txt"), platform::kAttrHidden | platform::kAttrSystem));
  ASSERT_TRUE(platform::CreateFolder(At("sub")));

  using Names = std::vector<std::string>;
  // "." and ".." are never listed, but the folder and the hidden, system file are.
  const Names every = {"a.txt", "b.TXT", "c.doc", "h.txt", "long.name.txt", "noext", "sub"};
  struct Case {
    std::string mask;
    Names expected;
  };
  // Masks match without regard to case. "*" and "*.*" match names with and without an extension
  // alike, "noext.*" matches a name with none, and "?" stands for one character.
  const Case cases[] = {
      {"*.*", every},
      {"*", every},
      {"*.txt", {"a.txt", "b.TXT", "h.txt", "long.name.txt"}},
      {"?.doc", {"c.doc"}},
      {"NOEXT", {"noext"}},
      {"noext.*", {"noext"}},
      {"long*", {"long.name.txt"}},
      {"zzz*", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SortedNames(c.mask), c.expected) << c.mask;

  // Entries carry attributes and sizes. The folder has its directory bit, the hidden file keeps
  // hidden and system, and a.txt reports its five bytes.
  for (const auto& entry : platform::ListFolder(At("*.*"))) {
    if (entry.name == "sub") {
      EXPECT_EQ(entry.attributes & platform::kAttrDirectory, platform::kAttrDirectory);
    } else if (entry.name == "h.txt") {
      EXPECT_EQ(Significant(entry.attributes), platform::kAttrHidden | platform::kAttrSystem);
    } else if (entry.name == "a.txt") {
      EXPECT_EQ(entry.size, 5);
    }
  }
  // A mask in a missing folder gives an empty list.
  EXPECT_TRUE(platform::ListFolder(At("missing\\*.*")).empty());
}

TEST_F(FilesContract, WindowsFolderIsAnExistingAbsoluteFolder) {
  // The Windows folder must be an existing absolute path with a drive letter and no trailing
  // backslash.
  const std::string windows = platform::WindowsFolder();
  ASSERT_GE(windows.size(), 3u);
  EXPECT_EQ(windows.substr(1, 2), ":\\");
  EXPECT_NE(windows.back(), '\\');
  EXPECT_TRUE(platform::FolderExists(windows));
}

TEST_F(FilesContract, TempFolderIsAnExistingFolderEndingInABackslash) {
  // Unlike WindowsFolder, TempFolder ends in a backslash, and at least four characters means it is
  // more than a bare root.
  const std::string temp = platform::TempFolder();
  ASSERT_GE(temp.size(), 4u);
  EXPECT_EQ(temp.substr(1, 2), ":\\");
  EXPECT_EQ(temp.back(), '\\');
  EXPECT_TRUE(platform::FolderExists(temp));
}

// The entries of a DACL in SDDL form: the trustee of each "(...)".
std::vector<std::string> Trustees(const std::string& rules) {
  // For each "(" up to its ")", the trustee is the text after the entry's last ';', so
  // "(A;OICI;FA;;;SY)" gives "SY". The leading "D:P" lies outside any parentheses and is skipped.
  std::vector<std::string> trustees;
  for (size_t open = rules.find('('); open != std::string::npos; open = rules.find('(', open + 1)) {
    const size_t close = rules.find(')', open);
    const std::string entry = rules.substr(open + 1, close - open - 1);
    trustees.push_back(entry.substr(entry.rfind(';') + 1));
  }
  return trustees;
}

// wine 8 keeps no security descriptor of its own: it turns the DACL asked
// for into the host folder's mode bits and reads one back from them, giving
// SYSTEM and the user (and Everyone when others may read) without the
// protected flag or the Administrators. Windows and the emulation give the
// rules as asked.
TEST_F(FilesContract, APrivateFolderIsAlwaysNewAndOpenOnlyToSystemTheAdministratorsAndTheUser) {
  // The user's SID in string form starts with "S-1-".
  const std::string sid = platform::CurrentUserSid();
  ASSERT_EQ(sid.substr(0, 4), "S-1-");
  ASSERT_TRUE(platform::CreatePrivateFolder(At("private")));
  EXPECT_TRUE(platform::FolderExists(At("private")));
  const std::string rules = platform::ReadAccessRules(At("private"));
  EXPECT_EQ(rules.substr(0, 2), "D:") << rules;
  // Every rule must name SYSTEM, the Administrators or the user, and the user must be among them.
  for (const std::string& trustee : Trustees(rules))
    EXPECT_TRUE(trustee == "SY" || trustee == "BA" || trustee == sid) << rules;
  EXPECT_NE(rules.find(sid), std::string::npos) << rules;
#ifndef _WIN32
  // On the emulation the rules must equal PrivateAccessRules for the user exactly.
  EXPECT_EQ(rules, platform::PrivateAccessRules(sid));
#endif
  Write("private\\inside.txt", "mine");
  EXPECT_EQ(support::ReadWholeFile(At("private\\inside.txt")), "mine");

  // Whatever has the name already is never taken for a private folder.
  Write("a file", "x");
  ASSERT_TRUE(platform::CreateFolder(At("a folder")));
  // Creating a private folder fails wherever the name is taken, even by a private folder just
  // made, and also when the parent is missing.
  for (const char* taken : {"private", "a file", "a folder"})
    EXPECT_FALSE(platform::CreatePrivateFolder(At(taken))) << taken;
  EXPECT_FALSE(platform::CreatePrivateFolder(At("missing\\private"))) << "one level only";
}

// A file made in a private folder and moved out takes its new folder's
// rules only when asked to; until then it would keep other users out.
// (Wine builds every file's DACL from its mode bits, so there both sides are
// the same throughout.)
TEST_F(FilesContract, AFileMovedOutOfAPrivateFolderTakesItsNewFolderRulesWhenAsked) {
  ASSERT_TRUE(platform::CreatePrivateFolder(At("private")));
  Write("private\\moved.txt", "moved");
  ASSERT_TRUE(platform::CreateFolder(At("open")));
  Write("open\\fresh.txt", "made here");
  ASSERT_TRUE(platform::RenameFile(At("private\\moved.txt"), At("open\\moved.txt")));
#ifndef _WIN32
  // On the emulation the moved file still carries the private folder's rules.
  EXPECT_EQ(platform::ReadAccessRules(At("open\\moved.txt")), platform::ReadAccessRules(At("private")));
#endif
  // After InheritAccessRules, the file's rules match those of a file made in the new folder and
  // its contents are unchanged. A missing path fails.
  ASSERT_TRUE(platform::InheritAccessRules(At("open\\moved.txt")));
  EXPECT_EQ(platform::ReadAccessRules(At("open\\moved.txt")), platform::ReadAccessRules(At("open\\fresh.txt")));
  EXPECT_EQ(support::ReadWholeFile(At("open\\moved.txt")), "moved");
  EXPECT_FALSE(platform::InheritAccessRules(At("missing.txt")));
}

// An administrators' folder holds what an elevated run later trusts: it is
// always new, and only SYSTEM, the Administrators (and, under wine, which
// keeps mode bits only, the one user) may change it. A file, a missing path
// or a link never count as such a folder.
TEST_F(FilesContract, AnAdministratorsFolderIsAlwaysNewAndOnlyAdministratorsMayChangeIt) {
  ASSERT_TRUE(platform::CreateAdministratorsFolder(At("admins")));
  // The folder passes with or without a trailing backslash.
  EXPECT_TRUE(platform::OnlyAdministratorsMayChange(At("admins")));
  EXPECT_TRUE(platform::OnlyAdministratorsMayChange(At("admins\\")));
  const std::string rules = platform::ReadAccessRules(At("admins"));
  for (const std::string& trustee : Trustees(rules))
    EXPECT_TRUE(trustee == "SY" || trustee == "BA" || trustee == platform::CurrentUserSid()) << rules;
#ifndef _WIN32
  // On the emulation the rules are exact, and an ordinary folder does not pass.
  EXPECT_EQ(rules, "D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)");
  ASSERT_TRUE(platform::CreateFolder(At("ordinary")));
  EXPECT_FALSE(platform::OnlyAdministratorsMayChange(At("ordinary")));
#endif
  Write("admins\\inside.txt", "kept");
  EXPECT_EQ(support::ReadWholeFile(At("admins\\inside.txt")), "kept");
  // An existing name, whether folder or file, is refused. Neither a file, a missing path nor a
  // folder link to the administrators' folder passes the check.
  EXPECT_FALSE(platform::CreateAdministratorsFolder(At("admins")));
  Write("a file", "x");
  EXPECT_FALSE(platform::CreateAdministratorsFolder(At("a file")));
  EXPECT_FALSE(platform::OnlyAdministratorsMayChange(At("a file")));
  EXPECT_FALSE(platform::OnlyAdministratorsMayChange(At("missing")));
  ASSERT_TRUE(support::MakeFolderLink(At("link"), "admins"));
  EXPECT_FALSE(platform::OnlyAdministratorsMayChange(At("link")));
}

TEST(AdministratorsAccessRules, GiveFullControlToSystemAndTheAdministratorsOnlyAndInheritNothing) {
  // In SDDL, "D:" starts the DACL and "P" marks it protected, so nothing is inherited from above.
  // Each "(A;OICI;FA;;;trustee)" allows full file access, inherited by files and subfolders, here
  // to SYSTEM (SY) and the built-in Administrators (BA).
  EXPECT_EQ(platform::AdministratorsAccessRules(), "D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)");
}

TEST(PrivateAccessRules, GiveFullControlToSystemTheAdministratorsAndTheUserAndInheritNothing) {
  // The same two entries, followed by a third for the SID passed in.
  EXPECT_EQ(platform::PrivateAccessRules("S-1-5-21-1-2-3-1001"),
            "D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;FA;;;S-1-5-21-1-2-3-1001)");
}

// A junction in a tree being removed may lead to anyone's files: it is
// reported as a link and removed as one, never entered. (wine shows a host
// symbolic link to a folder as a junction but, asked to remove it, removes
// its target when that is empty and keeps the link: there the tree stays.)
TEST_F(FilesContract, AJunctionIsReportedAndNeverEnteredWhenATreeIsRemoved) {
  ASSERT_TRUE(platform::CreateFolderChain(At("target")));
  ASSERT_TRUE(platform::CreateFolderChain(At("tree\\sub")));
  Write("target\\keep.txt", "someone's");
  Write("tree\\own.txt", "own");
  Write("tree\\sub\\own.txt", "own");
  // The link's target is given relative to the link's own folder, two levels up, and reading
  // through the link reaches the target's file.
  ASSERT_TRUE(support::MakeFolderLink(At("tree\\sub\\link"), "..\\..\\target"));
  EXPECT_EQ(support::ReadWholeFile(At("tree\\sub\\link\\keep.txt")), "someone's");

  const uint32_t expected = platform::kAttrReparsePoint | platform::kAttrDirectory;
  // Both attribute values are masked with the expected bits, since backends may add others.
  EXPECT_EQ(platform::ReadAttributes(At("tree\\sub\\link")) & expected, expected);
  // The mask picks out just the link, whose listed attributes carry the same bits.
  const auto entries = platform::ListFolder(At("tree\\sub\\link*"));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].attributes & expected, expected);

  // The target's file survives. On the emulation the whole tree, link included, is gone.
  platform::RemoveTree(At("tree\\"));
  EXPECT_EQ(support::ReadWholeFile(At("target\\keep.txt")), "someone's");
#ifndef _WIN32
  EXPECT_FALSE(platform::FolderExists(At("tree")));
#endif
}

TEST_F(FilesContract, FreeBytesOfTheDriveIsKnownAndNotNegative) {
  // The first three characters of the test folder's path are its drive root.
  EXPECT_GE(platform::FreeBytes(folder_.Path().substr(0, 3)), 0);
}

}  // namespace
