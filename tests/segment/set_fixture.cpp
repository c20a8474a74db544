/*
 * Builds segment-set streams byte by byte and cuts them into segment files. A stream is a set
 * header, then one Scan entry per archive (header, template name, optional listing archive), then
 * one Arc entry per archive carrying that archive's bytes. WriteSegments prefixes each slice with
 * a numbered id header, and ReadStream strips those headers to rebuild the stream. ScriptedDialogs
 * answers prompts from its queues and logs each one, and FilesIn lists a folder's plain files in
 * sorted order.
 */
#include "tests/segment/set_fixture.h"

#include <algorithm>

#include "compress/archive_writer.h"
#include "platform/files.h"
#include "platform/stream.h"
#include "segment/set_writer.h"
#include "tests/support/test_folder.h"

namespace segtest {

// Each entry is added from an in-memory copy of its content with the same fixed value and the
// archive attribute, so equal entries give equal bytes. Finish runs before the bytes are copied
// out.
std::string ArchiveBytes(const Entries& entries, compress::TCompressionMethod method) {
  platform::TMemoryStream out;
  compress::TArchiveWriter writer(out, method);
  for (const auto& [name, content] : entries) {
    platform::TMemoryStream data(std::vector<uint8_t>(content.begin(), content.end()));
    writer.AddStream(name, data, 0x5A8F6C21, static_cast<uint16_t>(platform::kAttrArchive));
  }
  writer.Finish();
  return std::string(out.Bytes().begin(), out.Bytes().end());
}

std::string SegHeaderBytes(uint16_t archiveCount, const segment::RecordId& id) {
  uint8_t bytes[segment::kSegHeaderSize];
  segment::TSegHeader{id, archiveCount}.Encode(bytes);
  return std::string(reinterpret_cast<char*>(bytes), sizeof bytes);
}

std::string ScanHeaderBytes(const segment::TSegScanHeader& header) {
  uint8_t bytes[segment::kSegScanHeaderSize];
  header.Encode(bytes);
  return std::string(reinterpret_cast<char*>(bytes), sizeof bytes);
}

std::string ScanEntryBytes(const std::string& templateName, const std::string& listingText,
                           int32_t recordWidth, uint8_t mode) {
  // An empty listingText gives no listing archive, so the header's listing length is 0 and only
  // the header and template are emitted.
  std::string listing = listingText.empty() ? "" : ArchiveBytes({{"files.lst", listingText}});
  // The template length is templateName.size() cast to 16 bits, and the template bytes follow the
  // header with no terminator.
  segment::TSegScanHeader header{segment::kSegScanTag, static_cast<uint16_t>(templateName.size()), mode,
                                 recordWidth, static_cast<int32_t>(listing.size())};
  return ScanHeaderBytes(header) + templateName + listing;
}

std::string ArcEntryBytes(uint16_t seqNum, const std::string& archive, const segment::RecordId& id) {
  uint8_t bytes[segment::kSegArcHeaderSize];
  segment::TSegArcHeader{id, seqNum, static_cast<int32_t>(archive.size())}.Encode(bytes);
  return std::string(reinterpret_cast<char*>(bytes), sizeof bytes) + archive;
}

std::string Listing(const std::vector<std::string>& names, int32_t width) {
  return segment::BuildListing(names, width);
}

std::string StreamOf(const std::vector<Entries>& archives, const std::vector<std::string>& templates) {
  // All Scan entries come before all Arc entries, and the Arc entries are numbered from 0 in the
  // same order. Templates beyond the given list default to "arc0", "arc1", and so on.
  std::string stream = SegHeaderBytes(static_cast<uint16_t>(archives.size()));
  for (size_t i = 0; i < archives.size(); ++i) {
    std::vector<std::string> names;
    for (const auto& entry : archives[i]) names.push_back(entry.first);
    std::string templateName = i < templates.size() ? templates[i] : "arc" + std::to_string(i);
    stream += ScanEntryBytes(templateName, Listing(names, 12), 12);
  }
  for (size_t i = 0; i < archives.size(); ++i) {
    stream += ArcEntryBytes(static_cast<uint16_t>(i), ArchiveBytes(archives[i]));
  }
  return stream;
}

std::vector<std::string> WriteSegments(const std::string& folder, const std::string& stream,
                                       const std::vector<size_t>& sliceLengths, const std::string& baseName,
                                       const std::string& ext) {
  std::vector<std::string> paths;
  size_t offset = 0;
  do {
    // Only the last length in sliceLengths may mean "the rest". With {10, 0} and 25 bytes the
    // slices are 10 and 15. With {10} they are 10, 10 and 5. With {0, 5} the first segment holds
    // an empty slice.
    bool lastLength = paths.size() + 1 >= sliceLengths.size();
    size_t length = sliceLengths[std::min(paths.size(), sliceLengths.size() - 1)];
    if (lastLength && length == 0) length = stream.size() - offset;
    // Clamping stops the final slice at the end of the stream. Because the loop is do-while, an
    // empty stream still yields one segment.
    length = std::min(length, stream.size() - offset);
    // Segment numbers start at 1 and give both the id header and the file name.
    auto number = static_cast<uint16_t>(paths.size() + 1);
    uint8_t header[segment::kSegIdHeaderSize];
    segment::TSegIdHeader{segment::kSegIdTag, number}.Encode(header);
    std::string path = folder + segment::SegmentFileName(baseName, ext, number);
    support::WriteWholeFile(path, std::string(reinterpret_cast<char*>(header), sizeof header) +
                                      stream.substr(offset, length));
    paths.push_back(path);
    offset += length;
  } while (offset < stream.size());
  return paths;
}

std::string ReadStream(const std::vector<std::string>& segmentPaths) {
  std::string stream;
  // Each file's first kSegIdHeaderSize bytes are dropped, and the rest are joined in the order of
  // segmentPaths.
  for (const std::string& path : segmentPaths) stream += support::ReadWholeFile(path).substr(segment::kSegIdHeaderSize);
  return stream;
}

bool ScriptedDialogs::InputDirectory(const std::string& caption, const std::string& prompt, std::string& text) {
  // The log records caption, prompt and the text as passed in, before any answer changes it.
  log.push_back("input:" + caption + "|" + prompt + "|" + text);
  // An empty queue cancels and leaves text unchanged. A queued answer with ok false also leaves
  // text unchanged.
  if (inputAnswers.empty()) return false;
  Answer answer = inputAnswers.front();
  inputAnswers.pop_front();
  if (answer.ok) text = answer.text;
  return answer.ok;
}

bool ScriptedDialogs::AskRetry(const std::string& message) {
  log.push_back("retry:" + message);
  // The hook runs before the answer is taken, even when no answers remain.
  if (beforeRetryAnswer) beforeRetryAnswer();
  if (retryAnswers.empty()) return false;
  bool ok = retryAnswers.front();
  retryAnswers.pop_front();
  return ok;
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  // The folder must end in a backslash for the "*" pattern. Directory entries are skipped, and
  // sorting makes the order independent of the listing.
  for (const auto& entry : platform::ListFolder(folder + "*")) {
    if (!(entry.attributes & platform::kAttrDirectory)) names.push_back(entry.name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace segtest
