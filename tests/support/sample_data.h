// Generated inputs for codec tests: bytes that do not compress, and text
// from a small vocabulary, which yields matches of many lengths and
// distances. Both are fixed by their seed.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace sample_data {

inline std::vector<uint8_t> RandomBytes(size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> bytes(size);
  for (auto& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

inline std::vector<uint8_t> WordText(size_t size, uint32_t seed) {
  static const char* const kWords[] = {"the ", "setup ", "copies ", "files ", "into ",
                                       "folder ", "and ", "registry ", "\r\n", "window "};
  std::mt19937 random(seed);
  std::vector<uint8_t> bytes;
  bytes.reserve(size);
  while (bytes.size() < size) {
    for (const char* c = kWords[random() % 10]; *c && bytes.size() < size; ++c) bytes.push_back(static_cast<uint8_t>(*c));
  }
  return bytes;
}

}  // namespace sample_data
