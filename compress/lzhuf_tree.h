// What the LZHUF decoder and encoder share: the sizes of the method, the
// adaptive Huffman tree of literals and match lengths, the fixed prefix
// code for the upper 6 bits of match distances (the position groups), and
// the writer that turns literals and matches into that bit string.
#pragma once

#include <cstdint>

#include "compress/codec_frame.h"

namespace compress::lzhuf {

inline constexpr unsigned kWindowSize = 4096;
inline constexpr unsigned kWindowMask = kWindowSize - 1;
inline constexpr unsigned kMinMatch = 3;
inline constexpr unsigned kMaxMatch = 60;
// Window position of the first byte of data; the bytes before it start as spaces.
inline constexpr unsigned kStartPosition = kWindowSize - kMaxMatch;
inline constexpr uint8_t kWindowFill = 0x20;

// Symbols 0..255 are literal bytes; symbol s from 256 is a match of length s - 253.
inline constexpr unsigned kSymbolCount = 256 + kMaxMatch - kMinMatch + 1;  // 314
inline constexpr unsigned kMatchSymbolBias = 256 - kMinMatch;              // 253
inline constexpr unsigned kNodeCount = 2 * kSymbolCount - 1;               // 627
inline constexpr unsigned kRoot = kNodeCount - 1;
// A child link at or above kNodeCount points to the leaf of symbol (link - kNodeCount).
inline constexpr unsigned kLeafLink = kNodeCount;
inline constexpr uint16_t kRebuildFrequency = 0x8000;

// A Huffman code, first bit in bit 31, unused low bits 0.
struct HuffmanCode {
  uint32_t bits;
  unsigned length;
};

// The adaptive tree: slots 0..626 kept in order of frequency, siblings side
// by side, a parent always above its children; node 626 is the root.
class AdaptiveTree {
 public:
  // The tree every entry starts with: all symbols at frequency 1.
  AdaptiveTree();

  // Counts one more occurrence of symbol, rebuilding first when the root's
  // frequency has reached 0x8000.
  void Update(unsigned symbol);

  // The child link of a slot: the first of two sibling slots, or a leaf link.
  unsigned Child(unsigned slot) const { return child_[slot]; }

  // The current code of symbol (at most 32 bits: frequencies bounded by
  // 0x8000 keep the tree far shallower than that).
  HuffmanCode CodeOf(unsigned symbol) const;

 private:
  void Rebuild();
  void GatherHalvedLeaves();
  void InsertInnerNodes();
  void ExchangeSlots(unsigned a, unsigned b);
  void SetParentOfChildren(unsigned link, unsigned slot);

  uint16_t freq_[kNodeCount + 1];  // the last entry is a sentinel of 0xFFFF
  uint16_t child_[kNodeCount];
  uint16_t parent_[kNodeCount + kSymbolCount];  // node slots, then leaf links
};

// Position groups: group g (the upper 6 bits of a distance) is sent as a
// prefix code of 3 to 8 bits. The groups take consecutive ranges of byte
// values, so the first byte of a distance names its group.
struct PositionGroupTables {
  uint8_t groupOfByte[256];
  uint8_t codeLengthOfByte[256];
  uint8_t codeOfGroup[64];  // the lowest byte value of the group's range
  uint8_t codeLengthOfGroup[64];
};

constexpr unsigned PositionGroupCodeLength(unsigned group) {
  if (group < 1) return 3;
  if (group < 4) return 4;
  if (group < 12) return 5;
  if (group < 24) return 6;
  if (group < 48) return 7;
  return 8;
}

constexpr PositionGroupTables MakePositionGroupTables() {
  PositionGroupTables tables{};
  unsigned byte = 0;
  for (unsigned group = 0; group < 64; ++group) {
    unsigned length = PositionGroupCodeLength(group);
    tables.codeOfGroup[group] = static_cast<uint8_t>(byte);
    tables.codeLengthOfGroup[group] = static_cast<uint8_t>(length);
    for (unsigned n = 0; n < (1u << (8 - length)); ++n, ++byte) {
      tables.groupOfByte[byte] = static_cast<uint8_t>(group);
      tables.codeLengthOfByte[byte] = static_cast<uint8_t>(length);
    }
  }
  return tables;
}

inline constexpr PositionGroupTables kPositionGroups = MakePositionGroupTables();
static_assert(kPositionGroups.codeOfGroup[63] == 0xFF, "the groups cover the byte values exactly");

// Sends literals and matches through the run's WriteCodecByte, most
// significant bit first, updating its own adaptive tree as it goes.
class SymbolWriter {
 public:
  explicit SymbolWriter(TCompThreadSafety& run) : run_(run) {}

  void PutLiteral(uint8_t byte) { PutSymbol(byte); }
  // length 3..60, distance 0..4095 (the match starts distance + 1 bytes back).
  void PutMatch(unsigned length, unsigned distance);
  // Completes a partly filled last byte with zero bits.
  void Finish();

  const AdaptiveTree& Tree() const { return tree_; }

 private:
  void PutSymbol(unsigned symbol);
  void PutCode(HuffmanCode code);

  // The top n bits of bits (n up to 24; the bits below them are 0).
  void PutBits(uint32_t bits, unsigned n) {
    pending_ |= bits >> count_;
    count_ += n;
    while (count_ >= 8) {
      run_.WriteCodecByte(static_cast<uint8_t>(pending_ >> 24));
      pending_ <<= 8;
      count_ -= 8;
    }
  }

  TCompThreadSafety& run_;
  AdaptiveTree tree_;
  uint32_t pending_ = 0;
  unsigned count_ = 0;
};

}  // namespace compress::lzhuf
