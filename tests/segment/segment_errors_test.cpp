// Broken sets, archive-list edits by OnSegBeforeExpand, and what is left
// behind when an expansion fails.
#include <gtest/gtest.h>

#include "compress/exceptions.h"
#include "tests/segment/segment_test_base.h"

namespace segtest {
namespace {

using segment::RecordId;
using segment::TSegScanHeader;

// Three one-file archives; each name and content differ, so an extracted file shows which archive
// it came from.
const Entries kA = {{"a.txt", "alpha"}};
const Entries kB = {{"b.txt", "bravo"}};
const Entries kC = {{"c.txt", "charlie"}};

// A Scan entry with template "t" whose listing names one file in 8-byte records.
std::string Scan(const std::string& name) { return ScanEntryBytes("t", Listing({name}, 8), 8); }

// A Scan entry whose listing, a stored entry with checksum 0 (accepted
// whatever its bytes), claims claimed bytes but carries one record of text.
std::string ListingScanClaiming(int32_t recordWidth, int32_t claimed) {
  // This single record of recordWidth bytes is all the text the listing actually carries.
  const std::string text(static_cast<size_t>(recordWidth), 'a');
  const std::string name = "files.lst";
  uint8_t header[compress::kCompressedHeaderSize];
  compress::TCompress().BuildHeader(header, "NON", compress::kArchiveTypeMulti, claimed);
  compress::EntryRecord record;
  record.NameLength = static_cast<int16_t>(name.size());
  // ExpandedSize claims the large size while CompressedSize is the real text length, so only the
  // claimed size is out of range.
  record.ExpandedSize = claimed;
  record.CompressedSize = static_cast<int32_t>(text.size());
  uint8_t bytes[compress::kEntryRecordSize];
  record.Encode(bytes);
  // Layout: archive header, one entry record, the entry name, then the stored text.
  const std::string listing = std::string(reinterpret_cast<char*>(header), sizeof header) +
                              std::string(reinterpret_cast<char*>(bytes), sizeof bytes) + name + text;
  // The scan header gives the tag, a template length of 1 for "t", recordWidth and the listing's
  // byte count; the template and the listing follow it.
  return ScanHeaderBytes({segment::kSegScanTag, 1, 0, recordWidth, static_cast<int32_t>(listing.size())}) + "t" +
         listing;
}

using SegmentErrors = SegmentSetTest;

TEST_F(SegmentErrors, BrokenSetsFailWithTheirMessageAndLeaveNoTemporaryFile) {
  const RecordId wrong = {'X', 'X', 'X', 'X'};
  const std::string goodArcs = ArcEntryBytes(0, ArchiveBytes(kA));
  // Each case breaks one part of an otherwise valid one-archive stream: record widths 0, -5 and
  // 8192 and a template length of 8192 are refused. Claimed listing sizes of INT32_MAX in 1-byte
  // records and 700000000 in 8-byte records are refused although each carries one record. A stream
  // that ends inside the last segment ends as a user abort, because no further segment can be
  // mounted without dialogs.
  struct Case {
    const char* what;
    std::string stream;
    std::string message;
  } cases[] = {
      {"set header ID", SegHeaderBytes(1, wrong) + Scan("a.txt") + goodArcs,
       "(TSegCompress) Invalid Segment Header ID"},
      {"scan ID", SegHeaderBytes(1) + ScanHeaderBytes({wrong, 1, 0, 8, 0}) + "t" + goodArcs,
       "(TSegCompress) Invalid Scan ID Header"},
      {"archive ID", SegHeaderBytes(1) + Scan("a.txt") + ArcEntryBytes(0, ArchiveBytes(kA), wrong),
       "(TSegCompress) Invalid Archive ID Header"},
      {"sequence above", SegHeaderBytes(1) + Scan("a.txt") + ArcEntryBytes(1, ArchiveBytes(kA)),
       "(TSegCompress) Invalid Archive sequence number"},
      {"template too long",
       SegHeaderBytes(1) + ScanHeaderBytes({segment::kSegScanTag, 8192, 0, 8, 0}) + std::string(8192, 'x') + goodArcs,
       "(TSegCompress) Invalid Scan template length"},
      {"record width 0", SegHeaderBytes(1) + ScanEntryBytes("t", "a.txt", 0) + goodArcs,
       "(TSegCompress) Invalid Scan listing record width"},
      {"record width negative", SegHeaderBytes(1) + ScanEntryBytes("t", "a.txt", -5) + goodArcs,
       "(TSegCompress) Invalid Scan listing record width"},
      {"record width 8192", SegHeaderBytes(1) + ScanEntryBytes("t", "a.txt", 8192) + goodArcs,
       "(TSegCompress) Invalid Scan listing record width"},
      {"listing without entries",
       SegHeaderBytes(1) + ScanHeaderBytes({segment::kSegScanTag, 1, 0, 8, 21}) + "t" + ArchiveBytes({}) + goodArcs,
       "(TSegCompress) Scan listing wrote no file"},
      {"listing claiming 2 GiB in records of 1 byte",
       SegHeaderBytes(1) + ListingScanClaiming(1, INT32_MAX) + goodArcs, "(TSegCompress) Invalid Scan listing size"},
      {"listing claiming 700 MB in records of 8 bytes",
       SegHeaderBytes(1) + ListingScanClaiming(8, 700000000) + goodArcs, "(TSegCompress) Invalid Scan listing size"},
      {"listing not an archive",
       SegHeaderBytes(1) + ScanHeaderBytes({segment::kSegScanTag, 1, 0, 8, 50}) + "t" + std::string(50, 'z') + goodArcs,
       compress::EInvalidHeader().what()},
      {"archive not an archive", SegHeaderBytes(1) + Scan("a.txt") + ArcEntryBytes(0, std::string(60, 'z')),
       compress::EInvalidHeader().what()},
      {"stream ends in the last segment", SegHeaderBytes(1) + Scan("a.txt"), "(TSegCompress) Operation aborted by user"},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty set folder, so no segment of the previous case is left to be
    // read.
    for (const std::string& name : FilesIn(setDir)) platform::RemoveFile(setDir + name);
    // The first segment holds only 7 bytes of the stream and the second the rest, so reading
    // crosses a segment boundary early in every case.
    WriteSegments(setDir, c.stream, {7, 0});
    segment::TSegCompEZ comp;
    Configure(comp);
    // ExpandMessage yields the text of the exception that ended the expansion, and an empty string
    // when none did.
    EXPECT_EQ(ExpandMessage(comp), c.message) << c.what;
    // A failed expansion leaves TargetPath empty, and the scratch folder must hold no temporary
    // archive.
    EXPECT_EQ(comp.TargetPath(), "") << c.what;
    EXPECT_TRUE(FilesIn(tmpDir + "\\").empty()) << c.what;
    // The caller's file check is back in place.
    std::string path = "x\\y.txt";
    ASSERT_TRUE(comp.OnCheckFile) << c.what;
    comp.OnCheckFile(path, compress::TCProcessMode::cmExpand);
    // Configure's handler maps any path to outDir plus its file name: "x\\y.txt" becomes outDir +
    // "y.txt".
    EXPECT_EQ(path, outDir + "y.txt") << c.what;
  }
}

// With an empty listing, the record width 0 that fails above is not checked; since the listing
// names no file, nothing of kA is expanded.
TEST_F(SegmentErrors, ARecordWidthIsOnlyCheckedWhenThereIsAListing) {
  WriteSegments(setDir, SegHeaderBytes(1) + ScanEntryBytes("t", "", 0) + ArcEntryBytes(0, ArchiveBytes(kA)), {0});
  segment::TSegCompEZ comp;
  Configure(comp);
  EXPECT_EQ(ExpandMessage(comp), "");
  EXPECT_TRUE(FilesIn(outDir).empty());
}

TEST_F(SegmentErrors, ABadChecksumPassesThroughAndTheTemporaryArchiveGoes) {
  std::string archive = ArchiveBytes(kA);
  // Flipping the lowest bit of the archive's last byte breaks its checksum; the checksum error's
  // own message must come out unchanged.
  archive.back() ^= 0x01;
  WriteSegments(setDir, SegHeaderBytes(1) + Scan("a.txt") + ArcEntryBytes(0, archive), {0});
  segment::TSegCompEZ comp;
  Configure(comp);
  EXPECT_EQ(ExpandMessage(comp), compress::EBadChecksum().what());
  EXPECT_TRUE(FilesIn(tmpDir + "\\").empty());
}

TEST_F(SegmentErrors, AFailingEventHandlerStillLeavesNoTemporaryFile) {
  WriteSegments(setDir, StreamOf({kA}), {0});
  segment::TSegCompEZ comp;
  Configure(comp);
  // An exception from the caller's handler must still clean up the temporary archive and pass its
  // message out.
  comp.OnSegAfterArchive = [](const segment::TSegArcHeader&, const std::string&) {
    throw platform::Exception("handler failed");
  };
  EXPECT_EQ(ExpandMessage(comp), "handler failed");
  EXPECT_TRUE(FilesIn(tmpDir + "\\").empty());
}

TEST_F(SegmentErrors, ListingsAreHiddenFromTheCallersCallbacks) {
  WriteSegments(setDir, StreamOf({kA, kB}), {0});
  segment::TSegCompEZ comp;
  Configure(comp);
  std::vector<std::string> checked;
  bool listingsRead = false;
  int progressCalls = 0;
  comp.OnSegBeforeExpand = [&](segment::TSegArcList&) { listingsRead = true; };
  // Only the archives' files reach OnCheckFile, never the listings read from the Scan entries.
  comp.OnCheckFile = [&](std::string& path, compress::TCProcessMode) {
    checked.push_back(platform::FileNamePart(path));
    path = outDir + platform::FileNamePart(path);
  };
  comp.OnShowProgress = [&](int32_t&) {
    // Progress is only reported once every listing has been read and OnSegBeforeExpand has run.
    EXPECT_TRUE(listingsRead);
    ++progressCalls;
  };
  comp.ExpandSet();
  EXPECT_EQ(checked, (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_GT(progressCalls, 0);
}

class ArchiveListEdits : public SegmentErrors {
 protected:
  void SetUp() override {
    SegmentErrors::SetUp();
    // Three archives with templates ta, tb and tc; the first segment holds 50 bytes and the second
    // the rest.
    WriteSegments(setDir, StreamOf({kA, kB, kC}, {"ta", "tb", "tc"}), {50, 0});
  }
};

TEST_F(ArchiveListEdits, RemovingTheFirstArchiveSkipsItsData) {
  segment::TSegCompEZ comp;
  Configure(comp);
  // Deleting the first entry means archive 0's data is passed over, and SegSource then holds only
  // the remaining templates.
  comp.OnSegBeforeExpand = [](segment::TSegArcList& list) { list.Delete(0); };
  EXPECT_EQ(ExpandMessage(comp), "");
  EXPECT_EQ(FilesIn(outDir), (std::vector<std::string>{"b.txt", "c.txt"}));
  EXPECT_EQ(comp.SegSource().Lines(), (std::vector<std::string>{"tb", "tc"}));
}

TEST_F(ArchiveListEdits, SwappingTheFirstTwoFailsOnTheSkippedArchive) {
  segment::TSegCompEZ comp;
  Configure(comp);
  // After the swap the list asks for sequence 1 before 0: archive 0's data is passed over to reach
  // 1, so b.txt comes out, then 0 cannot be found further on, which ends with the sequence message
  // and an empty TargetPath.
  comp.OnSegBeforeExpand = [](segment::TSegArcList& list) { list.Exchange(0, 1); };
  EXPECT_EQ(ExpandMessage(comp), "(TSegCompress) Invalid Archive sequence number");
  EXPECT_EQ(FilesIn(outDir), std::vector<std::string>{"b.txt"});
  EXPECT_EQ(comp.TargetPath(), "");
}

TEST_F(ArchiveListEdits, EditedFilesAndReplacedListsAreObeyed) {
  segment::TSegCompEZ comp;
  Configure(comp);
  std::vector<std::string> afterArchive;
  comp.OnSegBeforeExpand = [](segment::TSegArcList& list) {
    segment::TSegArcList replacement;
    list[0].Files.Clear();  // nothing of the first archive is wanted
    // Each kept TSegArc is moved into a new list, which then replaces the one handed in; archive 1
    // is dropped.
    replacement.Add(std::make_unique<segment::TSegArc>(std::move(list[0])));
    replacement.Add(std::make_unique<segment::TSegArc>(std::move(list[2])));
    list = std::move(replacement);
  };
  comp.OnSegAfterArchive = [&](const segment::TSegArcHeader& header, const std::string& templateName) {
    // std::to_string of the bool prints "1" or "0", so each entry reads template, sequence number
    // and whether the archive had data.
    afterArchive.push_back(templateName + " " + std::to_string(header.SeqNum) + " " +
                           std::to_string(header.DataSize > 0));
  };
  EXPECT_EQ(ExpandMessage(comp), "");
  EXPECT_EQ(FilesIn(outDir), std::vector<std::string>{"c.txt"});
  // OnSegAfterArchive fires for archive 0 as well, although none of its files was wanted.
  EXPECT_EQ(afterArchive, (std::vector<std::string>{"ta 0 1", "tc 2 1"}));
  EXPECT_EQ(comp.SegSource().Lines(), (std::vector<std::string>{"ta", "tc"}));
}

TEST_F(SegmentErrors, ProgressRisesToOneHundredPerArchive) {
  std::string big(20000, '\0');
  // Byte i is the low eight bits of (i * 7919) >> 3, giving varying bytes rather than one repeated
  // value.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7919 >> 3);
  WriteSegments(setDir, StreamOf({{{"big.bin", big}}}), {3000});
  segment::TSegCompEZ comp;
  Configure(comp);
  std::vector<int32_t> percents;
  comp.OnSegShowProgress = [&](int32_t percent) { percents.push_back(percent); };
  comp.ExpandSet();
  // Chunks end at 8192, 16384 and 20000 bytes, since 2 * 8192 falls short of 20000.
  ASSERT_EQ(percents.size(), 3u);  // 20000 bytes and more in chunks of 8192
  // OnSegShowProgress gets one percentage per chunk of the archive, never falling and ending at
  // 100.
  EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
  EXPECT_EQ(percents.back(), 100);
  EXPECT_EQ(support::ReadWholeFile(outDir + "big.bin"), big);
}

}  // namespace
}  // namespace segtest
