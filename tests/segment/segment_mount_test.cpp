// Mounting segments: the directory prompt, missing and wrong segments with
// retry and cancel, and the events around them.
#include <gtest/gtest.h>

#include "tests/segment/segment_test_base.h"

namespace segtest {
namespace {

const char kAborted[] = "(TSegCompress) Operation aborted by user";
// ScriptedDialogs logs each dialog as its kind, "retry:" here, followed by its text, which is kept
// exactly as written, "\n\r" included.
const char kMissingDisk2[] =
    "retry:Unable to locate \"disk.002\" on this segment!\n\rCorrect and then press OK, or Cancel to abort";
const char kWrongSegment[] = "retry:Incorrect segmented mounted!\n\rCorrect and then press OK, or Cancel to abort";

class SegmentMount : public SegmentSetTest {
 protected:
  void SetUp() override {
    SegmentSetTest::SetUp();
    // The second archive's 500 bytes make the stream reach well past the first segment.
    stream = StreamOf({{{"a.txt", "alpha"}}, {{"b.txt", std::string(500, 'b')}}});
  }

  // Records the segment events in order.
  void RecordEvents(segment::TSegCompress& comp) {
    // Every mount must be in expand mode; each event is logged with the segment's file name and
    // number.
    comp.OnSegBefore = [this](segment::TSegMode mode, const std::string& name, uint16_t number) {
      EXPECT_EQ(mode, segment::TSegMode::smExpand);
      events.push_back("before " + name + " " + std::to_string(number));
    };
    comp.OnSegAfter = [this](segment::TSegMode, const std::string& name, uint16_t number) {
      events.push_back("after " + name + " " + std::to_string(number));
    };
  }

  std::string stream;
  std::vector<std::string> events;
  ScriptedDialogs dialogs;
};

// Without the pop-up, segments are found by name in the set folder with no dialog; the last
// segment gets a "before" event but no "after", and pending messages are still processed during
// the work.
TEST_F(SegmentMount, WithoutPopUpOnlyEventsAndFilesAreVisible) {
  WriteSegments(setDir, stream, {100, 0});
  segment::TSegCompEZ comp(&dialogs);
  Configure(comp);
  RecordEvents(comp);
  comp.ExpandSet();
  EXPECT_EQ(events, (std::vector<std::string>{"before disk.001 1", "after disk.001 1", "before disk.002 2"}));
  EXPECT_TRUE(dialogs.log.empty());
  EXPECT_GT(dialogs.messagesProcessed, 0);
  EXPECT_EQ(FilesIn(outDir), (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST_F(SegmentMount, MissingSegmentIsRetriedAfterTheUserPutsItInPlace) {
  auto paths = WriteSegments(setDir, stream, {100, 0});
  const std::string second = support::ReadWholeFile(paths[1]);
  platform::RemoveFile(paths[1]);
  // Two retry answers: the file is put back just before the second one, so the third attempt finds
  // it.
  dialogs.retryAnswers = {true, true};
  int asked = 0;
  dialogs.beforeRetryAnswer = [&] {
    if (++asked == 2) support::WriteWholeFile(paths[1], second);
  };
  segment::TSegCompEZ comp(&dialogs);
  Configure(comp);
  RecordEvents(comp);
  comp.ExpandSet();
  EXPECT_EQ(dialogs.log, (std::vector<std::string>{kMissingDisk2, kMissingDisk2}));
  EXPECT_EQ(events, (std::vector<std::string>{"before disk.001 1", "after disk.001 1", "before disk.002 2",
                                              "before disk.002 2", "before disk.002 2"}));
  EXPECT_EQ(FilesIn(outDir), (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST_F(SegmentMount, CancelOnAMissingSegmentAborts) {
  auto paths = WriteSegments(setDir, stream, {100, 0});
  // No retry answers are scripted, so the one retry dialog is answered with cancel, which aborts.
  platform::RemoveFile(paths[1]);
  segment::TSegCompEZ comp(&dialogs);
  Configure(comp);
  EXPECT_EQ(ExpandMessage(comp), kAborted);
  EXPECT_TRUE(comp.Aborted());
  EXPECT_EQ(dialogs.log, std::vector<std::string>{kMissingDisk2});
  EXPECT_EQ(comp.TargetPath(), "");
  EXPECT_TRUE(FilesIn(tmpDir + "\\").empty());
}

// Without a dialogs object, a missing segment is treated as if the user had cancelled.
TEST_F(SegmentMount, NoDialogsMeansCancel) {
  segment::TSegCompEZ comp;
  Configure(comp);
  EXPECT_EQ(ExpandMessage(comp), kAborted);
}

// Floppies: every segment is disk.seg, each in its own folder, and the user
// names the folder of each in the directory prompt.
TEST_F(SegmentMount, PromptAsksForEveryDiskAndRefusesTheWrongOne) {
  std::vector<std::string> disks;
  for (int i = 1; i <= 3; ++i) {
    disks.push_back(folder.Path() + "Disk" + std::to_string(i));
    ASSERT_TRUE(platform::CreateFolder(disks.back()));
  }
  for (int i = 0; i < 3; ++i) {
    std::string folderOf = disks[i] + "\\";
    // Each slice holds 60 bytes of the stream and the third the rest; std::min keeps the start
    // inside the stream if it is shorter than 120 bytes.
    std::string slice = stream.substr(std::min<size_t>(i * 60, stream.size()), i == 2 ? std::string::npos : 60);
    uint8_t header[segment::kSegIdHeaderSize];
    // Each file starts with an ID header carrying its segment number 1 to 3, so a disk with the
    // wrong number can be told apart.
    segment::TSegIdHeader{segment::kSegIdTag, static_cast<uint16_t>(i + 1)}.Encode(header);
    support::WriteWholeFile(folderOf + "disk.seg", std::string(reinterpret_cast<char*>(header), 8) + slice);
  }
  // Disk 1 is accepted; the empty answer for #2 is asked again with the same default; disks[2]
  // holds #3, so it is refused and retried; disks[1] is accepted; #3 is offered disks[1] and
  // answered disks[2]. Each prompt defaults to the folder last accepted or typed.
  dialogs.inputAnswers = {{true, disks[0]}, {true, ""}, {true, disks[2]}, {true, disks[1]}, {true, disks[2]}};
  dialogs.retryAnswers = {true};
  segment::TSegCompEZ comp(&dialogs);
  // The events name disk.seg, so the extension "segment" is cut to three characters, as SetSegExt
  // does.
  Configure(comp, "segment");
  comp.SetSegPopUp(true);
  RecordEvents(comp);
  // The first prompt offers the folder Configure set as its default.
  const std::string initialDir = comp.SegDir();
  comp.ExpandSet();

  const std::string prompt = "|Directory Path:|";
  EXPECT_EQ(dialogs.log, (std::vector<std::string>{
                             "input:Mount Segment #1" + prompt + initialDir,
                             "repaint",
                             "input:Mount Segment #2" + prompt + disks[0],
                             "input:Mount Segment #2" + prompt + disks[0],
                             "repaint",
                             kWrongSegment,
                             "input:Mount Segment #2" + prompt + disks[2],
                             "repaint",
                             "input:Mount Segment #3" + prompt + disks[1],
                             "repaint",
                         }));
  EXPECT_EQ(events, (std::vector<std::string>{"before disk.seg 1", "after disk.seg 1", "before disk.seg 2",
                                              "before disk.seg 2", "after disk.seg 2", "before disk.seg 3"}));
  EXPECT_EQ(comp.SegDir(), disks[2]);  // as typed, not lower-cased
  EXPECT_EQ(FilesIn(outDir), (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST_F(SegmentMount, CancelledPromptAborts) {
  WriteSegments(setDir, stream, {0});
  segment::TSegCompEZ comp(&dialogs);
  Configure(comp);
  comp.SetSegPopUp(true);
  RecordEvents(comp);
  EXPECT_EQ(ExpandMessage(comp), kAborted);
  EXPECT_TRUE(comp.Aborted());
  // Cancelling the first prompt aborts before any segment is opened, so no events are logged.
  EXPECT_EQ(dialogs.log.size(), 2u);  // the prompt, then the repaint
  EXPECT_TRUE(events.empty());
}

TEST_F(SegmentMount, AFileThatIsNoSegmentStopsWithoutRetry) {
  // Neither file is read as a segment: the open fails at once and no retry dialog is shown.
  for (const std::string& content : {std::string("SSeg\0", 5), std::string("XSeg\0\0\x01\0rest", 12)}) {
    support::WriteWholeFile(setDir + "disk.001", content);
    segment::TSegCompEZ comp(&dialogs);
    Configure(comp);
    EXPECT_EQ(ExpandMessage(comp), "(TSegCompress) Stream open failed");
    EXPECT_TRUE(dialogs.log.empty());
  }
}

}  // namespace
}  // namespace segtest
