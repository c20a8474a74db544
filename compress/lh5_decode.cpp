// -lh5- decoder: LZSS over an 8192-byte window, coded in blocks that each
// carry their own static Huffman codes.
#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "compress/codecs.h"
#include "compress/exceptions.h"
#include "compress/lh5_tables.h"

namespace compress {
namespace {

using namespace lh5;

uint64_t LoadBigEndian64(const uint8_t* bytes) {
  uint64_t value;
  std::memcpy(&value, bytes, 8);
  return std::endian::native == std::endian::little ? __builtin_bswap64(value) : value;
}

// A position in the bit string, most significant bit of each byte first:
// up to 64 bits left-aligned in a word, and the next byte of the input
// buffer to load. Decoders keep it in a local variable, so that it stays in
// registers while output bytes are stored.
struct BitCursor {
  uint64_t bits = 0;
  int held = 0;
  size_t next = 0;
  size_t fastEnd = 0;  // below it eight bytes can be loaded from next

  // The next n bits (1 to 16) without taking them.
  uint32_t Peek(int n) const { return static_cast<uint32_t>(bits >> (64 - n)); }
  // Takes n bits (0 to 16) that a refill made available.
  void Skip(int n) {
    bits <<= n;
    held -= n;
  }
  uint32_t Take(int n) {
    uint32_t value = n == 0 ? 0 : Peek(n);
    Skip(n);
    return value;
  }
};

// The compressed data, taken from the run a buffer at a time, for a
// BitCursor that Refill tops up eight bytes at a time. After the end of the
// data zero bits follow; a decode that takes more than kSlackBits of them
// cannot hold its count (every writer completes its last byte, and a 16-bit
// look-ahead reads no further), so that raises ELZHBadDecodeTable, or ends
// the decode quietly when the progress handler had stopped the input.
class BitInput {
 public:
  // Bits that a Refill makes available: enough for a literal/length code,
  // a position code and its extra bits.
  static constexpr int kRefillBits = 56;

  explicit BitInput(TCompThreadSafety& run) : run_(run) {}

  // Makes at least kRefillBits bits available. Bits below the counted ones
  // are either the data's own or zero, so loading them again is harmless.
  void Refill(BitCursor& c) {
    if (c.next >= c.fastEnd) [[unlikely]] c = RefillFromRun(c);
    c.bits |= LoadBigEndian64(buffer_ + c.next) >> c.held;
    c.next += static_cast<size_t>(63 - c.held) >> 3;
    c.held |= 56;
  }

  // Takes n bits (0 to 16), refilling first when fewer are held.
  uint32_t TakeRefilled(BitCursor& c, int n) {
    if (c.held < n) Refill(c);
    return c.Take(n);
  }

  // Raises when more zero bits were taken past the end than a sound stream
  // ever needs.
  void CheckTaken(const BitCursor& c) const {
    if (!atEnd_) return;
    int64_t pastEnd = (static_cast<int64_t>(c.next) - static_cast<int64_t>(end_)) * 8 - c.held;
    if (pastEnd <= kSlackBits) return;
    if (run_.Stopped()) throw DecodeStopped();
    throw ELZHBadDecodeTable();
  }

 private:
  static constexpr int kSlackBits = 8;
  static constexpr size_t kBufferSize = TCompThreadSafety::kBufferSize;
  // Zeros after the end of the data: a load from anywhere a sound decode
  // reaches stays inside them.
  static constexpr size_t kZeroPad = 32;

  // Taken by value, so that the caller's cursor never leaves its registers.
  [[gnu::noinline]] BitCursor RefillFromRun(BitCursor c) {
    if (!atEnd_) {
      size_t left = end_ - c.next;
      std::memmove(buffer_, buffer_ + c.next, left);
      c.next = 0;
      end_ = left + run_.ReadCodecBytes(buffer_ + left, kBufferSize - left);
      atEnd_ = run_.EndOfInput();
      if (atEnd_) std::memset(buffer_ + end_, 0, kZeroPad);
      // Within eight bytes of the end every refill comes here, so past the
      // end of the data the bits taken are checked before each item.
      c.fastEnd = end_ >= 7 ? end_ - 7 : 0;
    }
    CheckTaken(c);
    return c;
  }

  TCompThreadSafety& run_;
  uint8_t buffer_[kBufferSize + kZeroPad];
  size_t end_ = 0;  // the end of the data in the buffer
  bool atEnd_ = false;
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

// The output is decoded straight after the window it refers to: matches copy
// forward without wrapping, and every kOutputChunk bytes the new output goes
// to the run and the last kWindowSize bytes move to the front.
constexpr int kOutputChunk = 65536;
// A single-value literal code may name symbols up to 511, a match of 258.
constexpr int kLongestMatch = (1 << kLiteralCountBits) - 1 - kLengthBias;
// Matches are copied eight bytes at a time, at least sixteen, and may run
// this far past their end.
constexpr int kCopyOverrun = 16;
constexpr int kOutputRoom = kWindowSize + kOutputChunk + kLongestMatch + kCopyOverrun;

class Lh5Decoder {
 public:
  Lh5Decoder(TCompThreadSafety& run, int32_t count) : out_(run), in_(run), count_(count) {}

  void Run() {
    in_.Refill(cursor_);
    std::memset(output_, ' ', kWindowSize);
    uint8_t* const start = output_ + kWindowSize;
    uint8_t* p = start;
    int64_t left = count_;
    for (;;) {
      uint8_t* stop = p + std::min<int64_t>(left, output_ + kWindowSize + kOutputChunk - p);
      uint8_t* from = p;
      p = DecodeItems(p, stop);
      left -= p - from;
      if (left <= 0) break;
      out_.WriteCodecBytes(start, static_cast<size_t>(p - start));
      std::memmove(output_, p - kWindowSize, kWindowSize);
      p = start;
    }
    out_.WriteCodecBytes(start, static_cast<size_t>(p - start));
    in_.CheckTaken(cursor_);
  }

 private:
  // Decodes items into p until it reaches stop; a match may pass stop.
  // The cursor and the block's count live in registers meanwhile.
  [[gnu::noinline]] uint8_t* DecodeItems(uint8_t* p, const uint8_t* stop) {
    BitCursor c = cursor_;
    uint32_t blockLeft = blockLeft_;
    while (p < stop) {
      in_.Refill(c);
      if (blockLeft == 0) [[unlikely]] {
        cursor_ = c;
        ReadBlockHeader();
        c = cursor_;
        blockLeft = blockLeft_;
        in_.Refill(c);
      }
      --blockLeft;
      int s = Decode<kLiteral>(c);
      if (s < 256) {
        *p++ = static_cast<uint8_t>(s);
        continue;
      }
      int length = s - kLengthBias;
      // Distances wrap around the window.
      uint32_t back = (ReadDistance(c) & kWindowMask) + 1;
      CopyMatch(p, back, length);
      p += length;
    }
    cursor_ = c;
    blockLeft_ = static_cast<uint16_t>(blockLeft);
    return p;
  }

  // Copies length bytes from back bytes before to, eight bytes at a time
  // (the first sixteen at once where the source is far enough back). A
  // source nearer than eight bytes repeats the bytes it reaches: one byte
  // back is a fill; otherwise the first eight bytes go one by one, and from
  // then on the pattern repeats from a whole number of its periods back,
  // at least eight.
  static void CopyMatch(uint8_t* to, uint32_t back, int length) {
    const uint8_t* from = to - back;
    if (back >= 8) [[likely]] {
      std::memcpy(to, from, 8);
      std::memcpy(to + 8, from + 8, 8);
      for (int k = 16; k < length; k += 8) std::memcpy(to + k, from + k, 8);
    } else if (back == 1) {
      const uint64_t eight = *from * 0x0101010101010101u;
      for (int k = 0; k < length; k += 8) std::memcpy(to + k, &eight, 8);
    } else {
      for (int k = 0; k < 8; ++k) to[k] = from[k];
      const uint32_t periods = back * ((8 + back - 1) / back);
      for (int k = 8; k < length; k += 8) std::memcpy(to + k, to + k - periods, 8);
    }
  }

  // Position symbol j: distance 0, or 2^(j-1) and j-1 more bits; worked
  // out without a branch on j.
  uint32_t ReadDistance(BitCursor& c) {
    const int j = Decode<kPosition>(c);
    const int extra = j - (j != 0);
    const uint32_t more = static_cast<uint32_t>((c.bits >> 1) >> (63 - extra));
    c.Skip(extra);
    return ((1u << j) >> 1) + more;
  }

  // Decode<kLiteral>, Decode<kPosition> and Decode<kCodeLength>: the three
  // codes' tables and widths are known to the compiler.
  enum Which { kLiteral, kPosition, kCodeLength };
  template <Which which>
  int Decode(BitCursor& c) {
    constexpr int indexBits = which == kLiteral ? kLiteralIndexBits : kSmallIndexBits;
    constexpr int alphabet = which == kLiteral ? kLiteralAlphabet : which == kPosition ? kPositionAlphabet : kCodeLengthAlphabet;
    const uint16_t* table = which == kLiteral ? literalTable_ : smallTable_;
    const uint8_t* lengths = which == kLiteral ? literalLengths_ : smallLengths_;
    uint16_t slot = table[c.Peek(indexBits)];
    int length = slot >> kValueBits;
    if (length != kTreeMark) [[likely]] {
      c.Skip(length);
      return slot & kValueMask;
    }
    int v = FollowTree(slot & kValueMask, c.Peek(16) << indexBits, alphabet);
    c.Skip(lengths[v]);
    return v;
  }

  // A code longer than the table index continues as a tree from node, by
  // the bits of look (those after the index, from bit 15 down); a complete
  // code leads every branch to a symbol within 16 bits.
  [[gnu::noinline]] int FollowTree(int node, uint32_t look, int alphabet) const {
    int v = node;
    for (uint32_t mask = 0x8000u; v >= alphabet; mask >>= 1) v = branch_[(look & mask) ? 1 : 0][v];
    return v;
  }

  uint32_t TakeBits(int n) { return in_.TakeRefilled(cursor_, n); }

  [[gnu::noinline]] void ReadBlockHeader() {
    blockLeft_ = static_cast<uint16_t>(TakeBits(16));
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
        for (int z = static_cast<int>(TakeBits(2)); z > 0; --z) code.lengths[i++] = 0;
      }
    }
    std::fill(code.lengths + std::min(i, code.alphabet), code.lengths + code.alphabet, 0);
    BuildTable(code);
  }

  uint8_t ReadShortLength() {
    int c = static_cast<int>(TakeBits(3));
    if (c == 7) {
      // Lengths this long are bad for any symbol of the alphabet; keep
      // reading the bits but stop counting.
      while (TakeBits(1) != 0) c = std::min(c + 1, 255);
    }
    return static_cast<uint8_t>(c);
  }

  void ReadLiteralLengths() {
    int m = ReadListCount(literal_, kLiteralCountBits);
    if (m == 0) return;
    int i = 0;
    while (i < m) {
      in_.Refill(cursor_);
      int c = Decode<kCodeLength>(cursor_);
      if (c > 2) {
        literalLengths_[i++] = static_cast<uint8_t>(c - 2);
        continue;
      }
      int run = c == 0 ? 1 : c == 1 ? 3 + static_cast<int>(cursor_.Take(4))
                                    : 20 + static_cast<int>(cursor_.Take(kLiteralCountBits));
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
    int m = static_cast<int>(TakeBits(countBits));
    if (m == 0) UseSingleValue(code, static_cast<int>(TakeBits(countBits)));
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
  BitInput in_;
  BitCursor cursor_;  // between calls of DecodeItems
  int32_t count_;
  uint16_t blockLeft_ = 0;
  uint8_t output_[kOutputRoom];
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
