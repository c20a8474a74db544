// -lh5- decoder: LZSS over an 8192-byte window, coded in blocks that each
// carry their own static Huffman codes.
#include <algorithm>
#include <cstring>
#include <memory>

#include "compress/codecs.h"
#include "compress/exceptions.h"
#include "compress/lh5_tables.h"

namespace compress {
namespace {

using namespace lh5;

// Bits of the compressed data, most significant bit of each byte first.
// At least 16 bits are held at all times and a byte is requested only when
// fewer are held, so the bytes taken from the run are exactly those of a
// 16-bit look-ahead word with one pending byte. After the end of the data
// zero bits follow, as far as the look-ahead reaches.
class BitReader {
 public:
  static constexpr int kLookAheadBytes = 3;

  explicit BitReader(TCompThreadSafety& run) : bytes_(run, kLookAheadBytes) { Refill(); }

  uint32_t Peek16() const { return static_cast<uint32_t>(bits_ >> 48); }

  // Takes n bits (0 to 16) and returns them as a number.
  uint32_t Take(int n) {
    uint32_t value = n == 0 ? 0 : static_cast<uint32_t>(bits_ >> (64 - n));
    Skip(n);
    return value;
  }

  void Skip(int n) {
    bits_ <<= n;
    held_ -= n;
    Refill();
  }

 private:
  void Refill() {
    while (held_ < 16) {
      uint8_t byte = bytes_.Next();
      bits_ |= static_cast<uint64_t>(byte) << (56 - held_);
      held_ += 8;
    }
  }

  DecoderByteSource bytes_;
  uint64_t bits_ = 0;  // left-aligned
  int held_ = 0;
};

// A lookup slot holds a symbol (or tree node) in its low 11 bits and the
// code length in its top 5; kTreeMark marks a code longer than the index.
constexpr int kValueBits = 11;
constexpr uint16_t kValueMask = (1 << kValueBits) - 1;
constexpr uint16_t kTreeMark = 31;
constexpr int kTreeNodes = 2 * kLiteralAlphabet - 1;

constexpr uint16_t Slot(int value, int length) {
  return static_cast<uint16_t>(value | (length << kValueBits));
}

constexpr int kLiteralIndexBits = 12;
constexpr int kSmallIndexBits = 8;
// The code-length code may list up to 31 lengths, plus a zero run of 3.
constexpr int kSmallLengthRoom = (1 << kCodeLengthCountBits) + 3;

// One alphabet's code: its lengths, lookup table and index width.
struct Code {
  uint8_t* lengths;
  uint16_t* table;
  int indexBits;
  int alphabet;
};

class Lh5Decoder {
 public:
  Lh5Decoder(TCompThreadSafety& run, int32_t count) : out_(run), in_(run), count_(count) {}

  void Run() {
    std::memset(window_, ' ', sizeof window_);
    int64_t produced = 0;
    uint32_t p = 0;
    while (produced < count_) {
      if (blockLeft_ == 0) ReadBlockHeader();
      --blockLeft_;
      int s = Decode(literal_);
      if (s < 256) {
        Put(p, static_cast<uint8_t>(s));
        ++produced;
        continue;
      }
      int length = s - kLengthBias;
      uint32_t from = (p - ReadDistance() - 1) & kWindowMask;
      CopyMatch(p, from, length);
      produced += length;
    }
  }

 private:
  void Put(uint32_t& p, uint8_t b) {
    window_[p] = b;
    out_.WriteCodecByte(b);
    p = (p + 1) & kWindowMask;
  }

  // Copies length bytes from window position from on to p, then hands
  // them on at most two pieces at a time (the window may wrap).
  void CopyMatch(uint32_t& p, uint32_t from, int length) {
    uint32_t start = p;
    while (length > 0) {
      int piece = std::min({length, kWindowSize - static_cast<int>(p), kWindowSize - static_cast<int>(from)});
      CopyPiece(window_ + p, window_ + from, piece);
      p = (p + piece) & kWindowMask;
      from = (from + piece) & kWindowMask;
      length -= piece;
      if (p == 0) {
        out_.WriteCodecBytes(window_ + start, kWindowSize - start);
        start = 0;
      }
    }
    out_.WriteCodecBytes(window_ + start, p - start);
  }

  // A source that starts less than n bytes before the target repeats the
  // bytes just written, so it is copied byte by byte; a source ahead of
  // the target is read before it is overwritten, as memmove does.
  static void CopyPiece(uint8_t* to, const uint8_t* from, int n) {
    if (from < to && to - from < n) {
      for (int k = 0; k < n; ++k) to[k] = from[k];
    } else {
      std::memmove(to, from, static_cast<size_t>(n));
    }
  }

  uint32_t ReadDistance() {
    int j = Decode(position_);
    if (j == 0) return 0;
    return (1u << (j - 1)) + in_.Take(j - 1);
  }

  int Decode(const Code& code) {
    uint32_t look = in_.Peek16();
    uint16_t slot = code.table[look >> (16 - code.indexBits)];
    int length = slot >> kValueBits;
    if (length != kTreeMark) {
      in_.Skip(length);
      return slot & kValueMask;
    }
    // A complete code leads every branch to a symbol within 16 bits.
    int v = slot & kValueMask;
    for (uint32_t mask = 0x8000u >> code.indexBits; v >= code.alphabet; mask >>= 1) {
      v = branch_[(look & mask) ? 1 : 0][v];
    }
    in_.Skip(code.lengths[v]);
    return v;
  }

  void ReadBlockHeader() {
    blockLeft_ = static_cast<uint16_t>(in_.Take(16));
    ReadShortLengths(codeLength_, kCodeLengthCountBits, true);
    ReadLiteralLengths();
    ReadShortLengths(position_, kPositionCountBits, false);
  }

  // A count, then lengths of 3 bits or 7 and more as a run of 1 bits.
  void ReadShortLengths(const Code& code, int countBits, bool zeroRun) {
    int m = ReadListCount(code, countBits);
    if (m == 0) return;
    int i = 0;
    while (i < m) {
      code.lengths[i++] = ReadShortLength();
      if (zeroRun && i == kZeroRunAfter) {
        for (int z = static_cast<int>(in_.Take(2)); z > 0; --z) code.lengths[i++] = 0;
      }
    }
    std::fill(code.lengths + std::min(i, code.alphabet), code.lengths + code.alphabet, 0);
    BuildTable(code);
  }

  uint8_t ReadShortLength() {
    int c = static_cast<int>(in_.Take(3));
    if (c == 7) {
      // Lengths this long are bad for any symbol of the alphabet; keep
      // reading the bits but stop counting.
      while (in_.Take(1) != 0) c = std::min(c + 1, 255);
    }
    return static_cast<uint8_t>(c);
  }

  void ReadLiteralLengths() {
    int m = ReadListCount(literal_, kLiteralCountBits);
    if (m == 0) return;
    int i = 0;
    while (i < m) {
      int c = Decode(codeLength_);
      if (c > 2) {
        literalLengths_[i++] = static_cast<uint8_t>(c - 2);
        continue;
      }
      int run = c == 0 ? 1 : c == 1 ? 3 + static_cast<int>(in_.Take(4))
                                    : 20 + static_cast<int>(in_.Take(kLiteralCountBits));
      if (i + run > kLiteralListRoom) throw ELZHBadDecodeTable();
      std::fill(literalLengths_ + i, literalLengths_ + i + run, 0);
      i += run;
    }
    std::fill(literalLengths_ + std::min(i, kLiteralAlphabet), literalLengths_ + kLiteralAlphabet, 0);
    BuildTable(literal_);
  }

  // The count of a length list; a zero count is followed by a single value
  // that every lookup of the code yields, taking no bits.
  int ReadListCount(const Code& code, int countBits) {
    int m = static_cast<int>(in_.Take(countBits));
    if (m == 0) UseSingleValue(code, static_cast<int>(in_.Take(countBits)));
    return m;
  }

  // Every lookup yields value and takes no bits.
  static void UseSingleValue(const Code& code, int value) {
    std::fill(code.lengths, code.lengths + code.alphabet, 0);
    std::fill(code.table, code.table + (1 << code.indexBits), Slot(value, 0));
  }

  void BuildTable(const Code& code) {
    uint32_t next[kMaxCodeLength + 1];
    if (!CanonicalFirstCodes(code.lengths, code.alphabet, next)) throw ELZHBadDecodeTable();
    int w = code.indexBits;
    std::fill(code.table, code.table + (1 << w), 0);
    int freeNode = code.alphabet;
    for (int s = 0; s < code.alphabet; ++s) {
      int k = code.lengths[s];
      if (k == 0) continue;
      uint32_t bits = next[k];  // left-aligned in 16 bits
      next[k] += 1u << (16 - k);
      uint16_t* first = code.table + (bits >> (16 - w));
      if (k <= w) {
        std::fill(first, first + (1 << (w - k)), Slot(s, k));
        continue;
      }
      if (*first == 0) *first = Slot(NewNode(freeNode), kTreeMark);
      int node = *first & kValueMask;
      for (int bit = 15 - w; bit > 16 - k; --bit) {
        uint16_t& link = branch_[(bits >> bit) & 1][node];
        if (link == 0) link = static_cast<uint16_t>(NewNode(freeNode));
        node = link;
      }
      branch_[(bits >> (16 - k)) & 1][node] = static_cast<uint16_t>(s);
    }
  }

  int NewNode(int& freeNode) {
    int node = freeNode++;
    branch_[0][node] = branch_[1][node] = 0;
    return node;
  }

  static constexpr int kLiteralListRoom = kLiteralAlphabet + 1;

  TCompThreadSafety& out_;
  BitReader in_;
  int32_t count_;
  uint16_t blockLeft_ = 0;
  uint8_t window_[kWindowSize];
  uint8_t literalLengths_[kLiteralListRoom];
  uint8_t smallLengths_[kSmallLengthRoom];
  uint16_t literalTable_[1 << kLiteralIndexBits];
  uint16_t smallTable_[1 << kSmallIndexBits];
  uint16_t branch_[2][kTreeNodes];
  // The code-length and position codes share one table: the first is
  // finished with before the second is read.
  Code literal_{literalLengths_, literalTable_, kLiteralIndexBits, kLiteralAlphabet};
  Code codeLength_{smallLengths_, smallTable_, kSmallIndexBits, kCodeLengthAlphabet};
  Code position_{smallLengths_, smallTable_, kSmallIndexBits, kPositionAlphabet};
};

}  // namespace

void DecodeLH5(TCompThreadSafety& run, int32_t count) {
  if (count <= 0) return;
  try {
    auto decoder = std::make_unique<Lh5Decoder>(run, count);
    decoder->Run();
  } catch (const DecodeStopped&) {
  }
}

}  // namespace compress
