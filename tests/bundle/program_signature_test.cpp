// Finding a program's signature: the certificate table the security
// directory names, its first entry, and the bytes the signature signs. Every
// size the file declares is held against the file's own before it is used.
#include <gtest/gtest.h>

#include <string>

#include "bundle/program_signature.h"
#include "platform/little_endian.h"
#include "tests/support/minimal_program.h"

namespace bundle {
namespace {

constexpr size_t kChecksum = support::kMinimalProgramChecksum;
constexpr size_t kSecurityEntry = support::kMinimalProgramSecurityEntry;

// Writes value as 4 little-endian bytes at offset at; bytes must already reach at + 4.
void Put32(std::string& bytes, size_t at, uint32_t value) {
  platform::PutLittleEndian(reinterpret_cast<uint8_t*>(bytes.data() + at), value, 4);
}

// The stand-in program with table after it, named by the security directory
// at offset and size (by default where table lies, and its size).
std::string WithTable(const std::string& table, int64_t offset = -1, int64_t size = -1) {
  std::string bytes = support::MinimalProgram();
  // An offset of -1 points the directory at the program's end, where the table is appended.
  Put32(bytes, kSecurityEntry, static_cast<uint32_t>(offset < 0 ? bytes.size() : offset));
  // Explicit offset and size let a case declare a table that disagrees with the bytes actually
  // appended.
  Put32(bytes, kSecurityEntry + 4, static_cast<uint32_t>(size < 0 ? table.size() : size));
  return bytes + table;
}

// A WIN_CERTIFICATE of type with content, its length declared as length
// (by default its own), padded to 8 bytes.
std::string Entry(const std::string& content, uint16_t type = 2, int64_t length = -1) {
  // WIN_CERTIFICATE header: a 4-byte length, then revision 0x0200 stored little-endian in bytes
  // 4–5, then a 2-byte certificate type. Only the low byte of type is written, and byte 7 stays
  // zero.
  std::string entry(8, '\0');
  Put32(entry, 0, static_cast<uint32_t>(length < 0 ? 8 + content.size() : length));
  entry[4] = 0x00;
  entry[5] = 0x02;
  entry[6] = static_cast<char>(type);
  entry += content;
  // Pads to a multiple of 8. For example, the 16-byte signedData gives 8 + 16 = 24 bytes
  // unchanged, and "signature" gives 17, padded to 24.
  entry.resize((entry.size() + 7) / 8 * 8, '\0');
  return entry;
}

ProgramSignature Read(const std::string& bytes) {
  platform::TMemoryStream file(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  return ReadProgramSignature(file);
}

TEST(ProgramSignature, TheTableMustLieWithinTheFileAfterTheProgram) {
  using Kind = ProgramSignature::Kind;
  const size_t programSize = support::MinimalProgram().size();
  const std::string signedData = "0123456789abcdef";
  std::string optionalPastTheEnd = support::MinimalProgram();
  // The inflated optional-header size makes the file read as no program at all rather than as a
  // damaged table.
  optionalPastTheEnd[0x44 + 16] = optionalPastTheEnd[0x44 + 17] = '\xFF';  // a 64 KB optional header
  const struct {
    const char* what;
    std::string bytes;
    Kind kind;
    std::string damage;
  } cases[] = {
      {"no program", "MZ and nothing else", Kind::NoProgram, ""},
      {"an optional header past the end", optionalPastTheEnd, Kind::NoProgram, ""},
      {"unsigned", support::MinimalProgram(), Kind::Unsigned, ""},
      {"one PKCS #7 entry", WithTable(Entry(signedData)), Kind::Found, ""},
      {"a table of 4 GB in a file of 1 KB", WithTable(Entry(signedData), -1, 0xFFFFFFFF), Kind::DamagedTable,
       "the certificate table (4294967295 bytes at offset 1024) runs past the end of the file (1048 bytes)"},
      {"a table past the end", WithTable(Entry(signedData), 0xFFFFFFF0, 8), Kind::DamagedTable,
       "the certificate table (8 bytes at offset 4294967280) runs past the end of the file (1048 bytes)"},
      {"a table in the program's section", WithTable(Entry(signedData), 0x200, 24), Kind::DamagedTable,
       "the certificate table (24 bytes at offset 512) lies inside the program, which ends at offset 1024"},
      {"a table shorter than an entry", WithTable("1234"), Kind::DamagedTable,
       "the certificate table (4 bytes at offset 1024) is too short for an entry"},
      {"an entry longer than the table", WithTable(Entry(signedData, 2, 4096)), Kind::DamagedTable,
       "its first entry's length (4096 bytes) does not fit the certificate table (24 bytes at offset 1024)"},
      {"an entry shorter than its header", WithTable(Entry(signedData, 2, 4)), Kind::DamagedTable,
       "its first entry's length (4 bytes) does not fit the certificate table (24 bytes at offset 1024)"},
      {"an X.509 entry", WithTable(Entry(signedData, 1)), Kind::DamagedTable,
       "its first entry holds no PKCS #7 signature (type 1)"},
  };
  for (const auto& c : cases) {
    const ProgramSignature signature = Read(c.bytes);
    EXPECT_EQ(signature.kind, c.kind) << c.what;
    EXPECT_EQ(signature.damage, c.damage) << c.what;
    // When found, the signed content must be returned intact, and the table must start right where
    // the 1024-byte program ends.
    if (c.kind == Kind::Found) {
      EXPECT_EQ(std::string(signature.signedData.begin(), signature.signedData.end()), signedData) << c.what;
      EXPECT_EQ(signature.layout.certificateOffset, programSize) << c.what;
    }
  }
}

// The signed bytes are the whole program minus the 4-byte checksum and the 8-byte security entry,
// with the table and anything after it excluded.
TEST(ProgramSignature, SignsAllButTheChecksumTheSecurityEntryAndTheTable) {
  std::string bytes = WithTable(Entry("signature"));
  // A nonzero checksum shows that its bytes are skipped rather than hashed as zeros.
  Put32(bytes, kChecksum, 0x12345678);
  const std::string tail = "appended";
  platform::TMemoryStream file(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  // Extra bytes after the table are counted in bytesAfterTable but are not part of what is fed.
  file.Bytes().insert(file.Bytes().end(), tail.begin(), tail.end());
  const ProgramSignature signature = ReadProgramSignature(file);
  ASSERT_EQ(signature.kind, ProgramSignature::Kind::Found);
  EXPECT_EQ(signature.bytesAfterTable, static_cast<int64_t>(tail.size()));

  std::string fed;
  // The callback may run several times; concatenating its chunks rebuilds the whole signed byte
  // run for comparison.
  ASSERT_TRUE(FeedSignedBytes(file, signature.layout, [&](const uint8_t* data, size_t count) {
    fed.append(reinterpret_cast<const char*>(data), count);
  }));
  const std::string program = support::MinimalProgram();
  EXPECT_EQ(fed, program.substr(0, kChecksum) + program.substr(kChecksum + 4, kSecurityEntry - kChecksum - 4) +
                     program.substr(kSecurityEntry + 8));
}

}  // namespace
}  // namespace bundle
