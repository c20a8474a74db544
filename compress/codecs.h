// The codecs of the engine. Each works only through ReadCodecByte and
// WriteCodecByte of the run's TCompThreadSafety, so it serves files and
// memory alike. Decoders are given the count of bytes to produce and stop on
// it, or raise ELZHBadDecodeTable when the data runs out well before it;
// encoders read until EndOfInput.
#pragma once

#include <cstdint>

#include "compress/codec_frame.h"
#include "compress/exceptions.h"

namespace compress {

// Thrown by a DecoderByteSource when the progress handler stopped the run;
// the decoders end quietly on it and leave the rest to the checksum test.
struct DecodeStopped {};

// The bytes of a decoder's bit reader: the entry's data, then zero bytes.
// A reader asks for at most its look-ahead in bytes past the end of data it
// decodes soundly (every writer completes the last byte); asking for more
// means the data cannot hold the count it is to produce, and decoding on
// would only invent output, so that raises ELZHBadDecodeTable.
class DecoderByteSource {
 public:
  DecoderByteSource(TCompThreadSafety& run, int lookAheadBytes) : run_(run), lookAhead_(lookAheadBytes) {}

  uint8_t Next() {
    if (!run_.EndOfInput()) {
      uint8_t b = run_.ReadCodecByte();
      if (!run_.EndOfInput()) return b;
    }
    if (++zerosGiven_ > lookAhead_) {
      if (run_.Stopped()) throw DecodeStopped();
      throw ELZHBadDecodeTable();
    }
    return 0;
  }

 private:
  TCompThreadSafety& run_;
  int lookAhead_;
  int zerosGiven_ = 0;
};

void CopyStored(TCompThreadSafety& run);
void EncodeRLE(TCompThreadSafety& run);
void DecodeRLE(TCompThreadSafety& run);
// LZHUF: LZSS over a 4096-byte window with an adaptive Huffman code.
void DecodeLZH(TCompThreadSafety& run, int32_t count);
void EncodeLZH(TCompThreadSafety& run);
// -lh5-: LZSS over an 8192-byte window with static Huffman blocks.
// Raises ELZHBadDecodeTable for a code that does not fill its code space.
void DecodeLH5(TCompThreadSafety& run, int32_t count);
void EncodeLH5(TCompThreadSafety& run);

// One row per method ordinal; null where the method has no codec.
struct Codec {
  void (*expand)(TCompThreadSafety& run, int32_t count);
  void (*compress)(TCompThreadSafety& run);
};
// The codec of a method ordinal, or null for coCustom and unknown ordinals.
const Codec* CodecFor(uint8_t methodOrdinal);

}  // namespace compress
