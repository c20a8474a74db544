/*
 * Reads a PE file's DOS, COFF, optional and section headers far enough to find where its own bytes
 * end and where the checksum and security directory entry lie. Each read is bounded by the file's
 * size, and SigningFieldPatches with ApplyPatches rewrite those two fields in the bytes as they
 * stream past.
 */
#include "bundle/program_layout.h"

#include <algorithm>
#include <cstring>

#include "platform/little_endian.h"

namespace bundle {
namespace {

constexpr size_t kDosHeaderSize = 64;
constexpr size_t kNewHeaderOffsetField = 0x3C;
constexpr size_t kCoffHeaderSize = 20;
constexpr size_t kSectionHeaderSize = 40;
constexpr size_t kSymbolSize = 18;
constexpr uint16_t kPe32Magic = 0x10B;
constexpr uint16_t kPe32PlusMagic = 0x20B;
constexpr uint32_t kSecurityDirectory = 4;
// Far more sections than any program has: a header claiming more is no program.
constexpr uint16_t kMaxSections = 96;

uint32_t U32(const uint8_t* bytes) { return platform::GetLittleEndian(bytes, 4); }
uint16_t U16(const uint8_t* bytes) { return static_cast<uint16_t>(platform::GetLittleEndian(bytes, 2)); }

// True when the count bytes at offset lie inside file.
bool FitsInFile(platform::TStream& file, int64_t offset, size_t count) {
  const int64_t size = file.Size();
  // Checks count against size before subtracting, so size - count cannot go negative; e.g. size
  // 100 and count 8 allow offsets 0 to 92.
  return offset >= 0 && count <= static_cast<uint64_t>(size) && offset <= size - static_cast<int64_t>(count);
}

}  // namespace

bool ReadExactlyAt(platform::TStream& file, int64_t offset, void* buffer, size_t count) {
  if (!FitsInFile(file, offset, count)) return false;
  file.SetPosition(offset);
  auto* bytes = static_cast<uint8_t*>(buffer);
  size_t total = 0;
  while (total < count) {
    const size_t got = file.Read(bytes + total, count - total);
    // A read of zero bytes means the file ended early; without this the loop would never end.
    if (got == 0) return false;
    total += got;
  }
  return true;
}

std::optional<std::vector<uint8_t>> ReadBytesAt(platform::TStream& file, int64_t offset, size_t count) {
  if (!FitsInFile(file, offset, count)) return std::nullopt;
  std::vector<uint8_t> bytes(count);
  if (!ReadExactlyAt(file, offset, bytes.data(), count)) return std::nullopt;
  return bytes;
}

std::optional<ProgramLayout> ReadProgramLayout(platform::TStream& file) {
  uint8_t dos[kDosHeaderSize];
  if (!ReadExactlyAt(file, 0, dos, sizeof dos) || dos[0] != 'M' || dos[1] != 'Z') return std::nullopt;
  const int64_t peOffset = U32(dos + kNewHeaderOffsetField);
  uint8_t coff[4 + kCoffHeaderSize];
  if (!ReadExactlyAt(file, peOffset, coff, sizeof coff) || std::memcmp(coff, "PE\0\0", 4) != 0) return std::nullopt;
  // Offsets into coff count the 4 signature bytes: NumberOfSections at 2+4, PointerToSymbolTable
  // at 8+4, NumberOfSymbols at 12+4, SizeOfOptionalHeader at 16+4.
  const uint16_t sections = U16(coff + 6);
  const uint32_t symbolTable = U32(coff + 12);
  const uint32_t symbols = U32(coff + 16);
  const uint16_t optionalSize = U16(coff + 20);
  if (sections == 0 || sections > kMaxSections) return std::nullopt;

  const int64_t optionalOffset = peOffset + static_cast<int64_t>(sizeof coff);
  const std::optional<std::vector<uint8_t>> optionalHeader = ReadBytesAt(file, optionalOffset, optionalSize);
  if (!optionalHeader || optionalHeader->size() < 2) return std::nullopt;
  const std::vector<uint8_t>& optional = *optionalHeader;
  const uint16_t magic = U16(optional.data());
  if (magic != kPe32Magic && magic != kPe32PlusMagic) return std::nullopt;
  // NumberOfRvaAndSizes sits at 92 in PE32 and at 108 in PE32+, whose ImageBase is 8 bytes wide;
  // the data directories follow it.
  const size_t directoryCountField = magic == kPe32Magic ? 92 : 108;
  const size_t directories = directoryCountField + 4;
  const size_t securityEntry = directories + kSecurityDirectory * 8;
  // The security directory is entry 4, so the count must exceed 4 and the header must hold its 8
  // bytes; e.g. for PE32 the entry starts at 96 + 32 = 128, so at least 136 bytes are needed.
  if (optional.size() < securityEntry + 8 || U32(optional.data() + directoryCountField) <= kSecurityDirectory)
    return std::nullopt;

  ProgramLayout layout;
  // CheckSum is at offset 64 in both optional header forms.
  layout.checksumOffset = optionalOffset + 64;
  layout.securityEntryOffset = optionalOffset + static_cast<int64_t>(securityEntry);
  layout.checksum = U32(optional.data() + 64);
  layout.certificateOffset = U32(optional.data() + securityEntry);
  layout.certificateSize = U32(optional.data() + securityEntry + 4);
  layout.imageEnd = U32(optional.data() + 60);  // SizeOfHeaders

  const std::optional<std::vector<uint8_t>> table =
      ReadBytesAt(file, optionalOffset + optionalSize, static_cast<size_t>(sections) * kSectionHeaderSize);
  if (!table) return std::nullopt;
  for (uint16_t i = 0; i < sections; ++i) {
    const uint8_t* section = table->data() + i * kSectionHeaderSize;
    const uint32_t rawSize = U32(section + 16);
    // A section with raw data ends at PointerToRawData (offset 20) plus SizeOfRawData (offset 16);
    // the largest end wins, starting from SizeOfHeaders.
    if (rawSize > 0) layout.imageEnd = std::max<int64_t>(layout.imageEnd, int64_t{U32(section + 20)} + rawSize);
  }
  // Programs linked with their symbols keep the table, and its strings,
  // after the sections.
  if (symbolTable != 0) {
    const int64_t strings = int64_t{symbolTable} + int64_t{symbols} * kSymbolSize;
    uint8_t length[4];
    // The string table's first 4 bytes give its size, those bytes included; when they cannot be
    // read, only the symbols count.
    const int64_t stringsSize = ReadExactlyAt(file, strings, length, sizeof length) ? U32(length) : 0;
    layout.imageEnd = std::max(layout.imageEnd, strings + stringsSize);
  }
  return layout;
}

std::vector<FilePatch> SigningFieldPatches(const ProgramLayout& layout, uint32_t checksum,
                                           uint32_t certificateOffset, uint32_t certificateSize) {
  // Each patch holds its fields little-endian: 4 bytes of checksum, then the 8-byte entry of
  // offset and size.
  FilePatch sum{layout.checksumOffset, {}};
  platform::AppendLittleEndian(sum.bytes, checksum, 4);
  FilePatch security{layout.securityEntryOffset, {}};
  platform::AppendLittleEndian(security.bytes, certificateOffset, 4);
  platform::AppendLittleEndian(security.bytes, certificateSize, 4);
  return {sum, security};
}

void ApplyPatches(const std::vector<FilePatch>& patches, int64_t start, uint8_t* chunk, size_t count) {
  const int64_t end = start + static_cast<int64_t>(count);
  for (const FilePatch& patch : patches) {
    // Clamps the patch to the chunk's range [start, end); a patch outside it gives from >= to and
    // writes nothing. E.g. a 4-byte patch at 100 and a chunk from 102 set chunk[0] and chunk[1]
    // from patch bytes 2 and 3.
    const int64_t from = std::max(start, patch.offset);
    const int64_t to = std::min(end, patch.offset + static_cast<int64_t>(patch.bytes.size()));
    for (int64_t at = from; at < to; ++at) chunk[at - start] = patch.bytes[static_cast<size_t>(at - patch.offset)];
  }
}

}  // namespace bundle
