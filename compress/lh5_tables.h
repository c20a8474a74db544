// Pieces of the -lh5- method shared by its decoder and encoder: the sizes of
// its window and alphabets, and the canonical code assignment.
#pragma once

#include <bit>
#include <cstdint>

namespace compress::lh5 {

constexpr int kWindowBits = 13;
constexpr int kWindowSize = 1 << kWindowBits;  // 8192
constexpr int kWindowMask = kWindowSize - 1;
constexpr int kMinMatch = 3;
constexpr int kMaxMatch = 256;
// Literal/length symbol s >= 256 is a match of length s - kLengthBias.
constexpr int kLengthBias = 256 - kMinMatch;

constexpr int kLiteralAlphabet = 256 + kMaxMatch - kMinMatch + 1;  // 510
constexpr int kPositionAlphabet = kWindowBits + 1;                 // 14
constexpr int kCodeLengthAlphabet = 19;
constexpr int kMaxCodeLength = 16;

// Widths of the counts that open each code's length list in a block header.
constexpr int kLiteralCountBits = 9;
constexpr int kPositionCountBits = 4;
constexpr int kCodeLengthCountBits = 5;

// The code-length code carries a 2-bit zero run right after this many lengths.
constexpr int kZeroRunAfter = 3;

// Canonical codes, left-aligned in 16 bits: codes[k] is the first code of
// length k (1..16); codes of one length are consecutive in symbol order.
// Returns false when a length of the n symbols exceeds 16 or the lengths do
// not fill the code space exactly. A list without used lengths passes.
bool CanonicalFirstCodes(const uint8_t* lengths, int n, uint32_t codes[kMaxCodeLength + 1]);

// The number of significant bits of value (0 for 0): the position symbol of
// a match distance.
inline int BitLength(uint32_t value) { return static_cast<int>(std::bit_width(value)); }

}  // namespace compress::lh5
