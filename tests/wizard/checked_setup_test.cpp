// Setups that check themselves: the folder form whose setup.exe records the
// SHA-256 of the files beside it, and the one-file setup that carries them
// all in its own program file, read in place. A damaged part stops the run
// before anything is installed, naming the part.
#include <algorithm>
#include <string>
#include <vector>

#include "bundle/setup_parts.h"
#include "config/uninstall_log.h"
#include "platform/registry.h"
#include "tests/support/minimal_program.h"
#include "tests/wizard/wizard_fixture.h"
#ifndef _WIN32
#include "platform/emulated/sandbox.h"
#endif

namespace wizard {
namespace {

using platform::RegistryRoot;
using Args = std::vector<std::string>;

// The sample in segments of 1 KB, so that there are several.
support::SetupPayload Sample() {
  support::SetupPayload sample = QuietSample();
  sample.segmentSize = 1024;
  return sample;
}

class CheckedSetupTest : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    folder = machine.programFiles + "Tolvane Sample Notes\\";
    RemoveSampleAtEnd(machine, folder);
  }
  void TearDown() override {
#ifndef _WIN32
    platform::emulated::SetRunningProgram("");
#endif
    WizardTest::TearDown();
  }

  int RunLogged(Args args) {
    args.push_back("/LOG=" + logPath);
    return RunSetupProgram(backend, args);
  }
  std::string Log() const { return platform::ReadFileBytes(logPath).value_or("(no log)"); }
  // The program's unpacked folders left in the Windows folder's Temp folder.
  std::vector<std::string> UnpackedFolders() const {
    std::vector<std::string> names;
    for (const auto& entry : platform::ListFolder(machine.windowsDir + "\\Temp\\tolvane_*")) names.push_back(entry.name);
    return names;
  }

  // Runs the setup in the current folder very silently and expects it to
  // stop on part, leaving the machine as it was.
  void ExpectRefused(const std::string& part) {
    const std::vector<std::string> unpackedBefore = UnpackedFolders();
    EXPECT_EQ(RunLogged({"/VERYSILENT"}), setup::kExitNotStarted);
    const std::string log = Log();
    EXPECT_TRUE(Contains(log, "Failed: The setup files are damaged: " + part + "\r\n")) << log;
    EXPECT_TRUE(Contains(log, "Message: The setup files are damaged: " + part + "\r\n")) << log;
    EXPECT_FALSE(Contains(log, "Error Expanding Files")) << log;
    EXPECT_FALSE(platform::FolderExists(folder));
    EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::LocalMachine, install::UninstallKeyPath(kSampleTitle)));
    EXPECT_EQ(UnpackedFolders(), unpackedBefore) << "the unpacked folder is removed";
    EXPECT_TRUE(backend.Dialogs().empty());
  }

  support::SetupMachine machine;
  support::TestFolder elsewhere;  // the log's folder
  std::string folder;             // where the sample installs, with "\"
  const std::string logPath = elsewhere.Path() + "setup.log";
};

TEST_F(CheckedSetupTest, AFolderWhoseSetupRecordsItsFilesInstallsAndCopiesThatSetup) {
  support::WriteCheckedSetupFolder(setupDir.Path(), Sample());
  ASSERT_EQ(RunLogged({"/VERYSILENT"}), setup::kExitDone) << Log();
  EXPECT_EQ(platform::ReadFileBytes(folder + "setup.exe"), platform::ReadFileBytes(setupDir.Path() + "setup.exe"));
  EXPECT_EQ(platform::ReadFileBytes(folder + "readme.txt"), support::ReadWholeFile(support::SourceFolder("examples/sample") + "readme.txt"));
}

// Each part of a folder whose setup.exe records its files, damaged in turn.
TEST_F(CheckedSetupTest, ADamagedFolderIsRefusedByThePartsName) {
  enum class Damage { Flip, Cut, Tail };
  const struct {
    const char* file;
    Damage damage;
    const char* named;
  } cases[] = {
      {"install.cfg", Damage::Flip, "install.cfg"}, {"finstall.cfg", Damage::Tail, "finstall.cfg"},
      {"disk.001", Damage::Flip, "disk.001"},       {"disk.002", Damage::Cut, "disk.002"},
      {"disk.003", Damage::Flip, "disk.003"},       {"setup.exe", Damage::Tail, "setup.exe"},
      {"setup.exe", Damage::Cut, "setup.exe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + std::to_string(static_cast<int>(c.damage)));
    const std::vector<std::string> segments = support::WriteCheckedSetupFolder(setupDir.Path(), Sample());
    ASSERT_GT(segments.size(), 3u);
    const std::string path = setupDir.Path() + c.file;
    std::string bytes = support::ReadWholeFile(path);
    if (c.damage == Damage::Flip) bytes[bytes.size() / 2] ^= 0x20;
    if (c.damage == Damage::Cut) bytes.pop_back();
    if (c.damage == Damage::Tail) bytes += "tail";
    support::WriteWholeFile(path, bytes);
    ExpectRefused(c.named);
    for (const std::string& segment : segments) platform::RemoveFile(segment);
  }
}

#ifndef _WIN32
// The names and contents of the entries of folder.
std::vector<std::pair<std::string, std::string>> FolderContent(const std::string& folder) {
  std::vector<std::pair<std::string, std::string>> content;
  for (const auto& entry : platform::ListFolder(folder + "*.*"))
    content.emplace_back(entry.name, platform::ReadFileBytes(folder + entry.name).value_or("(folder)"));
  std::sort(content.begin(), content.end());
  return content;
}

// The program file a one-file setup is started from: named to the emulated
// platform, as Windows names the running program.
class OneFileSetupTest : public CheckedSetupTest {
 protected:
  // Writes the sample as a one-file setup into setupDir; its parts' names.
  std::vector<std::string> WriteSample() {
    const std::vector<std::string> parts = support::WriteOneFileSetup(setupFile, Sample(), kProgram);
    platform::emulated::SetRunningProgram(setupFile);
    return parts;
  }

  const std::string kProgram = support::MinimalProgram("Tolvane setup program");
  const std::string setupFile = setupDir.Path() + "sample-setup.exe";
};

TEST_F(OneFileSetupTest, InstallsFromItsOwnFileAmongOtherSetupsAndUninstallsLikeTheFolderForm) {
  // Another setup lies in the same folder, and the one-file setup is read-only.
  support::WriteSetupFolder(setupDir.Path(), SmallSetup(true));
  const std::vector<std::string> parts = WriteSample();
  ASSERT_GT(parts.size(), 5u) << "several segments";
  ASSERT_TRUE(platform::WriteAttributes(setupFile, platform::kAttrReadOnly));
  const auto before = FolderContent(setupDir.Path());

  // Started by a person: the wizard opens on the sample's own licence, without a box.
  ASSERT_TRUE(Start());
  EXPECT_FALSE(State().ExtractFailed);
  EXPECT_EQ(Page(), kLicencePage);
  EXPECT_EQ(Screen().TextInfo1->Caption(), kSampleTitle);
  EXPECT_TRUE(Contains(Screen().LicenseMemo->Lines().front(), "Tolvane Sample Notes")) << Screen().LicenseMemo->Lines().front();
  program.reset();
  EXPECT_TRUE(backend.Dialogs().empty());

  // Very silently, with /DIR naming a folder from a folder without disk.001 in it.
  ASSERT_TRUE(platform::ChangeFolder(elsewhere.Path()));
  ASSERT_EQ(RunLogged({"/VERYSILENT", "/DIR=" + folder}), setup::kExitDone) << Log();
  const std::string log = Log();
  EXPECT_TRUE(Contains(log, "install mode")) << log;
  EXPECT_FALSE(Contains(log, "Please Insert Disk")) << log;
  const std::string sample = support::SourceFolder("examples/sample");
  for (const auto& [installed, source] : std::vector<std::pair<std::string, std::string>>{
           {"readme.txt", "readme.txt"}, {"Data\\wordlist.txt", "data\\wordlist.txt"}, {"install.cfg", "install.cfg"}})
    EXPECT_EQ(support::ReadWholeFile(folder + installed), support::ReadWholeFile(sample + source)) << installed;
  EXPECT_EQ(support::ReadWholeFile(folder + "setup.exe"), kProgram) << "the program, without what it carried";
  EXPECT_TRUE(platform::FileExists(folder + config::kUninstallLogName));
  EXPECT_EQ(FolderContent(setupDir.Path()), before) << "nothing in the setup's folder changed";
  EXPECT_TRUE(backend.Dialogs().empty());

  // Uninstalled by its title, as the Uninstall entry starts it.
  platform::emulated::SetRunningProgram("");
  EXPECT_EQ(RunLogged({"/VERYSILENT", kSampleTitle}), setup::kExitDone) << Log();
  EXPECT_FALSE(platform::FileExists(folder + config::kUninstallLogName));
  EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::LocalMachine, install::UninstallKeyPath(kSampleTitle)));
  platform::WriteAttributes(setupFile, platform::kAttrNormal);
}

// Each part, the index and the file's ends, damaged in turn.
TEST_F(OneFileSetupTest, ADamagedOneFileSetupIsRefusedByThePartsName) {
  const std::vector<std::string> parts = WriteSample();
  std::vector<std::pair<std::string, std::string>> cases;  // what is damaged, and the name refused
  for (const std::string& part : parts) cases.emplace_back(part, part);
  for (const char* whole : {"index", "cut", "tail"}) cases.emplace_back(whole, "sample-setup.exe");
  for (const auto& [damaged, named] : cases) {
    SCOPED_TRACE(damaged);
    WriteSample();
    const bundle::PartIndex index = bundle::ReadAppendedIndexOf(setupFile)->index;
    std::string bytes = support::ReadWholeFile(setupFile);
    if (damaged == "cut") {
      bytes.pop_back();
    } else if (damaged == "tail") {
      bytes += std::string(8, '\0');
    } else {
      const bundle::PartRecord* part = index.Find(damaged);
      const int64_t at = part ? part->offset + part->size / 2 : index.indexOffset + 70;
      bytes[static_cast<size_t>(at)] ^= 0x01;
    }
    support::WriteWholeFile(setupFile, bytes);
    ExpectRefused(named);
  }
}
#endif

}  // namespace
}  // namespace wizard
