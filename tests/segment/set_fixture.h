// Segment sets for the reader's tests: hand-made logical streams in which
// every record field can be set, cutting a stream into segment files with
// chosen slice lengths, and dialogs answered from a script.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "segment/Segment.h"

namespace segtest {

using Entries = std::vector<std::pair<std::string, std::string>>;  // name, content

// A multi-file archive of the entries (stored, or in method).
std::string ArchiveBytes(const Entries& entries,
                         compress::TCompressionMethod method = compress::TCompressionMethod::coNone);

std::string SegHeaderBytes(uint16_t archiveCount, const segment::RecordId& id = segment::kSegHeaderTag);
std::string ScanHeaderBytes(const segment::TSegScanHeader& header);
// A Scan entry: header, template and, when listingText is not empty, the
// listing archive holding listingText.
std::string ScanEntryBytes(const std::string& templateName, const std::string& listingText,
                           int32_t recordWidth, uint8_t mode = 0);
std::string ArcEntryBytes(uint16_t seqNum, const std::string& archive,
                          const segment::RecordId& id = segment::kSegArcTag);

// A listing of names in records of width bytes, padded with spaces.
std::string Listing(const std::vector<std::string>& names, int32_t width);

// A whole logical stream: one archive per element, each listing all its entries.
std::string StreamOf(const std::vector<Entries>& archives, const std::vector<std::string>& templates = {});

// Writes stream as segment files folder + name(1), name(2), ...: slice i has
// sliceLengths[i] bytes (0 gives a segment with an empty slice); when the
// lengths run out the last one repeats (a last 0 takes the rest). Returns
// the file paths.
std::vector<std::string> WriteSegments(const std::string& folder, const std::string& stream,
                                       const std::vector<size_t>& sliceLengths,
                                       const std::string& baseName = "disk", const std::string& ext = "");
// The logical stream of the segment files, in order.
std::string ReadStream(const std::vector<std::string>& segmentPaths);

// Answers prompts from queues (an empty queue cancels) and records them.
class ScriptedDialogs : public segment::SegmentDialogs {
 public:
  struct Answer {
    bool ok;
    std::string text;  // for InputDirectory
  };
  std::deque<Answer> inputAnswers;
  std::deque<bool> retryAnswers;
  std::function<void()> beforeRetryAnswer;  // e.g. puts a missing segment in place
  std::vector<std::string> log;             // "input:<caption>|<text>", "retry:<message>", "repaint"
  int messagesProcessed = 0;

  bool InputDirectory(const std::string& caption, const std::string& prompt, std::string& text) override;
  bool AskRetry(const std::string& message) override;
  void RepaintOwner() override { log.push_back("repaint"); }
  void ProcessMessages() override { ++messagesProcessed; }
};

// Names of the files in folder (path ending in a backslash), sorted.
std::vector<std::string> FilesIn(const std::string& folder);

}  // namespace segtest
