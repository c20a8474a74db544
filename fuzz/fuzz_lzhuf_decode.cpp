// Arbitrary bytes through DecodeLZH: the first three bytes give the count
// to produce (a 16-bit value shifted left by 0 to 4, so up to about 1 MB and
// mostly small enough for many runs a second), the rest is the compressed
// data. Every bit
// string is a valid stream, so the decoder must always produce the count
// (a last match may run up to 59 bytes past it) and touch nothing else.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "compress/codecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  int32_t count = (data[0] | (data[1] << 8)) << (data[2] % 5);
  platform::TMemoryStream source(std::vector<uint8_t>(data + 3, data + size));
  platform::TMemoryStream dest;
  compress::TCompThreadSafety run;
  compress::CodecRunSetup setup;
  setup.source = &source;
  setup.dest = &dest;
  setup.sourceCount = static_cast<int32_t>(size - 3);
  run.BeginRun(setup);
  compress::DecodeLZH(run, count);
  run.FlushOutput();
  run.EndRun();
  size_t produced = dest.Bytes().size();
  if (produced < static_cast<size_t>(count) || produced > static_cast<size_t>(count) + 59) std::abort();
  return 0;
}
