// Listing: one line per entry, named as stored, with its TCompressedFileInfo.
#include "compress/Compress.h"

namespace compress {

namespace {

// The casts keep the raw bits, so a DOS date or an attribute value above the signed range comes
// out negative in the info.
std::shared_ptr<TCompressedFileInfo> InfoOf(const EntryRecord& record, int64_t recordPosition) {
  auto info = std::make_shared<TCompressedFileInfo>();
  info->FileDate = static_cast<int32_t>(record.FileDate);
  info->Attributes = static_cast<int16_t>(record.Attributes);
  info->ExpandedSize = record.ExpandedSize;
  info->CompressedSize = record.CompressedSize;
  info->Method = static_cast<TCompressionMethod>(record.Method);
  info->Checksum = static_cast<int32_t>(record.Checksum);
  info->RecordPosition = static_cast<int32_t>(recordPosition);
  // Both lock states 1 and 2 count as locked.
  info->Locked = record.LockState > 0;
  return info;
}

}  // namespace

void TCompress::ListArchiveStream(platform::TStream& stream, platform::TStringList& list) const {
  // Anything shorter than a header plus one record lists nothing and does not throw.
  constexpr int64_t kSmallestArchive = kCompressedHeaderSize + kEntryRecordSize;
  if (stream.Size() - stream.Position() < kSmallestArchive) return;
  uint8_t header[kCompressedHeaderSize];
  std::string methodId;
  ReadArchiveHeader(stream, header, methodId);
  EntryRecord record;
  std::string name;
  while (ReadEntryRecord(stream, record, name)) {
    CheckEntryRecord(record, name, false);
    // The record's start is worked back from the position just after its name.
    int64_t recordPosition = stream.Position() - kEntryRecordSize - record.NameLength;
    list.AddObject(name, InfoOf(record, recordPosition));
    // The walk skips over each entry's data without reading it, and stops at the first record or
    // name that is cut short.
    stream.Seek(record.CompressedSize, platform::SeekOrigin::Current);
  }
}

void TCompress::ListArchiveFile(const std::string& fileName, platform::TStringList& list) const {
  platform::TFileStream file(fileName, platform::OpenMode::ReadExclusive);
  ListArchiveStream(file, list);
}

}  // namespace compress
