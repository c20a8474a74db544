// Sets read back whole however the logical stream is cut into segments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "segment/set_writer.h"
#include "tests/segment/segment_test_base.h"
#include "tests/support/sample_data.h"

namespace segtest {
namespace {

using compress::TCompressionMethod;

// A deterministic byte generator: the same size and seed give the same bytes, the state wraps
// modulo 2^32, and each byte is taken from bits 16 to 23 of the state.
std::string PseudoRandom(size_t size, uint32_t seed) {
  std::string bytes(size, '\0');
  for (char& c : bytes) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 16);
  }
  return bytes;
}

const Entries kFirstArchive = {{"readme.txt", "Read me first.\r\n"}, {"noise.bin", PseudoRandom(300, 7)}};
// empty.txt checks that a zero-length entry survives the round trip.
const Entries kSecondArchive = {{"zeros.dat", std::string(2000, '\0')}, {"empty.txt", ""}};
const Entries kThirdArchive = {{"tool.exe", "MZ" + PseudoRandom(40, 3)}};

// The expected contents of outDir, name to content; on a duplicate name the later archive's
// content wins.
std::map<std::string, std::string> AllFiles(const std::vector<Entries>& archives) {
  std::map<std::string, std::string> files;
  for (const Entries& archive : archives) {
    for (const auto& [name, content] : archive) files[name] = content;
  }
  return files;
}

class SegmentRoundTrip : public SegmentSetTest {
 protected:
  // Writes the archives' files into a source folder and describes them for the writer.
  std::vector<segment::SetArchive> SourcesOf(const std::vector<Entries>& archives) {
    const std::string sourceDir = folder.Path() + "src\\";
    platform::CreateFolder(sourceDir);
    std::vector<segment::SetArchive> set;
    for (size_t i = 0; i < archives.size(); ++i) {
      // The archive's sequence number is its index in the list, and its file list is filled below.
      segment::SetArchive archive{"arc" + std::to_string(i), static_cast<uint8_t>(i), {}};
      for (const auto& [name, content] : archives[i]) {
        support::WriteWholeFile(sourceDir + name, content);
        // Each file is given by its path in the source folder and the name it is stored under.
        archive.files.push_back({sourceDir + name, name});
      }
      set.push_back(archive);
    }
    return set;
  }

  void ClearFolder(const std::string& path) {
    for (const std::string& name : FilesIn(path)) platform::RemoveFile(path + name);
  }

  // Expands the set in setDir and checks every file and the scratch folder.
  void ExpectSetExpandsTo(const std::map<std::string, std::string>& expected, const std::string& context) {
    // outDir is cleared first, so files left from an earlier round cannot make the comparison
    // pass.
    ClearFolder(outDir);
    segment::TSegCompEZ comp;
    Configure(comp);
    comp.ExpandSet();
    EXPECT_EQ(Extracted(), expected) << context;
    EXPECT_TRUE(FilesIn(tmpDir + "\\").empty()) << context;
  }
};

TEST_F(SegmentRoundTrip, WriterSetsReadBackAtEverySmallSegmentSize) {
  const std::vector<Entries> archives = {kFirstArchive, kSecondArchive, kThirdArchive};
  const auto sources = SourcesOf(archives);
  std::vector<int64_t> sizes;
  // Every size from 9 to 48 bytes makes many tiny segments, so headers and records are cut at many
  // different places.
  for (int64_t size = 9; size <= 48; ++size) sizes.push_back(size);
  sizes.insert(sizes.end(), {257, 1000, 1440000});
  for (int64_t size : sizes) {
    ClearFolder(setDir);
    segment::SetWriteOptions options;
    options.folder = folder.Path() + "set";
    options.segmentSize = size;
    options.method = TCompressionMethod::coRLE;
    segment::SetWriteReport report = segment::WriteSegmentSet(sources, options);
    // Five files in all: two, two and one.
    EXPECT_EQ(report.files, 5);
    ExpectSetExpandsTo(AllFiles(archives), "segment size " + std::to_string(size));
  }
}

TEST_F(SegmentRoundTrip, EveryMethodOfTheWriterReadsBack) {
  const std::vector<Entries> archives = {kFirstArchive, kSecondArchive};
  const auto sources = SourcesOf(archives);
  for (TCompressionMethod method : {TCompressionMethod::coNone, TCompressionMethod::coRLE,
                                    TCompressionMethod::coLZH, TCompressionMethod::coLZH5}) {
    ClearFolder(setDir);
    segment::SetWriteOptions options;
    options.folder = folder.Path() + "set";
    options.segmentSize = 700;
    options.method = method;
    segment::SetWriteReport report = segment::WriteSegmentSet(sources, options);
    // 300 noise bytes, 16 for "Read me first.\r\n", 2000 zeros and the empty file make 2316 bytes
    // whatever the method.
    EXPECT_EQ(report.bytesIn, 300 + 16 + 2000);
    // Each path the writer reports is one file in the set folder.
    EXPECT_EQ(report.segmentPaths.size(), FilesIn(setDir).size());
    ExpectSetExpandsTo(AllFiles(archives), compress::MethodID(method));
  }
}

// Segments named by an extension share one name: a set of one such segment
// is written and reads back; one that needs a second segment is refused and
// leaves nothing behind, since side by side each would replace the last.
TEST_F(SegmentRoundTrip, ExtensionNamedSetsMustFitInOneSegment) {
  const std::vector<Entries> archives = {kFirstArchive, kSecondArchive};
  const auto sources = SourcesOf(archives);
  struct Case {
    std::string ext;
    int64_t segmentSize;
    bool written;
  };
  for (const Case& c : {Case{"seg", 1440000, true}, Case{"seg", 700, false}, Case{"ab", 100, false}}) {
    SCOPED_TRACE(c.ext + " " + std::to_string(c.segmentSize));
    ClearFolder(setDir);
    segment::SetWriteOptions options;
    options.folder = folder.Path() + "set";
    options.ext = c.ext;
    options.segmentSize = c.segmentSize;
    if (!c.written) {
      // The writer must throw ESegError and leave the set folder empty when the set needs more
      // than one segment.
      EXPECT_THROW(segment::WriteSegmentSet(sources, options), segment::ESegError);
      EXPECT_TRUE(FilesIn(setDir).empty());
      continue;
    }
    segment::SetWriteReport report = segment::WriteSegmentSet(sources, options);
    // The one segment is the writer's base name "disk" with the extension, in the chosen folder.
    EXPECT_EQ(report.segmentPaths, std::vector<std::string>{options.folder + "\\disk." + c.ext});
    ClearFolder(outDir);
    segment::TSegCompEZ comp;
    Configure(comp, c.ext);
    comp.ExpandSet();
    EXPECT_EQ(Extracted(), AllFiles(archives));
  }
}

// Two segments cut at every offset of the stream: every record and every
// data block is split once at each of its bytes.
TEST_F(SegmentRoundTrip, AStreamCutAtAnyByteReadsAsIfWhole) {
  const std::vector<Entries> archives = {{{"a.txt", "alpha"}}, {{"b.txt", "bravo"}, {"c.txt", "charlie"}}};
  const std::string stream = StreamOf(archives);
  // Cut 0 leaves the first segment empty and cut stream.size() leaves the second one empty.
  for (size_t cut = 0; cut <= stream.size(); ++cut) {
    ClearFolder(setDir);
    WriteSegments(setDir, stream, {cut, 0});
    ExpectSetExpandsTo(AllFiles(archives), "cut at " + std::to_string(cut));
  }
}

TEST_F(SegmentRoundTrip, SegmentsOfUnequalSizesIncludingEmptySlices) {
  const std::vector<Entries> archives = {kFirstArchive, kThirdArchive};
  const std::string stream = StreamOf(archives);
  const std::vector<std::vector<size_t>> patterns = {
      {stream.size()}, {1}, {5, 0, 40, 1, 300, 7}, {21, 17, 3, 0, 0, 2000}, {8192, 1}, {100, 0}};
  for (const auto& pattern : patterns) {
    ClearFolder(setDir);
    WriteSegments(setDir, stream, pattern);
    ExpectSetExpandsTo(AllFiles(archives), "first slice " + std::to_string(pattern[0]));
  }
}

// Files encoded side by side make the set that one thread makes, byte for
// byte: many files of every kind across archives, and one too large to be
// read ahead, which the writer encodes itself while the others go on.
TEST_F(SegmentRoundTrip, FilesEncodedSideBySideMakeTheSameSet) {
  auto text = [](size_t size, uint32_t seed) {
    std::vector<uint8_t> words = sample_data::WordText(size, seed);
    return std::string(words.begin(), words.end());
  };
  std::vector<Entries> archives(3);
  for (uint32_t i = 0; i < 24; ++i) {
    // Archives 0 and 1 alternate, each getting 12 text files of 1000 to 208000 bytes and 12 noise
    // files of 0 to 2300 bytes.
    archives[i % 2].push_back({"text" + std::to_string(i) + ".txt", text(1000 + 9000 * i, i)});
    archives[i % 2].push_back({"noise" + std::to_string(i) + ".bin", PseudoRandom(100 * i, i)});
  }
  archives[1].push_back({"empty.txt", ""});
  // big.dat holds (32 << 20) + 1 = 33554433 zero bytes and after.txt follows it in the same
  // archive.
  archives[2] = {{"big.dat", std::string((size_t{32} << 20) + 1, '\0')}, {"after.txt", text(30000, 99)}};
  const auto sources = SourcesOf(archives);
  std::map<std::string, std::string> setOf;
  // The single-threaded set runs first: it is kept and expanded, and the three-threaded set is
  // then compared with it file by file.
  for (int threads : {1, 3}) {
    ClearFolder(setDir);
    segment::SetWriteOptions options;
    options.folder = folder.Path() + "set";
    options.segmentSize = 200000;
    options.threads = threads;
    segment::WriteSegmentSet(sources, options);
    std::map<std::string, std::string> segments;
    for (const std::string& name : FilesIn(setDir)) segments[name] = support::ReadWholeFile(setDir + name);
    if (threads == 1) {
      setOf = segments;
      ExpectSetExpandsTo(AllFiles(archives), "one thread");
    } else {
      EXPECT_TRUE(segments == setOf) << threads << " threads";
    }
  }
}

TEST_F(SegmentRoundTrip, SegmentNamesMatchWithoutRegardToCase) {
  const std::vector<Entries> archives = {kThirdArchive};
  const std::string stream = StreamOf(archives);
  // The segments are written with the base name "DISK" and must still be found.
  WriteSegments(setDir, stream, {30, 0}, "DISK");
  ExpectSetExpandsTo(AllFiles(archives), "upper-case segment names");
}

TEST_F(SegmentRoundTrip, ReportsArchivesTemplatesAndWrittenPaths) {
  const std::string deep = outDir + "Deep\\Er\\";
  // The first template is a full path under outDir with mode 7; the second holds a NUL, and only
  // the text before it is kept as "plain".
  std::string stream = SegHeaderBytes(2) +
                       ScanEntryBytes(deep + "files", Listing({"a.txt"}, 8), 8, 7) +
                       ScanEntryBytes(std::string("plain") + '\0' + "junk", Listing({"b.txt"}, 8), 8) +
                       ArcEntryBytes(0, ArchiveBytes({{"a.txt", "A"}})) + ArcEntryBytes(1, ArchiveBytes({{"b.txt", "B"}}));
  WriteSegments(setDir, stream, {64, 0});
  segment::TSegCompEZ comp;
  Configure(comp);
  comp.OnCheckFile = nullptr;  // files go under each archive's Path
  std::string current = platform::CurrentFolder();
  // Changing to outDir makes the second archive's empty Path extract b.txt into outDir; the old
  // folder is restored afterwards.
  ASSERT_TRUE(platform::ChangeFolder(outDir));
  comp.ExpandSet();
  platform::ChangeFolder(current);

  segment::TSegArcList& list = comp.ArcList();
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list[0].Template, deep + "files");
  // Path is the folder part of the template, and each listed file name is prefixed with it.
  EXPECT_EQ(list[0].Path, deep);
  EXPECT_EQ(list[0].Mode, 7);
  EXPECT_EQ(list[0].SeqNum, 0);
  EXPECT_EQ(list[0].Files.Lines(), std::vector<std::string>{deep + "a.txt"});
  EXPECT_EQ(support::ReadWholeFile(deep + "a.txt"), "A");
  EXPECT_EQ(list[1].Template, "plain");
  EXPECT_EQ(list[1].Path, "");
  EXPECT_EQ(list[1].SeqNum, 1);
  EXPECT_EQ(support::ReadWholeFile(outDir + "b.txt"), "B");
  // SegSource lists each archive's template, and MakeDirectories stays true after the expansion.
  EXPECT_EQ(comp.SegSource().Lines(), (std::vector<std::string>{deep + "files", "plain"}));
  EXPECT_EQ(comp.TargetPath(), "");
  EXPECT_TRUE(comp.MakeDirectories);
}

TEST_F(SegmentRoundTrip, ListingRecordsSelectTheEntriesToExpand) {
  // 10-byte records: exact fit, space padded, NUL ended, spaces only, short last one.
  const std::string listing = std::string("readme.txt") + "a.exe     " + "X.Txt" + '\0' + "junk" +
                              std::string(10, ' ') + "b.dl";
  // The archive holds one entry the listing does not name and one, x.txt, that the listing spells
  // in a different case.
  const std::string archive = ArchiveBytes(
      {{"readme.txt", "1"}, {"a.exe", "2"}, {"x.txt", "3"}, {"b.dl", "4"}, {"unlisted.txt", "5"}});
  WriteSegments(setDir, SegHeaderBytes(1) + ScanEntryBytes("t", listing, 10) + ArcEntryBytes(0, archive), {0});
  segment::TSegCompEZ comp;
  Configure(comp);
  std::vector<std::string> names;
  comp.OnSegBeforeExpand = [&](segment::TSegArcList& list) { names = list[0].Files.Lines(); };
  comp.ExpandSet();
  // Records lose trailing spaces and anything from a NUL on; a record of spaces gives "", the
  // short last record is kept, and case is kept as listed.
  EXPECT_EQ(names, (std::vector<std::string>{"readme.txt", "a.exe", "X.Txt", "", "b.dl"}));
  // Listed names select entries without regard to case, so X.Txt extracts x.txt under the
  // archive's spelling, while unlisted.txt stays in the archive.
  EXPECT_EQ(FilesIn(outDir), (std::vector<std::string>{"a.exe", "b.dl", "readme.txt", "x.txt"}));
}

}  // namespace
}  // namespace segtest
