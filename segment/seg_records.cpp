// The fixed records of a segment set and the naming of segment files.
#include <cstdio>
#include <cstring>

#include "platform/little_endian.h"
#include "segment/Segment.h"

namespace segment {
namespace {

// Fields are little-endian; 32-bit values are stored as their two's-complement bit pattern.
uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(platform::GetLittleEndian(p, 2)); }
int32_t GetI32(const uint8_t* p) { return static_cast<int32_t>(platform::GetLittleEndian(p, 4)); }
void PutU16(uint8_t* p, uint16_t v) { platform::PutLittleEndian(p, v, 2); }
void PutI32(uint8_t* p, int32_t v) { platform::PutLittleEndian(p, static_cast<uint32_t>(v), 4); }

// Every record opens with a four-byte tag at offset 0.
RecordId GetId(const uint8_t* p) { return {char(p[0]), char(p[1]), char(p[2]), char(p[3])}; }

// Starts an encoded record: zeros everywhere (the bytes the reader skips), then the ID.
void StartRecord(uint8_t* p, size_t size, const RecordId& id) {
  std::memset(p, 0, size);
  std::memcpy(p, id.data(), id.size());
}

}  // namespace

TSegIdHeader TSegIdHeader::Decode(const uint8_t bytes[kSegIdHeaderSize]) {
  // The segment number sits at bytes 6 and 7; bytes 4 and 5 are not read.
  return {GetId(bytes), GetU16(bytes + 6)};
}

void TSegIdHeader::Encode(uint8_t bytes[kSegIdHeaderSize]) const {
  StartRecord(bytes, kSegIdHeaderSize, ID);
  PutU16(bytes + 6, SegmentNumber);
}

TSegHeader TSegHeader::Decode(const uint8_t bytes[kSegHeaderSize]) {
  return {GetId(bytes), GetU16(bytes + 6)};
}

void TSegHeader::Encode(uint8_t bytes[kSegHeaderSize]) const {
  StartRecord(bytes, kSegHeaderSize, ID);
  PutU16(bytes + 6, ArchiveCount);
}

TSegScanHeader TSegScanHeader::Decode(const uint8_t bytes[kSegScanHeaderSize]) {
  // The template length is at 6, the mode byte at 8, the record width at 9 to 12 and the listing
  // size at 13 to 16.
  return {GetId(bytes), GetU16(bytes + 6), bytes[8], GetI32(bytes + 9), GetI32(bytes + 13)};
}

void TSegScanHeader::Encode(uint8_t bytes[kSegScanHeaderSize]) const {
  StartRecord(bytes, kSegScanHeaderSize, ID);
  PutU16(bytes + 6, TemplateLength);
  bytes[8] = Mode;
  PutI32(bytes + 9, ListRecordWidth);
  PutI32(bytes + 13, ListDataSize);
}

TSegArcHeader TSegArcHeader::Decode(const uint8_t bytes[kSegArcHeaderSize]) {
  // The sequence number is at 6 and 7 and the data size at 12 to 15; bytes 8 to 11 are not read.
  return {GetId(bytes), GetU16(bytes + 6), GetI32(bytes + 12)};
}

void TSegArcHeader::Encode(uint8_t bytes[kSegArcHeaderSize]) const {
  StartRecord(bytes, kSegArcHeaderSize, ID);
  PutU16(bytes + 6, SeqNum);
  PutI32(bytes + 12, DataSize);
}

std::string SegmentFileName(const std::string& baseName, const std::string& ext, uint32_t number) {
  // The number is used only without an extension: with no extension, segment 7 is named "base.007"
  // and segment 1234 "base.1234".
  if (!ext.empty()) return baseName + "." + ext;
  char digits[16];
  std::snprintf(digits, sizeof digits, "%03u", static_cast<unsigned>(number));
  return baseName + "." + digits;
}

void TSegArcList::Clear() {
  while (!items_.empty()) items_.erase(items_.begin());
}

}  // namespace segment
