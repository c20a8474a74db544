/*
 * Worker threads take queued sources in order and run EncodeEntry on them. Each job passes its
 * result or exception to the future that Submit returned.
 */
#include "compress/encoding_pool.h"

#include <algorithm>

namespace compress {

EncodingPool::EncodingPool(int threads, TCompressionMethod method, int32_t key, int32_t lockState)
    : method_(method), key_(key), lockState_(lockState) {
  // At least one worker is started, so every queued job is taken.
  const int count = std::max(threads, 1);
  workers_.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) workers_.emplace_back([this] { Work(); });
}

EncodingPool::~EncodingPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
    jobs_.clear();
  }
  jobsWaiting_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

std::future<EncodedEntry> EncodingPool::Submit(std::vector<uint8_t> source) {
  std::future<EncodedEntry> result;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(Job{std::move(source), {}});
    result = jobs_.back().result.get_future();
  }
  jobsWaiting_.notify_one();
  return result;
}

void EncodingPool::Work() {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      jobsWaiting_.wait(lock, [this] { return closing_ || !jobs_.empty(); });
      // Closing takes priority over waiting jobs: a worker returns even when jobs remain.
      if (closing_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    try {
      job.result.set_value(EncodeEntry(std::move(job.source), method_, key_, lockState_));
    } catch (...) {
      // The exception goes to the future, so the worker lives on to take the next job.
      job.result.set_exception(std::current_exception());
    }
  }
}

}  // namespace compress
