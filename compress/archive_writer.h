// TArchiveWriter: writes a multi-file archive in the layout that TCompress
// reads: the CompressedHeader (TotalSize filled in by Finish), then for every
// added file its EntryRecord, name and data in the chosen method. Data that
// does not get smaller in that method is stored (coNone) instead.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "compress/Compress.h"
#include "platform/code_page.h"
#include "platform/stream.h"

namespace compress {

// The DOS date-time stamp (date in the high 16 bits) of a moment given in
// seconds since 1970-01-01 00:00 UTC, read in UTC, so that it is the same on
// every machine; moments before 1980 or after 2107 give the first or last
// stamp there is.
uint32_t DosDateTimeOfUnixTime(int64_t seconds);

// An entry's data as an archive holds it, worked out apart from the writer
// (in any thread) by EncodeEntry: the method the data ended up in, the sum
// of the source bytes, and the bytes to store.
struct EncodedEntry {
  TCompressionMethod method = TCompressionMethod::coNone;
  int32_t expandedSize = 0;
  uint32_t sum = 0;
  std::vector<uint8_t> data;
};

// Encodes source exactly as TArchiveWriter(out, method, key, lockState)
// would store it: in method, or stored where that does not shrink it.
// Expects source to fit an entry (below 2 GB).
EncodedEntry EncodeEntry(std::vector<uint8_t> source, TCompressionMethod method, int32_t key = 0,
                         int32_t lockState = 0);

class TArchiveWriter {
 public:
  // Writes the header at out's position. method: any built-in method but
  // coCustom. lockState 0 writes open entries; 1 adds key to each checksum;
  // 2 also scrambles the data with key. A lock needs a non-zero key.
  TArchiveWriter(platform::TStream& out, TCompressionMethod method, int32_t key = 0,
                 int32_t lockState = 0);

  // Progress of each entry's codec run, 0 to 100 (asking to stop is refused
  // with an exception, since the entry would be cut short).
  void SetProgress(TShowProgressEvent progress) { engine_.OnShowProgress = std::move(progress); }

  // Entry names are given in UTF-8 and stored in codePage (Windows-1252
  // unless set), which the setup reads as its ANSI code page. Adding a name
  // the code page cannot hold throws platform::Exception.
  void SetNameCodePage(unsigned codePage) { nameCodePage_ = codePage; }

  // Adds the bytes of data from its position to its end as entry name.
  void AddStream(const std::string& name, platform::TStream& data, uint32_t fileDate,
                 uint16_t attributes);
  // Adds the file at path (its attributes, and its last-write time unless
  // fileDate is given) as entry name. Its data is encoded here, or given as
  // encoded by EncodeEntry from the file's bytes with this writer's method,
  // key and lock state.
  void AddFile(const std::string& name, const std::string& path, std::optional<uint32_t> fileDate = std::nullopt,
               const EncodedEntry* encoded = nullptr);
  // Writes TotalSize into the header; out is left at the end of the archive.
  void Finish();

 private:
  // Writes the header at its position; out is left just after it.
  void WriteHeader(int32_t totalSize);
  // name in the names' code page; throws when it cannot hold it.
  std::string StoredName(const std::string& name) const;
  // Checks that an entry of size bytes fits; its record without the data's fields.
  EntryRecord StartRecord(const std::string& name, int64_t size, uint32_t fileDate, uint16_t attributes) const;
  // Fills in the data's fields from the method used and the source's sum.
  void FinishRecord(EntryRecord& record, TCompressionMethod method, uint32_t sum) const;
  void AddEncoded(const std::string& name, const EncodedEntry& encoded, uint32_t fileDate, uint16_t attributes);

  platform::TStream& out_;
  TCompressionMethod method_;
  int32_t key_;
  int32_t lockState_;
  int64_t headerPosition_;
  int64_t totalSize_ = 0;
  unsigned nameCodePage_ = platform::kWesternCodePage;
  TCompress engine_;
};

}  // namespace compress
