// The system clock in the forms the setup uses.
#pragma once

#include <cstdint>

namespace platform {

// GetLocalTime's fields.
struct LocalTime {
  int year;
  int month;      // 1-12
  int day;        // 1-31
  int dayOfWeek;  // 0 = Sunday
  int hour;
  int minute;
  int second;
  int milliseconds;
};

// The current local time. Emulated: the host's local time, or the time a
// test fixed (see platform/emulated/sandbox.h).
LocalTime CurrentLocalTime();

// Milliseconds since the system started, wrapping at 2^32 (GetTickCount).
uint32_t TickCount();

}  // namespace platform
