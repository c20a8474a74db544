#include "compress/lzhuf_tree.h"

#include <algorithm>
#include <cstring>

namespace compress::lzhuf {

AdaptiveTree::AdaptiveTree() {
  for (unsigned slot = 0; slot < kSymbolCount; ++slot) {
    freq_[slot] = 1;
    child_[slot] = static_cast<uint16_t>(slot + kLeafLink);
    parent_[slot + kLeafLink] = static_cast<uint16_t>(slot);
  }
  // Inner nodes from the slots taken two at a time.
  for (unsigned node = kSymbolCount, first = 0; node < kNodeCount; ++node, first += 2) {
    freq_[node] = static_cast<uint16_t>(freq_[first] + freq_[first + 1]);
    child_[node] = static_cast<uint16_t>(first);
    parent_[first] = parent_[first + 1] = static_cast<uint16_t>(node);
  }
  freq_[kNodeCount] = 0xFFFF;
  parent_[kRoot] = 0;
}

void AdaptiveTree::Update(unsigned symbol) {
  if (freq_[kRoot] == kRebuildFrequency) Rebuild();
  unsigned slot = parent_[symbol + kLeafLink];
  do {
    uint16_t raised = ++freq_[slot];
    if (raised > freq_[slot + 1]) {
      // Keep the slots in frequency order: move to the last slot that is
      // still below the new value. The sentinel ends the search.
      unsigned last = slot + 1;
      while (raised > freq_[last + 1]) ++last;
      ExchangeSlots(slot, last);
      slot = last;
    }
    slot = parent_[slot];
  } while (slot != 0);
}

void AdaptiveTree::ExchangeSlots(unsigned a, unsigned b) {
  uint16_t freqA = freq_[a];
  freq_[a] = freq_[b];
  freq_[b] = freqA;
  unsigned childA = child_[a];
  unsigned childB = child_[b];
  child_[b] = static_cast<uint16_t>(childA);
  SetParentOfChildren(childA, b);
  child_[a] = static_cast<uint16_t>(childB);
  SetParentOfChildren(childB, a);
}

void AdaptiveTree::SetParentOfChildren(unsigned link, unsigned slot) {
  parent_[link] = static_cast<uint16_t>(slot);
  if (link < kLeafLink) parent_[link + 1] = static_cast<uint16_t>(slot);
}

void AdaptiveTree::Rebuild() {
  GatherHalvedLeaves();
  InsertInnerNodes();
  for (unsigned slot = 0; slot < kNodeCount; ++slot) SetParentOfChildren(child_[slot], slot);
}

void AdaptiveTree::GatherHalvedLeaves() {
  unsigned next = 0;
  for (unsigned slot = 0; slot < kNodeCount; ++slot) {
    if (child_[slot] < kLeafLink) continue;
    freq_[next] = static_cast<uint16_t>((freq_[slot] + 1u) / 2);
    child_[next] = child_[slot];
    ++next;
  }
}

void AdaptiveTree::InsertInnerNodes() {
  for (unsigned node = kSymbolCount, first = 0; node < kNodeCount; ++node, first += 2) {
    uint16_t sum = static_cast<uint16_t>(freq_[first] + freq_[first + 1]);
    // Slots are sorted and freq_[first] <= sum, so the search stops at or above first.
    unsigned at = node - 1;
    while (sum < freq_[at]) --at;
    ++at;
    size_t moved = (node - at) * sizeof(uint16_t);
    std::memmove(&freq_[at + 1], &freq_[at], moved);
    std::memmove(&child_[at + 1], &child_[at], moved);
    freq_[at] = sum;
    child_[at] = static_cast<uint16_t>(first);
  }
}

HuffmanCode AdaptiveTree::CodeOf(unsigned symbol) const {
  // From the leaf up: each level's bit is the parity of its slot.
  HuffmanCode code{0, 0};
  unsigned slot = parent_[symbol + kLeafLink];
  do {
    code.bits = (code.bits >> 1) | (static_cast<uint32_t>(slot & 1) << 31);
    ++code.length;
    slot = parent_[slot];
  } while (slot != kRoot);
  return code;
}

void SymbolWriter::PutSymbol(unsigned symbol) {
  PutCode(tree_.CodeOf(symbol));
  tree_.Update(symbol);
}

// Codes longer than 16 bits go out as their first 16 bits and then the rest.
void SymbolWriter::PutCode(HuffmanCode code) {
  unsigned head = std::min(code.length, 16u);
  PutBits(code.bits & 0xFFFF0000u, head);
  if (code.length > head) PutBits(code.bits << 16, code.length - head);
}

void SymbolWriter::PutMatch(unsigned length, unsigned distance) {
  PutSymbol(length + kMatchSymbolBias);
  unsigned group = distance >> 6;
  PutBits(static_cast<uint32_t>(kPositionGroups.codeOfGroup[group]) << 24,
          kPositionGroups.codeLengthOfGroup[group]);
  PutBits(static_cast<uint32_t>(distance & 0x3F) << 26, 6);
}

void SymbolWriter::Finish() {
  if (count_ > 0) run_.WriteCodecByte(static_cast<uint8_t>(pending_ >> 24));
  pending_ = 0;
  count_ = 0;
}

}  // namespace compress::lzhuf
