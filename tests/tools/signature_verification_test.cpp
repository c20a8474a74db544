// Verifying a program's Authenticode signature: a program signed by
// osslsigncode with a throwaway certificate verifies as it is, and every
// change of a signed byte, every forged or misplaced table is seen.
#include <gtest/gtest.h>

#include <string>

#include "platform/little_endian.h"
#include "platform/sha256.h"
#include "tests/support/minimal_program.h"
#include "tests/tools/pack_tool.h"
#include "tools/pack/signature_verification.h"

namespace pack {
namespace {

#ifndef _WIN32

constexpr size_t kChecksum = support::kMinimalProgramChecksum;
constexpr size_t kSecurityEntry = support::kMinimalProgramSecurityEntry;
constexpr size_t kSection = 0x200;  // where the stand-in's one section lies

uint32_t Get32(const std::string& bytes, size_t at) {
  return platform::GetLittleEndian(reinterpret_cast<const uint8_t*>(bytes.data() + at), 4);
}
void Put32(std::string& bytes, size_t at, uint32_t value) {
  platform::PutLittleEndian(reinterpret_cast<uint8_t*>(bytes.data() + at), value, 4);
}

// The SHA-256 that an Authenticode signature of the stand-in program
// names: all bytes before the table but the checksum and the security entry.
std::string ImageDigest(const std::string& bytes) {
  const size_t table = Get32(bytes, kSecurityEntry);
  platform::Sha256 hash;
  hash.Update(bytes.data(), kChecksum);
  hash.Update(bytes.data() + kChecksum + 4, kSecurityEntry - kChecksum - 4);
  hash.Update(bytes.data() + kSecurityEntry + 8, table - kSecurityEntry - 8);
  const platform::Sha256Digest digest = hash.Finish();
  return std::string(digest.begin(), digest.end());
}

SignatureVerdict Verify(const std::string& bytes) {
  platform::TMemoryStream file(std::vector<uint8_t>(bytes.begin(), bytes.end()));
  return VerifyProgramSignature(file);
}

class SignatureVerification : public pack_testing::PackTool {
 protected:
  void SetUp() override {
    PackTool::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    MakeCertificate();
  }
  // program signed by osslsigncode with the throwaway certificate, its
  // digest algorithm named as osslsigncode names it.
  std::string Signed(const std::string& program, const std::string& digest = "sha256") {
    WriteFile(work_ / "unsigned.exe", program);
    const std::string command = "cd " + Quoted(work_) +
                                " && osslsigncode sign -certs cert.pem -key key.pem -readpass pass.txt -h " + digest +
                                " -in unsigned.exe -out signed.exe >/dev/null 2>&1 && rm unsigned.exe";
    EXPECT_EQ(std::system(command.c_str()), 0) << "osslsigncode signs the program";
    const std::string bytes = ReadFile(work_ / "signed.exe");
    std::filesystem::remove(work_ / "signed.exe");
    return bytes;
  }
};

TEST_F(SignatureVerification, HoldsForTheFileAsSignedAndForNothingElse) {
  const std::string program = support::MinimalProgram();
  const std::string signedProgram = Signed(program);
  ASSERT_GT(signedProgram.size(), program.size());
  const size_t table = Get32(signedProgram, kSecurityEntry);
  ASSERT_EQ(table, program.size());
  const size_t named = signedProgram.find(ImageDigest(signedProgram));
  ASSERT_TRUE(named != std::string::npos && named > table) << "the table names the digest these tests compute";

  std::string newChecksum = signedProgram;
  Put32(newChecksum, kChecksum, 0x1234);
  std::string changed = signedProgram;
  changed[kSection + 1] ^= 0x01;
  // A table of raw bytes that merely holds the program's digest.
  std::string digestOnly = program;
  Put32(digestOnly, kSecurityEntry, static_cast<uint32_t>(program.size()));
  Put32(digestOnly, kSecurityEntry + 4, 48);
  std::string entry(8, '\0');
  Put32(entry, 0, 48);
  entry[5] = 0x02;
  entry[6] = 0x02;
  digestOnly += entry + "\x30\x82" + std::string(6, '\0') + ImageDigest(digestOnly);
  // The real signature with the changed program's digest written over the
  // one it signed.
  std::string redigested = changed;
  redigested.replace(named, 32, ImageDigest(changed));
  // Another program's signature laid onto this one.
  const std::string other = Signed(support::MinimalProgram("another program"));
  std::string borrowed = program + other.substr(table);
  Put32(borrowed, kSecurityEntry, Get32(other, kSecurityEntry));
  Put32(borrowed, kSecurityEntry + 4, Get32(other, kSecurityEntry + 4));
  // SHA-256's object identifier, 2.16.840.1.101.3.4.2.1, first named among
  // the message's digest algorithms: 840 becomes 834.
  std::string unknownDigest = signedProgram;
  unknownDigest[unknownDigest.find("\x60\x86\x48\x01\x65\x03\x04\x02\x01", table) + 2] = 0x42;
  std::string oversized = signedProgram;
  Put32(oversized, kSecurityEntry + 4, 0xFFFFFFFF);

  const struct {
    const char* what;
    std::string bytes;
    SignatureState state;
    std::string detail;  // the start of the verdict's detail
  } cases[] = {
      {"as signed", signedProgram, SignatureState::CoversFile, ""},
      {"signed with SHA-1", Signed(program, "sha1"), SignatureState::CoversFile, ""},
      {"a new checksum, which is not signed", newChecksum, SignatureState::CoversFile, ""},
      {"one byte of the section changed", changed, SignatureState::FileChanged, ""},
      {"bytes appended after the table", signedProgram + "appended", SignatureState::FileChanged, ""},
      {"another program's signature", borrowed, SignatureState::FileChanged, ""},
      {"a table that merely holds the digest", digestOnly, SignatureState::Invalid,
       "the certificate table holds no PKCS #7 signature"},
      {"the digest written over the signed one", redigested, SignatureState::Invalid,
       "the signer's signature does not hold for what it signs"},
      {"a digest algorithm no one knows", unknownDigest, SignatureState::Invalid,
       "its digest algorithm 2.16.834.1.101.3.4.2.1 is not known"},
      {"a table of 4 GB", oversized, SignatureState::Invalid,
       "the certificate table (4294967295 bytes at offset 1024) runs past the end of the file (" +
           std::to_string(signedProgram.size()) + " bytes)"},
      {"unsigned", program, SignatureState::Unsigned, ""},
  };
  for (const auto& c : cases) {
    const SignatureVerdict verdict = Verify(c.bytes);
    EXPECT_EQ(verdict.state, c.state) << c.what << ": " << verdict.detail;
    EXPECT_EQ(verdict.detail.substr(0, c.detail.size()), c.detail) << c.what;
    const bool signatureHolds = c.state == SignatureState::CoversFile || c.state == SignatureState::FileChanged;
    EXPECT_EQ(verdict.signer, signatureHolds ? "CN=Tolvane Test Publisher" : "") << c.what;
  }
}

#endif

}  // namespace
}  // namespace pack
