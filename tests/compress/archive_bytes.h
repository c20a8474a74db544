// Hand-made archives for the engine's tests: every header and record field
// can be set, so that broken and unusual archives are easy to write down.
#pragma once

#include <cstdint>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

#include "compress/Compress.h"

namespace compress::testing {

using Bytes = std::vector<uint8_t>;

inline Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

inline uint32_t SumOf(const Bytes& bytes) {
  return std::accumulate(bytes.begin(), bytes.end(), 0u);
}

struct RawEntry {
  std::string name;
  Bytes data;                  // the entry's data as stored
  std::optional<int32_t> expandedSize;    // default: data.size()
  uint8_t method = 0;
  uint32_t checksum = 0;
  int32_t lockState = 0;
  uint32_t fileDate = 0;
  uint16_t attributes = 0x20;
  std::optional<int32_t> compressedSize;  // default: data.size()
};

// A stored entry with its correct checksum.
inline RawEntry Stored(const std::string& name, const std::string& text) {
  RawEntry entry;
  entry.name = name;
  entry.data = BytesOf(text);
  entry.checksum = SumOf(entry.data);
  return entry;
}

inline void AppendRecord(Bytes& out, const RawEntry& e) {
  EntryRecord record;
  record.NameLength = static_cast<int16_t>(e.name.size());
  record.FileDate = e.fileDate;
  record.Attributes = e.attributes;
  const auto stored = static_cast<int32_t>(e.data.size());
  record.ExpandedSize = e.expandedSize.value_or(stored);
  record.CompressedSize = e.compressedSize.value_or(stored);
  record.Method = e.method;
  record.Checksum = e.checksum;
  record.LockState = e.lockState;
  uint8_t bytes[kEntryRecordSize];
  record.Encode(bytes);
  out.insert(out.end(), bytes, bytes + kEntryRecordSize);
  out.insert(out.end(), e.name.begin(), e.name.end());
  out.insert(out.end(), e.data.begin(), e.data.end());
}

// Header (TotalSize = the entries' expanded sizes unless given) and entries.
inline Bytes ArchiveBytes(const std::vector<RawEntry>& entries, const std::string& methodId = "LH5",
                          int32_t totalSize = -1, uint8_t archiveType = kArchiveTypeMulti) {
  if (totalSize < 0) {
    totalSize = 0;
    for (const auto& e : entries) totalSize += e.expandedSize.value_or(static_cast<int32_t>(e.data.size()));
  }
  TCompress engine;
  Bytes out(kCompressedHeaderSize);
  engine.BuildHeader(out.data(), methodId, archiveType, totalSize);
  for (const auto& e : entries) AppendRecord(out, e);
  return out;
}

}  // namespace compress::testing
