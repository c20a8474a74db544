// The two simple methods: coNone (bytes stored unchanged) and coRLE.
//
// RLE data: a byte other than RleMarker is a literal; RleMarker 0x00 is the
// literal RleMarker; RleMarker n (1..255) is n - 1 more copies of the byte
// before it. RleMarker itself is never run-coded.
#include "compress/codecs.h"

namespace compress {

namespace {

constexpr uint8_t RleMarker = 0x94;

void WriteLiteral(TCompThreadSafety& run, uint8_t b) {
  run.WriteCodecByte(b);
  if (b == RleMarker) run.WriteCodecByte(0x00);
}

void EndRun(TCompThreadSafety& run) {
  int32_t n = run.rle.runCount;
  if (n == 1) return;
  if (n == 2) {
    run.WriteCodecByte(run.rle.lastByte);
    return;
  }
  run.WriteCodecByte(RleMarker);
  run.WriteCodecByte(static_cast<uint8_t>(n));
}

void EncodeInRun(TCompThreadSafety& run, uint8_t b) {
  auto& rle = run.rle;
  if (b == rle.lastByte && rle.runCount < 255) {
    ++rle.runCount;
    return;
  }
  EndRun(run);
  rle.lastByte = b;
  WriteLiteral(run, b);
  rle.inRun = false;
}

void EncodeOutsideRun(TCompThreadSafety& run, uint8_t b) {
  auto& rle = run.rle;
  if (b == RleMarker || b != rle.lastByte || rle.firstByte) {
    WriteLiteral(run, b);
  } else {
    rle.inRun = true;
    rle.runCount = 2;
  }
  rle.lastByte = b;
}

}  // namespace

void CopyStored(TCompThreadSafety& run) {
  for (;;) {
    uint8_t b = run.ReadCodecByte();
    if (run.EndOfInput()) return;
    run.WriteCodecByte(b);
  }
}

void EncodeRLE(TCompThreadSafety& run) {
  for (;;) {
    uint8_t b = run.ReadCodecByte();
    if (run.EndOfInput()) break;
    if (run.rle.inRun) {
      EncodeInRun(run, b);
    } else {
      EncodeOutsideRun(run, b);
    }
    run.rle.firstByte = false;
  }
  if (run.rle.inRun) EndRun(run);
}

void DecodeRLE(TCompThreadSafety& run) {
  uint8_t remembered = 0;
  for (;;) {
    uint8_t c = run.ReadCodecByte();
    if (run.EndOfInput()) return;
    if (c != RleMarker) {
      run.WriteCodecByte(c);
    } else {
      uint8_t n = run.ReadCodecByte();
      if (n == 0) {
        run.WriteCodecByte(RleMarker);
      } else {
        for (int i = 1; i < n; ++i) run.WriteCodecByte(remembered);
      }
    }
    remembered = c;
  }
}

}  // namespace compress
