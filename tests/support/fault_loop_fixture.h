// The fixture of the tests that fail each change of a whole run in turn
// (emulated platform only): a fixed clock, so that every round writes the
// same dates, and on leaving no change left to fail, no clock fixed and no
// requests kept.
#pragma once

#include <gtest/gtest.h>

#include "platform/emulated/sandbox.h"

namespace support {

class FaultLoopFixture : public ::testing::Test {
 protected:
  FaultLoopFixture() { platform::emulated::FixLocalTime(platform::LocalTime{2026, 3, 9, 1, 10, 0, 0, 0}); }
  ~FaultLoopFixture() override {
    platform::emulated::FailChange(0);
    platform::emulated::FixLocalTime(std::nullopt);
    platform::emulated::ClearRequests();
  }
};

}  // namespace support
