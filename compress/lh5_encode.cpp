// -lh5- encoder: the match finder gives the longest (and among those the
// nearest) match, one-step lazy matching picks between a match and a
// literal, and the items are coded in blocks with static Huffman codes
// limited to 16 bits.
#include <algorithm>
#include <cstring>
#include <memory>
#include <queue>
#include <vector>

#include "compress/codecs.h"
#include "compress/lh5_match_finder.h"
#include "compress/lh5_tables.h"

namespace compress {
namespace {

using namespace lh5;

// Text positions run from kWindowSize to 2 * kWindowSize; at the top the
// buffer moves down by kWindowSize. kMaxMatch bytes of look-ahead follow.
constexpr int kTextSize = 2 * kWindowSize + kMaxMatch;
constexpr int kFirstPosition = kWindowSize + kMaxMatch;
constexpr int kMoveAt = 2 * kWindowSize;

// Bits to the output, most significant first, in n of up to 16 at a time.
// Whole groups of four bytes collect in a buffer that goes to the run when
// full; Flush sends them and the whole bytes still held.
class BitWriter {
 public:
  explicit BitWriter(TCompThreadSafety& run) : run_(run) {}

  void Put(int n, uint32_t value) {
    bits_ = (bits_ << n) | (value & ((1u << n) - 1));
    held_ += n;
    if (held_ < 32) return;
    held_ -= 32;
    const auto word = static_cast<uint32_t>(bits_ >> held_);
    const uint8_t bytes[4] = {static_cast<uint8_t>(word >> 24), static_cast<uint8_t>(word >> 16),
                              static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word)};
    std::memcpy(buffer_ + used_, bytes, 4);
    used_ += 4;
    if (used_ == kBufferSize) Drain();
  }

  void Flush() {
    Drain();
    for (; held_ >= 8; held_ -= 8) run_.WriteCodecByte(static_cast<uint8_t>(bits_ >> (held_ - 8)));
  }

 private:
  static constexpr size_t kBufferSize = 4096;

  void Drain() {
    run_.WriteCodecBytes(buffer_, used_);
    used_ = 0;
  }

  TCompThreadSafety& run_;
  uint64_t bits_ = 0;
  int held_ = 0;
  size_t used_ = 0;
  uint8_t buffer_[kBufferSize];
};

// A Huffman code for one alphabet.
struct HuffmanCode {
  std::vector<uint8_t> lengths;
  std::vector<uint16_t> codes;
  int single = -1;  // the one symbol of a code that needs no bits, else -1

  explicit HuffmanCode(int alphabet) : lengths(alphabet), codes(alphabet) {}
  void Put(BitWriter& out, int symbol) const { out.Put(lengths[symbol], codes[symbol]); }
};

// Code lengths of an optimal code, deepened where needed to fit 16 bits.
void AssignLengths(const uint32_t* freq, HuffmanCode& code) {
  int n = static_cast<int>(code.lengths.size());
  std::vector<uint32_t> weight(freq, freq + n);
  std::vector<int> parent(2 * n, -1);
  using Entry = std::pair<uint32_t, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> heap;
  for (int s = 0; s < n; ++s) {
    if (freq[s] != 0) heap.push({freq[s], s});
  }
  int next = n;
  while (heap.size() > 1) {
    Entry a = heap.top();
    heap.pop();
    Entry b = heap.top();
    heap.pop();
    parent[a.second] = parent[b.second] = next;
    heap.push({a.first + b.first, next++});
  }
  std::vector<int> depth(next, 0);
  for (int node = next - 2; node >= 0; --node) {
    if (parent[node] >= 0) depth[node] = depth[parent[node]] + 1;
  }
  std::vector<int> used;
  uint32_t perLength[kMaxCodeLength + 1] = {};
  for (int s = 0; s < n; ++s) {
    if (freq[s] == 0) continue;
    used.push_back(s);
    ++perLength[std::min(depth[s], kMaxCodeLength)];
  }
  // Folding deeper codes into 16 bits over-fills the code space; move codes
  // down a level, one unit of excess at a time, until it fits exactly.
  uint32_t space = 0;
  for (int k = 1; k <= kMaxCodeLength; ++k) space += perLength[k] << (kMaxCodeLength - k);
  for (; space > (1u << kMaxCodeLength); --space) {
    --perLength[kMaxCodeLength];
    for (int k = kMaxCodeLength - 1; k > 0; --k) {
      if (perLength[k] != 0) {
        --perLength[k];
        perLength[k + 1] += 2;
        break;
      }
    }
  }
  // Hand the lengths out again, longest to the least frequent.
  std::stable_sort(used.begin(), used.end(), [&](int a, int b) {
    return depth[a] != depth[b] ? depth[a] > depth[b] : freq[a] < freq[b];
  });
  auto symbol = used.begin();
  for (int k = kMaxCodeLength; k > 0; --k) {
    for (uint32_t i = 0; i < perLength[k]; ++i) code.lengths[*symbol++] = static_cast<uint8_t>(k);
  }
}

void MakeCode(const uint32_t* freq, HuffmanCode& code) {
  int n = static_cast<int>(code.lengths.size());
  std::fill(code.lengths.begin(), code.lengths.end(), 0);
  int usedCount = static_cast<int>(std::count_if(freq, freq + n, [](uint32_t f) { return f != 0; }));
  if (usedCount <= 1) {
    code.single = usedCount == 0 ? 0 : static_cast<int>(std::find_if(freq, freq + n, [](uint32_t f) { return f != 0; }) - freq);
    return;
  }
  code.single = -1;
  AssignLengths(freq, code);
  uint32_t first[kMaxCodeLength + 1];
  CanonicalFirstCodes(code.lengths.data(), n, first);
  for (int s = 0; s < n; ++s) {
    int k = code.lengths[s];
    if (k == 0) continue;
    code.codes[s] = static_cast<uint16_t>(first[k] >> (kMaxCodeLength - k));
    first[k] += 1u << (kMaxCodeLength - k);
  }
}

// The block buffer: a flag byte before every 8 items, then one byte per
// literal and three per match (length symbol - 256, distance high, low).
class BlockCoder {
 public:
  explicit BlockCoder(TCompThreadSafety& run) : out_(run) {}

  void AddLiteral(uint8_t c) {
    StartItem();
    buffer_[used_++] = c;
    ++literalFreq_[c];
  }

  void AddMatch(int length, int distance) {
    StartItem();
    int symbol = length + kLengthBias;
    buffer_[flagAt_] |= flagMask_;
    buffer_[used_++] = static_cast<uint8_t>(symbol - 256);
    buffer_[used_++] = static_cast<uint8_t>(distance >> 8);
    buffer_[used_++] = static_cast<uint8_t>(distance);
    ++literalFreq_[symbol];
    ++positionFreq_[BitLength(static_cast<uint32_t>(distance))];
  }

  // Sends the last block and completes the last byte.
  void Finish() {
    SendBlock();
    out_.Put(7, 0);
    out_.Flush();
  }

 private:
  static constexpr int kBufferSize = 16384;
  static constexpr int kSendAt = kBufferSize - 3 * 8;

  void StartItem() {
    flagMask_ >>= 1;
    if (flagMask_ != 0) return;
    flagMask_ = 0x80;
    if (used_ >= kSendAt) SendBlock();
    flagAt_ = used_++;
    buffer_[flagAt_] = 0;
  }

  void SendBlock() {
    if (used_ == 0) return;
    uint32_t items = 0;
    for (uint32_t f : literalFreq_) items += f;
    MakeCode(literalFreq_, literal_);
    out_.Put(16, items);
    if (literal_.single >= 0) {
      out_.Put(kCodeLengthCountBits, 0);
      out_.Put(kCodeLengthCountBits, 0);
      out_.Put(kLiteralCountBits, 0);
      out_.Put(kLiteralCountBits, static_cast<uint32_t>(literal_.single));
    } else {
      WriteLiteralLengths();
    }
    MakeCode(positionFreq_, position_);
    WriteShortLengths(position_, kPositionCountBits, false);
    WriteItems();
    std::fill(std::begin(literalFreq_), std::end(literalFreq_), 0);
    std::fill(std::begin(positionFreq_), std::end(positionFreq_), 0);
    used_ = 0;
  }

  // The codes' tables are read through local pointers, which the bytes
  // written meanwhile cannot change.
  void WriteItems() {
    const uint8_t* literalLengths = literal_.lengths.data();
    const uint16_t* literalCodes = literal_.codes.data();
    const uint8_t* positionLengths = position_.lengths.data();
    const uint16_t* positionCodes = position_.codes.data();
    const uint8_t* items = buffer_;
    const int used = used_;
    uint8_t flags = 0;
    uint8_t mask = 0;
    for (int i = 0; i < used;) {
      mask >>= 1;
      if (mask == 0) {
        flags = items[i++];
        mask = 0x80;
      }
      if ((flags & mask) == 0) {
        const uint8_t c = items[i++];
        out_.Put(literalLengths[c], literalCodes[c]);
        continue;
      }
      const int symbol = items[i] + 256;
      out_.Put(literalLengths[symbol], literalCodes[symbol]);
      const uint32_t distance = static_cast<uint32_t>((items[i + 1] << 8) | items[i + 2]);
      i += 3;
      const int j = BitLength(distance);
      out_.Put(positionLengths[j], positionCodes[j]);
      if (j > 1) out_.Put(j - 1, distance);
    }
  }

  // Calls emit(symbol, extra bit count, extra bits) for each code-length
  // symbol that describes the literal/length lengths up to the last used.
  template <typename Emit>
  void ForEachLengthSymbol(Emit emit) const {
    int n = UsedListLength(literal_.lengths.data(), kLiteralAlphabet);
    for (int i = 0; i < n;) {
      int length = literal_.lengths[i++];
      if (length != 0) {
        emit(length + 2, 0, 0);
        continue;
      }
      int run = 1;
      for (; i < n && literal_.lengths[i] == 0; ++i) ++run;
      if (run <= 2) {
        for (int k = 0; k < run; ++k) emit(0, 0, 0);
      } else if (run <= 18) {
        emit(1, 4, run - 3);
      } else if (run == 19) {
        emit(0, 0, 0);
        emit(1, 4, 15);
      } else {
        emit(2, kLiteralCountBits, run - 20);
      }
    }
  }

  void WriteLiteralLengths() {
    uint32_t freq[kCodeLengthAlphabet] = {};
    ForEachLengthSymbol([&](int symbol, int, int) { ++freq[symbol]; });
    MakeCode(freq, codeLength_);
    WriteShortLengths(codeLength_, kCodeLengthCountBits, true);
    out_.Put(kLiteralCountBits, static_cast<uint32_t>(UsedListLength(literal_.lengths.data(), kLiteralAlphabet)));
    ForEachLengthSymbol([&](int symbol, int extraBits, int extra) {
      codeLength_.Put(out_, symbol);
      out_.Put(extraBits, static_cast<uint32_t>(extra));
    });
  }

  // A count, then each length below 7 in 3 bits and longer ones as a run of
  // 1 bits closed by a 0; or a zero count and the single symbol.
  void WriteShortLengths(const HuffmanCode& code, int countBits, bool zeroRun) {
    if (code.single >= 0) {
      out_.Put(countBits, 0);
      out_.Put(countBits, static_cast<uint32_t>(code.single));
      return;
    }
    int n = static_cast<int>(code.lengths.size());
    int m = UsedListLength(code.lengths.data(), n);
    out_.Put(countBits, static_cast<uint32_t>(m));
    for (int i = 0; i < m;) {
      int length = code.lengths[i++];
      if (length < 7) {
        out_.Put(3, static_cast<uint32_t>(length));
      } else {
        out_.Put(length - 3, (1u << (length - 3)) - 2);
      }
      if (zeroRun && i == kZeroRunAfter) {
        int zeros = 0;
        while (zeros < 3 && i + zeros < n && code.lengths[i + zeros] == 0) ++zeros;
        out_.Put(2, static_cast<uint32_t>(zeros));
        i += zeros;
      }
    }
  }

  static int UsedListLength(const uint8_t* lengths, int n) {
    while (n > 0 && lengths[n - 1] == 0) --n;
    return n;
  }

  BitWriter out_;
  uint8_t buffer_[kBufferSize];
  int used_ = 0;
  int flagAt_ = 0;
  uint8_t flagMask_ = 0;
  uint32_t literalFreq_[kLiteralAlphabet] = {};
  uint32_t positionFreq_[kPositionAlphabet] = {};
  HuffmanCode literal_{kLiteralAlphabet};
  HuffmanCode position_{kPositionAlphabet};
  HuffmanCode codeLength_{kCodeLengthAlphabet};
};

class Lh5Encoder {
 public:
  explicit Lh5Encoder(TCompThreadSafety& run) : run_(run), blocks_(run) {}

  void Run() {
    int got = ReadSource(text_ + kFirstPosition, kWindowSize);
    if (got == 0) return;
    std::memset(text_ + kFirstPosition + got, ' ', kWindowSize - got);
    remainder_ = got;
    pos_ = kFirstPosition;
    Match match = Limit(finder_.Find(pos_));
    while (remainder_ > 0) {
      Match last = match;
      // The next match matters only if it beats the one held.
      match = Advance(last.length >= kMinMatch ? last.length : 0);
      if (match.length > last.length || last.length < kMinMatch) {
        blocks_.AddLiteral(text_[pos_ - 1]);
        continue;
      }
      blocks_.AddMatch(last.length, (pos_ - last.position - 2) & kWindowMask);
      // Only the string after the match needs a search.
      SkipAhead(last.length - 2);
      match = Advance();
    }
    blocks_.Finish();
  }

 private:
  // Reads up to n source bytes to dest; stops for good at EndOfInput.
  int ReadSource(uint8_t* dest, int n) { return static_cast<int>(run_.ReadCodecBytes(dest, static_cast<size_t>(n))); }

  void Step() {
    --remainder_;
    if (++pos_ == kMoveAt) MoveText();
  }

  // Steps count positions on, adding their strings without a search: as
  // many at once as the text allows before it moves.
  void SkipAhead(int count) {
    while (count > 0) {
      const int before = std::min(count, kMoveAt - 1 - pos_);
      if (before == 0) {
        Step();
        finder_.Skip(pos_);
        --count;
        continue;
      }
      finder_.Skip(pos_ + 1, before);
      pos_ += before;
      remainder_ -= before;
      count -= before;
    }
  }

  Match Advance(int longerThan = 0) {
    Step();
    return Limit(finder_.Find(pos_, longerThan));
  }

  void MoveText() {
    std::memmove(text_, text_ + kWindowSize, kTextSize - kWindowSize);
    remainder_ += ReadSource(text_ + kFirstPosition, kWindowSize);
    pos_ = kWindowSize;
  }

  Match Limit(Match m) const {
    m.length = std::min(m.length, remainder_);
    return m;
  }

  TCompThreadSafety& run_;
  uint8_t text_[kTextSize + kComparePad] = {};
  MatchFinder finder_{text_};
  BlockCoder blocks_;
  int pos_ = 0;
  int remainder_ = 0;
};

}  // namespace

void EncodeLH5(TCompThreadSafety& run) {
  auto encoder = std::make_unique<Lh5Encoder>(run);
  encoder->Run();
}

}  // namespace compress
