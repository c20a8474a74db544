// Byte layout of the CompressedHeader and the EntryRecord, and the reading
// rules that recognise an archive and walk its records.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "compress/Compress.h"
#include "platform/code_page.h"
#include "platform/little_endian.h"

namespace compress {

namespace {

// The first five header bytes, compared as a whole by ReadArchiveHeader.
constexpr uint8_t kSignature[5] = {'V', 'E', 'X', 'A', 0x1A};
constexpr size_t kMethodIdOffset = 5;
constexpr size_t kMethodIdLength = 3;
// The three header bytes from 5 to 7 hold the method ID, so TotalSize starts at 8.
constexpr size_t kTotalSizeOffset = 8;
constexpr size_t kArchiveTypeOffset = 12;
constexpr size_t kHeaderLockStateOffset = 17;
// Indexed by TCompressionMethod ordinal, so the order must match the enum from coNone to coLZH5.
constexpr const char* kMethodIds[] = {"NON", "RLE", "LZH", "CUS", "LH5"};

using platform::GetLittleEndian;
using platform::PutLittleEndian;

}  // namespace

// The field offsets 0, 2, 6, 8, 12, 16, 17 and 21 with widths 2, 4, 2, 4, 4, 1, 4 and 4 fill
// exactly the 25 bytes.
EntryRecord EntryRecord::Decode(const uint8_t bytes[kEntryRecordSize]) {
  EntryRecord r;
  r.NameLength = static_cast<int16_t>(GetLittleEndian(bytes + 0, 2));
  r.FileDate = GetLittleEndian(bytes + 2, 4);
  r.Attributes = static_cast<uint16_t>(GetLittleEndian(bytes + 6, 2));
  r.ExpandedSize = static_cast<int32_t>(GetLittleEndian(bytes + 8, 4));
  r.CompressedSize = static_cast<int32_t>(GetLittleEndian(bytes + 12, 4));
  r.Method = bytes[16];
  r.Checksum = GetLittleEndian(bytes + 17, 4);
  r.LockState = static_cast<int32_t>(GetLittleEndian(bytes + 21, 4));
  return r;
}

void EntryRecord::Encode(uint8_t bytes[kEntryRecordSize]) const {
  PutLittleEndian(bytes + 0, static_cast<uint16_t>(NameLength), 2);
  PutLittleEndian(bytes + 2, FileDate, 4);
  PutLittleEndian(bytes + 6, Attributes, 2);
  PutLittleEndian(bytes + 8, static_cast<uint32_t>(ExpandedSize), 4);
  PutLittleEndian(bytes + 12, static_cast<uint32_t>(CompressedSize), 4);
  bytes[16] = Method;
  PutLittleEndian(bytes + 17, Checksum, 4);
  PutLittleEndian(bytes + 21, static_cast<uint32_t>(LockState), 4);
}

const char* MethodID(TCompressionMethod method) {
  // The table is indexed with no range check, so method must be one of the five built-in ordinals.
  return kMethodIds[static_cast<size_t>(method)];
}

int32_t HeaderTotalSize(const uint8_t header[kCompressedHeaderSize]) {
  return static_cast<int32_t>(GetLittleEndian(header + kTotalSizeOffset, 4));
}

void TCompress::BuildHeader(uint8_t header[kCompressedHeaderSize], const std::string& methodId,
                            uint8_t archiveType, int32_t totalSize) const {
  // Zeroing first leaves the reserved bytes 13 to 16 at zero and pads a method ID shorter than
  // three characters with zero bytes.
  std::memset(header, 0, kCompressedHeaderSize);
  std::memcpy(header, kSignature, sizeof kSignature);
  std::memcpy(header + kMethodIdOffset, methodId.data(),
              std::min(methodId.size(), kMethodIdLength));
  PutLittleEndian(header + kTotalSizeOffset, static_cast<uint32_t>(totalSize), 4);
  header[kArchiveTypeOffset] = archiveType;
  // The header's LockState is 2 when Key is positive and 0 otherwise. It never holds 1.
  PutLittleEndian(header + kHeaderLockStateOffset, Key > 0 ? 2 : 0, 4);
}

TCompressionMethod TCompress::MethodFromID(const std::string& id) const {
  // Built-in IDs win. An ID is offered to OnRecognize only when it matches none of them.
  for (size_t i = 0; i < std::size(kMethodIds); ++i)
    if (id == kMethodIds[i]) return static_cast<TCompressionMethod>(i);
  if (OnRecognize) {
    bool recognized = false;
    OnRecognize(id, recognized);
    if (recognized) return TCompressionMethod::coCustom;
  }
  throw EUnrecognizedCompressionMethod(id);
}

void TCompress::ReadArchiveHeader(platform::TStream& stream,
                                  uint8_t header[kCompressedHeaderSize],
                                  std::string& methodId) const {
  // With fewer than 21 bytes left, a header for an empty archive is made up: method "NON" and
  // TotalSize 0. Expansion then finds no entries instead of failing.
  if (stream.Size() - stream.Position() < static_cast<int64_t>(kCompressedHeaderSize)) {
    // Too short to hold a header: an archive without entries.
    methodId = MethodID(TCompressionMethod::coNone);
    BuildHeader(header, methodId, kArchiveTypeMulti, 0);
    return;
  }
  stream.ReadBuffer(header, kCompressedHeaderSize);
  if (std::memcmp(header, kSignature, sizeof kSignature) != 0) throw EInvalidHeader();
  if (header[kArchiveTypeOffset] != kArchiveTypeMulti) throw EInvalidHeaderArchiveType();
  // The ID is taken as exactly three raw bytes, zero bytes included.
  methodId.assign(reinterpret_cast<const char*>(header + kMethodIdOffset), kMethodIdLength);
  // The method is looked up only so that an unknown ID raises EUnrecognizedCompressionMethod here.
  // The result itself is not used.
  MethodFromID(methodId);
}

bool TCompress::ReadEntryRecord(platform::TStream& stream, EntryRecord& record,
                                std::string& name) const {
  uint8_t bytes[kEntryRecordSize];
  // A short read at the end of the stream ends the walk without an error.
  if (stream.Read(bytes, kEntryRecordSize) != kEntryRecordSize) return false;
  record = EntryRecord::Decode(bytes);
  // A negative length ends the walk as well. A name cut short by the end of the stream does the
  // same below.
  if (record.NameLength < 0) return false;
  // Names are stored in the ANSI code page; the program holds them in UTF-8.
  std::string stored(static_cast<size_t>(record.NameLength), '\0');
  if (stream.Read(stored.data(), stored.size()) != stored.size()) return false;
  name = platform::Utf8FromAnsi(stored);
  return true;
}

void CheckEntryRecord(const EntryRecord& record, const std::string& name, bool knownMethod) {
  bool negative = record.ExpandedSize < 0 || record.CompressedSize < 0;
  // The method range is checked only for expansion. Listing passes false so that entries with
  // unknown methods are still shown.
  bool unknown = knownMethod && record.Method > static_cast<uint8_t>(TCompressionMethod::coLZH5);
  if (negative || unknown) throw EInvalidEntry(name);
}

namespace {

// "..", and the forms Windows reads as ".." because it drops trailing dots
// and spaces of a path level ("...", ".. ").
bool ClimbsUp(std::string_view level) {
  // The level must be all dots and spaces with at least two dots. So "..", "..." and ". ." climb,
  // while "." and an empty level do not.
  return level.find_first_not_of(". ") == std::string_view::npos &&
         std::count(level.begin(), level.end(), '.') >= 2;
}

}  // namespace

void CheckEntryName(const std::string& name) {
  std::string_view rest = name;
  for (;;) {
    // Both slash kinds separate levels, and the last level, which has no separator after it, is
    // checked too. For example, "a\..\b" throws while "a..b" passes.
    size_t end = rest.find_first_of("\\/");
    if (ClimbsUp(rest.substr(0, end))) throw EUnsafeEntryName(name);
    if (end == std::string_view::npos) return;
    rest.remove_prefix(end + 1);
  }
}

}  // namespace compress
