// Summing a part as it is read: its size and SHA-256, with a copy written
// on the way when wanted.
#pragma once

#include <cstdint>
#include <vector>

#include "bundle/program_layout.h"
#include "platform/sha256.h"
#include "platform/stream.h"

namespace bundle {

struct PartSum {
  int64_t size = 0;
  platform::Sha256Digest sha256{};
};

// Reads in from its position to its end, lays patches (offsets counted from
// that position) over the bytes, sums them and writes them to copy when it
// is given.
PartSum SumStream(platform::TStream& in, platform::TStream* copy, const std::vector<FilePatch>& patches = {});

}  // namespace bundle
