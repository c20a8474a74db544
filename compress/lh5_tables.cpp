#include "compress/lh5_tables.h"

namespace compress::lh5 {

bool CanonicalFirstCodes(const uint8_t* lengths, int n, uint32_t codes[kMaxCodeLength + 1]) {
  uint32_t count[kMaxCodeLength + 1] = {};
  for (int i = 0; i < n; ++i) {
    if (lengths[i] > kMaxCodeLength) return false;
    ++count[lengths[i]];
  }
  uint32_t next = 0;
  for (int k = 1; k <= kMaxCodeLength; ++k) {
    codes[k] = next;
    next += count[k] << (kMaxCodeLength - k);
  }
  // Exactly 2^16 fills the code space; an over-full list must not pass by
  // wrapping around, since its codes would run off the lookup table.
  return next == (1u << kMaxCodeLength) || next == 0;
}

}  // namespace compress::lh5
