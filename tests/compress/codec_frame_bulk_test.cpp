// The bulk primitives against the same bytes taken or written one at a time:
// the bytes, the sums, the scrambling, the progress calls, the end of input
// and the output limit must agree.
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
  frame.BeginRun({.source = &source, .dest = &dest, .direction = CodecDirection::Compress, .key = key,
                  .sourceCount = sourceSize, .progress = {}});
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

struct ReadResult {
  Bytes taken;
  uint32_t sum = 0;
  int progressCalls = 0;
  bool endOfInput = false;
};

// Reads a source of sourceCount bytes (the stream may hold fewer) through one
// expanding run in pieces of the given sizes (cycled; 1 means ReadCodecByte)
// until EndOfInput. A progress handler answers -1 once stopAt percent is
// reached.
ReadResult ReadInPieces(const Bytes& data, const std::vector<size_t>& pieces, int32_t key, int32_t sourceCount,
                        int32_t stopAt) {
  platform::TMemoryStream source(data), dest;
  TCompThreadSafety frame;
  ReadResult result;
  frame.BeginRun({.source = &source,
                  .dest = &dest,
                  .direction = CodecDirection::Expand,
                  .descramble = key != 0,
                  .key = key,
                  .sourceCount = sourceCount,
                  .progress = [&](int32_t& percent) {
                    ++result.progressCalls;
                    if (percent >= stopAt) percent = -1;
                  }});
  for (size_t i = 0; !frame.EndOfInput(); ++i) {
    size_t n = pieces[i % pieces.size()];
    if (n == 1) {
      uint8_t b = frame.ReadCodecByte();
      if (!frame.EndOfInput()) result.taken.push_back(b);
      continue;
    }
    Bytes piece(n);
    piece.resize(frame.ReadCodecBytes(piece.data(), n));
    result.taken.insert(result.taken.end(), piece.begin(), piece.end());
  }
  result.sum = frame.InputSum();
  result.endOfInput = frame.EndOfInput();
  frame.EndRun();
  return result;
}

TEST(CodecFrameBulkRead, MatchesByteByByteReads) {
  const Bytes data = sample_data::RandomBytes(3 * TCompThreadSafety::kBufferSize + 77, 9);
  const auto whole = static_cast<int32_t>(data.size());
  struct Case {
    const char* name;
    std::vector<size_t> pieces;
    int32_t key;
    int32_t sourceCount;
    int32_t stopAt;  // percent at which the progress handler stops the run
  } cases[] = {
      {"small pieces", {3, 1, 256, 7}, 0, whole, 101},
      {"pieces across buffer edges", {5000, 1, 9000}, 0, whole, 101},
      {"one piece of everything and more", {data.size() + 10}, 0, whole, 101},
      {"descrambled", {300, 1, 2, 8191}, 0x1234567, whole, 101},
      {"source count inside a chunk", {1000}, 0, 10000, 101},
      {"stream shorter than the source count", {4096, 1}, 0, whole + 500, 101},
      {"stopped by the progress handler", {700, 1}, -7, whole, 50},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ReadResult single = ReadInPieces(data, {1}, c.key, c.sourceCount, c.stopAt);
    ReadResult bulk = ReadInPieces(data, c.pieces, c.key, c.sourceCount, c.stopAt);
    EXPECT_TRUE(bulk.taken == single.taken);
    EXPECT_EQ(bulk.sum, single.sum);
    EXPECT_EQ(bulk.progressCalls, single.progressCalls);
    EXPECT_EQ(bulk.endOfInput, single.endOfInput);
  }
}

}  // namespace
}  // namespace compress
