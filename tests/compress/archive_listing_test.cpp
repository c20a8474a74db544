// Header and record layout, recognising an archive and listing its entries.
#include <gtest/gtest.h>

#include "compress/Compress.h"
#include "compress/archive_writer.h"
#include "tests/compress/archive_bytes.h"

namespace compress::testing {
namespace {

// Wraps the archive bytes in a memory stream, lists them into a fresh string list and keeps only
// the line texts, so the info objects the listing attaches to each line are dropped here.
std::vector<std::string> ListNames(TCompress& engine, const Bytes& archive) {
  platform::TMemoryStream stream(archive);
  platform::TStringList list;
  engine.ListArchiveStream(stream, list);
  return list.Lines();
}

// The object is cast and dereferenced with no check, so call this only for lines the listing
// added, whose object is a TCompressedFileInfo; the caller's own line "kept" below has none.
const TCompressedFileInfo& InfoAt(const platform::TStringList& list, int index) {
  return *dynamic_cast<const TCompressedFileInfo*>(list.Objects(index));
}

TEST(ArchiveLayout, HeaderAndRecordBytes) {
  TCompress engine;
  engine.Key = 9;
  uint8_t header[kCompressedHeaderSize];
  // The expected bytes give a 21-byte header with its numbers little-endian: the total size
  // 0x01020304 sits at bytes 8 to 11 as 04 03 02 01. The engine's Key of 9 appears in no byte of
  // it.
  engine.BuildHeader(header, "LH5", kArchiveTypeMulti, 0x01020304);
  const Bytes expectedHeader = {'V', 'E', 'X', 'A', 0x1A, 'L', 'H', '5', 0x04, 0x03, 0x02,
                                0x01, 1, 0, 0, 0, 0, 2, 0, 0, 0};
  EXPECT_EQ(Bytes(header, header + sizeof header), expectedHeader);
  EXPECT_EQ(HeaderTotalSize(header), 0x01020304);

  EntryRecord record;
  record.NameLength = 5;
  record.FileDate = 0x5A214C20;
  record.Attributes = 0x21;
  record.ExpandedSize = 1000;
  record.CompressedSize = 600;
  record.Method = 4;
  record.Checksum = 0xDEADBEEF;
  record.LockState = 2;
  uint8_t bytes[kEntryRecordSize];
  record.Encode(bytes);
  // The 25 bytes break down as a 2-byte name length, a 4-byte date, 2-byte attributes, a 4-byte
  // expanded size (1000 gives E8 03 00 00), a 4-byte compressed size (600 gives 58 02 00 00), a
  // 1-byte method, a 4-byte checksum and a 4-byte lock state.
  const Bytes expectedRecord = {5, 0, 0x20, 0x4C, 0x21, 0x5A, 0x21, 0, 0xE8, 0x03, 0, 0, 0x58,
                                0x02, 0, 0, 4, 0xEF, 0xBE, 0xAD, 0xDE, 2, 0, 0, 0};
  EXPECT_EQ(Bytes(bytes, bytes + sizeof bytes), expectedRecord);
  EntryRecord back = EntryRecord::Decode(bytes);
  EXPECT_EQ(back.FileDate, record.FileDate);
  EXPECT_EQ(back.Checksum, record.Checksum);
  EXPECT_EQ(back.CompressedSize, 600);
}

// Build dates (SOURCE_DATE_EPOCH) are read in UTC, whatever the machine's
// time zone; the stamp's range holds them in.
TEST(ArchiveLayout, BuildDatesAsDosStamps) {
  // Date in the high half and time in the low half: 0x00210000 is month 1, day 1 of 1980 at
  // midnight. Seconds are kept in two-second units, and times outside 1980 to 2107 clamp to the
  // nearest end.
  const std::pair<int64_t, uint32_t> cases[] = {
      {315532800, 0x00210000},   // 1980-01-01 00:00:00
      {951825601, 0x285D6000},   // 2000-02-29 12:00:01: odd seconds round down
      {1700000000, 0x576EB1AA},  // 2023-11-14 22:13:20
      {4354819199, 0xFF9FBF7D},  // 2107-12-31 23:59:59
      {0, 0x00210000},           // before 1980: its first day
      {-1, 0x00210000},
      {5000000000, 0xFF9FBF7D},  // after 2107: its last second
  };
  // Streaming the seconds into the failure message shows which case failed.
  for (const auto& [seconds, stamp] : cases) EXPECT_EQ(DosDateTimeOfUnixTime(seconds), stamp) << seconds;
}

TEST(ArchiveLayout, MethodIds) {
  TCompress engine;
  // Each three-letter ID must map to its method and back again through MethodID.
  const std::pair<const char*, TCompressionMethod> known[] = {
      {"NON", TCompressionMethod::coNone}, {"RLE", TCompressionMethod::coRLE},
      {"LZH", TCompressionMethod::coLZH},  {"CUS", TCompressionMethod::coCustom},
      {"LH5", TCompressionMethod::coLZH5}};
  for (const auto& [id, method] : known) {
    EXPECT_EQ(engine.MethodFromID(id), method) << id;
    EXPECT_STREQ(MethodID(method), id);
  }
  // A try/catch is used instead of EXPECT_THROW so the exact message can be checked; matching is
  // case-sensitive.
  try {
    engine.MethodFromID("lh5");
    FAIL() << "lower-case lh5 is not LH5";
  } catch (const EUnrecognizedCompressionMethod& e) {
    EXPECT_STREQ(e.what(), "Unrecognized compression method: \"lh5\" in header");
  }
}

TEST(ArchiveListing, ShortStreamsListNothing) {
  TCompress engine;
  // The header alone, padded with zeros to 45 bytes, is one byte short of a header plus one
  // 25-byte record (21 + 25 = 46).
  Bytes header = ArchiveBytes({});
  Bytes fortyFive = header;
  fortyFive.resize(45, 0);
  EXPECT_TRUE(ListNames(engine, fortyFive).empty());
  // A record whose five name bytes are missing.
  Bytes fortySix = ArchiveBytes({Stored("abcde", "")});
  // 46 bytes keep the header and the whole record but none of the five name bytes the record
  // announces.
  fortySix.resize(46);
  EXPECT_TRUE(ListNames(engine, fortySix).empty());
  // Too short for a header check: even a bad signature lists nothing.
  EXPECT_TRUE(ListNames(engine, Bytes(45, 'x')).empty());
}

TEST(ArchiveListing, RejectsBadHeaders) {
  const Bytes entries = ArchiveBytes({Stored("a.txt", "abc")});
  struct Case {
    const char* what;
    Bytes archive;
    const char* message;
  };
  // Changing byte 3 corrupts the last of the four signature bytes.
  Bytes badSignature = entries;
  badSignature[3] = 'B';
  const Case cases[] = {
      {"signature", badSignature, "Can't recognize compressed file header"},
      {"archive type 0", ArchiveBytes({Stored("a.txt", "abc")}, "LH5", -1, 0),
       "Archive type must be caMulti"},
      {"lower-case method ID", ArchiveBytes({Stored("a.txt", "abc")}, "lh5"),
       "Unrecognized compression method: \"lh5\" in header"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh engine so that no state carries over from an earlier rejection.
    TCompress engine;
    try {
      ListNames(engine, c.archive);
      ADD_FAILURE() << "accepted";
    } catch (const platform::Exception& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(ArchiveListing, OnRecognizeAcceptsAnUnknownMethodId) {
  TCompress engine;
  std::string asked;
  // OnRecognize is asked about IDs the built-in table lacks. Here only "ZIP" is accepted, so "ZAP"
  // keeps recognized false and the listing throws.
  engine.OnRecognize = [&](const std::string& id, bool& recognized) {
    asked = id;
    recognized = id == "ZIP";
  };
  EXPECT_EQ(ListNames(engine, ArchiveBytes({Stored("a.txt", "abc")}, "ZIP")),
            std::vector<std::string>{"a.txt"});
  // This is checked before the "ZAP" call, which would overwrite asked.
  EXPECT_EQ(asked, "ZIP");
  EXPECT_THROW(ListNames(engine, ArchiveBytes({Stored("a.txt", "abc")}, "ZAP")),
               EUnrecognizedCompressionMethod);
}

TEST(ArchiveListing, ListsEveryEntryWithItsFacts) {
  RawEntry first = Stored("first.txt", "0123456789");
  RawEntry second = Stored("sub\\second", "xy");
  second.lockState = 1;
  second.method = 4;
  second.fileDate = 0x5A214C20;
  second.attributes = 0x21;
  RawEntry third = Stored("third", "");
  third.lockState = -1;
  RawEntry fourth = Stored("fourth", "z");
  fourth.lockState = 2;
  const Bytes archive = ArchiveBytes({first, second, third, fourth});

  TCompress engine;
  platform::TMemoryStream stream(archive);
  platform::TStringList list;
  // The listing appends after lines already in the list, so the entries' objects sit at indexes 1
  // to 4.
  list.Add("kept");
  engine.ListArchiveStream(stream, list);
  ASSERT_EQ(list.Lines(),
            (std::vector<std::string>{"kept", "first.txt", "sub\\second", "third", "fourth"}));
  EXPECT_EQ(InfoAt(list, 1).RecordPosition, 21);
  const auto& info = InfoAt(list, 2);
  // Worked offset: the first record starts right after the 21-byte header; the second comes 25
  // record bytes, 9 name bytes ("first.txt") and 10 data bytes later, at 65.
  EXPECT_EQ(info.RecordPosition, 21 + 25 + 9 + 10);
  EXPECT_EQ(info.FileDate, 0x5A214C20);
  EXPECT_EQ(info.Attributes, 0x21);
  EXPECT_EQ(info.ExpandedSize, 2);
  EXPECT_EQ(info.CompressedSize, 2);
  EXPECT_EQ(info.Method, TCompressionMethod::coLZH5);
  // The stored checksum is the plain byte sum, 'x' + 'y' = 241.
  EXPECT_EQ(info.Checksum, static_cast<int32_t>('x' + 'y'));
  const bool expectedLocked[] = {false, true, false, true};
  // By these expectations, Locked holds for lock states 1 and 2 and not for 0 or -1.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(InfoAt(list, i + 1).Locked, expectedLocked[i]) << i;
}

TEST(ArchiveListing, CutShortRecordEndsTheWalkQuietly) {
  Bytes archive = ArchiveBytes({Stored("one", "1"), Stored("two", "2")});
  // Cutting 3 bytes removes the data byte "2" and the last two bytes of the name "two"; the walk
  // stops without an error and keeps "one".
  archive.resize(archive.size() - 3);  // into the second name
  TCompress engine;
  EXPECT_EQ(ListNames(engine, archive), std::vector<std::string>{"one"});
}

TEST(ArchiveListing, NegativeSizesAreRefused) {
  // A negative CompressedSize would move the walk backwards for ever.
  RawEntry loop = Stored("loop", "");
  // A record of 25 bytes plus the 4-byte name "loop" followed by -29 data bytes leads straight
  // back to the same record.
  loop.compressedSize = -29;
  RawEntry negativeExpanded = Stored("neg", "abc");
  // The expanded size is refused when negative even though the compressed size is valid.
  negativeExpanded.expandedSize = -5;
  negativeExpanded.compressedSize = 3;
  for (const auto& entry : {loop, negativeExpanded}) {
    SCOPED_TRACE(entry.name);
    TCompress engine;
    platform::TMemoryStream stream(ArchiveBytes({Stored("ok", "x"), entry}, "LH5", 1));
    platform::TStringList list;
    try {
      engine.ListArchiveStream(stream, list);
      ADD_FAILURE() << "accepted";
    } catch (const EInvalidEntry& e) {
      EXPECT_EQ(e.Message(), "Invalid entry record: " + entry.name);
    }
    // An error does not roll back the lines listed before it.
    EXPECT_EQ(list.Lines(), std::vector<std::string>{"ok"}) << "lines before the error stay";
  }
}

}  // namespace
}  // namespace compress::testing
