/*
 * Implements the slow paths of the codec frame: refilling the input buffer one chunk at a time,
 * with descrambling and progress reports, and flushing the output buffer with scrambling, summing
 * and an output ceiling. BeginRun must come before any read or write. FlushOutput must run before
 * EndRun, or the buffered output is lost. Each sum is a running total for the finished chunks or
 * flushes plus the part of the current buffer, so InputSum and OutputSum can be asked for in the
 * middle of a run.
 */
#include "compress/codec_frame.h"

#include <algorithm>
#include <limits>
#include <thread>

#include "compress/exceptions.h"
#include "platform/little_endian.h"

namespace compress {

namespace {

// A plain sum loop, which the compiler can vectorise.
uint32_t SumOf(const uint8_t* bytes, size_t count, uint32_t sum) {
  // Each byte is added to a 32-bit unsigned sum, which wraps modulo 2^32.
  for (size_t j = 0; j < count; ++j) sum += bytes[j];
  return sum;
}

}  // namespace

int32_t PercentOf(int32_t done, int32_t total) {
  // Up to 100000 the product is formed in 64 bits so it cannot overflow; for example, 3 of 7 gives
  // 300 / 7 = 42.
  if (total <= 100000) {
    if (total == 0) return 0;  // an empty source is wholly done before it starts
    return static_cast<int32_t>(static_cast<int64_t>(done) * 100 / total);
  }
  // Above 100000, total / 100 is at least 1000, so there is no division by zero; for example,
  // 250000 of 1000000 gives 250000 / 10000 = 25.
  return done / (total / 100);
}

void TCompThreadSafety::BeginRun(const CodecRunSetup& setup) {
  source_ = setup.source;
  dest_ = setup.dest;
  in_ = std::make_unique<uint8_t[]>(kBufferSize);
  out_ = std::make_unique<uint8_t[]>(kBufferSize);
  inPos_ = inEnd_ = 0;
  outPos_ = 0;
  endOfInput_ = false;
  stopped_ = false;
  rle = RleState{};
  // A negative count counts as zero, so the first read already reports end of input.
  remainingInput_ = std::max<int32_t>(setup.sourceCount, 0);
  chunkSize_ = static_cast<int32_t>(kBufferSize);
  bytesRead_ = 0;
  inputSumTaken_ = 0;
  outputSum_ = 0;
  flushedCount_ = 0;
  bool expanding = setup.direction == CodecDirection::Expand;
  // With a source of 100 bytes, outStop_ is 100. The 101st output byte reaches MakeRoomForOutput
  // with 0 + 100 >= 100 and throws, so output as long as the source is still allowed.
  outputLimit_ = expanding ? std::numeric_limits<int32_t>::max() : remainingInput_;
  scrambleOnWrite_ = !expanding && setup.key != 0;
  descrambleOnRead_ = expanding && setup.key != 0 && setup.descramble;
  // Byte i of the scrambled stream is XORed with keyBytes_[i & 3], counting from the key's low
  // byte.
  platform::PutLittleEndian(keyBytes_, static_cast<uint32_t>(setup.key), 4);
  chunkKeyIndex_ = writeKeyIndex_ = 0;
  progress_ = setup.progress;
  UpdateOutputStop();
}

void TCompThreadSafety::EndRun() {
  in_.reset();
  out_.reset();
  source_ = dest_ = nullptr;
  inPos_ = inEnd_ = outPos_ = outStop_ = 0;
  progress_ = nullptr;
}

uint8_t TCompThreadSafety::RefillAndRead() {
  // This is set first so that every early return reports end of input; it is cleared only once a
  // chunk has arrived.
  endOfInput_ = true;
  if (stopped_ || remainingInput_ == 0 || !in_) return 0;
  // The previous chunk has been taken whole: fold it into InputSum.
  inputSumTaken_ = InputSum();
  // The key position carries on across chunks: a chunk of 8191 bytes starting at index 0 makes the
  // next one start at (0 + 8191) & 3 = 3.
  chunkKeyIndex_ = (chunkKeyIndex_ + static_cast<uint32_t>(inEnd_)) & 3;
  inPos_ = inEnd_ = 0;
  // The last read shrinks to the bytes still due, so the run never reads past sourceCount in the
  // source stream.
  chunkSize_ = std::min(chunkSize_, remainingInput_);
  size_t got = source_->Read(in_.get(), static_cast<size_t>(chunkSize_));
  remainingInput_ -= static_cast<int32_t>(got);
  if (got == 0) return 0;
  if (progress_) {
    bytesRead_ += static_cast<int32_t>(got);
    // The percentage is over the bytes read plus those still due; a handler that sets -1 discards
    // this chunk, because inEnd_ stays 0.
    int32_t percent = PercentOf(bytesRead_, bytesRead_ + remainingInput_);
    progress_(percent);
    if (percent == -1) {
      stopped_ = true;
      return 0;
    }
  }
  std::this_thread::yield();
  endOfInput_ = false;
  if (descrambleOnRead_) {
    for (size_t j = 0; j < got; ++j) in_[j] ^= keyBytes_[(chunkKeyIndex_ + j) & 3];
  }
  inEnd_ = got;
  return in_[inPos_++];
}

// When the buffer is empty, a single byte goes through RefillAndRead, so end of input, progress
// and stopping behave as they would for ReadCodecByte calls.
size_t TCompThreadSafety::ReadCodecBytes(uint8_t* dest, size_t count) {
  size_t got = 0;
  while (got < count && !endOfInput_) {
    if (inPos_ == inEnd_) {
      uint8_t b = RefillAndRead();
      // The 0 returned at end of input is not a source byte, so it is not stored.
      if (!endOfInput_) dest[got++] = b;
      continue;
    }
    size_t n = std::min(count - got, inEnd_ - inPos_);
    std::memcpy(dest + got, in_.get() + inPos_, n);
    inPos_ += n;
    got += n;
  }
  return got;
}

uint32_t TCompThreadSafety::InputSum() const {
  uint32_t sum = inputSumTaken_;
  if (descrambleOnRead_) {
    // The buffer was descrambled in place, so XORing again gives back the bytes as the source
    // stored them; those are the bytes summed.
    for (size_t j = 0; j < inPos_; ++j) sum += static_cast<uint8_t>(in_[j] ^ keyBytes_[(chunkKeyIndex_ + j) & 3]);
    return sum;
  }
  return SumOf(in_.get(), inPos_, sum);
}

void TCompThreadSafety::ScrambleAndSumOutput(size_t count) {
  if (scrambleOnWrite_) {
    for (size_t j = 0; j < count; ++j) {
      // The key position carries on across flushes, so scrambling matches a byte-by-byte XOR over
      // the whole output.
      out_[j] ^= keyBytes_[writeKeyIndex_];
      writeKeyIndex_ = (writeKeyIndex_ + 1) & 3;
    }
  }
  outputSum_ = SumOf(out_.get(), count, outputSum_);
}

void TCompThreadSafety::WriteThrough(const uint8_t* data) {
  std::this_thread::yield();
  outputSum_ = SumOf(data, kBufferSize, outputSum_);
  dest_->WriteBuffer(data, kBufferSize);
  flushedCount_ += static_cast<int64_t>(kBufferSize);
  UpdateOutputStop();
}

uint32_t TCompThreadSafety::OutputSum() const {
  // Bytes still in the buffer are not yet scrambled; sum them as they will be.
  uint32_t sum = outputSum_;
  uint32_t keyIndex = writeKeyIndex_;
  for (size_t j = 0; j < outPos_; ++j) {
    uint8_t b = out_[j];
    if (scrambleOnWrite_) {
      b ^= keyBytes_[keyIndex];
      keyIndex = (keyIndex + 1) & 3;
    }
    sum += b;
  }
  return sum;
}

void TCompThreadSafety::UpdateOutputStop() {
  // For example, a limit of 10000 with 8192 bytes flushed gives outStop_ = 1808; a limit already
  // reached gives 0.
  int64_t allowed = outputLimit_ - flushedCount_;
  outStop_ = static_cast<size_t>(std::clamp<int64_t>(allowed, 0, kBufferSize));
}

void TCompThreadSafety::MakeRoomForOutput() {
  // When the limit is not yet reached, only a full buffer brings a call here, so flushing it makes
  // room.
  if (flushedCount_ + static_cast<int64_t>(outPos_) >= outputLimit_) throw EUnableToCompress();
  // Only a full buffer stops the fast path short of the limit.
  std::this_thread::yield();
  FlushOutput();
}

void TCompThreadSafety::FlushOutput() {
  // Without buffers, that is before BeginRun or after EndRun, there is nothing to write.
  if (outPos_ == 0 || !out_) return;
  // The sum is taken after scrambling, so it covers the bytes as they are written out.
  ScrambleAndSumOutput(outPos_);
  dest_->WriteBuffer(out_.get(), outPos_);
  flushedCount_ += static_cast<int64_t>(outPos_);
  outPos_ = 0;
  UpdateOutputStop();
}

}  // namespace compress
