// The codec frame seen through RunCodec and ExpandEntry: the RLE format,
// progress, the output limit, checksums and the key lock.
#include <gtest/gtest.h>

#include "compress/Compress.h"
#include "tests/compress/archive_bytes.h"
#include "tests/support/sample_data.h"

namespace compress::testing {
namespace {

// The argument after the method is the expanded size (0 when compressing), and the source size
// doubles as the output limit checked by the frame.
Bytes Encode(TCompress& engine, TCompressionMethod method, const Bytes& source) {
  platform::TMemoryStream in(source), out;
  uint32_t sum = 0;
  engine.RunCodec(out, in, false, CodecDirection::Compress, method, 0,
                  static_cast<int32_t>(source.size()), sum);
  // The running sum covers the plain bytes in both directions: the input here, the output in
  // Decode.
  EXPECT_EQ(sum, SumOf(source));
  return out.Bytes();
}

// The RLE cases pass 0 as the size and still get all their bytes back, so that decoder runs until
// the source count is used up.
Bytes Decode(TCompress& engine, TCompressionMethod method, const Bytes& data, int32_t size) {
  platform::TMemoryStream in(data), out;
  uint32_t sum = 0;
  engine.RunCodec(out, in, false, CodecDirection::Expand, method, size,
                  static_cast<int32_t>(data.size()), sum);
  EXPECT_EQ(sum, SumOf(out.Bytes()));
  return out.Bytes();
}

Bytes Repeat(uint8_t b, size_t n) { return Bytes(n, b); }

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

struct RleCase {
  const char* what;
  Bytes plain;
  Bytes encoded;
};

// Per these cases, a run of 3 or more equal bytes becomes byte, 0x94, count. Counts stop at 255,
// so 300 becomes 255 and then a fresh 45 (0x2D). A literal 0x94 is written as 94 00.
TEST(RleCodec, EncodesAndDecodesTheDocumentedForms) {
  const RleCase cases[] = {
      {"empty", {}, {}},
      {"two equal bytes stay literal", {0x41, 0x41}, {0x41, 0x41}},
      {"three equal bytes", {0x41, 0x41, 0x41}, {0x41, 0x94, 0x03}},
      {"four equal bytes", Repeat(0x41, 4), {0x41, 0x94, 0x04}},
      {"300 equal bytes restart after 255", Repeat(0x41, 300), {0x41, 0x94, 0xFF, 0x41, 0x94, 0x2D}},
      {"a run then other bytes", {0x41, 0x41, 0x41, 0x41, 0x42, 0x43}, {0x41, 0x94, 0x04, 0x42, 0x43}},
      {"run of two ends with the byte again", {0x41, 0x41, 0x42}, {0x41, 0x41, 0x42}},
      {"markers are escaped, never run-coded",
       Join({Repeat(0x41, 6), Repeat(0x94, 3)}),
       {0x41, 0x94, 0x06, 0x94, 0x00, 0x94, 0x00, 0x94, 0x00}},
      {"a run of zeros at the start", Repeat(0x00, 5), {0x00, 0x94, 0x05}},
  };
  // Every case is checked both ways with a fresh engine.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TCompress engine;
    EXPECT_EQ(Encode(engine, TCompressionMethod::coRLE, c.plain), c.encoded);
    EXPECT_EQ(Decode(engine, TCompressionMethod::coRLE, c.encoded, 0), c.plain);
  }
}

TEST(RleCodec, MarkerPairAfterMarkerPairRepeatsTheMarker) {
  TCompress engine;
  // By this expectation, a marker pair directly after a run repeats the marker byte itself: count
  // 3 gives two 0x94 bytes, while 94 00 on its own gives one.
  EXPECT_EQ(Decode(engine, TCompressionMethod::coRLE, {0x41, 0x94, 0x03, 0x94, 0x03}, 0),
            (Bytes{0x41, 0x41, 0x41, 0x94, 0x94}));
  EXPECT_EQ(Decode(engine, TCompressionMethod::coRLE, {0x94, 0x00}, 0), Bytes{0x94});
}

TEST(CodecFrame, OutputPastTheSourceSizeRaisesUnableToCompress) {
  TCompress engine;
  for (Bytes source : {Bytes{0x94}, Bytes{0x94, 0x94, 0x94}}) {
    // A single 0x94 encodes as 94 00, two bytes from one; three of them encode as six bytes. Both
    // exceed the source size used as the output limit.
    EXPECT_THROW(Encode(engine, TCompressionMethod::coRLE, source), EUnableToCompress);
  }
  // The same size as the source is still allowed.
  EXPECT_EQ(Encode(engine, TCompressionMethod::coRLE, {1, 2, 3}), (Bytes{1, 2, 3}));
}

TEST(CodecFrame, ReportsProgressPerSourceChunkAndAtTheEnd) {
  TCompress engine;
  std::vector<int32_t> reported;
  engine.OnShowProgress = [&](int32_t& percent) { reported.push_back(percent); };
  Bytes data(20000, 7);
  EXPECT_EQ(Decode(engine, TCompressionMethod::coNone, data, 20000), data);
  // With 20000 bytes in 8192-byte chunks, the percentages truncate: 0 before the first read, then
  // 8192·100/20000 = 40, then 16384·100/20000 = 81, then 100, and a final 100 at the end.
  EXPECT_EQ(reported, (std::vector<int32_t>{0, 40, 81, 100, 100}));
}

TEST(CodecFrame, ProgressHandlerCanStopTheRun) {
  struct Case {
    const char* what;
    int stopAt;            // index of the call that answers -1
    size_t expectedBytes;  // bytes the run writes
  };
  for (const Case& c : {Case{"before the run", 0, 0}, Case{"at the second chunk", 2, 8192}}) {
    SCOPED_TRACE(c.what);
    TCompress engine;
    int calls = 0;
    engine.OnShowProgress = [&](int32_t& percent) {
      if (calls++ == c.stopAt) percent = -1;
    };
    platform::TMemoryStream in(Bytes(20000, 1)), out;
    uint32_t sum = 12345;
    int32_t count = engine.RunCodec(out, in, false, CodecDirection::Expand,
                                    TCompressionMethod::coNone, 20000, 20000, sum);
    EXPECT_EQ(count, static_cast<int32_t>(c.expectedBytes));
    EXPECT_EQ(out.Bytes().size(), c.expectedBytes);
    // When stopped before any read, the caller's sum is left as it was and the input is not
    // touched.
    if (c.stopAt == 0) {
      EXPECT_EQ(sum, 12345u);
      EXPECT_EQ(in.Position(), 0);
    }
  }
}

// A decoder whose run the handler stops ends quietly where its data ended,
// rather than with the data error that data running out would give.
TEST(CodecFrame, ProgressHandlerStopsTheDecodersQuietly) {
  const Bytes source = sample_data::WordText(200000, 5);
  for (TCompressionMethod method : {TCompressionMethod::coLZH, TCompressionMethod::coLZH5}) {
    SCOPED_TRACE(MethodID(method));
    TCompress engine;
    const Bytes packed = Encode(engine, method, source);
    // The packed data must span more than two buffers, so a stop after the first chunk really cuts
    // the data short.
    ASSERT_GT(packed.size(), 2 * TCompThreadSafety::kBufferSize);
    int calls = 0;
    engine.OnShowProgress = [&](int32_t& percent) {
      if (calls++ == 1) percent = -1;  // after the first source chunk
    };
    platform::TMemoryStream in(packed), out;
    uint32_t sum = 0;
    EXPECT_NO_THROW(engine.RunCodec(out, in, false, CodecDirection::Expand, method,
                                    static_cast<int32_t>(source.size()), static_cast<int32_t>(packed.size()), sum));
    EXPECT_LT(out.Bytes().size(), source.size());
  }
}

// ExpandEntry of one stored entry; data as stored (possibly scrambled).
Bytes ExpandStored(TCompress& engine, const Bytes& data, uint32_t checksum, int32_t lockState,
                   platform::TMemoryStream* archiveOut = nullptr) {
  platform::TMemoryStream archive(data), out;
  EntryRecord record;
  record.ExpandedSize = record.CompressedSize = static_cast<int32_t>(data.size());
  record.Method = static_cast<uint8_t>(TCompressionMethod::coNone);
  record.Checksum = checksum;
  record.LockState = lockState;
  try {
    engine.ExpandEntry(out, archive, record, "NON");
  } catch (...) {
    // On failure, the archive's read position is copied out so the caller can see how far reading
    // went before the throw.
    if (archiveOut) archiveOut->SetPosition(archive.Position());
    throw;
  }
  return out.Bytes();
}

TEST(ExpandEntry, StoredEntryChecksumRules) {
  const Bytes plain = BytesOf("checksummed");
  TCompress engine;
  EXPECT_EQ(ExpandStored(engine, plain, SumOf(plain), 0), plain);
  // A wrong nonzero checksum raises EBadChecksum, but 0 is taken as "no checksum" for stored data.
  EXPECT_EQ(ExpandStored(engine, plain, 0, 0), plain) << "checksum 0 is accepted for stored data";
  EXPECT_THROW(ExpandStored(engine, plain, SumOf(plain) + 1, 0), EBadChecksum);
  EXPECT_GE(engine.ElapsedMs, 0);
}

TEST(ExpandEntry, ScrambledEntryIsXoredWithTheKeyLeastSignificantByteFirst) {
  const int32_t key = 0x04030201;
  const Bytes plain = BytesOf("ABCDEF");
  // With key 0x04030201, the scrambling XORs the bytes in turn with 01, 02, 03, 04 and then starts
  // over.
  const Bytes scrambled = {'A' ^ 1, 'B' ^ 2, 'C' ^ 3, 'D' ^ 4, 'E' ^ 1, 'F' ^ 2};
  // For a locked entry, the stored checksum is the plain byte sum plus the key.
  const uint32_t checksum = SumOf(plain) + key;

  TCompress writer;
  writer.Key = key;
  EXPECT_EQ(Encode(writer, TCompressionMethod::coNone, plain), scrambled);

  TCompress right;
  right.Key = key;
  EXPECT_EQ(ExpandStored(right, scrambled, checksum, 2), plain);

  TCompress wrong;
  wrong.Key = 0x04030202;
  EXPECT_THROW(ExpandStored(wrong, scrambled, checksum, 2), EInvalidKey);

  TCompress none;
  platform::TMemoryStream position;
  EXPECT_THROW(ExpandStored(none, scrambled, checksum, 2, &position), EInvalidKey);
  // Without a key, lock state 2 is refused before any byte of the data is read.
  EXPECT_EQ(position.Position(), 0) << "nothing is read without a key";
}

TEST(ExpandEntry, LockStateOneChecksOnlyTheSum) {
  const int32_t key = 77;
  const Bytes plain = BytesOf("not scrambled");
  TCompress engine;
  engine.Key = key;
  // Lock state 1 leaves the data unscrambled, yet accepts a checksum of either the sum plus the
  // key or the plain sum. Any other value raises EInvalidKey rather than EBadChecksum.
  EXPECT_EQ(ExpandStored(engine, plain, SumOf(plain) + key, 1), plain);
  EXPECT_EQ(ExpandStored(engine, plain, SumOf(plain), 1), plain);
  EXPECT_THROW(ExpandStored(engine, plain, SumOf(plain) + key + 1, 1), EInvalidKey);
}

TEST(ExpandEntry, BadDecodeTableOfALockedEntryIsReportedAsInvalidKey) {
  // All-0xFF data cannot hold a valid -lh5- block header.
  const Bytes garbage(64, 0xFF);
  for (int32_t lockState : {0, 2}) {
    SCOPED_TRACE(lockState);
    TCompress engine;
    engine.Key = lockState ? 0x55 : 0;
    platform::TMemoryStream archive(garbage), out;
    EntryRecord record;
    record.ExpandedSize = 1000;
    record.CompressedSize = static_cast<int32_t>(garbage.size());
    record.Method = static_cast<uint8_t>(TCompressionMethod::coLZH5);
    record.Checksum = 1;
    record.LockState = lockState;
    if (lockState) {
      // For a locked entry, a bad decode table is reported as EInvalidKey; unlocked, it surfaces
      // as ELZHBadDecodeTable.
      EXPECT_THROW(engine.ExpandEntry(out, archive, record, "LH5"), EInvalidKey);
    } else {
      EXPECT_THROW(engine.ExpandEntry(out, archive, record, "LH5"), ELZHBadDecodeTable);
    }
  }
}

TEST(ExpandEntry, CustomEntriesGoThroughOnExpand) {
  TCompress engine;
  std::string seenId;
  // For coCustom, OnExpand receives both streams, both sizes and the ID string. It must write the
  // output itself and report its checksum, which is then compared with the record's.
  engine.OnExpand = [&](platform::TStream& dest, platform::TStream& source, int32_t sourceSize,
                        int32_t destSize, const std::string& id, int32_t& checksum) {
    seenId = id;
    Bytes data(static_cast<size_t>(sourceSize));
    source.ReadBuffer(data.data(), data.size());
    for (auto& b : data) b = static_cast<uint8_t>(b + 1);
    dest.WriteBuffer(data.data(), data.size());
    checksum = static_cast<int32_t>(SumOf(data));
  };
  platform::TMemoryStream archive(Bytes{1, 2, 3}), out;
  EntryRecord record;
  record.ExpandedSize = record.CompressedSize = 3;
  record.Method = static_cast<uint8_t>(TCompressionMethod::coCustom);
  // The handler adds 1 to each stored byte, so the expected checksum is 2 + 3 + 4 = 9.
  record.Checksum = 2 + 3 + 4;
  engine.ExpandEntry(out, archive, record, "ZIP");
  EXPECT_EQ(out.Bytes(), (Bytes{2, 3, 4}));
  EXPECT_EQ(seenId, "ZIP");
}

}  // namespace
}  // namespace compress::testing
