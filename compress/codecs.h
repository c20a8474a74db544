// The codecs of the engine. Each works only through ReadCodecByte and
// WriteCodecByte of the run's TCompThreadSafety, so it serves files and
// memory alike. Decoders are given the count of bytes to produce and stop on
// it; encoders read until EndOfInput.
#pragma once

#include <cstdint>

#include "compress/codec_frame.h"

namespace compress {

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
