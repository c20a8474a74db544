// The -lh5- encoder's match finder. For each text position it finds the
// longest string (kMinMatch to kMaxMatch bytes) that starts at one of the
// kWindowSize - 1 positions before it and agrees with the string at the
// position, and among equally long ones the nearest. The answer depends on
// the text alone, so every way of searching gives the same matches and the
// encoder the same output.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "compress/lh5_tables.h"

namespace compress::lh5 {

// String compares read 8 bytes at a time and may look this far past the
// kMaxMatch bytes of a string.
constexpr int kComparePad = 8;

struct Match {
  int length = 0;    // 0 when no string of kMinMatch bytes or more agrees
  int position = 0;  // text position of the matching string
};

// Hash chains are cheap to keep but walk every string that shares the first
// bytes; binary trees cost a path walk for every string added but never walk
// more. The adaptive search uses the chains while their walks stay short and
// the trees for a while where they do not.
enum class MatchSearch { Adaptive, Chains, Trees };

class BinaryTrees;

// Strings are added one text position after another. The text may move down
// by kWindowSize between two calls as long as the strings of the window keep
// their places relative to the next position; nothing in here holds a text
// position. The first position added must be kWindowSize - 1 or higher, and
// kMaxMatch + kComparePad bytes must be readable from every position.
class MatchFinder {
 public:
  explicit MatchFinder(const uint8_t* text, MatchSearch search = MatchSearch::Adaptive);
  ~MatchFinder();
  MatchFinder(const MatchFinder&) = delete;
  MatchFinder& operator=(const MatchFinder&) = delete;

  // Adds the string at pos and returns its match if that is longer than
  // longerThan; otherwise a match no longer than longerThan (the encoder's
  // lazy step only cares for a match that beats the one it holds).
  Match Find(int pos, int longerThan = 0);
  // Adds the strings at pos and the count - 1 positions after it without
  // searching.
  void Skip(int pos, int count = 1);

 private:
  // Chains of the strings of the window linked by a hash of their first n
  // bytes, newest first, for n of kMinMatch (the short matches), 4 (every
  // longer match; the trees' prefix too) and 8 (the matches of 8 bytes and
  // more, once one of 7 is found).
  static constexpr int kPrefixLengths = 3;
  static constexpr int kPrefixes[kPrefixLengths] = {kMinMatch, 4, 8};
  static constexpr int kShortChain = 0, kMiddleChain = 1, kLongChain = 2;
  static constexpr int kHashBits = 15;
  // The heads are spread over tables too big for the nearest cache: Add asks
  // for the ones a string kPrefetchAhead positions later will need.
  static constexpr int kPrefetchAhead = 2;
  using PrefixHashes = std::array<int, kPrefixLengths>;
  struct PrefixChains {
    uint32_t heads[1 << kHashBits];  // the newest string of each hash
    // For each string, how far back the previous one of its hash lies;
    // kWindowSize where that one is out of the window.
    uint16_t back[kWindowSize];
  };

  // Hashes of strings are worked out kPrefetchAhead strings ahead, for the
  // prefetch, and kept until their string is added.
  static constexpr uint32_t kAheadMask = 3;
  static_assert(kPrefetchAhead <= static_cast<int>(kAheadMask));

  // Adds the string at pos to the chains; returns its number.
  uint32_t Add(int pos);
  static void AddToChain(PrefixChains& chains, int hash, uint32_t added);
  void RebuildChains(int pos, uint32_t added);
  const PrefixHashes& HashesOfAdded(uint32_t added) const { return ahead_[added & kAheadMask]; }
  template <typename Visit>
  uint32_t WalkChain(const PrefixChains& chains, uint32_t added, Visit visit);
  Match LongestOnChain(int pos, uint32_t added, int longerThan);
  Match NearestShorter(int pos, uint32_t added);
  void Review(int pos, uint32_t added);
  void BuildTrees(int pos, uint32_t added);
  PrefixHashes HashesOf(int pos) const;

  const uint8_t* text_;
  MatchSearch search_;
  bool useTrees_;
  // Strings are numbered as they are added; numbers up to kWindowSize stand
  // for no string, so a zero link always lies out of the window.
  uint32_t added_ = kWindowSize;
  uint64_t chainSteps_ = 0;  // strings the chains walked since the last review
  int treeSpells_ = 0;       // reviews passed on the trees
  std::unique_ptr<PrefixChains[]> chains_;  // for prefix lengths kMinMatch and up
  std::unique_ptr<BinaryTrees> trees_;
  PrefixHashes ahead_[kAheadMask + 1] = {};
};

}  // namespace compress::lh5
