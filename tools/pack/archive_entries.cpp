/*
 * Reads one archive entry by entry. The constructor reads the header's method ID, rewinds, and
 * lists the archive from the same open file. ExpandEntry seeks to the record position that the
 * listing gives for that entry, then re-reads and checks the record. It decodes the entry into
 * dest and compares the bytes written with the record's expanded size.
 */
#include "tools/pack/archive_entries.h"

namespace pack {

const compress::TCompressedFileInfo& InfoAt(const platform::TStringList& listing, int index) {
  return static_cast<const compress::TCompressedFileInfo&>(*listing.Objects(index));
}

ListedArchive::ListedArchive(const compress::TCompress& engine, const std::string& path)
    : file_(path, platform::OpenMode::ReadDenyWrite) {
  uint8_t header[compress::kCompressedHeaderSize];
  engine.ReadArchiveHeader(file_, header, methodId_);
  // Reading the header moved the position, so the listing must start again from the beginning of
  // the file.
  file_.SetPosition(0);
  engine.ListArchiveStream(file_, listing_);
}

void ListedArchive::ExpandEntry(compress::TCompress& engine, int index, platform::TStream& dest) {
  const compress::TCompressedFileInfo& info = InfoAt(listing_, index);
  file_.SetPosition(info.RecordPosition);
  compress::EntryRecord record;
  std::string name;
  engine.ReadEntryRecord(file_, record, name);
  compress::CheckEntryRecord(record, name, true);
  if (info.Method == compress::TCompressionMethod::coCustom)
    throw platform::Exception("custom method: no codec here to expand it");
  const int64_t start = dest.Position();
  engine.ExpandEntry(dest, file_, record, methodId_);
  const int64_t expanded = dest.Position() - start;
  if (expanded != record.ExpandedSize)
    throw platform::Exception("expanded to " + std::to_string(expanded) + " bytes instead of " +
                              std::to_string(record.ExpandedSize));
}

}  // namespace pack
