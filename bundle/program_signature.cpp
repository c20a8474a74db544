/*
 * Finds a PE file's Authenticode signature: ReadProgramSignature checks where the certificate
 * table lies and what its first entry declares, then reads the SignedData. FeedSignedBytes replays
 * the bytes before the table, without the checksum and security entry, to a sink for a verifier.
 */
#include "bundle/program_signature.h"

#include <algorithm>
#include <optional>

#include "platform/little_endian.h"

namespace bundle {
namespace {

constexpr size_t kChunkSize = 1 << 16;
constexpr size_t kEntryHeaderSize = 8;
constexpr uint16_t kPkcsSignedData = 2;  // WIN_CERT_TYPE_PKCS_SIGNED_DATA

ProgramSignature Damaged(const ProgramLayout& layout, std::string why) {
  ProgramSignature signature;
  signature.kind = ProgramSignature::Kind::DamagedTable;
  signature.layout = layout;
  signature.damage = std::move(why);
  return signature;
}

std::string TableText(const ProgramLayout& layout) {
  return "the certificate table (" + std::to_string(layout.certificateSize) + " bytes at offset " +
         std::to_string(layout.certificateOffset) + ")";
}

// Why the table that layout names cannot be a signature of this file;
// empty when it lies where a signature may.
std::string PlaceDamage(const ProgramLayout& layout, int64_t fileSize) {
  const int64_t tableEnd = int64_t{layout.certificateOffset} + layout.certificateSize;
  // Summed in 64 bits, so a declared offset and size near 4 GiB each cannot wrap around to a small
  // end.
  if (tableEnd > fileSize)
    return TableText(layout) + " runs past the end of the file (" + std::to_string(fileSize) + " bytes)";
  // Bytes in the program's headers or sections would go unsigned.
  if (layout.certificateOffset < std::max(layout.imageEnd, layout.securityEntryOffset + 8))
    return TableText(layout) + " lies inside the program, which ends at offset " + std::to_string(layout.imageEnd);
  if (layout.certificateSize < kEntryHeaderSize) return TableText(layout) + " is too short for an entry";
  return "";
}

// Adds [from, to) of file to sink; false when the file ends before.
bool FeedRange(platform::TStream& file, int64_t from, int64_t to, std::vector<uint8_t>& chunk, const ByteSink& sink) {
  // Seeks once, then reads chunks of at most 64 KiB into the caller's buffer; an empty or inverted
  // range feeds nothing and returns true.
  file.SetPosition(from);
  for (int64_t left = to - from; left > 0;) {
    const size_t got = file.Read(chunk.data(), static_cast<size_t>(std::min<int64_t>(left, kChunkSize)));
    if (got == 0) return false;
    sink(chunk.data(), got);
    left -= static_cast<int64_t>(got);
  }
  return true;
}

}  // namespace

ProgramSignature ReadProgramSignature(platform::TStream& file) {
  const std::optional<ProgramLayout> layout = ReadProgramLayout(file);
  if (!layout) return {};
  ProgramSignature signature;
  signature.layout = *layout;
  signature.kind = ProgramSignature::Kind::Unsigned;
  if (!layout->Signed()) return signature;

  const int64_t fileSize = file.Size();
  // The table's place is judged against the file's size before its entry header is read.
  if (std::string damage = PlaceDamage(*layout, fileSize); !damage.empty()) return Damaged(*layout, damage);
  uint8_t header[kEntryHeaderSize];
  if (!ReadExactlyAt(file, layout->certificateOffset, header, sizeof header))
    return Damaged(*layout, TableText(*layout) + " cannot be read");
  // dwLength at bytes 0 to 3 and wCertificateType at 6 to 7; wRevision is not checked.
  const uint32_t entryLength = platform::GetLittleEndian(header, 4);
  const uint16_t type = static_cast<uint16_t>(platform::GetLittleEndian(header + 6, 2));
  // Only the first entry is read; its length must cover its own header and fit the table, e.g. a
  // 1000-byte table accepts lengths 8 to 1000.
  if (entryLength < kEntryHeaderSize || entryLength > layout->certificateSize)
    return Damaged(*layout, "its first entry's length (" + std::to_string(entryLength) + " bytes) does not fit " +
                                TableText(*layout));
  if (type != kPkcsSignedData)
    return Damaged(*layout, "its first entry holds no PKCS #7 signature (type " + std::to_string(type) + ")");
  std::optional<std::vector<uint8_t>> signedData =
      ReadBytesAt(file, int64_t{layout->certificateOffset} + kEntryHeaderSize, entryLength - kEntryHeaderSize);
  if (!signedData) return Damaged(*layout, TableText(*layout) + " cannot be read");

  signature.kind = ProgramSignature::Kind::Found;
  signature.signedData = std::move(*signedData);
  signature.bytesAfterTable = fileSize - (int64_t{layout->certificateOffset} + layout->certificateSize);
  return signature;
}

bool FeedSignedBytes(platform::TStream& file, const ProgramLayout& layout, const ByteSink& sink) {
  std::vector<uint8_t> chunk(kChunkSize);
  // Three ranges: up to the checksum, from after the 4-byte checksum to the security entry, and
  // from the entry's end to the table; the && stops at the first short read.
  return FeedRange(file, 0, layout.checksumOffset, chunk, sink) &&
         FeedRange(file, layout.checksumOffset + 4, layout.securityEntryOffset, chunk, sink) &&
         FeedRange(file, layout.securityEntryOffset + 8, layout.certificateOffset, chunk, sink);
}

}  // namespace bundle
