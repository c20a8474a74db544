/*
 * Decides whether a signed program still matches its signature by recomputing the signed digest
 * and searching the certificate table for it. After the layout is read, the file is hashed in
 * three ascending ranges: up to the checksum, then from past its 4 bytes to the security entry,
 * then from past that entry's 8 bytes to the certificate table. A short read in any range, or a
 * table that cannot be read in full, means FileChanged.
 */
#include "bundle/signature_check.h"

#include <algorithm>
#include <string>
#include <vector>

#include "bundle/program_layout.h"
#include "platform/exception.h"
#include "platform/sha256.h"

namespace bundle {
namespace {

constexpr size_t kChunkSize = 1 << 16;

// Adds [from, to) of file to hash; false when the file ends before.
bool HashRange(platform::TStream& file, int64_t from, int64_t to, platform::Sha256& hash) {
  // Reads go in chunks of at most 64 KiB. For example, 100000 bytes are read as 65536 and then
  // 34464. When to is not past from, nothing is read and the result is true.
  std::vector<uint8_t> chunk(kChunkSize);
  file.SetPosition(from);
  for (int64_t left = to - from; left > 0;) {
    const size_t got = file.Read(chunk.data(), static_cast<size_t>(std::min<int64_t>(left, kChunkSize)));
    // A zero-byte read means the file ended inside the range.
    if (got == 0) return false;
    hash.Update(chunk.data(), got);
    left -= static_cast<int64_t>(got);
  }
  return true;
}

}  // namespace

std::optional<SignatureState> CheckSignature(platform::TStream& file) {
  const std::optional<ProgramLayout> layout = ReadProgramLayout(file);
  if (!layout) return std::nullopt;
  if (!layout->Signed()) return SignatureState::Unsigned;
  const int64_t table = layout->certificateOffset;
  platform::Sha256 hash;
  if (!HashRange(file, 0, layout->checksumOffset, hash) ||
      !HashRange(file, layout->checksumOffset + 4, layout->securityEntryOffset, hash) ||
      !HashRange(file, layout->securityEntryOffset + 8, table, hash))
    return SignatureState::FileChanged;
  const platform::Sha256Digest digest = hash.Finish();
  // ReadBuffer throws when fewer than certificateSize bytes follow the table offset, and that is
  // treated as a changed file.
  std::string signature(layout->certificateSize, '\0');
  try {
    file.SetPosition(table);
    file.ReadBuffer(signature.data(), signature.size());
  } catch (const platform::Exception&) {
    return SignatureState::FileChanged;
  }
  // The search is for the digest's raw 32 bytes anywhere in the certificate blob.
  const std::string wanted(digest.begin(), digest.end());
  return signature.find(wanted) != std::string::npos ? SignatureState::CoversFile : SignatureState::FileChanged;
}

}  // namespace bundle
