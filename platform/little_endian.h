// Little-endian integers of 1 to 4 bytes, as every binary format of the
// system stores them (archives, segment records, shell links).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

inline uint32_t GetLittleEndian(const uint8_t* bytes, size_t width) {
  uint32_t value = 0;
  for (size_t i = width; i-- > 0;) value = (value << 8) | bytes[i];
  return value;
}

inline void PutLittleEndian(uint8_t* bytes, uint32_t value, size_t width) {
  for (size_t i = 0; i < width; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

// Appends value in width bytes to any byte container (std::string, std::vector<uint8_t>).
template <typename Bytes>
void AppendLittleEndian(Bytes& out, uint32_t value, size_t width) {
  for (size_t i = 0; i < width; ++i) out.push_back(static_cast<typename Bytes::value_type>(value >> (8 * i)));
}

}  // namespace platform
