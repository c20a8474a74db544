// The setup files `build` writes around the set: the same bytes from the
// same inputs, the SHA-256 sums that setup.exe records, the one-file setup,
// and Authenticode signatures through osslsigncode, as inspect reports them.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "bundle/setup_parts.h"
#include "platform/files.h"
#include "platform/little_endian.h"
#include "tests/support/minimal_program.h"
#include "tests/tools/pack_tool.h"

namespace {

#ifndef _WIN32

using pack_testing::PackTool;
namespace fs = std::filesystem;

// Each test finds a setup.exe in work_ holding support::MinimalProgram(), which every build below
// names with --setup-exe. SetUp writes it only when the base class neither skipped nor failed
// fatally.
class SetupFiles : public PackTool {
 protected:
  void SetUp() override {
    PackTool::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    WriteFile(work_ / "setup.exe", support::MinimalProgram());
  }

  // The lines inspect prints for what, which must end with exit status.
  std::string Inspect(const fs::path& what, int status) {
    std::string out;
    // EXPECT_EQ records a wrong status but still returns the output, so the caller's line checks
    // run and print the report.
    EXPECT_EQ(Run("inspect " + Quoted(what), &out), status) << lastError_ << out;
    return out;
  }
  static bool Has(const std::string& report, const std::string& line) {
    // This matches only whole lines: the line followed by a newline, either after another newline
    // or at the very start (rfind at position 0 tests just the prefix). So "hashes\tmatch" does
    // not match a report line "hashes\tmatch\t4 parts".
    return report.find("\n" + line + "\n") != std::string::npos || report.rfind(line + "\n", 0) == 0;
  }
  // Flips the byte at offset at of file.
  void FlipByte(const fs::path& file, int64_t at) {
    std::string bytes = ReadFile(file);
    // at must lie inside the file. Toggling the lowest bit makes the byte differ whatever it held.
    bytes[static_cast<size_t>(at)] ^= 0x01;
    WriteFile(file, bytes);
  }
  int Verify(const fs::path& program) {
    // This trusts only the cert.pem in work_ and discards osslsigncode's output; only its exit
    // status is kept.
    const std::string command = "osslsigncode verify -CAfile " + Quoted(work_ / "cert.pem") + " -in " + Quoted(program) +
                                " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // std::system returns a wait status. WEXITSTATUS turns it into the exit code, and -1 stands
    // for a process that did not exit normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The leading space lets this follow another argument directly, as in "--setup-exe setup.exe" +
  // signing_.
  const std::string signing_ = " --sign-cert cert.pem --sign-key key.pem --sign-pass-file pass.txt";
};

// Two copies of the sample in two folders, with other dates and another time
// zone: with SOURCE_DATE_EPOCH the setup files are the same bytes; without
// it, the files' own dates are what differs.
TEST_F(SetupFiles, TheSameInputsGiveTheSameBytesWhateverTheFolderDatesOrTimeZone) {
  for (const char* copy : {"one", "two"}) {
    // The two copies sit in different folders, so the folder path is also among the inputs shown
    // not to matter.
    fs::create_directories(work_ / copy);
    fs::copy(sample_, work_ / copy / "sample", fs::copy_options::recursive);
  }
  // Every file and folder of the second copy is dated 30 days back, so the copies differ only in
  // dates and place.
  for (const auto& entry : fs::recursive_directory_iterator(work_ / "two" / "sample"))
    fs::last_write_time(entry.path(), fs::file_time_type::clock::now() - std::chrono::hours(30 * 24));
  // Every file the two forms write, by name.
  auto build = [&](const std::string& environment, const std::string& copy) {
    std::map<std::string, std::string> files;
    const fs::path set = work_ / copy / "set", oneFile = work_ / copy / "one-file.exe";
    // The lambda runs twice for copy "one", so each output is removed before the build rather than
    // mixing with an earlier run.
    for (const fs::path& out : {set, oneFile}) {
      fs::remove_all(out);
      const std::string form = out == oneFile ? "--one-file " : "";
      EXPECT_EQ(Run("build --segment-size 2048 --setup-exe setup.exe " + form + Quoted(work_ / copy / "sample") + " " +
                        Quoted(out),
                    nullptr, environment),
                0)
          << lastError_;
    }
    // The one-file setup joins the set's files under its own name, so one map comparison covers
    // both forms.
    files = Tree(set);
    files["one-file.exe"] = ReadFile(oneFile);
    return files;
  };
  // The trailing space lets a TZ setting follow in the same environment string.
  const std::string date = "SOURCE_DATE_EPOCH=1700000000 ";
  const auto first = build(date + "TZ=UTC", "one");
  EXPECT_EQ(first.size(), 6u) << "setup.exe, install.cfg, finstall.cfg, two segments, the one file";
  // With the same epoch, neither the second copy's folder and dates nor a time zone 14 hours ahead
  // of UTC changes a byte.
  EXPECT_TRUE(first == build(date + "TZ=Pacific/Kiritimati", "two"));
  // Without SOURCE_DATE_EPOCH, the month-old dates of the second copy reach the output, so the
  // maps must differ.
  EXPECT_FALSE(build("TZ=UTC", "one") == build("TZ=UTC", "two")) << "the second copy's files are a month older";
}

TEST_F(SetupFiles, BothFormsRecordTheirPartsAndInspectFindsADamagedOne) {
  // The relative name "set" lands in work_, where Inspect(work_ / "set") reads it.
  ASSERT_EQ(Run("build --segment-size 2048 --setup-exe setup.exe " + Quoted(sample_) + " set"), 0) << lastError_;
  ASSERT_EQ(Run("build --one-file --setup-exe setup.exe " + Quoted(sample_) + " one-file.exe"), 0) << lastError_;
  const std::string folder = Inspect(work_ / "set", 0);
  EXPECT_TRUE(Has(folder, "payload\tdisk.001")) << folder;
  EXPECT_TRUE(Has(folder, "signed\tno")) << folder;
  EXPECT_TRUE(Has(folder, "hashes\tmatch\t4 parts")) << folder;
  const std::string oneFile = Inspect(work_ / "one-file.exe", 0);
  EXPECT_TRUE(Has(oneFile, "title\tTolvane Sample Notes 1.0")) << oneFile;
  EXPECT_TRUE(Has(oneFile, "payload\tone-file")) << oneFile;
  EXPECT_TRUE(Has(oneFile, "hashes\tmatch\t4 parts")) << "setup.exe, the two configuration files, one segment";

  // inspect now exits 1 and names the part whose recorded sum no longer matches.
  FlipByte(work_ / "set" / "disk.002", 100);
  EXPECT_TRUE(Has(Inspect(work_ / "set", 1), "hashes\tdamaged\tdisk.002"));
  std::string bytes = ReadFile(work_ / "one-file.exe");
  // Appending bytes changes the one file as a whole, so it is reported by the file's own name
  // rather than by a part.
  WriteFile(work_ / "one-file.exe", bytes + "tail");
  EXPECT_TRUE(Has(Inspect(work_ / "one-file.exe", 1), "hashes\tdamaged\tone-file.exe"));
  // A plain program beside a set records nothing.
  WriteFile(work_ / "set" / "setup.exe", support::MinimalProgram());
  // The sums live in setup.exe, so with a plain program there nothing is checked: status 0 even
  // though disk.002 is still damaged.
  EXPECT_TRUE(Has(Inspect(work_ / "set", 0), "hashes\tnone recorded"));
}

TEST_F(SetupFiles, ASignedSetupVerifiesUntilOneByteChanges) {
  // If making the certificate fails fatally, the test stops here instead of running builds that
  // need cert.pem.
  ASSERT_NO_FATAL_FAILURE(MakeCertificate());
  ASSERT_EQ(Run("build --one-file --setup-exe setup.exe" + signing_ + " " + Quoted(sample_) + " signed.exe"), 0)
      << lastError_;
  ASSERT_EQ(Run("build --setup-exe setup.exe" + signing_ + " " + Quoted(sample_) + " set"), 0) << lastError_;
  // Signing goes through intermediate files with these names, and neither may be left beside the
  // signed results.
  EXPECT_FALSE(fs::exists(work_ / "signed.exe.partial") || fs::exists(work_ / "set" / "setup.exe.unsigned"))
      << "only the signed files are left";
  for (const fs::path& program : {work_ / "signed.exe", work_ / "set" / "setup.exe"}) {
    // Each program must pass both osslsigncode's check against the test certificate and inspect's
    // own report of the signature.
    EXPECT_EQ(Verify(program), 0) << program;
    const std::string report = Inspect(program, 0);
    EXPECT_TRUE(Has(report, "signed\tyes\tthe signature covers the file as it is")) << report;
    EXPECT_TRUE(Has(report, "signer\tCN=Tolvane Test Publisher\twhether Windows trusts this certificate is not "
                            "checked here"))
        << report;
  }

  // The program the one-file setup unpacks, and installs, is signed too.
  const auto host = [](const fs::path& path) { return platform::PathFromHost(path.string()); };
  // This writes the program held inside the one-file setup out to unpacked.exe. Paths go through
  // PathFromHost before bundle sees them.
  bundle::SetupParts::OfOneFile(host(work_ / "signed.exe"))->PlaceProgram(host(work_ / "unpacked.exe"));
  EXPECT_EQ(Verify(work_ / "unpacked.exe"), 0);

  // A table declared far larger than the file: named, never read.
  std::string oversized = ReadFile(work_ / "signed.exe");
  // The security entry's first 4 bytes give the table's offset and the next 4 its size. Only the
  // size becomes 0xFFFFFFFF, the 4294967295 the report must name beside the real offset.
  const uint32_t table = platform::GetLittleEndian(
      reinterpret_cast<const uint8_t*>(oversized.data() + support::kMinimalProgramSecurityEntry), 4);
  platform::PutLittleEndian(reinterpret_cast<uint8_t*>(oversized.data() + support::kMinimalProgramSecurityEntry + 4),
                            0xFFFFFFFF, 4);
  WriteFile(work_ / "oversized.exe", oversized);
  const std::string oversizedReport = Inspect(work_ / "oversized.exe", 1);
  EXPECT_TRUE(Has(oversizedReport, "signed\tyes\tthe signature is not valid: the certificate table (4294967295 bytes "
                                   "at offset " + std::to_string(table) + ") runs past the end of the file (" +
                                   std::to_string(oversized.size()) + " bytes)"))
      << oversizedReport;

  // One byte of the payload: the signature and the recorded sum both see it.
  const auto found = bundle::ReadAppendedIndexOf(host(work_ / "signed.exe"));
  ASSERT_TRUE(found);
  const bundle::PartRecord* segment = found->index.Find("disk.001");
  ASSERT_NE(segment, nullptr);
  // This flips the byte in the middle of the segment, for example byte 5096 of a segment at offset
  // 4096 holding 2000 bytes.
  FlipByte(work_ / "signed.exe", segment->offset + segment->size / 2);
  EXPECT_NE(Verify(work_ / "signed.exe"), 0);
  const std::string damaged = Inspect(work_ / "signed.exe", 1);
  EXPECT_TRUE(Has(damaged, "signed\tyes\tthe file was changed after it was signed")) << damaged;
  EXPECT_TRUE(Has(damaged, "hashes\tdamaged\tdisk.001")) << damaged;

  // Each bad combination of options makes build exit 2 with an error naming what is missing.
  const struct {
    std::string args;
    std::string message;
  } refused[] = {
      {"build --sign-cert cert.pem --setup-exe setup.exe " + Quoted(sample_) + " x", "both --sign-cert and --sign-key"},
      {"build" + signing_ + " " + Quoted(sample_) + " x", "signing needs --setup-exe"},
      {"build --one-file " + Quoted(sample_) + " x.exe", "--one-file needs --setup-exe"},
  };
  for (const auto& c : refused) {
    EXPECT_EQ(Run(c.args), 2) << c.args;
    EXPECT_NE(lastError_.find(c.message), std::string::npos) << lastError_;
  }
}

#endif

}  // namespace
