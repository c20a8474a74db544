// LZHUF decoding: LZSS over a 4096-byte window, literals and match lengths
// in the adaptive Huffman code, distances in the position-group code.
#include <memory>

#include "compress/codecs.h"
#include "compress/lzhuf_tree.h"

namespace compress {
namespace {

using namespace lzhuf;

// Reads the compressed bytes as one bit string, most significant bit first.
// Up to 16 valid bits sit at the top of the buffer; one byte is added
// whenever 8 or fewer are left. Past the end of the data it adds zero bytes,
// as far as the 16-bit look-ahead reaches.
class BitReader {
 public:
  static constexpr int kLookAheadBytes = 2;

  explicit BitReader(TCompThreadSafety& run) : bytes_(run, kLookAheadBytes) {}

  // Follows the tree from the root, one bit per level, to a leaf; returns
  // its symbol. The buffer stays in registers for the walk.
  unsigned FollowCode(const AdaptiveTree& tree) {
    uint32_t buffer = buffer_;
    unsigned valid = valid_;
    unsigned link = tree.Child(kRoot);
    while (link < kLeafLink) {
      if (valid <= 8) {
        buffer_ = buffer;
        valid_ = valid;
        RefillIfLow();
        buffer = buffer_;
        valid = valid_;
      }
      link = tree.Child(link + (buffer >> 31));
      buffer <<= 1;
      --valid;
    }
    buffer_ = buffer;
    valid_ = valid;
    return link - kLeafLink;
  }

  // n from 1 to 8.
  unsigned Bits(unsigned n) {
    RefillIfLow();
    unsigned bits = buffer_ >> (32 - n);
    buffer_ <<= n;
    valid_ -= n;
    return bits;
  }

 private:
  void RefillIfLow() {
    if (valid_ > 8) return;
    uint32_t next = bytes_.Next();
    buffer_ |= next << (24 - valid_);
    valid_ += 8;
  }

  DecoderByteSource bytes_;
  uint32_t buffer_ = 0;
  unsigned valid_ = 0;
};

class LzhufDecoder {
 public:
  explicit LzhufDecoder(TCompThreadSafety& run) : run_(run), bits_(run) {
    for (unsigned i = 0; i < kStartPosition; ++i) window_[i] = kWindowFill;
  }

  void Decode(int64_t count) {
    int64_t produced = 0;
    while (produced < count) {
      unsigned symbol = DecodeSymbol();
      if (symbol < 256) {
        Emit(static_cast<uint8_t>(symbol));
        ++produced;
      } else {
        unsigned length = symbol - kMatchSymbolBias;
        CopyMatch(DecodeDistance(), length);
        produced += length;
      }
    }
  }

 private:
  unsigned DecodeSymbol() {
    unsigned symbol = bits_.FollowCode(tree_);
    tree_.Update(symbol);
    return symbol;
  }

  unsigned DecodeDistance() {
    unsigned first = bits_.Bits(8);
    unsigned group = kPositionGroups.groupOfByte[first];
    unsigned extra = kPositionGroups.codeLengthOfByte[first] - 2u;
    unsigned low = (first << extra) | bits_.Bits(extra);
    return (group << 6) | (low & 0x3F);
  }

  // A match is copied whole, byte by byte, so it may overlap what it writes.
  void CopyMatch(unsigned distance, unsigned length) {
    unsigned from = (position_ - distance - 1) & kWindowMask;
    for (unsigned k = 0; k < length; ++k) Emit(window_[(from + k) & kWindowMask]);
  }

  void Emit(uint8_t byte) {
    run_.WriteCodecByte(byte);
    window_[position_] = byte;
    position_ = (position_ + 1) & kWindowMask;
  }

  TCompThreadSafety& run_;
  BitReader bits_;
  AdaptiveTree tree_;
  uint8_t window_[kWindowSize] = {};
  unsigned position_ = kStartPosition;
};

}  // namespace

void DecodeLZH(TCompThreadSafety& run, int32_t count) {
  if (count <= 0) return;
  try {
    auto decoder = std::make_unique<LzhufDecoder>(run);
    decoder->Decode(count);
  } catch (const DecodeStopped&) {
  }
}

}  // namespace compress
