// LZHUF encoding: a greedy parse over a 4096-byte window with a 60-byte
// lookahead, matches found through binary search trees of window positions,
// symbols sent in the adaptive Huffman code and distances in the
// position-group code.
#include <algorithm>
#include <memory>

#include "compress/codecs.h"
#include "compress/lzhuf_tree.h"

namespace compress {
namespace {

using namespace lzhuf;

// The longest earlier string that the current position's key starts with.
struct Match {
  unsigned length = 0;
  unsigned distance = 0;  // (current position - match position - 1) mod 4096
};

// Binary search trees of window positions, ordered by the 60 bytes that
// start at each position (its key). A position's tree is picked by its first
// byte and a 4-bit hash of the next two, so every key in a tree shares at
// least its first byte. Each node keeps the length of the prefix its key
// shares with its parent's key; a search uses it to skip bytes it already
// knows to agree or to decide a comparison without reading the text at all.
class MatchFinder {
 public:
  static constexpr unsigned kRootCount = 4096;

  // text holds kWindowSize + kMaxMatch - 1 bytes, the first 59 mirrored at the end.
  explicit MatchFinder(const uint8_t* text) : text_(text) {
    std::fill(std::begin(parent_), std::end(parent_), kNone);
    std::fill(std::begin(roots_), std::end(roots_), kNone);
  }

  // Adds position to its tree and returns the longest match of 3 or more
  // bytes met on the way, the nearest among equally long ones. A node with
  // the same key is replaced by the new position.
  Match Insert(unsigned position);

  // Takes position out of its tree, if it is in one.
  void Remove(unsigned position);

 private:
  static constexpr uint16_t kNone = kWindowSize;
  static constexpr uint16_t kRootLinkBase = kWindowSize + 1;  // parent of a tree's top node

  unsigned RootOf(unsigned position) const {
    const uint8_t* key = &text_[position];
    unsigned mixed = key[1] ^ key[2];
    return (static_cast<unsigned>(key[0]) << 4) | ((mixed ^ (mixed >> 4)) & 0x0F);
  }

  unsigned CommonPrefix(unsigned a, unsigned b, unsigned from) const {
    unsigned n = from;
    while (n < kMaxMatch && text_[a + n] == text_[b + n]) ++n;
    return n;
  }

  uint16_t& LinkTo(unsigned node);
  void Attach(unsigned node, unsigned parent);
  void AttachBelow(unsigned child, unsigned node);
  void Replace(unsigned old, unsigned node);
  unsigned PredecessorTakingChildren(unsigned position);
  unsigned DetachRightmost(unsigned top);

  const uint8_t* text_;
  uint16_t left_[kWindowSize];
  uint16_t right_[kWindowSize];
  uint16_t parent_[kWindowSize];
  uint16_t roots_[kRootCount];
  uint8_t shared_[kWindowSize];  // prefix length shared with the parent's key
};

Match MatchFinder::Insert(unsigned position) {
  Match best;
  left_[position] = right_[position] = kNone;
  unsigned root = RootOf(position);
  unsigned node = roots_[root];
  if (node == kNone) {
    roots_[root] = static_cast<uint16_t>(position);
    parent_[position] = static_cast<uint16_t>(kRootLinkBase + root);
    shared_[position] = 1;
    return best;
  }
  unsigned known = 1;  // prefix length shared with the node we came from
  bool cameRight = false;
  for (;;) {
    unsigned length;
    bool goRight;
    unsigned withParent = shared_[node];
    if (withParent < known) {
      // The node leaves its parent earlier than the key does, on the side we came from.
      length = withParent;
      goRight = !cameRight;
    } else if (withParent > known) {
      // The node agrees with its parent where the key leaves it.
      length = known;
      goRight = cameRight;
    } else {
      length = CommonPrefix(position, node, known);
      goRight = length < kMaxMatch && text_[position + length] > text_[node + length];
    }
    if (length >= kMinMatch) {
      unsigned distance = (position - node - 1) & kWindowMask;
      if (length > best.length || (length == best.length && distance < best.distance)) best = {length, distance};
    }
    if (length == kMaxMatch) {
      Replace(node, position);
      return best;
    }
    uint16_t& next = goRight ? right_[node] : left_[node];
    if (next == kNone) {
      next = static_cast<uint16_t>(position);
      parent_[position] = static_cast<uint16_t>(node);
      shared_[position] = static_cast<uint8_t>(length);
      return best;
    }
    node = next;
    known = length;
    cameRight = goRight;
  }
}

void MatchFinder::Remove(unsigned position) {
  if (parent_[position] == kNone) return;
  unsigned successor;
  if (right_[position] == kNone) {
    successor = left_[position];
  } else if (left_[position] == kNone) {
    successor = right_[position];
  } else {
    successor = PredecessorTakingChildren(position);
  }
  LinkTo(position) = static_cast<uint16_t>(successor);
  if (successor != kNone) Attach(successor, parent_[position]);
  parent_[position] = kNone;
}

// For a position with two children: the largest key below it, moved to
// take over both of the position's subtrees.
unsigned MatchFinder::PredecessorTakingChildren(unsigned position) {
  unsigned predecessor = left_[position];
  if (right_[predecessor] != kNone) {
    predecessor = DetachRightmost(predecessor);
    left_[predecessor] = left_[position];
    AttachBelow(left_[position], predecessor);
  }
  right_[predecessor] = right_[position];
  AttachBelow(right_[position], predecessor);
  return predecessor;
}

// Unhooks the rightmost node below top (top itself has a right child) and
// returns it; its left subtree takes its place.
unsigned MatchFinder::DetachRightmost(unsigned top) {
  unsigned above = top;
  unsigned node = right_[top];
  while (right_[node] != kNone) {
    above = node;
    node = right_[node];
  }
  right_[above] = left_[node];
  if (left_[node] != kNone) AttachBelow(left_[node], above);
  return node;
}

// Records parent (a node, or a root link) as node's parent and the prefix they share.
void MatchFinder::Attach(unsigned node, unsigned parent) {
  parent_[node] = static_cast<uint16_t>(parent);
  shared_[node] = static_cast<uint8_t>(parent >= kRootLinkBase ? 1 : CommonPrefix(node, parent, 1));
}

// Records node as the parent of child (a node) and the prefix they share.
void MatchFinder::AttachBelow(unsigned child, unsigned node) {
  parent_[child] = static_cast<uint16_t>(node);
  shared_[child] = static_cast<uint8_t>(CommonPrefix(child, node, 1));
}

// The link that points at node: a root slot or a child link of its parent.
uint16_t& MatchFinder::LinkTo(unsigned node) {
  unsigned parent = parent_[node];
  if (parent >= kRootLinkBase) return roots_[parent - kRootLinkBase];
  return left_[parent] == node ? left_[parent] : right_[parent];
}

// node has the same key as old, so it takes over old's place and prefix lengths.
void MatchFinder::Replace(unsigned old, unsigned node) {
  left_[node] = left_[old];
  right_[node] = right_[old];
  parent_[node] = parent_[old];
  shared_[node] = shared_[old];
  if (left_[node] != kNone) parent_[left_[node]] = static_cast<uint16_t>(node);
  if (right_[node] != kNone) parent_[right_[node]] = static_cast<uint16_t>(node);
  LinkTo(old) = static_cast<uint16_t>(node);
  parent_[old] = kNone;
}

class LzhufEncoder {
 public:
  explicit LzhufEncoder(TCompThreadSafety& run) : run_(run), writer_(run), finder_(text_) {
    // Window and mirror start as spaces; the lookahead starts as zeros.
    std::fill(text_, text_ + kStartPosition, kWindowFill);
    std::fill(text_ + kWindowSize, std::end(text_), kWindowFill);
  }

  void Encode();

 private:
  bool ReadSourceByte(uint8_t& byte) {
    if (sourceEnded_) return false;
    byte = run_.ReadCodecByte();
    sourceEnded_ = run_.EndOfInput();
    return !sourceEnded_;
  }

  void Store(unsigned position, uint8_t byte) {
    text_[position] = byte;
    if (position < kMaxMatch - 1) text_[kWindowSize + position] = byte;
  }

  unsigned PutStep(Match match, unsigned left);
  void Advance(unsigned steps, unsigned& left);

  TCompThreadSafety& run_;
  SymbolWriter writer_;
  uint8_t text_[kWindowSize + kMaxMatch] = {};  // window, 59 mirrored bytes, one spare
  MatchFinder finder_;
  unsigned current_ = kStartPosition;  // the position being coded
  unsigned oldest_ = 0;                // the next position to leave the window
  Match match_;                        // found for current_
  bool sourceEnded_ = false;
};

void LzhufEncoder::Encode() {
  unsigned left = 0;  // bytes from current_ on that are still to be coded
  for (uint8_t byte; left < kMaxMatch && ReadSourceByte(byte); ++left) text_[kStartPosition + left] = byte;
  if (left == 0) return;
  for (unsigned back = 1; back <= kMaxMatch; ++back) finder_.Insert(kStartPosition - back);
  match_ = finder_.Insert(current_);
  do {
    unsigned stepLength = PutStep(match_, left);
    Advance(stepLength, left);
  } while (left > 0);
  writer_.Finish();
}

// Sends the current position as a match or a literal; returns the bytes covered.
unsigned LzhufEncoder::PutStep(Match match, unsigned left) {
  unsigned length = std::min(match.length, left);
  if (length < kMinMatch) {
    writer_.PutLiteral(text_[current_]);
    return 1;
  }
  writer_.PutMatch(length, match.distance);
  return length;
}

// Moves the window on by steps bytes, refilling the lookahead from the source.
void LzhufEncoder::Advance(unsigned steps, unsigned& left) {
  for (unsigned step = 0; step < steps; ++step) {
    uint8_t byte = 0;
    bool more = ReadSourceByte(byte);
    finder_.Remove(oldest_);
    if (more) Store(oldest_, byte);
    oldest_ = (oldest_ + 1) & kWindowMask;
    current_ = (current_ + 1) & kWindowMask;
    if (!more) --left;
    if (left > 0) match_ = finder_.Insert(current_);
  }
}

}  // namespace

void EncodeLZH(TCompThreadSafety& run) {
  auto encoder = std::make_unique<LzhufEncoder>(run);
  encoder->Encode();
}

}  // namespace compress
