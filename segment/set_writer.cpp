// Writes segment sets: archives packed through the engine's archive writer,
// the logical stream cut into segment files as it is written.
#include "segment/set_writer.h"

#include <algorithm>
#include <future>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <thread>

#include "compress/archive_writer.h"
#include "compress/encoding_pool.h"
#include "platform/files.h"
#include "platform/stream.h"
#include "segment/Segment.h"

namespace segment {
namespace {

constexpr size_t kCopyChunk = 65536;
constexpr uint32_t kListingDosTime = 0x00210000;  // 1980-01-01 00:00
const char kListingEntryName[] = "segment.lst";

// Receives the logical stream and cuts it into numbered segment files.
class SegmentedOutput {
 public:
  explicit SegmentedOutput(const SetWriteOptions& options) : options_(options) {}
  ~SegmentedOutput() { file_.reset(); }

  void Write(const void* data, size_t count) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    while (count > 0) {
      if (left_ == 0) StartSegment();
      size_t n = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(count), left_));
      file_->WriteBuffer(bytes, n);
      bytes += n;
      count -= n;
      left_ -= static_cast<int64_t>(n);
      written_ += static_cast<int64_t>(n);
    }
  }

  // Appends source from its start to its end.
  void CopyFrom(platform::TStream& source) {
    std::vector<uint8_t> chunk(kCopyChunk);
    source.SetPosition(0);
    while (size_t got = source.Read(chunk.data(), chunk.size())) Write(chunk.data(), got);
  }

  void Close() { file_.reset(); }

  void DeleteAll() {
    file_.reset();
    for (const std::string& path : paths_) platform::RemoveFile(path);
  }

  const std::vector<std::string>& Paths() const { return paths_; }
  int64_t BytesWritten() const { return written_; }

 private:
  void StartSegment() {
    if (paths_.size() >= std::numeric_limits<uint16_t>::max()) {
      throw ESegError("A set holds at most 65535 segments; choose a larger segment size");
    }
    // Segments named by an extension all share one name and are told apart
    // only on their own disks; written side by side, each would replace the last.
    if (!options_.ext.empty() && !paths_.empty()) {
      throw ESegError("A set named with an extension must fit in one segment; leave the extension empty for numbered segments");
    }
    const auto number = static_cast<uint16_t>(paths_.size() + 1);
    std::string path = options_.folder + "\\" + SegmentFileName(options_.baseName, options_.ext, number);
    file_.reset();
    file_ = std::make_unique<platform::TFileStream>(path, platform::OpenMode::Create);
    paths_.push_back(path);
    uint8_t bytes[kSegIdHeaderSize];
    TSegIdHeader{kSegIdTag, number}.Encode(bytes);
    file_->WriteBuffer(bytes, sizeof bytes);
    written_ += static_cast<int64_t>(kSegIdHeaderSize);
    left_ = options_.segmentSize - static_cast<int64_t>(kSegIdHeaderSize);
  }

  const SetWriteOptions& options_;
  std::unique_ptr<platform::TFileStream> file_;
  std::vector<std::string> paths_;
  int64_t left_ = 0;
  int64_t written_ = 0;
};

void CheckArchives(const std::vector<SetArchive>& archives, const SetWriteOptions& options) {
  if (options.segmentSize <= static_cast<int64_t>(kSegIdHeaderSize)) {
    throw ESegError("The segment size must be above 8 bytes");
  }
  if (archives.size() > std::numeric_limits<uint16_t>::max()) throw ESegError("A set holds at most 65535 archives");
  for (const SetArchive& archive : archives) {
    if (archive.Template.size() > static_cast<size_t>(kMaxTemplateOrRecordLength)) {
      throw ESegError("Template name too long: " + archive.Template);
    }
    for (const SetFile& file : archive.files) {
      if (file.storedName.empty() || file.storedName.size() > static_cast<size_t>(kMaxTemplateOrRecordLength)) {
        throw ESegError("Unusable entry name for " + file.sourcePath);
      }
    }
  }
}

// The archive's names as stored: in the names' code page.
std::vector<std::string> StoredNames(const SetArchive& archive, unsigned codePage) {
  std::vector<std::string> names;
  for (const SetFile& file : archive.files) {
    std::optional<std::string> stored = platform::TextInCodePage(file.storedName, codePage);
    if (!stored)
      throw platform::Exception("Code page " + std::to_string(codePage) + " cannot hold the entry name: " +
                                file.storedName);
    names.push_back(*stored);
  }
  return names;
}

int32_t RecordWidthFor(const std::vector<std::string>& names) {
  size_t width = 1;
  for (const std::string& name : names) width = std::max(width, name.size());
  return static_cast<int32_t>(width);
}

// The compressed listing of an archive's names; empty when it has no files.
std::vector<uint8_t> CompressedListing(const std::vector<std::string>& names, int32_t width,
                                       compress::TCompressionMethod method) {
  if (names.empty()) return {};
  platform::TMemoryStream text;
  std::string listing = BuildListing(names, width);
  text.WriteBuffer(listing.data(), listing.size());
  text.SetPosition(0);
  platform::TMemoryStream out;
  compress::TArchiveWriter writer(out, method);
  writer.AddStream(kListingEntryName, text, kListingDosTime, static_cast<uint16_t>(platform::kAttrArchive));
  writer.Finish();
  return std::move(out.Bytes());
}

void WriteSetHeader(SegmentedOutput& out, size_t archiveCount) {
  uint8_t bytes[kSegHeaderSize];
  TSegHeader{kSegHeaderTag, static_cast<uint16_t>(archiveCount)}.Encode(bytes);
  out.Write(bytes, sizeof bytes);
}

void WriteScanEntry(SegmentedOutput& out, const SetArchive& archive, const SetWriteOptions& options) {
  std::vector<std::string> names = StoredNames(archive, options.nameCodePage);
  int32_t width = RecordWidthFor(names);
  std::vector<uint8_t> listing = CompressedListing(names, width, options.method);
  TSegScanHeader header{kSegScanTag, static_cast<uint16_t>(archive.Template.size()), archive.Mode, width,
                        static_cast<int32_t>(listing.size())};
  uint8_t bytes[kSegScanHeaderSize];
  header.Encode(bytes);
  out.Write(bytes, sizeof bytes);
  out.Write(archive.Template.data(), archive.Template.size());
  out.Write(listing.data(), listing.size());
}

int64_t FileSize(const std::string& path) {
  platform::TFileStream file(path, platform::OpenMode::ReadDenyWrite);
  return file.Size();
}

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  platform::TFileStream file(path, platform::OpenMode::ReadDenyWrite);
  std::vector<uint8_t> bytes(static_cast<size_t>(file.Size()));
  file.ReadBuffer(bytes.data(), bytes.size());
  return bytes;
}

// Encodes the set's files ahead of the archive writer, side by side: files
// are read here, in set order, and encoded by the pool while the writer
// adds those before them. A file larger than kLargeFile is left to the
// writer, which encodes it as it streams it in; the bytes read ahead and
// not yet taken stay within kReadAheadPerThread per thread, and within
// kReadAheadMost.
class EncodingAhead {
 public:
  EncodingAhead(const std::vector<SetArchive>& archives, const SetWriteOptions& options) {
    int threads = options.threads > 0 ? options.threads : static_cast<int>(std::thread::hardware_concurrency());
    if (threads <= 1) return;
    for (const SetArchive& archive : archives) {
      for (const SetFile& file : archive.files) files_.push_back({&file, FileSize(file.sourcePath)});
    }
    readAheadLimit_ = std::min(kReadAheadPerThread * threads, kReadAheadMost);
    pool_ = std::make_unique<compress::EncodingPool>(threads, options.method);
  }

  // The encoded data of the next file in set order, or nothing where the
  // writer is to encode it itself.
  std::optional<compress::EncodedEntry> Next() {
    if (!pool_) return std::nullopt;
    const size_t index = next_++;
    ReadAhead(index);
    auto found = pending_.find(index);
    if (found == pending_.end()) return std::nullopt;
    std::future<compress::EncodedEntry> result = std::move(found->second);
    pending_.erase(found);
    compress::EncodedEntry encoded = result.get();
    held_ -= files_[index].size;
    // Keep the pool busy while the writer adds this one.
    ReadAhead(index + 1);
    return encoded;
  }

 private:
  static constexpr int64_t kLargeFile = int64_t{32} << 20;
  static constexpr int64_t kReadAheadPerThread = int64_t{32} << 20;
  static constexpr int64_t kReadAheadMost = int64_t{256} << 20;

  struct File {
    const SetFile* file;
    int64_t size;
  };

  // Hands the pool the files up to index (whatever the bytes held), and
  // those after it while the bytes held allow.
  void ReadAhead(size_t index) {
    for (; read_ < files_.size(); ++read_) {
      const File& next = files_[read_];
      if (next.size > kLargeFile) continue;
      if (read_ > index && held_ + next.size > readAheadLimit_) break;
      pending_.emplace(read_, pool_->Submit(ReadWholeFile(next.file->sourcePath)));
      held_ += next.size;
    }
  }

  std::vector<File> files_;
  std::unique_ptr<compress::EncodingPool> pool_;
  std::map<size_t, std::future<compress::EncodedEntry>> pending_;
  size_t next_ = 0;  // the next file the writer takes
  size_t read_ = 0;  // the next file to read ahead
  int64_t held_ = 0;
  int64_t readAheadLimit_ = 0;
};

// Packs the archive into the scratch file and appends it as an archive entry.
void WriteArchiveEntry(SegmentedOutput& out, const SetArchive& archive, uint16_t seqNum,
                       const std::string& scratchPath, const SetWriteOptions& options,
                       EncodingAhead& encodingAhead, SetWriteReport& report) {
  platform::TFileStream scratch(scratchPath, platform::OpenMode::Create);
  compress::TArchiveWriter writer(scratch, options.method);
  writer.SetNameCodePage(options.nameCodePage);
  for (const SetFile& file : archive.files) {
    report.bytesIn += FileSize(file.sourcePath);
    std::optional<compress::EncodedEntry> encoded = encodingAhead.Next();
    writer.AddFile(file.storedName, file.sourcePath, file.fileDate, encoded ? &*encoded : nullptr);
    ++report.files;
  }
  writer.Finish();
  int64_t size = scratch.Size();
  if (size > std::numeric_limits<int32_t>::max()) throw ESegError("Archive too large: " + archive.Template);
  uint8_t bytes[kSegArcHeaderSize];
  TSegArcHeader{kSegArcTag, seqNum, static_cast<int32_t>(size)}.Encode(bytes);
  out.Write(bytes, sizeof bytes);
  out.CopyFrom(scratch);
}

}  // namespace

std::string BuildListing(const std::vector<std::string>& names, int32_t width) {
  std::string listing;
  for (const std::string& name : names) {
    listing += name;
    listing.append(static_cast<size_t>(width) - std::min(name.size(), static_cast<size_t>(width)), ' ');
  }
  return listing;
}

SetWriteReport WriteSegmentSet(const std::vector<SetArchive>& archives, const SetWriteOptions& options) {
  CheckArchives(archives, options);
  SetWriteReport report;
  SegmentedOutput out(options);
  const std::string scratchPath = options.folder + "\\" + options.baseName + ".$W$";
  try {
    WriteSetHeader(out, archives.size());
    for (const SetArchive& archive : archives) WriteScanEntry(out, archive, options);
    EncodingAhead encodingAhead(archives, options);
    for (size_t n = 0; n < archives.size(); ++n) {
      WriteArchiveEntry(out, archives[n], static_cast<uint16_t>(n), scratchPath, options, encodingAhead,
                        report);
    }
    out.Close();
  } catch (...) {
    out.DeleteAll();
    platform::RemoveFile(scratchPath);
    throw;
  }
  platform::RemoveFile(scratchPath);
  report.segmentPaths = out.Paths();
  report.bytesOut = out.BytesWritten();
  return report;
}

}  // namespace segment
