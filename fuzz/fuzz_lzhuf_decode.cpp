// Arbitrary bytes through DecodeLZH: the first three bytes give the count
// to produce (a 16-bit value shifted left by 0 to 4, so up to about 1 MB and
// mostly small enough for many runs a second), the rest is the compressed
// data. Every bit string is a valid stream as far as it goes, so the decoder
// must either produce the count (a last match may run up to 59 bytes past
// it) or, when the data runs out first, raise ELZHBadDecodeTable having
// written no more than the data can hold; and touch nothing else.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "compress/codecs.h"
#include "compress/exceptions.h"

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
  bool ranOut = false;
  try {
    compress::DecodeLZH(run, count);
  } catch (const compress::ELZHBadDecodeTable&) {
    ranOut = true;
  }
  run.FlushOutput();
  run.EndRun();
  size_t produced = dest.Bytes().size();
  // At least one bit per symbol, at most 60 bytes per symbol.
  const size_t mostTheDataHolds = (size - 3 + 2) * 8 * 60;
  if (ranOut ? produced > mostTheDataHolds : produced < static_cast<size_t>(count)) std::abort();
  if (produced > static_cast<size_t>(count) + 59) std::abort();
  return 0;
}
