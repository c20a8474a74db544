// The clock on the emulated platform: the host's, unless a test fixed it.
#include "platform/clock.h"

#include <ctime>
#include <optional>

#include "platform/emulated/sandbox.h"

namespace platform {
namespace {

// The test's fixed time. While it is empty, the host clock is used.
std::optional<LocalTime>& FixedTime() {
  static std::optional<LocalTime> fixed;
  return fixed;
}

}  // namespace

LocalTime CurrentLocalTime() {
  if (FixedTime()) return *FixedTime();
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  std::tm fields{};
  localtime_r(&now.tv_sec, &fields);
  // Turns the tm fields into calendar values: the year from 1900, the month from 1. The last value
  // is milliseconds cut from the nanoseconds.
  return {fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, fields.tm_wday,
          fields.tm_hour,        fields.tm_min,     fields.tm_sec,  static_cast<int>(now.tv_nsec / 1000000)};
}

uint32_t TickCount() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Monotonic milliseconds truncated to 32 bits, so the count wraps around roughly every 49.7
  // days.
  return static_cast<uint32_t>(static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000);
}

namespace emulated {

// Passing nullopt returns to the host clock.
void FixLocalTime(std::optional<LocalTime> time) { FixedTime() = time; }

}  // namespace emulated
}  // namespace platform
