// Sample data for codec tests, the same for a seed on every run.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace testdata {

// Bytes that do not compress.
inline std::vector<uint8_t> RandomBytes(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> bytes(size);
  for (auto& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

}  // namespace testdata
