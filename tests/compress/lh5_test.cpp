// The -lh5- codec: round trips, hand-made streams for the decoder's corner
// rules, broken input, and two independent LHA tools as oracles.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "compress/Compress.h"
#include "tests/support/lzh_container.h"
#include "tests/support/machine_files.h"
#include "tests/support/sample_data.h"

namespace compress {
namespace {

using lzh_container::Bytes;
namespace fs = std::filesystem;

// As the frame compresses, output beyond the source size raises
// EUnableToCompress unless room is given for more.
Bytes Encode(const Bytes& source, size_t room = 0) {
  TCompress component;
  platform::TMemoryStream in(source), out;
  uint32_t sum = 0;
  component.RunCodec(out, in, false, CodecDirection::Compress, TCompressionMethod::coLZH5, 0,
                     static_cast<int32_t>(source.size() + room), sum);
  return out.Bytes();
}

Bytes Decode(const Bytes& packed, int32_t count) {
  TCompress component;
  platform::TMemoryStream in(packed), out;
  uint32_t sum = 0;
  component.RunCodec(out, in, false, CodecDirection::Expand, TCompressionMethod::coLZH5, count,
                     static_cast<int32_t>(packed.size()), sum);
  return out.Bytes();
}

Bytes Repeated(size_t size, uint8_t value) { return Bytes(size, value); }

using sample_data::RandomBytes;
using sample_data::WordText;

using support::MachineFiles;

void ExpectRoundTrip(const Bytes& source, size_t room = 0) {
  Bytes packed = Encode(source, room);
  Bytes unpacked = Decode(packed, static_cast<int32_t>(source.size()));
  ASSERT_EQ(unpacked.size(), source.size());
  EXPECT_TRUE(unpacked == source);
}

struct RoundTripCase {
  const char* name;
  Bytes source;
};

TEST(Lh5RoundTrip, SizesAroundBufferEdges) {
  const RoundTripCase cases[] = {
      {"8191 words", WordText(8191, 1)},
      {"8192 words", WordText(8192, 2)},
      {"8193 words", WordText(8193, 3)},
      {"16384 words", WordText(16384, 4)},
      {"16385 words", WordText(16385, 5)},
      {"8192 equal bytes", Repeated(8192, 'a')},
      {"16385 equal bytes", Repeated(16385, 0)},
      {"100000 equal bytes", Repeated(100000, 'z')},
      {"random head, repeated tail", [] {
         Bytes b = RandomBytes(3000, 7);
         Bytes w = WordText(60000, 8);
         b.insert(b.end(), w.begin(), w.end());
         return b;
       }()},
      {"one million words", WordText(1000000, 9)},
      {"patterns of periods 2 to 7, each repeated to many lengths", [] {
         Bytes b;
         for (int period = 2; period <= 7; ++period) {
           for (int repeats = 1; repeats <= 300; repeats += 13) {
             Bytes pattern = RandomBytes(static_cast<size_t>(period), static_cast<uint32_t>(period * 1000 + repeats));
             for (int r = 0; r < repeats; ++r) b.insert(b.end(), pattern.begin(), pattern.end());
           }
         }
         return b;
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectRoundTrip(c.source);
  }
}

TEST(Lh5RoundTrip, EmptySourceWritesNothing) {
  EXPECT_TRUE(Encode({}).empty());
  EXPECT_TRUE(Decode({}, 0).empty());
}

TEST(Lh5RoundTrip, EqualBytesShrinkWellUnderATenth) {
  Bytes source = Repeated(100000, 'z');
  EXPECT_LT(Encode(source).size(), source.size() / 10);
}

TEST(Lh5RoundTrip, MachineFiles) {
  Bytes source = MachineFiles(4 << 20);
  if (source.empty()) GTEST_SKIP() << "no licence texts or binaries on this machine";
  ExpectRoundTrip(source);
}

TEST(Lh5Encode, DataThatDoesNotShrinkRaisesUnableToCompress) {
  const RoundTripCase cases[] = {
      {"one byte", Bytes{'x'}},
      {"1000 random bytes", RandomBytes(1000, 11)},
      {"100000 random bytes", RandomBytes(100000, 12)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(Encode(c.source), EUnableToCompress);
  }
}

// Writes bit fields most significant bit first, as the decoder reads them.
class BitString {
 public:
  BitString& Put(int n, uint32_t value) {
    for (int bit = n - 1; bit >= 0; --bit) {
      if (used_ % 8 == 0) bytes_.push_back(0);
      if ((value >> bit) & 1) bytes_.back() |= static_cast<uint8_t>(0x80 >> (used_ % 8));
      ++used_;
    }
    return *this;
  }
  const Bytes& bytes() const { return bytes_; }

 private:
  Bytes bytes_;
  int used_ = 0;
};

// Block header pieces: a code given as a single value takes no bits per symbol.
BitString& SingleCodeLengthCode(BitString& s, int value) { return s.Put(5, 0).Put(5, value); }
BitString& SingleLiteralCode(BitString& s, int value) { return s.Put(9, 0).Put(9, value); }
BitString& SinglePositionCode(BitString& s, int value) { return s.Put(4, 0).Put(4, value); }

// A block header whose every symbol is `literal` with distance symbol 0.
BitString& SingleValueBlock(BitString& s, int symbols, int literal) {
  s.Put(16, symbols);
  SingleCodeLengthCode(s, 0);
  SingleLiteralCode(s, literal);
  return SinglePositionCode(s, 0);
}

// A code-length code in which symbols 2 and `other` have 1-bit codes (0 and 1).
BitString& TwoSymbolCodeLengthCode(BitString& s, int other) {
  s.Put(5, other + 1).Put(3, 0).Put(3, 0).Put(3, 1);
  int zeros = other - 3;  // zero lengths between position 2 and `other`
  s.Put(2, zeros);
  return s.Put(3, 1);
}

// Literal/length lengths: 97 zeros (symbol 2 and 9 bits 77), then two
// lengths coded as `other`, for 'a' and 'b'.
BitString& LiteralsAB(BitString& s) { return s.Put(9, 99).Put(1, 0).Put(9, 77).Put(1, 1).Put(1, 1); }

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

TEST(Lh5Decode, HandMadeStreams) {
  struct Case {
    const char* name;
    BitString stream;
    int32_t count;
    Bytes expected;
  };
  std::vector<Case> cases;
  {
    // Symbol 259 is a match of length 6; distance 0 before anything was
    // decoded reaches back into the window's initial spaces.
    BitString s;
    SingleValueBlock(s, 1, 259);
    cases.push_back({"first match copies spaces", s, 6, Text("      ")});
  }
  {
    BitString s;
    SingleValueBlock(s, 5, 'A');
    cases.push_back({"single literal value takes no bits", s, 5, Text("AAAAA")});
  }
  {
    // Two 1-bit literal codes behind a zero run of 97; 'a' is 0, 'b' is 1.
    BitString s;
    s.Put(16, 4);
    TwoSymbolCodeLengthCode(s, 3);
    LiteralsAB(s);
    SinglePositionCode(s, 0);
    s.Put(4, 0b0110);
    cases.push_back({"canonical 1-bit codes", s, 4, Text("abba")});
  }
  {
    // A match of 256 copied whole although only 3 bytes were asked for.
    BitString s;
    SingleValueBlock(s, 1, 509);
    cases.push_back({"a match passes the count", s, 3, Bytes(256, ' ')});
  }
  {
    // A block count of 2, then a second block whose literal is 'B'.
    BitString s;
    SingleValueBlock(s, 2, 'A');
    SingleValueBlock(s, 1, 'B');
    cases.push_back({"second block header", s, 3, Text("AAB")});
  }
  {
    // Literal 'x', then a match of 3 at distance 2^2 + 3 = 7 (position
    // symbol 3 and two more bits): the window before 'x' is spaces.
    BitString s;
    s.Put(16, 0);  // 65536 symbols
    TwoSymbolCodeLengthCode(s, 3);
    // lengths: 120 zeros ('x' is 120), 1 for 'x', 135 zeros, 1 for 256.
    s.Put(9, 257).Put(1, 0).Put(9, 100).Put(1, 1).Put(1, 0).Put(9, 115).Put(1, 1);
    SinglePositionCode(s, 3);
    s.Put(1, 0);              // 'x'
    s.Put(1, 1).Put(2, 3);    // match of 3, distance 7
    cases.push_back({"distance from extra bits", s, 4, Text("x   ")});
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Decode(c.stream.bytes(), c.count), c.expected);
  }
}

TEST(Lh5Decode, BadTablesRaise) {
  std::vector<std::pair<const char*, BitString>> cases;
  {
    // Two 2-bit literal codes leave half of the code space unused.
    BitString s;
    s.Put(16, 1);
    TwoSymbolCodeLengthCode(s, 4);
    LiteralsAB(s);
    cases.push_back({"literal code space not filled", s});
  }
  {
    // Four 1-bit codes over-fill the space by exactly 2^16: still corrupt.
    BitString s;
    s.Put(16, 1).Put(5, 4);
    for (int i = 0; i < 3; ++i) s.Put(3, 1);
    s.Put(2, 0).Put(3, 1);
    cases.push_back({"over-full code-length code", s});
  }
  {
    BitString s;
    s.Put(16, 1).Put(5, 1).Put(3, 7).Put(13, 0b1111111111110);  // one length of 19
    cases.push_back({"code length above 16", s});
  }
  {
    // Every code-length symbol is 2: a zero run of 20 + 511 from the start.
    BitString s;
    s.Put(16, 1);
    SingleCodeLengthCode(s, 2);
    s.Put(9, 511).Put(9, 511);
    cases.push_back({"zero run past the literal list", s});
  }
  {
    BitString s;
    s.Put(16, 1);
    SingleCodeLengthCode(s, 0);
    SingleLiteralCode(s, 'q');
    s.Put(4, 2).Put(3, 1).Put(3, 2);  // position lengths 1 and 2
    cases.push_back({"position code space not filled", s});
  }
  for (auto& [name, stream] : cases) {
    SCOPED_TRACE(name);
    EXPECT_THROW(Decode(stream.bytes(), 10), ELZHBadDecodeTable);
  }
}

TEST(Lh5Decode, CountZeroReadsAndWritesNothing) {
  TCompress component;
  platform::TMemoryStream in(Bytes{1, 2, 3}), out;
  uint32_t sum = 0;
  component.RunCodec(out, in, false, CodecDirection::Expand, TCompressionMethod::coLZH5, 0, 3, sum);
  EXPECT_EQ(in.Position(), 0);
  EXPECT_TRUE(out.Bytes().empty());
}

// Data that runs out long before the count cannot hold it: the decoder stops
// with the data error instead of making up the rest from zero bits.
TEST(Lh5Decode, DataThatCannotHoldTheCountIsRefused) {
  Bytes source = WordText(50000, 21);
  Bytes packed = Encode(source);
  const auto count = static_cast<int32_t>(source.size());
  struct Case {
    const char* name;
    Bytes data;
    int32_t count;
  };
  const Case cases[] = {
      {"no data at all", {}, count},
      {"one byte", Bytes(packed.begin(), packed.begin() + 1), count},
      {"three bytes", Bytes(packed.begin(), packed.begin() + 3), count},
      {"first half", Bytes(packed.begin(), packed.begin() + packed.size() / 2), count},
      {"whole stream, a count far beyond it", packed, 4 * count},
      {"1000 zero bytes claiming 2 GiB", Repeated(1000, 0), INT32_MAX},
      {"random bytes claiming 1 GiB", RandomBytes(5000, 22), 1 << 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(Decode(c.data, c.count), ELZHBadDecodeTable);
  }
}

// Our writer completes the last byte, so every stream it makes decodes to
// its count without reading past its end, whatever bit the data ends on.
TEST(Lh5Decode, EveryStreamOfOursDecodesWithoutPadding) {
  for (size_t size = 1; size <= 600; ++size) {
    SCOPED_TRACE(size);
    ExpectRoundTrip(WordText(size, static_cast<uint32_t>(size)), 64);
    ExpectRoundTrip(Repeated(size, static_cast<uint8_t>(size)), 64);
  }
}

TEST(Lh5Decode, ArbitraryBytesDecodeOrRaiseBadTable) {
  for (uint32_t seed = 0; seed < 200; ++seed) {
    Bytes junk = RandomBytes(64 + seed * 7, seed);
    try {
      Bytes out = Decode(junk, 5000);
      EXPECT_GE(out.size(), 5000u);
    } catch (const ELZHBadDecodeTable&) {
    }
  }
}

// --- independent LHA tools as oracles ---

class Lh5Oracle : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("lh5-oracle-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  fs::path folder_;
};

std::vector<RoundTripCase> OracleInputs() {
  std::vector<RoundTripCase> inputs = {
      {"words", WordText(200000, 31)},
      {"16385 words", WordText(16385, 32)},
      {"100000 equal bytes", Repeated(100000, 'e')},
  };
  Bytes machine = MachineFiles(2 << 20);
  if (!machine.empty()) inputs.push_back({"machine files", machine});
  return inputs;
}

TEST_F(Lh5Oracle, LhasaDecodesOurStreams) {
  if (!lzh_container::ToolAvailable("lhasa")) GTEST_SKIP() << "lhasa is not installed";
  for (const auto& input : OracleInputs()) {
    SCOPED_TRACE(input.name);
    Bytes packed = Encode(input.source);
    lzh_container::WriteFile(Path("ours.lzh"), lzh_container::WrapLh5("data.bin", packed, input.source));
    fs::remove(Path("data.bin"));
    std::string command = "lhasa -xqfw='" + folder_.string() + "' '" + Path("ours.lzh") + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(lzh_container::ReadFile(Path("data.bin")) == input.source);
    command = "lhasa -tq '" + Path("ours.lzh") + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << "lhasa -t reports a CRC error";
  }
}

TEST_F(Lh5Oracle, WeDecodeJlhaStreams) {
  if (!lzh_container::ToolAvailable("jlha")) GTEST_SKIP() << "jlha (jlha-utils) is not installed";
  for (const auto& input : OracleInputs()) {
    SCOPED_TRACE(input.name);
    fs::remove(Path("theirs.lzh"));
    lzh_container::WriteFile(Path("data.bin"), input.source);
    std::string command = "cd '" + folder_.string() + "' && jlha a0o5q theirs.lzh data.bin >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    auto member = lzh_container::FirstMember(lzh_container::ReadFile(Path("theirs.lzh")));
    ASSERT_TRUE(member.has_value());
    ASSERT_EQ(member->method, "-lh5-");
    ASSERT_EQ(member->originalSize, input.source.size());
    EXPECT_TRUE(Decode(member->packed, static_cast<int32_t>(input.source.size())) == input.source);
  }
}

}  // namespace
}  // namespace compress
