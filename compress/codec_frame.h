// The codec frame: the working state of one TCompress component and the two
// byte primitives through which every codec reads its source and writes its
// output. Buffers are 8192 bytes; the fast paths are inline, the refills and
// flushes out of line. Sums, scrambling and the output limit are applied per
// buffer, with exactly the result of doing them byte by byte.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>

#include "platform/stream.h"

namespace compress {

// PercentageDone in and out; a handler that sets -1 asks the run to stop.
using TShowProgressEvent = std::function<void(int32_t& PercentageDone)>;

// done * 100 / total for totals up to 100000, else done / (total / 100);
// 32-bit signed division rounding toward zero.
int32_t PercentOf(int32_t done, int32_t total);

enum class CodecDirection { Expand, Compress };

// What one codec run needs to know; see RunCodec.
struct CodecRunSetup {
  platform::TStream* source = nullptr;
  platform::TStream* dest = nullptr;
  CodecDirection direction = CodecDirection::Expand;
  bool descramble = false;   // expanding a LockState 2 entry
  int32_t key = 0;           // the component's Key
  int32_t sourceCount = 0;   // source bytes the run may read
  TShowProgressEvent progress;
};

class TCompThreadSafety {
 public:
  static constexpr size_t kBufferSize = 8192;

  // Sets up one run (buffers, counters, key, RLE state). Pair with EndRun.
  void BeginRun(const CodecRunSetup& setup);
  // Writes the bytes left in the output buffer to the destination.
  void FlushOutput();
  // Frees both buffers; the bytes still buffered are dropped.
  void EndRun();

  // The next source byte; 0 with EndOfInput() set once the source is used up
  // (or the progress handler asked to stop).
  uint8_t ReadCodecByte() {
    if (inPos_ != inEnd_) return in_[inPos_++];
    return RefillAndRead();
  }

  // Takes up to count source bytes into dest, exactly as ReadCodecByte calls
  // would while EndOfInput() is not set; returns how many it took.
  size_t ReadCodecBytes(uint8_t* dest, size_t count);

  // Appends one byte to the output. Throws EUnableToCompress once the output
  // limit is reached (when compressing, the source size).
  void WriteCodecByte(uint8_t b) {
    if (outPos_ == outStop_) MakeRoomForOutput();
    out_[outPos_++] = b;
  }

  // Appends count bytes exactly as count calls of WriteCodecByte would,
  // filling the buffer up to each flush (or the output limit) in one copy;
  // whole buffers' worth that need no scrambling go to the destination
  // straight from data, in the same pieces.
  void WriteCodecBytes(const uint8_t* data, size_t count) {
    while (count != 0) {
      if (outPos_ == 0 && count >= kBufferSize && WritesThrough()) {
        WriteThrough(data);
        data += kBufferSize;
        count -= kBufferSize;
        continue;
      }
      if (outPos_ == outStop_) MakeRoomForOutput();
      size_t n = std::min(count, outStop_ - outPos_);
      std::memcpy(out_.get() + outPos_, data, n);
      outPos_ += n;
      data += n;
      count -= n;
    }
  }

  bool EndOfInput() const { return endOfInput_; }
  // The progress handler asked the run to stop.
  bool Stopped() const { return stopped_; }
  uint32_t InputSum() const;
  uint32_t OutputSum() const;
  int32_t OutputCount() const { return static_cast<int32_t>(flushedCount_ + outPos_); }

  // Run-length coder state; set up anew for every run.
  struct RleState {
    uint8_t lastByte = 0;
    int32_t runCount = 0;
    bool inRun = false;
    bool firstByte = true;
  } rle;

 private:
  uint8_t RefillAndRead();
  void MakeRoomForOutput();
  bool WritesThrough() const {
    return !scrambleOnWrite_ && flushedCount_ + static_cast<int64_t>(kBufferSize) <= outputLimit_;
  }
  // Sums and writes kBufferSize bytes of data, as a flush of a full buffer would.
  void WriteThrough(const uint8_t* data);
  void ScrambleAndSumOutput(size_t count);
  void UpdateOutputStop();

  platform::TStream* source_ = nullptr;
  platform::TStream* dest_ = nullptr;
  std::unique_ptr<uint8_t[]> in_;
  std::unique_ptr<uint8_t[]> out_;
  size_t inPos_ = 0, inEnd_ = 0;
  size_t outPos_ = 0, outStop_ = 0;
  int32_t remainingInput_ = 0;
  int32_t chunkSize_ = 0;
  int32_t bytesRead_ = 0;
  bool endOfInput_ = false;
  bool stopped_ = false;          // the progress handler asked to stop
  uint32_t inputSumTaken_ = 0;    // sum of the bytes taken before the current chunk
  uint32_t outputSum_ = 0;        // sum of the bytes already scrambled and summed
  int64_t flushedCount_ = 0;      // bytes written before the current buffer
  int64_t outputLimit_ = 0;       // OutputLimit at the start of the run
  bool scrambleOnWrite_ = false;
  bool descrambleOnRead_ = false;
  uint8_t keyBytes_[4] = {};
  uint32_t chunkKeyIndex_ = 0;    // key index of the current chunk's first byte
  uint32_t writeKeyIndex_ = 0;    // key index of the next byte to scramble
  TShowProgressEvent progress_;
};

}  // namespace compress
