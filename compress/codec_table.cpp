#include "compress/codecs.h"

namespace compress {

namespace {

// The simple codecs need no output count: they run to the end of their input.
template <void (*codec)(TCompThreadSafety&)>
void IgnoringCount(TCompThreadSafety& run, int32_t) {
  codec(run);
}

constexpr Codec kStored{IgnoringCount<CopyStored>, CopyStored};
constexpr Codec kRLE{IgnoringCount<DecodeRLE>, EncodeRLE};
constexpr Codec kLZH{DecodeLZH, EncodeLZH};
constexpr Codec kLH5{DecodeLH5, EncodeLH5};

}  // namespace

const Codec* CodecFor(uint8_t methodOrdinal) {
  switch (methodOrdinal) {
    case 0: return &kStored;
    case 1: return &kRLE;
    case 2: return &kLZH;
    case 4: return &kLH5;
    default: return nullptr;
  }
}

}  // namespace compress
