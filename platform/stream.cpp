/*
 * Builds the TStream buffer helpers on its Read and Write, and an in-memory stream whose position
 * may move past the end of its bytes. ReadBuffer and WriteBuffer turn a short transfer into
 * EInOutError. CopyStream moves data in 256 KiB chunks until Read returns zero.
 */
#include "platform/stream.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/exception.h"

namespace platform {

void TStream::ReadBuffer(void* buffer, size_t count) {
  // A zero count never calls Read, so an empty request cannot fail.
  if (count != 0 && Read(buffer, count) != count) throw EInOutError("Stream read error");
}

void CopyStream(TStream& from, TStream& to) {
  constexpr size_t kChunk = 256 * 1024;
  const auto chunk = std::make_unique_for_overwrite<char[]>(kChunk);  // every byte is read before it is written
  for (size_t count; (count = from.Read(chunk.get(), kChunk)) > 0;) to.WriteBuffer(chunk.get(), count);
}

void TStream::WriteBuffer(const void* buffer, size_t count) {
  if (count != 0 && Write(buffer, count) != count) throw EInOutError("Stream write error");
}

size_t TMemoryStream::Read(void* buffer, size_t count) {
  // A position at or past the end, which Seek allows, reads nothing.
  if (position_ >= bytes_.size()) return 0;
  size_t n = std::min(count, bytes_.size() - position_);
  std::memcpy(buffer, bytes_.data() + position_, n);
  position_ += n;
  return n;
}

size_t TMemoryStream::Write(const void* buffer, size_t count) {
  if (count == 0) return 0;
  if (position_ == bytes_.size()) {
    // Appending: copied once, not zero-filled first.
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    bytes_.insert(bytes_.end(), bytes, bytes + count);
    position_ += count;
    return count;
  }
  // A write past the end grows the bytes: after a Seek to 15 on 10 bytes, a 2-byte write resizes
  // to 17 and resize fills bytes 10 to 14 with zeros.
  if (position_ + count > bytes_.size()) bytes_.resize(position_ + count);
  std::memcpy(bytes_.data() + position_, buffer, count);
  position_ += count;
  return count;
}

int64_t TMemoryStream::Seek(int64_t offset, SeekOrigin origin) {
  int64_t base = origin == SeekOrigin::Begin ? 0
                 : origin == SeekOrigin::Current ? static_cast<int64_t>(position_)
                                                 : static_cast<int64_t>(bytes_.size());
  int64_t target = base + offset;
  // Only a negative target is refused: Seek(-3, End) on 10 bytes gives 7, and a target past the
  // end is accepted.
  if (target < 0) throw EInOutError("Stream seek error");
  position_ = static_cast<size_t>(target);
  return target;
}

}  // namespace platform
