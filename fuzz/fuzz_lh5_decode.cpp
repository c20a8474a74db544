// Arbitrary bytes through the -lh5- decoder: the first three bytes give the
// count to produce (up to 256 KiB), the rest is the compressed data. Every
// input must decode or raise ELZHBadDecodeTable.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "compress/codecs.h"
#include "compress/exceptions.h"
#include "platform/little_endian.h"

namespace {

class DiscardingStream : public platform::TStream {
 public:
  size_t Read(void*, size_t) override { return 0; }
  size_t Write(const void*, size_t count) override { return count; }
  int64_t Seek(int64_t, platform::SeekOrigin) override { return 0; }
  int64_t Size() override { return 0; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  constexpr int32_t kMaxCount = 1 << 18;
  int32_t count = static_cast<int32_t>(platform::GetLittleEndian(data, 3) % (kMaxCount + 1));
  platform::TMemoryStream source(std::vector<uint8_t>(data + 3, data + size));
  DiscardingStream dest;
  compress::TCompThreadSafety run;
  run.BeginRun({&source, &dest, compress::CodecDirection::Expand, false, 0,
                static_cast<int32_t>(size - 3), nullptr});
  try {
    compress::DecodeLH5(run, count);
    run.FlushOutput();
  } catch (const compress::ELZHBadDecodeTable&) {
  }
  run.EndRun();
  return 0;
}
