// EncodingPool: worker threads that encode archive entries' data side by
// side (EncodeEntry, memory to memory), for a writer that adds the results
// to its archive in its own order. Each worker has its own TCompress, so the
// codecs' working state is never shared.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "compress/archive_writer.h"

namespace compress {

class EncodingPool {
 public:
  // threads: how many workers (at least 1). method, key, lockState: those of
  // the TArchiveWriter that adds the results.
  EncodingPool(int threads, TCompressionMethod method, int32_t key = 0, int32_t lockState = 0);
  // Finishes the entry each worker is on; entries not yet started are
  // dropped, and their futures report a broken promise.
  ~EncodingPool();
  EncodingPool(const EncodingPool&) = delete;
  EncodingPool& operator=(const EncodingPool&) = delete;

  // Queues source (an entry's bytes, below 2 GB) for encoding; the future
  // gives the encoded entry, or raises what the encoding raised.
  std::future<EncodedEntry> Submit(std::vector<uint8_t> source);

 private:
  struct Job {
    std::vector<uint8_t> source;
    std::promise<EncodedEntry> result;
  };

  void Work();

  const TCompressionMethod method_;
  const int32_t key_;
  const int32_t lockState_;
  std::mutex mutex_;
  std::condition_variable jobsWaiting_;
  std::deque<Job> jobs_;
  bool closing_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace compress
