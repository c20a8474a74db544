// One codec run through the frame, and the expansion and check of one entry.
#include <chrono>

#include "compress/Compress.h"
#include "compress/codecs.h"

namespace compress {

namespace {

// Frees the run's buffers however the run ends; bytes still buffered when an
// exception passes are dropped.
class RunScope {
 public:
  RunScope(TCompThreadSafety& state, const CodecRunSetup& setup) : state_(state) {
    state_.BeginRun(setup);
  }
  ~RunScope() { state_.EndRun(); }
  RunScope(const RunScope&) = delete;
  RunScope& operator=(const RunScope&) = delete;

 private:
  TCompThreadSafety& state_;
};

// Calls the progress handler with percent; true when it asked to stop.
bool ReportProgress(const TShowProgressEvent& progress, int32_t percent) {
  // Without a handler a run never stops.
  if (!progress) return false;
  progress(percent);
  return percent == -1;
}

}  // namespace

// Returns the number of bytes written to dest, and puts the sum of the uncompressed bytes into
// checksum.
int32_t TCompress::RunCodec(platform::TStream& dest, platform::TStream& source, bool descramble,
                            CodecDirection direction, TCompressionMethod method,
                            int32_t expandedSize, int32_t sourceSize, uint32_t& checksum) {
  // The handler is copied so that one run calls the same handler throughout.
  const TShowProgressEvent progress = OnShowProgress;
  // A handler that stops at 0% leaves checksum untouched and gives an output count of 0.
  if (ReportProgress(progress, 0)) return 0;
  const bool expanding = direction == CodecDirection::Expand;
  int32_t outputCount = 0;
  {
    RunScope scope(*state_, {&source, &dest, direction, descramble, Key, sourceSize, progress});
    // For coCustom or an unknown ordinal no codec runs, so the output count and checksum are 0.
    if (const Codec* codec = CodecFor(static_cast<uint8_t>(method))) {
      if (expanding) {
        codec->expand(*state_, expandedSize);
      } else {
        codec->compress(*state_);
      }
    }
    // OutputSum already counts the bytes still buffered as they will be written, so it may be
    // taken before the flush. The flush itself must come before the scope ends, or EndRun drops
    // those bytes.
    checksum = expanding ? state_->OutputSum() : state_->InputSum();
    state_->FlushOutput();
    outputCount = state_->OutputCount();
  }
  // When an exception passes, 100 is never reported.
  ReportProgress(progress, 100);
  return outputCount;
}

void TCompress::ExpandEntry(platform::TStream& dest, platform::TStream& archive,
                            const EntryRecord& record, const std::string& headerMethodId) {
  const bool locked = record.LockState > 0;
  // A locked entry needs a non-zero key before any data is read.
  if (locked && Key == 0) throw EInvalidKey();
  const auto started = std::chrono::steady_clock::now();
  uint32_t sum = 0;
  const auto method = static_cast<TCompressionMethod>(record.Method);
  if (method == TCompressionMethod::coCustom) {
    if (OnExpand) {
      int32_t checksum = 0;
      OnExpand(dest, archive, record.CompressedSize, record.ExpandedSize, headerMethodId, checksum);
      sum = static_cast<uint32_t>(checksum);
    }
  } else {
    try {
      // Only lock state 2 scrambles the data; lock state 1 changes the checksum alone.
      RunCodec(dest, archive, record.LockState == 2, CodecDirection::Expand, method,
               record.ExpandedSize, record.CompressedSize, sum);
    } catch (const ELZHBadDecodeTable&) {
      // Data descrambled with the wrong key looks like a broken table.
      if (locked) throw EInvalidKey();
      throw;
    }
  }
  const auto elapsed = std::chrono::steady_clock::now() - started;
  // The time includes a custom OnExpand handler.
  ElapsedMs = static_cast<int32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());

  if (sum == record.Checksum) return;
  // An entry stored (coNone) with a checksum of 0 passes whatever its data sums to.
  if (record.Checksum == 0 && method == TCompressionMethod::coNone) return;
  if (!locked) throw EBadChecksum();
  // A locked entry stores Key + sum modulo 2^32, so key 5 with sum 100 expects 105; any other
  // value means the wrong key.
  if (static_cast<uint32_t>(Key) + sum != record.Checksum) throw EInvalidKey();
}

}  // namespace compress
