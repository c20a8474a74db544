/*
 * Streams a part in 64 KiB chunks, patching, hashing and, when a copy is wanted, writing each
 * chunk before its bytes are counted.
 */
#include "bundle/part_sum.h"

namespace bundle {

namespace {
constexpr size_t kChunkSize = 1 << 16;
}  // namespace

PartSum SumStream(platform::TStream& in, platform::TStream* copy, const std::vector<FilePatch>& patches) {
  PartSum sum;
  platform::Sha256 hash;
  std::vector<uint8_t> chunk(kChunkSize);
  while (size_t got = in.Read(chunk.data(), chunk.size())) {
    // sum.size is still the count before this chunk, so it is the chunk's offset for the patches.
    ApplyPatches(patches, sum.size, chunk.data(), got);
    hash.Update(chunk.data(), got);
    if (copy) copy->WriteBuffer(chunk.data(), got);
    sum.size += static_cast<int64_t>(got);
  }
  sum.sha256 = hash.Finish();
  return sum;
}

}  // namespace bundle
