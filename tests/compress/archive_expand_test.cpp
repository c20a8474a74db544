// Expanding whole archives into files: where files go, the filter list,
// OnCheckFile, folders, free space, what stays after a failure, and the walk's
// end.
#include <gtest/gtest.h>

#include "compress/Compress.h"
#include "tests/compress/archive_bytes.h"
#include "tests/compress/scratch_folder.h"
#ifndef _WIN32
#include "platform/emulated/sandbox.h"
#endif

namespace compress::testing {
namespace {

// Each test gets a fresh scratch folder and an engine whose target path SetUp points at that
// folder's root.
class ArchiveExpansion : public ::testing::Test {
 protected:
  // Expands archive into the scratch folder; the list is filter and result.
  void Expand(const Bytes& archive, platform::TStringList* list = nullptr) {
    platform::TMemoryStream stream(archive);
    engine.ExpandArchiveStream(stream, list);
  }
  std::string Path(const std::string& name) const { return folder / name; }
  // A filter that selects every entry, so that the paths written come back.
  static platform::TStringList Every(const std::vector<RawEntry>& entries) {
    platform::TStringList list;
    for (const auto& e : entries) list.Add(e.name);
    return list;
  }
  bool Exists(const std::string& name) const { return platform::FileExists(Path(name)); }

  ScratchFolder folder;
  TCompress engine;
  void SetUp() override { engine.SetTargetPath(folder.Root()); }
};

// SetTargetPath adds a missing trailing backslash, except that an empty path stays empty and so
// names resolve against the current folder.
TEST(TargetPath, KeepsATrailingBackslash) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\out", "C:\\out\\"}, {"C:\\out\\", "C:\\out\\"}, {"", ""}, {"rel", "rel\\"}};
  for (const auto& [written, read] : cases) {
    TCompress engine;
    engine.SetTargetPath(written);
    EXPECT_EQ(engine.TargetPath(), read) << written;
  }
}

TEST_F(ArchiveExpansion, NullListExpandsEveryEntry) {
  Expand(ArchiveBytes({Stored("a.txt", "alpha"), Stored("b.txt", "beta")}), nullptr);
  EXPECT_EQ(ReadWholeFile(Path("a.txt")), "alpha");
  EXPECT_EQ(ReadWholeFile(Path("b.txt")), "beta");
}

// Names match ignoring ASCII case. The result lists the path under the archive's own spelling,
// readme.txt, not the filter's README.TXT.
TEST_F(ArchiveExpansion, FilterListSelectsByNameIgnoringAsciiCase) {
  platform::TStringList list;
  list.Add("README.TXT");
  Expand(ArchiveBytes({Stored("other.txt", "no"), Stored("readme.txt", "yes")}), &list);
  EXPECT_EQ(list.Lines(), std::vector<std::string>{Path("readme.txt")});
  EXPECT_FALSE(Exists("other.txt"));
  EXPECT_EQ(ReadWholeFile(Path("readme.txt")), "yes");
}

// An empty but non-null list selects nothing, yet the header is still read and checked: a broken
// first byte still raises EInvalidHeader.
TEST_F(ArchiveExpansion, EmptyFilterListExpandsNothingButChecksTheHeader) {
  platform::TStringList list;
  Expand(ArchiveBytes({Stored("a.txt", "alpha")}), &list);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_FALSE(Exists("a.txt"));
  Bytes bad = ArchiveBytes({Stored("a.txt", "alpha")});
  bad[0] = 'X';
  EXPECT_THROW(Expand(bad, &list), EInvalidHeader);
}

// When an entry's folder is missing and MakeDirectories is off, the entry is skipped. With
// ExceptionOnFileError also on, EFCreateError is raised instead.
TEST_F(ArchiveExpansion, SubFoldersWithAndWithoutMakeDirectories) {
  const Bytes archive = ArchiveBytes({Stored("sub\\deeper\\a.txt", "in sub"), Stored("b.txt", "b")});
  struct Case {
    const char* what;
    bool makeDirectories;
    bool exceptionOnFileError;
    bool expectCreateError;
    std::vector<std::string> written;
  };
  const Case cases[] = {
      {"folders made", true, false, false, {"sub\\deeper\\a.txt", "b.txt"}},
      {"missing folder skips the entry", false, false, false, {"b.txt"}},
      {"missing folder raises", false, true, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder scratch;
    engine.SetTargetPath(scratch.Root());
    engine.MakeDirectories = c.makeDirectories;
    engine.ExceptionOnFileError = c.exceptionOnFileError;
    platform::TStringList list;
    list.Add("sub\\deeper\\a.txt");
    list.Add("b.txt");
    platform::TMemoryStream stream(archive);
    if (c.expectCreateError) {
      EXPECT_THROW(engine.ExpandArchiveStream(stream, &list), platform::EFCreateError);
      EXPECT_EQ(list.Count(), 2) << "the caller's list is left as it was";
      continue;
    }
    engine.ExpandArchiveStream(stream, &list);
    std::vector<std::string> expected;
    for (const auto& name : c.written) expected.push_back(scratch / name);
    EXPECT_EQ(list.Lines(), expected);
    // The subfolder exists exactly when MakeDirectories was on.
    EXPECT_TRUE(engine.IsDirectory(scratch / "sub\\deeper") == c.makeDirectories);
  }
}

// OnCheckFile may edit the target path. An empty path skips the entry, "*" ends the walk before
// that entry, and any other value becomes the file actually written.
TEST_F(ArchiveExpansion, OnCheckFileSkipsStopsAndRedirects) {
  std::vector<RawEntry> five;
  for (const char* name : {"1", "2", "3", "4", "5"}) five.push_back(Stored(name, name));
  struct Case {
    const char* what;
    std::function<void(std::string&)> check;
    std::vector<std::string> written;
  };
  const Case cases[] = {
      {"empty path skips",
       [](std::string& path) { if (path.back() == '2') path.clear(); },
       {"1", "3", "4", "5"}},
      {"star stops the walk",
       [](std::string& path) { if (path.back() == '3') path = "*"; },
       {"1", "2"}},
      {"changed path is used",
       [this](std::string& path) { if (path.back() == '4') path = Path("four.dat"); },
       {"1", "2", "3", "four.dat", "5"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder scratch;
    engine.SetTargetPath(scratch.Root());
    engine.OnCheckFile = [&](std::string& path, TCProcessMode mode) {
      EXPECT_EQ(mode, TCProcessMode::cmExpand);
      // The hook strips the scratch root so each case's check sees only the entry name.
      path = path.substr(scratch.Root().size());
      c.check(path);
      // Rebuilding from the last path component puts even a redirected Path("four.dat"), which
      // lies in the fixture folder, under this case's scratch root.
      if (!path.empty() && path != "*") path = scratch / path.substr(path.find_last_of('\\') + 1);
    };
    platform::TStringList list = Every(five);
    platform::TMemoryStream stream(ArchiveBytes(five));
    engine.ExpandArchiveStream(stream, &list);
    std::vector<std::string> expected;
    for (const auto& name : c.written) expected.push_back(scratch / name);
    EXPECT_EQ(list.Lines(), expected);
    // File "4" exists only in the case where it was written under its own name, the unredirected
    // five-file run.
    EXPECT_EQ(platform::FileExists(scratch / "4"), c.written.size() == 4 && c.written[2] == "4");
  }
}

#ifndef _WIN32
// The space check credits the file being replaced. 500 free plus 1000 old bytes admits exactly
// 1500 new bytes, while 1501 is refused before the old file is touched.
TEST_F(ArchiveExpansion, FreeSpaceCountsTheFileBeingReplaced) {
  engine.CheckSpaceBeforeExpand = true;
  WriteWholeFile(Path("big.dat"), std::string(1000, 'o'));
  platform::emulated::SetFreeBytes('C', 500);
  RawEntry fits = Stored("big.dat", std::string(1500, 'n'));
  EXPECT_NO_THROW(Expand(ArchiveBytes({fits})));
  EXPECT_EQ(ReadWholeFile(Path("big.dat")).size(), 1500u);

  WriteWholeFile(Path("big.dat"), std::string(1000, 'o'));
  RawEntry tooBig = Stored("big.dat", std::string(1501, 'n'));
  try {
    Expand(ArchiveBytes({tooBig}));
    ADD_FAILURE() << "accepted";
  } catch (const EInsufficientDiskSpace& e) {
    EXPECT_EQ(e.Message(), "Not enough disk space to expand " + Path("big.dat"));
  }
  EXPECT_EQ(ReadWholeFile(Path("big.dat")).size(), 1000u) << "the old file is not touched";

  // Free bytes of -1 make the space query fail, which refuses even an empty entry. ClearFreeBytes
  // then drops the override for later tests.
  platform::emulated::SetFreeBytes('C', -1);
  EXPECT_THROW(Expand(ArchiveBytes({Stored("empty", "")})), EInsufficientDiskSpace)
      << "a failed query fails every entry";
  platform::emulated::ClearFreeBytes('C');
}

// A name starting with a backslash lands at the root of the current folder's drive, ignoring the
// target path. An empty target path puts plain names in the current folder.
TEST_F(ArchiveExpansion, LeadingBackslashIsTheRootOfTheCurrentDrive) {
  platform::CreateFolder(Path("t"));
  platform::CreateFolder(Path("cwd"));
  platform::ChangeFolder(Path("cwd"));
  engine.SetTargetPath(Path("t"));
  Expand(ArchiveBytes({Stored("\\x.dat", "root")}));
  EXPECT_EQ(ReadWholeFile("C:\\x.dat"), "root");

  engine.SetTargetPath("");
  Expand(ArchiveBytes({Stored("y.dat", "relative")}));
  EXPECT_EQ(ReadWholeFile(Path("cwd\\y.dat")), "relative");
}
#endif

// The second of three entries fails: the first file stays complete, the
// failing entry leaves no file (not even one it replaced), the third is not
// reached, and the caller's list is unchanged.
TEST_F(ArchiveExpansion, FailedEntryLeavesNoFileAndKeepsEarlierFilesAndTheCallersList) {
  struct Case {
    const char* what;
    RawEntry bad;
    std::string error;
  };
  auto badChecksum = Stored("2.txt", "second");
  // The checksum is one too high, so EBadChecksum is raised; the read-only attribute must not keep
  // the failed file on disk.
  badChecksum.checksum += 1;
  badChecksum.attributes = platform::kAttrReadOnly;
  auto lockedWithoutKey = Stored("2.txt", "secret");
  // A locked entry with no key set fails with EInvalidKey.
  lockedWithoutKey.lockState = 1;
  // Zeros that could only fill the claimed size by reading far past their end.
  auto claimsMore = [](uint8_t method, int32_t claimed) {
    RawEntry entry;
    entry.name = "2.txt";
    // Methods 2 and 4 are the LZHUF and -lh5- decoders named in the cases; 2500 zero bytes cannot
    // legitimately fill the claimed sizes.
    entry.data = Bytes(2500, 0);
    entry.method = method;
    entry.expandedSize = claimed;
    return entry;
  };
  const Case cases[] = {
      {"bad checksum", badChecksum, EBadChecksum().what()},
      {"locked without a key", lockedWithoutKey, EInvalidKey().what()},
      {"LZHUF zeros claiming nearly 2 GiB", claimsMore(2, INT32_MAX - 100), ELZHBadDecodeTable().what()},
      {"-lh5- zeros claiming 1 GiB", claimsMore(4, 1 << 30), ELZHBadDecodeTable().what()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The older file of the same name proves that a failed entry removes even a file it replaced.
    WriteWholeFile(Path("2.txt"), "an older file of the same name");
    const std::vector<RawEntry> entries = {Stored("1.txt", "first"), c.bad, Stored("3.txt", "third")};
    platform::TStringList list = Every(entries);
    try {
      Expand(ArchiveBytes(entries), &list);
      ADD_FAILURE() << "no exception";
    } catch (const platform::Exception& e) {
      EXPECT_EQ(e.Message(), c.error);
    }
    // The list still holds the bare names, not the paths written.
    EXPECT_EQ(list.Lines(), (std::vector<std::string>{"1.txt", "2.txt", "3.txt"}));
    EXPECT_EQ(ReadWholeFile(Path("1.txt")), "first");
    EXPECT_FALSE(Exists("2.txt"));
    EXPECT_FALSE(Exists("3.txt"));
  }
}

TEST_F(ArchiveExpansion, FileCarriesTheArchivesTimeAndAttributes) {
  // A packed DOS timestamp: date fields in the high 16 bits, time in the low 16, with seconds
  // stored halved in bits 0–4.
  const uint32_t stamp = (45u << 25 | 6u << 21 | 15u << 16) | (9u << 11 | 33u << 5 | 10u);
  RawEntry entry = Stored("stamped.txt", "time");
  entry.fileDate = stamp;
  entry.attributes = platform::kAttrReadOnly | platform::kAttrHidden | platform::kAttrArchive;
  Expand(ArchiveBytes({entry}));
  platform::File file = platform::File::Open(Path("stamped.txt"), platform::OpenMode::ReadDenyWrite);
  EXPECT_EQ(file.LastWriteDosTime(), stamp);
  // Mask 0x27 keeps the read-only, hidden, system and archive bits; system is not set, so the
  // result must equal the entry's attributes.
  EXPECT_EQ(platform::ReadAttributes(Path("stamped.txt")) & 0x27, entry.attributes);
}

// Empty entries at an archive's end are still expanded. The walk stops at the end of the archive's
// own entries even when another record follows.
TEST_F(ArchiveExpansion, EmptyFilesAtTheEndAreExpandedAndDataAfterTheArchiveIsLeftAlone) {
  const std::vector<RawEntry> trailing = {Stored("a.txt", "abc"), Stored("e1", ""), Stored("e2", "")};
  const std::vector<RawEntry> onlyEmpty = {Stored("e3", ""), Stored("e4", "")};
  const Bytes next = ArchiveBytes({Stored("n1", "n")});
  Bytes archiveThenData = ArchiveBytes(onlyEmpty);
  const size_t archiveEnd = archiveThenData.size();
  // Only n1's record, without its header, is appended, so it looks like one more record right
  // after the archive.
  archiveThenData.insert(archiveThenData.end(), next.begin() + kCompressedHeaderSize, next.end());

  platform::TStringList list = Every(trailing);
  platform::TMemoryStream first(ArchiveBytes(trailing));
  engine.ExpandArchiveStream(first, &list);
  EXPECT_EQ(list.Lines(), (std::vector<std::string>{Path("a.txt"), Path("e1"), Path("e2")}));

  list = Every(onlyEmpty);
  // n1 is selected, yet it must not be written, because its record lies outside the archive.
  list.Add("n1");
  platform::TMemoryStream second(archiveThenData);
  engine.ExpandArchiveStream(second, &list);
  EXPECT_EQ(list.Lines(), (std::vector<std::string>{Path("e3"), Path("e4")}));
  EXPECT_EQ(second.Position(), static_cast<int64_t>(archiveEnd))
      << "the next record belongs to whatever follows the archive";
  EXPECT_FALSE(Exists("n1"));
}

// Names that climb out with ".." segments in either slash style, or whose segment is only dots or
// dots and a space, raise EUnsafeEntryName and create no file. Names that merely contain dots are
// accepted.
TEST_F(ArchiveExpansion, UnsafeNamesAreRefused) {
  for (const char* name : {"..\\evil.txt", "sub\\..\\..\\evil.txt", "sub/../../evil.txt", "..",
                           "a\\...\\evil.txt", ".. \\evil.txt"}) {
    SCOPED_TRACE(name);
    engine.SetTargetPath(folder / "inner");
    engine.MakeDirectories = true;
    try {
      Expand(ArchiveBytes({Stored(name, "x")}));
      ADD_FAILURE() << "accepted";
    } catch (const EUnsafeEntryName& e) {
      EXPECT_EQ(e.Message(), std::string("Unsafe entry name: ") + name);
    }
    EXPECT_FALSE(Exists("evil.txt"));
  }
  engine.SetTargetPath(folder.Root());
  Expand(ArchiveBytes({Stored("..name", "ok"), Stored("a..b", "ok")}));
  EXPECT_TRUE(Exists("..name"));
  EXPECT_TRUE(Exists("a..b"));
}

// An unknown method or a negative compressed size raises EInvalidEntry before any file is created;
// the header's total is fixed at the 3 stored bytes.
TEST_F(ArchiveExpansion, MalformedRecordsAreRefusedBeforeAnyFileIsMade) {
  RawEntry unknownMethod = Stored("m.txt", "abc");
  unknownMethod.method = 7;
  RawEntry negative = Stored("n.txt", "abc");
  negative.compressedSize = -100;
  for (const auto& entry : {unknownMethod, negative}) {
    SCOPED_TRACE(entry.name);
    EXPECT_THROW(Expand(ArchiveBytes({entry}, "LH5", 3)), EInvalidEntry);
    EXPECT_FALSE(Exists(entry.name));
  }
}

TEST_F(ArchiveExpansion, NextEntryIsFoundWhateverTheCodecConsumed) {
  // A stopped run reads nothing of a stored entry whose checksum 0 still
  // passes; the walk must go on at the next record all the same.
  RawEntry unchecked = Stored("first", "0123456789");
  unchecked.checksum = 0;
  int runs = 0;
  engine.OnShowProgress = [&](int32_t& percent) {
    // The runs counter limits the stop to the first 0% report, so only the first entry's run is
    // cut short and the second runs normally.
    if (percent == 0 && runs++ == 0) percent = -1;
  };
  Expand(ArchiveBytes({unchecked, Stored("second", "2nd")}));
  EXPECT_EQ(ReadWholeFile(Path("first")), "");
  EXPECT_EQ(ReadWholeFile(Path("second")), "2nd");
}

// ListArchiveFile returns the entry names, and both file entry points raise EFOpenError for a
// missing archive.
TEST_F(ArchiveExpansion, ListAndExpandArchiveFiles) {
  const Bytes archive = ArchiveBytes({Stored("x.txt", "from a file")});
  {
    platform::TFileStream file(Path("a.vxa"), platform::OpenMode::Create);
    file.WriteBuffer(archive.data(), archive.size());
  }
  platform::TStringList listing;
  engine.ListArchiveFile(Path("a.vxa"), listing);
  EXPECT_EQ(listing.Lines(), std::vector<std::string>{"x.txt"});
  engine.ExpandArchiveFile(Path("a.vxa"), nullptr);
  EXPECT_EQ(ReadWholeFile(Path("x.txt")), "from a file");
  EXPECT_THROW(engine.ExpandArchiveFile(Path("missing.vxa"), nullptr), platform::EFOpenError);
  EXPECT_THROW(engine.ListArchiveFile(Path("missing.vxa"), listing), platform::EFOpenError);
}

// Each missing level of the chain is created. A plain file standing where a folder is needed
// raises EInOutError.
TEST_F(ArchiveExpansion, MakeDirectoryChainCreatesEveryMissingLevel) {
  engine.MakeDirectoryChain(Path("a\\b\\c\\"));
  EXPECT_TRUE(engine.IsDirectory(Path("a")));
  EXPECT_TRUE(engine.IsDirectory(Path("a\\b\\c")));
  EXPECT_FALSE(engine.IsDirectory(Path("a\\missing")));
  WriteWholeFile(Path("file"), "f");
  EXPECT_FALSE(engine.IsDirectory(Path("file")));
  EXPECT_THROW(engine.MakeDirectoryChain(Path("file\\below\\")), platform::EInOutError);
}

}  // namespace
}  // namespace compress::testing
