// The LZHUF codec: round trips at the window and buffer edges and on real
// files, the adaptive tree's invariants, hand-made streams for the decoder's
// corner rules (codes past 16 bits among them), damaged input, and lhasa as
// an independent decoder of the same stream (LHA method "-lh1-").
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "compress/codecs.h"
#include "compress/exceptions.h"
#include "compress/lzhuf_tree.h"
#include "tests/support/lzh_container.h"
#include "tests/support/machine_files.h"
#include "tests/support/sample_data.h"

namespace compress {
namespace {

using lzh_container::Bytes;
using namespace lzhuf;

// One codec run over memory. The frame lets a compressing run write at most
// sourceCount bytes; a source shorter than sourceCount simply ends early.
Bytes RunLzhuf(const Bytes& source, CodecDirection direction, int32_t count, int32_t sourceCount) {
  platform::TMemoryStream in(source), out;
  TCompThreadSafety run;
  CodecRunSetup setup;
  setup.source = &in;
  setup.dest = &out;
  setup.direction = direction;
  setup.sourceCount = sourceCount;
  run.BeginRun(setup);
  if (direction == CodecDirection::Expand) {
    DecodeLZH(run, count);
  } else {
    EncodeLZH(run);
  }
  run.FlushOutput();
  run.EndRun();
  return out.Bytes();
}

int32_t SizeOf(const Bytes& bytes) { return static_cast<int32_t>(bytes.size()); }

// As the frame compresses: output beyond the source size raises EUnableToCompress.
Bytes Compress(const Bytes& source) {
  return RunLzhuf(source, CodecDirection::Compress, 0, SizeOf(source));
}

// With room for output larger than the source, so that the codec itself is
// tested on tiny and incompressible sources too.
Bytes CompressWithRoom(const Bytes& source) {
  return RunLzhuf(source, CodecDirection::Compress, 0, 2 * SizeOf(source) + 64);
}

Bytes Expand(const Bytes& packed, int32_t count) {
  return RunLzhuf(packed, CodecDirection::Expand, count, SizeOf(packed));
}

// What the decoder writes before the data runs out.
Bytes ExpandUntilTheDataEnds(const Bytes& packed, int32_t count) {
  platform::TMemoryStream in(packed), out;
  TCompThreadSafety run;
  CodecRunSetup setup;
  setup.source = &in;
  setup.dest = &out;
  setup.sourceCount = SizeOf(packed);
  run.BeginRun(setup);
  try {
    DecodeLZH(run, count);
  } catch (const ELZHBadDecodeTable&) {
  }
  run.FlushOutput();
  run.EndRun();
  return out.Bytes();
}

// Bytes that do not compress, and text with matches of many lengths and distances.
Bytes Random(size_t size, uint32_t seed) { return sample_data::RandomBytes(size, seed); }
Bytes Sentences(size_t size, uint32_t seed) { return sample_data::WordText(size, seed); }

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

void ExpectRoundTrip(const Bytes& source) {
  Bytes packed = CompressWithRoom(source);
  Bytes unpacked = Expand(packed, SizeOf(source));
  ASSERT_EQ(unpacked.size(), source.size());
  EXPECT_TRUE(unpacked == source);
}

struct SourceCase {
  const char* name;
  Bytes source;
};

TEST(LzhufRoundTrip, SizesAndShapes) {
  Bytes literals = Random(5000, 3);
  const SourceCase cases[] = {
      {"one byte", Bytes{'x'}},
      {"8191 sentences", Sentences(8191, 1)},
      {"8192 random", Random(8192, 2)},
      {"8193 sentences", Sentences(8193, 4)},
      {"16384 sentences", Sentences(16384, 5)},
      {"16385 random", Random(16385, 6)},
      // The window starts at 4036 and wraps after 60 bytes; copies taken
      // from across that wrap and from the oldest part of a full window.
      {"copies across the window wrap",
       Concat(literals, Concat(Bytes(literals.begin() + 20, literals.begin() + 120),
                               Bytes(literals.begin() + 1100, literals.begin() + 1160)))},
      // Each byte of a run repeats the one just written: distance 0.
      {"run after a different byte", Concat(Bytes{'x'}, Bytes(500, 'y'))},
      {"text over many tree rebuilds", Sentences(400000, 7)},
      {"spaces like the starting window", Bytes(300, ' ')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRoundTrip(c.source);
  }
}

TEST(LzhufRoundTrip, EmptySourceWritesNothing) {
  EXPECT_TRUE(Compress({}).empty());
  EXPECT_TRUE(Expand({}, 0).empty());
}

TEST(LzhufRoundTrip, EqualBytesShrinkWellUnderATenth) {
  Bytes source(100000, 0xA5);
  Bytes packed = Compress(source);
  EXPECT_LT(packed.size(), source.size() / 10);
  EXPECT_TRUE(Expand(packed, SizeOf(source)) == source);
}

TEST(LzhufEncode, IncompressibleDataRaisesUnableToCompress) {
  EXPECT_THROW(Compress(Random(1000, 11)), EUnableToCompress);
}

TEST(LzhufRoundTrip, MachineFiles) {
  Bytes files = support::MachineFiles(3 << 20);
  if (files.empty()) GTEST_SKIP() << "no readable files on this machine";
  ExpectRoundTrip(files);
}

// The tree after a sequence of updates must still be a complete prefix
// code: every symbol's code leads back to that symbol from the root, and
// the code lengths fill the code space exactly.
void ExpectCompletePrefixCode(const AdaptiveTree& tree) {
  double kraft = 0;
  for (unsigned symbol = 0; symbol < kSymbolCount; ++symbol) {
    HuffmanCode code = tree.CodeOf(symbol);
    ASSERT_GE(code.length, 1u);
    ASSERT_LE(code.length, 32u);
    unsigned link = tree.Child(kRoot);
    for (unsigned bit = 0; bit < code.length; ++bit) {
      ASSERT_LT(link, kLeafLink) << "symbol " << symbol << " bit " << bit;
      link = tree.Child(link + ((code.bits >> (31 - bit)) & 1));
    }
    ASSERT_EQ(link, symbol + kLeafLink);
    kraft += 1.0 / static_cast<double>(uint64_t{1} << code.length);
  }
  EXPECT_DOUBLE_EQ(kraft, 1.0);
}

TEST(LzhufTree, StaysACompletePrefixCode) {
  struct UpdateCase {
    const char* name;
    std::vector<unsigned> symbols;
  };
  std::mt19937 random(9);
  std::vector<unsigned> uniform(70000), skewed(70000), one(0x8000 + 10, 'e');
  for (auto& s : uniform) s = random() % kSymbolCount;
  for (auto& s : skewed) s = std::min<unsigned>(kSymbolCount - 1, std::geometric_distribution<unsigned>(0.3)(random));
  const UpdateCase cases[] = {
      {"fresh tree", {}},
      {"uniform symbols, two rebuilds", uniform},
      {"skewed symbols, rebuilds", skewed},
      {"one symbol past the rebuild", one},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AdaptiveTree tree;
    for (unsigned s : c.symbols) tree.Update(s);
    ExpectCompletePrefixCode(tree);
  }
}

// A hand-made LZHUF stream and the bytes it stands for, written through the
// encoder's own symbol writer.
class StreamBuilder {
 public:
  StreamBuilder() {
    CodecRunSetup setup;
    setup.dest = &out_;
    run_.BeginRun(setup);
    window_.assign(kWindowSize, 0);
    std::fill(window_.begin(), window_.begin() + kStartPosition, kWindowFill);
  }

  StreamBuilder& Literal(uint8_t byte) {
    longestCode_ = std::max(longestCode_, writer_.Tree().CodeOf(byte).length);
    writer_.PutLiteral(byte);
    Emit(byte);
    return *this;
  }

  StreamBuilder& Match(unsigned length, unsigned distance) {
    longestCode_ = std::max(longestCode_, writer_.Tree().CodeOf(length + kMatchSymbolBias).length);
    writer_.PutMatch(length, distance);
    unsigned from = (position_ - distance - 1) & kWindowMask;
    for (unsigned k = 0; k < length; ++k) Emit(window_[(from + k) & kWindowMask]);
    return *this;
  }

  Bytes Packed() {
    writer_.Finish();
    run_.FlushOutput();
    run_.EndRun();
    return out_.Bytes();
  }

  const Bytes& Expected() const { return expected_; }
  unsigned LongestCode() const { return longestCode_; }

 private:
  void Emit(uint8_t byte) {
    expected_.push_back(byte);
    window_[position_] = byte;
    position_ = (position_ + 1) & kWindowMask;
  }

  platform::TMemoryStream out_;
  TCompThreadSafety run_;
  SymbolWriter writer_{run_};
  Bytes window_;
  unsigned position_ = kStartPosition;
  Bytes expected_;
  unsigned longestCode_ = 0;
};

TEST(LzhufDecode, HandMadeStreams) {
  struct StreamCase {
    const char* name;
    StreamBuilder& (*build)(StreamBuilder&);
    Bytes expected;
  };
  const StreamCase cases[] = {
      {"a match before any output copies the starting spaces",
       [](StreamBuilder& s) -> StreamBuilder& { return s.Match(5, 100).Literal('!'); }, Bytes{' ', ' ', ' ', ' ', ' ', '!'}},
      {"distance 0 repeats the byte just written",
       [](StreamBuilder& s) -> StreamBuilder& { return s.Literal('a').Match(4, 0); }, Bytes{'a', 'a', 'a', 'a', 'a'}},
      {"a match overlapping its own output",
       [](StreamBuilder& s) -> StreamBuilder& { return s.Literal('a').Literal('b').Match(5, 1); },
       Bytes{'a', 'b', 'a', 'b', 'a', 'b', 'a'}},
      {"the largest distance reaches the bytes after the start, still unwritten (zero)",
       [](StreamBuilder& s) -> StreamBuilder& { return s.Match(3, 4095); }, Bytes{0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StreamBuilder builder;
    c.build(builder);
    ASSERT_EQ(builder.Expected(), c.expected);
    Bytes packed = builder.Packed();
    EXPECT_EQ(Expand(packed, SizeOf(c.expected)), c.expected);
  }
}

// Match lengths 20..28 in Fibonacci proportions, spread evenly, skew the tree
// so far that the symbols never used sink below 16 levels.
TEST(LzhufDecode, CodesLongerThan16Bits) {
  const unsigned kCounts[] = {1, 1, 2, 3, 5, 8, 13, 21, 34};
  std::vector<std::pair<double, unsigned>> cycle;
  for (unsigned i = 0; i < 9; ++i) {
    for (unsigned j = 0; j < kCounts[i]; ++j) cycle.push_back({(j + 0.5) / kCounts[i], 20 + i});
  }
  std::sort(cycle.begin(), cycle.end());
  StreamBuilder builder;
  builder.Literal('a');
  for (unsigned n = 0; n < 60000; ++n) {
    builder.Match(cycle[n % cycle.size()].second, n % 4000);
    // A literal never sent before takes the deepest code at this point.
    if (n % 500 == 499) builder.Literal(static_cast<uint8_t>(n / 500));
  }
  ASSERT_GT(builder.LongestCode(), 16u);
  Bytes expected = builder.Expected();
  EXPECT_TRUE(Expand(builder.Packed(), SizeOf(expected)) == expected);
}

TEST(LzhufDecode, CountZeroReadsAndWritesNothing) {
  platform::TMemoryStream in(Bytes{1, 2, 3}), out;
  TCompThreadSafety run;
  CodecRunSetup setup;
  setup.source = &in;
  setup.dest = &out;
  setup.sourceCount = 3;
  run.BeginRun(setup);
  DecodeLZH(run, 0);
  run.FlushOutput();
  run.EndRun();
  EXPECT_EQ(in.Position(), 0);
  EXPECT_TRUE(out.Bytes().empty());
}

// Data that runs out long before the count cannot hold it: the decoder stops
// with the data error instead of making up the rest from zero bits.
TEST(LzhufDecode, DataThatCannotHoldTheCountIsRefused) {
  Bytes source = Sentences(30000, 12);
  Bytes packed = Compress(source);
  struct Case {
    const char* name;
    Bytes data;
    int32_t count;
  };
  const Case cases[] = {
      {"no data at all", {}, SizeOf(source)},
      {"first half", Bytes(packed.begin(), packed.begin() + packed.size() / 2), SizeOf(source)},
      {"whole stream, a count far beyond it", packed, 4 * SizeOf(source)},
      {"random bytes claiming 1 GiB", Random(5000, 13), 1 << 30},
      {"all ones claiming 2 GiB", Bytes(5000, 0xFF), INT32_MAX},
      {"3 KiB of zeros claiming 2 GiB", Bytes(3000, 0), INT32_MAX},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(Expand(c.data, c.count), ELZHBadDecodeTable);
  }
}

// Our writer completes the last byte, so every stream it makes decodes to
// its count without reading past its end, whatever bit the data ends on.
TEST(LzhufDecode, EveryStreamOfOursDecodesWithoutPadding) {
  for (size_t size = 1; size <= 600; ++size) {
    SCOPED_TRACE(size);
    ExpectRoundTrip(Sentences(size, static_cast<uint32_t>(size)));
    ExpectRoundTrip(Random(size, static_cast<uint32_t>(size)));
  }
}

// --- lhasa as an oracle: LHA's "-lh1-" is this same stream ---------------

bool LhasaAvailable() { return lzh_container::ToolAvailable("lhasa"); }

// What lhasa prints for one -lh1- member standing for original.
Bytes LhasaExpand(const Bytes& packed, const Bytes& original) {
  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("lzhuf-oracle-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(folder);
  std::string archive = (folder / "member.lzh").string(), printed = (folder / "printed").string();
  lzh_container::WriteFile(archive, lzh_container::Wrap("-lh1-", "member.bin", packed, original));
  std::system(("lhasa -pq '" + archive + "' > '" + printed + "' 2>/dev/null").c_str());
  Bytes result = lzh_container::ReadFile(printed);
  std::filesystem::remove_all(folder);
  return result;
}

TEST(LzhufOracle, LhasaExpandsOurStreams) {
  if (!LhasaAvailable()) GTEST_SKIP() << "lhasa is not installed";
  const SourceCase cases[] = {
      {"sentences over several rebuilds", Sentences(300000, 21)},
      {"random bytes", Random(20000, 22)},
      {"machine files", support::MachineFiles(1 << 20)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes packed = CompressWithRoom(c.source);
    EXPECT_TRUE(LhasaExpand(packed, c.source) == c.source);
  }
}

// Any bit string is a valid stream up to its end. lhasa stops where the data
// ends, as ours does (with the data error), so the two outputs agree as far as
// both go and neither stops far short of the other.
TEST(LzhufOracle, ArbitraryStreamsDecodeAsLhasaDecodesThem) {
  if (!LhasaAvailable()) GTEST_SKIP() << "lhasa is not installed";
  for (uint32_t seed : {31u, 32u, 33u}) {
    SCOPED_TRACE(seed);
    Bytes packed = Random(4000, seed);
    Bytes ours = ExpandUntilTheDataEnds(packed, 1 << 24);
    Bytes theirs = LhasaExpand(packed, ours);
    ASSERT_GT(theirs.size(), 10000u);
    const size_t common = std::min(theirs.size(), ours.size());
    EXPECT_LT(std::max(theirs.size(), ours.size()) - common, 2 * kMaxMatch);
    EXPECT_TRUE(std::equal(theirs.begin(), theirs.begin() + common, ours.begin()));
  }
}

}  // namespace
}  // namespace compress
