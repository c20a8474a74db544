/*
 * Writes and reads the binary index that lists the named parts of a bundle, each stored either in
 * the file or beside it, with offset, size and SHA-256. EncodeIndex lays out a header, then
 * fixed-size records, then zero padding so the whole file ends on kFileAlignment, then a trailer.
 * The trailer holds the SHA-256 of everything before it, the index length and a signature. A
 * reader first calls IndexSizeFromTrailer on the file's tail to learn how many bytes to take from
 * the end. DecodeIndex then checks the hash, the header fields and that the offsets agree with
 * where the index sits. Find and OneFile search the decoded parts.
 */
#include "bundle/part_index.h"

#include <cstring>

#include "platform/little_endian.h"
#include "platform/string_list.h"

namespace bundle {
namespace {

constexpr char kIndexSignature[8] = {'T', 'o', 'l', 'v', 'I', 'd', 'x', 0x1A};
constexpr char kTrailerSignature[8] = {'T', 'o', 'l', 'v', 'E', 'n', 'd', 0x1A};
constexpr uint16_t kVersion = 1;

void Put16(std::string& out, uint32_t value) { platform::AppendLittleEndian(out, value, 2); }
void Put32(std::string& out, uint32_t value) { platform::AppendLittleEndian(out, value, 4); }
void Put64(std::string& out, int64_t value) {
  Put32(out, static_cast<uint32_t>(static_cast<uint64_t>(value)));
  Put32(out, static_cast<uint32_t>(static_cast<uint64_t>(value) >> 32));
}

const uint8_t* Bytes(const std::string& text, size_t at) { return reinterpret_cast<const uint8_t*>(text.data()) + at; }
uint32_t Get16(const std::string& in, size_t at) { return platform::GetLittleEndian(Bytes(in, at), 2); }
uint32_t Get32(const std::string& in, size_t at) { return platform::GetLittleEndian(Bytes(in, at), 4); }
int64_t Get64(const std::string& in, size_t at) {
  const uint64_t value = uint64_t{Get32(in, at)} | uint64_t{Get32(in, at + 4)} << 32;
  // Values above INT64_MAX come back as -1, so the negative checks in GetRecord and DecodeIndex
  // reject them.
  return value > uint64_t{INT64_MAX} ? -1 : static_cast<int64_t>(value);
}

platform::Sha256Digest DigestOf(const std::string& bytes, size_t count) {
  platform::Sha256 hash;
  hash.Update(bytes.data(), count);
  return hash.Finish();
}

void PutRecord(std::string& out, const PartRecord& part) {
  // Names are cut to kPartNameSize - 1 bytes and zero-filled, so every stored name keeps at least
  // one terminating zero.
  std::string name = part.name.substr(0, kPartNameSize - 1);
  name.resize(kPartNameSize, '\0');
  out += name;
  Put32(out, static_cast<uint32_t>(part.place));
  Put32(out, 0);
  Put64(out, part.offset);
  Put64(out, part.size);
  out.append(reinterpret_cast<const char*>(part.sha256.data()), part.sha256.size());
}

std::optional<PartRecord> GetRecord(const std::string& in, size_t at) {
  PartRecord part;
  const char* name = in.data() + at;
  // strnlen stops at kPartNameSize, so a name field without a zero still yields at most that many
  // characters.
  part.name.assign(name, strnlen(name, kPartNameSize));
  const uint32_t place = Get32(in, at + 16);
  // Any place value other than the two known ones makes the record, and so the whole index,
  // invalid.
  if (place != static_cast<uint32_t>(PartPlace::InFile) && place != static_cast<uint32_t>(PartPlace::Beside))
    return std::nullopt;
  part.place = static_cast<PartPlace>(place);
  part.offset = Get64(in, at + 24);
  part.size = Get64(in, at + 32);
  std::memcpy(part.sha256.data(), in.data() + at + 40, part.sha256.size());
  if (part.name.empty() || part.offset < 0 || part.size < 0) return std::nullopt;
  return part;
}

}  // namespace

// The comparison ignores ASCII case and returns the first match, so a later part differing only in
// case is never found.
const PartRecord* PartIndex::Find(const std::string& name) const {
  for (const PartRecord& part : parts)
    if (platform::SameTextAscii(part.name, name)) return &part;
  return nullptr;
}

bool PartIndex::OneFile() const {
  for (const PartRecord& part : parts)
    if (part.place == PartPlace::InFile) return true;
  return false;
}

std::string EncodeIndex(PartIndex& index) {
  const size_t body = kIndexHeaderSize + index.parts.size() * kPartRecordSize;
  // The caller must set indexOffset and parts first, because fileSize is derived from them and
  // written back. For example, with an alignment of 512 and an unpadded end of 1000, padding is 24
  // and fileSize is 1024.
  const int64_t unpadded = index.indexOffset + static_cast<int64_t>(body + kIndexTrailerSize);
  const size_t padding = static_cast<size_t>((kFileAlignment - unpadded % kFileAlignment) % kFileAlignment);
  index.fileSize = unpadded + static_cast<int64_t>(padding);

  std::string out(kIndexSignature, sizeof kIndexSignature);
  Put16(out, kVersion);
  Put16(out, kIndexHeaderSize);
  Put16(out, kPartRecordSize);
  Put16(out, 0);
  Put32(out, static_cast<uint32_t>(index.parts.size()));
  Put32(out, index.programChecksum);
  Put64(out, index.programSize);
  Put64(out, index.indexOffset);
  Put64(out, index.fileSize);
  Put32(out, index.programCertificateOffset);
  Put32(out, index.programCertificateSize);
  Put64(out, 0);
  for (const PartRecord& part : index.parts) PutRecord(out, part);
  // The padding goes before the hash, so it counts as part of the index and is covered by the
  // digest.
  out.append(padding, '\0');
  const platform::Sha256Digest sum = DigestOf(out, out.size());
  out.append(reinterpret_cast<const char*>(sum.data()), sum.size());
  // The stored length spans header, records, padding and trailer. This is exactly the byte count a
  // reader takes from the end of the file.
  Put32(out, static_cast<uint32_t>(body + padding + kIndexTrailerSize));
  Put32(out, 0);
  out.append(kTrailerSignature, sizeof kTrailerSignature);
  return out;
}

std::optional<uint32_t> IndexSizeFromTrailer(const uint8_t* trailer) {
  // trailer points at the trailer's first byte: the length is at +32 and the signature at +40,
  // matching EncodeIndex. A length passing this check can still exceed the file, so the caller
  // must bound it.
  if (std::memcmp(trailer + 40, kTrailerSignature, sizeof kTrailerSignature) != 0) return std::nullopt;
  const uint32_t size = platform::GetLittleEndian(trailer + 32, 4);
  if (size < kIndexHeaderSize + kIndexTrailerSize) return std::nullopt;
  return size;
}

std::optional<PartIndex> DecodeIndex(const std::string& bytes, int64_t unsignedEnd) {
  if (bytes.size() < kIndexHeaderSize + kIndexTrailerSize) return std::nullopt;
  // The digest covers every byte except the trailer itself.
  const size_t summed = bytes.size() - kIndexTrailerSize;
  const platform::Sha256Digest sum = DigestOf(bytes, summed);
  if (std::memcmp(sum.data(), bytes.data() + summed, sum.size()) != 0) return std::nullopt;
  if (std::memcmp(bytes.data(), kIndexSignature, sizeof kIndexSignature) != 0 || Get16(bytes, 8) != kVersion ||
      Get16(bytes, 10) != kIndexHeaderSize || Get16(bytes, 12) != kPartRecordSize)
    return std::nullopt;
  PartIndex index;
  const uint32_t count = Get32(bytes, 16);
  index.programChecksum = Get32(bytes, 20);
  index.programSize = Get64(bytes, 24);
  index.indexOffset = Get64(bytes, 32);
  index.fileSize = Get64(bytes, 40);
  index.programCertificateOffset = Get32(bytes, 48);
  index.programCertificateSize = Get32(bytes, 52);
  // The count may not exceed the number of records that fit between the header and the trailer.
  // This keeps GetRecord within bytes.
  if (count > (summed - kIndexHeaderSize) / kPartRecordSize) return std::nullopt;
  // The index must end exactly at unsignedEnd and start at indexOffset. The program must be
  // non-empty and lie wholly before the index.
  if (index.fileSize != unsignedEnd || index.indexOffset != unsignedEnd - static_cast<int64_t>(bytes.size()) ||
      index.programSize <= 0 || index.programSize > index.indexOffset)
    return std::nullopt;
  for (uint32_t i = 0; i < count; ++i) {
    std::optional<PartRecord> part = GetRecord(bytes, kIndexHeaderSize + i * kPartRecordSize);
    if (!part) return std::nullopt;
    // Parts in the file must end at or before indexOffset. Testing size against the remaining room
    // avoids overflowing offset + size. Parts stored beside the file are not bounded here.
    const bool inside = part->place == PartPlace::Beside ||
                        (part->offset <= index.indexOffset && part->size <= index.indexOffset - part->offset);
    if (!inside) return std::nullopt;
    index.parts.push_back(*part);
  }
  return index;
}

}  // namespace bundle
