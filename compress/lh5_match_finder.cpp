#include "compress/lh5_match_finder.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace compress::lh5 {
namespace {

// Strings are reviewed in spells of this many: after a spell whose chain
// walks passed more than kChainStepLimit strings per string added, the
// trees take over for kTreeSpells spells before the chains are tried again.
// Where chains grow long they tend to stay long (binaries), and each change
// to the trees costs building them over the window.
constexpr uint32_t kSpell = 4096;
constexpr uint64_t kChainStepLimit = 48;
constexpr int kTreeSpells = 64;

[[gnu::always_inline]] inline void Prefetch(const void* address) {
#if defined(__GNUC__)
  __builtin_prefetch(address);
#endif
}

// The length of the common prefix of the strings at a and b, counting on
// from k (which they are known to share) up to kMaxMatch.
int CommonLength(const uint8_t* a, const uint8_t* b, int k) {
  for (; k < kMaxMatch; k += 8) {
    uint64_t x, y;
    std::memcpy(&x, a + k, 8);
    std::memcpy(&y, b + k, 8);
    if (uint64_t differ = x ^ y; differ != 0) {
      int same = std::endian::native == std::endian::little ? std::countr_zero(differ) : std::countl_zero(differ);
      return std::min(k + same / 8, kMaxMatch);
    }
  }
  return kMaxMatch;
}

uint32_t Load32(const uint8_t* bytes) {
  uint32_t value;
  std::memcpy(&value, bytes, 4);
  return value;
}

}  // namespace

// Binary search trees of the window's strings, one per hash bucket, each
// ordered by string and kept newest on top: an added string becomes the root
// and the old tree is split along its search path. That path passes the
// newest string of every prefix the added string shares, so the first string
// met at the longest length is the nearest one. Strings older than the window
// lie below all newer ones and are cut off where a walk meets them.
class BinaryTrees {
 public:
  static constexpr int kRootBits = 15;

  // Strings in one tree share a hash of their first `shortest` bytes; only
  // matches that long or longer are sure to be found.
  BinaryTrees(const uint8_t* text, int shortest) : text_(text), shortest_(shortest) {}

  void Clear() {
    std::fill(std::begin(roots_), std::end(roots_), 0);
    std::fill(std::begin(children_), std::end(children_), 0);
  }

  const uint32_t* RootOf(int hash) const { return &roots_[hash]; }

  // Adds string number `added`, at pos, to the tree of its hash.
  Match Add(int pos, uint32_t added, int hash) {
    const uint8_t* string = text_ + pos;
    uint32_t candidate = roots_[hash];
    roots_[hash] = added;
    // The links still open for the next string met below and above it, and
    // the lengths it shares with the last strings hung there.
    uint32_t* below = &children_[2 * (added & kWindowMask)];
    uint32_t* above = below + 1;
    int belowLength = 0, aboveLength = 0;
    int best = shortest_ - 1;
    Match match;
    for (;;) {
      uint32_t distance = added - candidate;
      if (distance >= static_cast<uint32_t>(kWindowSize)) {
        *below = *above = 0;
        return match;
      }
      uint32_t* pair = &children_[2 * (candidate & kWindowMask)];
      // The walk goes on to one of the two children: ask for both now.
      Prefetch(&children_[2 * (pair[0] & kWindowMask)]);
      Prefetch(&children_[2 * (pair[1] & kWindowMask)]);
      const uint8_t* other = string - distance;
      int k = CommonLength(other, string, std::min(belowLength, aboveLength));
      if (k > best) {
        best = k;
        match = Match{k, pos - static_cast<int>(distance)};
        if (k == kMaxMatch) {
          // A whole-length repeat: the new string takes the old one's place.
          *below = pair[0];
          *above = pair[1];
          return match;
        }
      }
      if (other[k] < string[k]) {
        *below = candidate;
        below = pair + 1;
        candidate = *below;
        belowLength = k;
      } else {
        *above = candidate;
        above = pair;
        candidate = *above;
        aboveLength = k;
      }
    }
  }

 private:
  const uint8_t* text_;
  int shortest_;
  uint32_t roots_[1 << kRootBits] = {};
  uint32_t children_[2 * kWindowSize] = {};  // smaller and larger child of each string
};

MatchFinder::MatchFinder(const uint8_t* text, MatchSearch search)
    : text_(text),
      search_(search),
      useTrees_(search == MatchSearch::Trees),
      chains_(std::make_unique<PrefixChains[]>(kPrefixLengths)),
      trees_(std::make_unique<BinaryTrees>(text, kPrefixes[kMiddleChain])) {
  static_assert(BinaryTrees::kRootBits == kHashBits, "the trees are rooted in the longest prefix's hashes");
}

MatchFinder::~MatchFinder() = default;

// A hash of the first n bytes of the string at pos for each prefix length n.
MatchFinder::PrefixHashes MatchFinder::HashesOf(int pos) const {
  uint64_t bytes;
  std::memcpy(&bytes, text_ + pos, 8);
  PrefixHashes hashes;
  for (int i = 0; i < kPrefixLengths; ++i) {
    int unused = 64 - 8 * kPrefixes[i];
    uint64_t key = std::endian::native == std::endian::little ? bytes << unused : bytes >> unused;
    hashes[i] = static_cast<int>((key * 0x9E3779B97F4A7C15u) >> (64 - kHashBits));
  }
  return hashes;
}

// The chain of the shortest prefix takes every string, for the short
// matches; the other chains take the strings while the chains search, and
// are made anew from the window when the search returns to them.
[[gnu::always_inline]] inline uint32_t MatchFinder::Add(int pos) {
  uint32_t added = ++added_;
  if (added == kWindowSize + 1) {
    // The first string: nothing was worked out ahead yet.
    for (int k = 0; k < kPrefetchAhead; ++k) ahead_[(added + k) & kAheadMask] = HashesOf(pos + k);
  }
  if (search_ == MatchSearch::Adaptive && added % kSpell == 0) Review(pos, added);
  PrefixHashes& later = ahead_[(added + kPrefetchAhead) & kAheadMask];
  later = HashesOf(pos + kPrefetchAhead);
  const int chained = useTrees_ ? 1 : kPrefixLengths;
  for (int i = 0; i < chained; ++i) Prefetch(&chains_[i].heads[later[i]]);
  if (useTrees_) Prefetch(trees_->RootOf(later[kMiddleChain]));
  const PrefixHashes& hashes = HashesOfAdded(added);
  for (int i = 0; i < chained; ++i) AddToChain(chains_[i], hashes[i], added);
  return added;
}

void MatchFinder::AddToChain(PrefixChains& chains, int hash, uint32_t added) {
  uint32_t& head = chains.heads[hash];
  chains.back[added & kWindowMask] = static_cast<uint16_t>(std::min<uint32_t>(added - head, kWindowSize));
  head = added;
}

// The trees hold the strings by their longest prefix's hash, so they find
// the matches of 4 bytes and more; shorter ones come from the
// chains.
Match MatchFinder::Find(int pos, int longerThan) {
  uint32_t added = Add(pos);
  Match match;
  if (useTrees_) {
    match = trees_->Add(pos, added, HashesOfAdded(added)[kMiddleChain]);
  } else if (longerThan < kMaxMatch) {
    match = LongestOnChain(pos, added, longerThan);
  }
  if (match.length != 0 || longerThan >= kPrefixes[kMiddleChain] - 1) return match;
  return NearestShorter(pos, added);
}

void MatchFinder::Skip(int pos, int count) {
  for (const int end = pos + count; pos < end; ++pos) {
    uint32_t added = Add(pos);
    if (useTrees_) trees_->Add(pos, added, HashesOfAdded(added)[kMiddleChain]);
  }
}

// Calls visit(distance) for the strings before string number `added` on its
// chain, newest first, until visit returns false or the window ends; gives
// the distance where visit said stop, or kWindowSize.
template <typename Visit>
uint32_t MatchFinder::WalkChain(const PrefixChains& chains, uint32_t added, Visit visit) {
  uint32_t steps = 0;
  uint32_t distance = chains.back[added & kWindowMask];
  for (; distance < static_cast<uint32_t>(kWindowSize); distance += chains.back[(added - distance) & kWindowMask]) {
    ++steps;
    if (!visit(distance)) break;
  }
  chainSteps_ += steps;
  return distance;
}

// Every string that shares 4 bytes or more lies on the middle chain, and
// every one that shares 8 or more on the long chain, which is shorter: the
// walk moves over to it once a match of 7 bytes is found, going on from the
// distance it reached. Chains are walked whole: only a longer string
// replaces the one found, so among equals the nearest stays. A string
// passes on to the whole comparison only if it agrees in the four bytes that
// end at the length to beat.
Match MatchFinder::LongestOnChain(int pos, uint32_t added, int longerThan) {
  constexpr int kLongEnough = kPrefixes[kLongChain] - 1;
  const uint8_t* string = text_ + pos;
  int best = std::max(kPrefixes[kMiddleChain] - 1, longerThan);
  uint32_t bestDistance = 0;
  uint32_t tail = Load32(string + best - 3);
  auto longer = [&](uint32_t distance) {
    const uint8_t* other = string - distance;
    if (Load32(other + best - 3) != tail) return;
    int k = CommonLength(other, string, 0);
    if (k <= best) return;
    best = k;
    bestDistance = distance;
    tail = Load32(string + best - 3);
  };
  uint32_t reached = 0;
  if (best < kLongEnough) {
    reached = WalkChain(chains_[kMiddleChain], added, [&](uint32_t distance) {
      longer(distance);
      return best < kLongEnough;
    });
  }
  if (best >= kLongEnough && best < kMaxMatch) {
    WalkChain(chains_[kLongChain], added, [&](uint32_t distance) {
      if (distance > reached) longer(distance);
      return best < kMaxMatch;
    });
  }
  return bestDistance == 0 ? Match{} : Match{best, pos - static_cast<int>(bestDistance)};
}

// Where no string shares 4 bytes, the match is the nearest string that
// shares the first kMinMatch: the first one on the short chain.
Match MatchFinder::NearestShorter(int pos, uint32_t added) {
  const uint8_t* string = text_ + pos;
  Match match;
  WalkChain(chains_[kShortChain], added, [&](uint32_t distance) {
    if (std::memcmp(string - distance, string, kMinMatch) != 0) return true;
    match = Match{kMinMatch, pos - static_cast<int>(distance)};
    return false;
  });
  return match;
}

void MatchFinder::Review(int pos, uint32_t added) {
  if (useTrees_) {
    useTrees_ = ++treeSpells_ < kTreeSpells;
    if (!useTrees_) RebuildChains(pos, added);
  } else if (chainSteps_ > kChainStepLimit * kSpell) {
    BuildTrees(pos, added);
    useTrees_ = true;
    treeSpells_ = 0;
  }
  chainSteps_ = 0;
}

// The chains of the longer prefixes, of the strings in the window before
// string number `added` (at pos). Heads older than the window, or left from
// before the trees took over, start no chain.
void MatchFinder::RebuildChains(int pos, uint32_t added) {
  const uint32_t first = added - (kWindowSize - 1);
  for (uint32_t back = kWindowSize - 1; back > 0; --back) {
    uint32_t number = added - back;
    if (number <= static_cast<uint32_t>(kWindowSize)) continue;  // never added
    PrefixHashes hashes = HashesOf(pos - static_cast<int>(back));
    for (int i = 1; i < kPrefixLengths; ++i) {
      uint32_t& head = chains_[i].heads[hashes[i]];
      if (head < first || head >= number) head = number - kWindowSize;
      AddToChain(chains_[i], hashes[i], number);
    }
  }
}

// Trees of the strings in the window before string number `added` (at pos).
void MatchFinder::BuildTrees(int pos, uint32_t added) {
  trees_->Clear();
  for (uint32_t back = kWindowSize - 1; back > 0; --back) {
    if (added - back <= static_cast<uint32_t>(kWindowSize)) continue;  // never added
    int p = pos - static_cast<int>(back);
    trees_->Add(p, added - back, HashesOf(p)[kMiddleChain]);
  }
}

}  // namespace compress::lh5
