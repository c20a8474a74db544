// WriteCodecBytes against the same bytes written one at a time: the
// destination, the sums, the scrambling and the output limit must agree.
#include <gtest/gtest.h>

#include <vector>

#include "compress/codec_frame.h"
#include "compress/exceptions.h"
#include "platform/stream.h"
#include "tests/support/sample_data.h"

namespace compress {
namespace {

using Bytes = std::vector<uint8_t>;

struct WriteResult {
  Bytes dest;
  uint32_t sum = 0;
  int32_t count = 0;
  bool unableToCompress = false;
};

// Writes data through one frame run in pieces of the given sizes (cycled;
// 1 means WriteCodecByte), compressing a source of sourceSize bytes.
WriteResult WriteInPieces(const Bytes& data, const std::vector<size_t>& pieces, int32_t key, int32_t sourceSize) {
  platform::TMemoryStream source, dest;
  TCompThreadSafety frame;
  CodecRunSetup setup;
  setup.source = &source;
  setup.dest = &dest;
  setup.direction = CodecDirection::Compress;
  setup.key = key;
  setup.sourceCount = sourceSize;
  frame.BeginRun(setup);
  WriteResult result;
  try {
    size_t at = 0;
    for (size_t i = 0; at < data.size(); ++i) {
      size_t n = std::min(pieces[i % pieces.size()], data.size() - at);
      if (n == 1) {
        frame.WriteCodecByte(data[at]);
      } else {
        frame.WriteCodecBytes(data.data() + at, n);
      }
      at += n;
    }
  } catch (const EUnableToCompress&) {
    result.unableToCompress = true;
  }
  result.count = frame.OutputCount();
  result.sum = frame.OutputSum();
  frame.FlushOutput();
  frame.EndRun();
  result.dest = dest.Bytes();
  return result;
}

TEST(CodecFrameBulkWrite, MatchesByteByByteWrites) {
  const Bytes data = sample_data::RandomBytes(3 * TCompThreadSafety::kBufferSize + 77, 5);
  const int32_t roomy = 1 << 20;
  struct Case {
    const char* name;
    std::vector<size_t> pieces;
    int32_t key;
    int32_t sourceSize;  // the output limit
  } cases[] = {
      {"small pieces", {3, 1, 256, 7}, 0, roomy},
      {"pieces across buffer edges", {5000, 1, 9000}, 0, roomy},
      {"one piece of everything", {data.size()}, 0, roomy},
      {"scrambled", {300, 1, 2, 8191}, 0x1234567, roomy},
      {"limit inside a piece", {1000}, 0, 10000},
      {"limit inside the second buffer, scrambled", {6000, 1}, -7, 9000},
      {"limit at a buffer edge", {8000}, 0, static_cast<int32_t>(TCompThreadSafety::kBufferSize)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteResult single = WriteInPieces(data, {1}, c.key, c.sourceSize);
    WriteResult bulk = WriteInPieces(data, c.pieces, c.key, c.sourceSize);
    EXPECT_EQ(bulk.unableToCompress, single.unableToCompress);
    EXPECT_EQ(bulk.count, single.count);
    EXPECT_EQ(bulk.sum, single.sum);
    EXPECT_TRUE(bulk.dest == single.dest);
  }
}

}  // namespace
}  // namespace compress
