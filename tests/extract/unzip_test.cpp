/*
 * Drives the setup unpacker TUNZIP end to end against a headless UI backend, using setup folders
 * that the test support writes from a small two-segment payload. Each test builds a source folder
 * and may script the dialogs it expects. It then calls Run, which constructs the unpacker, shows
 * its form and runs the extraction, in that order. The fixture records every folder handed to the
 * configuration loader and every progress bar position seen while messages are pumped. The tests
 * check those records alongside the extracted files, the state flags and the dialogs shown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/Routines.h"
#include "app/command_lines.h"
#include "app/setup.h"
#include "config/setup_config.h"
#include "extract/Unzip1.h"
#include "platform/files.h"
#include "platform/scratch_folder.h"
#ifndef _WIN32
#include "platform/emulated/sandbox.h"
#endif
#include "tests/setup_support/setup_folder.h"
#include "tests/support/test_folder.h"
#include "ui/headless/headless_backend.h"

namespace extract {
namespace {

// A payload in two segments of about 3 KB each, without a configuration
// of its own beyond a finstall.cfg of four lines.
support::SetupPayload SmallPayload() {
  support::SetupPayload payload;
  payload.installCfg = "[Setup Screen]\nText Line 1=Small\n";
  // Four CRLF lines, the third of them empty; the progress bar check in the first test counts from
  // these lines.
  payload.finstallCfg = "Installation Directory,a.txt\r\nInstallation Directory,b.bin\r\n\r\nWindows,c.ini\r\n";
  std::string noise;
  // b.bin alone is 4000 bytes, more than the 3000-byte segment size, so the uncompressed payload
  // cannot fit in one segment.
  for (int i = 0; i < 4000; ++i) noise += static_cast<char>((i * 7919) % 251);
  payload.files = {{"a.txt", "alpha"}, {"b.bin", noise}, {"c.ini", "[c]\r\nx=1\r\n"}};
  payload.segmentSize = 3000;
  payload.method = compress::TCompressionMethod::coNone;
  return payload;
}

class UnzipTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef _WIN32
    // The emulated platform's request records are global, so they are cleared before each test;
    // the private-folder test counts them.
    platform::emulated::ClearRequests();
#endif
    state.SourceDir = setupDir.Path();
    // Both folders lie below the per-test work folder and end in a backslash, because paths are
    // built by appending names to them.
    state.ExtractDir = work.Path() + "extract\\";
    state.SegTempDir = work.Path() + "scratch\\";
    // Runs whenever the backend pumps messages. It samples the bar only once Run has made the
    // unpacker, so positions holds the bar's value at each pump during extraction.
    backend.OnProcessMessages = [this] {
      if (unzip) positions.push_back(unzip->ProgressBar1->Position());
    };
  }
  // Checked after every test, so a test fails if the backend ends with any surprises, even when
  // its own expectations pass.
  void TearDown() override { EXPECT_TRUE(backend.Surprises().empty()); }

  // prepare sees the dialog before it unpacks.
  void Run(const std::function<void()>& prepare = [] {}) {
    // The loader callback records the folder and loads the setup configuration from it into state;
    // the first test expects it to be called for the source folder and then for the extract
    // folder.
    unzip = std::make_unique<TUNZIP>(application, state, [this](const std::string& folder) {
      loads.push_back(folder);
      config::LoadSetupConfig(folder, state, setup::GetWindowsDir());
    });
    // prepare runs after construction but before FormShow, so it can hook members of the new
    // unpacker before any work starts.
    prepare();
    unzip->FormShow();
    unzip->RunExtraction();
  }

  std::vector<std::string> ExtractedFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : platform::ListFolder(state.ExtractDir + "*.*")) names.push_back(entry.name);
    // Sorted so that comparisons do not depend on the order in which the folder listing returns
    // names.
    std::sort(names.begin(), names.end());
    return names;
  }

  support::TestFolder setupDir;
  support::TestFolder work;
  ui::headless::HeadlessBackend backend;
  ui::Application application{backend};
  setup::TSetupState state;
  std::unique_ptr<TUNZIP> unzip;
  std::vector<std::string> loads;
  std::vector<int> positions;
};

TEST_F(UnzipTest, UnpacksEverySegmentFlatWithoutAQuestion) {
  // Two segment files are expected for this payload; later tests index segments[0] and
  // segments[1].
  ASSERT_EQ(support::WriteSetupFolder(setupDir.Path(), SmallPayload()).size(), 2u);
  Run();
  EXPECT_FALSE(state.ExtractFailed);
  EXPECT_TRUE(backend.Dialogs().empty());
  EXPECT_TRUE(unzip->Form().Closed());
  EXPECT_FALSE(application.Terminated());
  EXPECT_EQ(ExtractedFiles(), (std::vector<std::string>{"a.txt", "b.bin", "c.ini", "finstall.cfg", "install.cfg",
                                                         "setup.exe"}));
  EXPECT_EQ(support::ReadWholeFile(state.ExtractDir + "a.txt"), "alpha");
  EXPECT_EQ(loads, (std::vector<std::string>{setupDir.Path(), state.ExtractDir}));
  // finstall.cfg has 4 lines: the bar runs to 6; 3 setup files and 3 payload files.
  EXPECT_EQ(unzip->ProgressBar1->Max(), 6);
  EXPECT_EQ(unzip->ProgressBar1->Position(), 6);
  // std::unique collapses runs of equal positions, so samples 0,0,1,1,1,2 become 0,1,2. This
  // checks that the bar rose one step at a time from 0 to 6, with no jump or fall.
  const std::vector<int> rises(positions.begin(), std::unique(positions.begin(), positions.end()));
  EXPECT_EQ(rises, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  // The segment scratch folder is left empty once extraction ends.
  EXPECT_EQ(platform::ListFolder(state.SegTempDir + "*.*").size(), 0u);
  EXPECT_EQ(unzip->Label1->Caption(),
            "Tolvane is De-Compressing files needed to Setup the Wizard. Please Standby.");
  EXPECT_EQ(unzip->Form().Caption(), "Tolvane - Setup");
}

TEST_F(UnzipTest, FilesOfTheSameNameInDifferentFoldersLandOnOneAnother) {
  support::SetupPayload payload = SmallPayload();
  payload.files = {{"docs\\readme.txt", "first"}, {"help\\readme.txt", "second"}};
  support::WriteSetupFolder(setupDir.Path(), payload);
  Run();
  EXPECT_FALSE(state.ExtractFailed);
  // Folder parts inside the payload are dropped on extraction, so the second readme.txt overwrites
  // the first.
  EXPECT_EQ(support::ReadWholeFile(state.ExtractDir + "readme.txt"), "second");
}

TEST_F(UnzipTest, AsksForTheNextDiskAndGoesOnOnceItIsIn) {
  const std::vector<std::string> segments = support::WriteSetupFolder(setupDir.Path(), SmallPayload());
  // The second segment's bytes are kept and its file is removed, so the disk prompt appears.
  // beforeAnswer writes the file back just before the prompt is answered, and extraction then
  // continues.
  const std::string second = support::ReadWholeFile(segments[1]);
  ASSERT_TRUE(platform::RemoveFile(segments[1]));
  ui::headless::ScriptedAnswer insertDisk;
  insertDisk.kind = ui::headless::DialogKind::Message;
  insertDisk.expectedText = "Please Insert Disk #2 into Floppy Drive.";
  insertDisk.beforeAnswer = [&] { support::WriteWholeFile(segments[1], second); };
  backend.Expect(insertDisk);
  Run();
  EXPECT_FALSE(state.ExtractFailed);
  EXPECT_EQ(backend.Dialogs().size(), 1u);
  EXPECT_EQ(ExtractedFiles().size(), 6u);
}

TEST_F(UnzipTest, AMissingFirstDiskEndsWithTheExpandErrorAfterTheSetupFilesAreCopied) {
  const std::vector<std::string> segments = support::WriteSetupFolder(setupDir.Path(), SmallPayload());
  ASSERT_TRUE(platform::RemoveFile(segments[0]));
  // The first disk is asked for twice, then a retry prompt is answered with false, and the expand
  // error follows; UnusedAnswers checks that all four scripted answers were used.
  backend.ExpectMessage("Please Insert Disk #1 into Floppy Drive.");
  backend.ExpectMessage("Please Insert Disk #1 into Floppy Drive.");
  backend.ExpectRetry("", false);
  backend.ExpectMessage(kExpandErrorMessage);
  Run();
  EXPECT_TRUE(state.ExtractFailed);
  EXPECT_TRUE(application.Terminated());
  // The failure terminates the application instead of closing the form.
  EXPECT_FALSE(unzip->Form().Closed());
  EXPECT_EQ(backend.UnusedAnswers(), 0u);
  // The configuration is loaded only from the source folder, and only the three setup files reach
  // the extract folder before the segments are read.
  EXPECT_EQ(loads, (std::vector<std::string>{setupDir.Path()}));
  EXPECT_EQ(ExtractedFiles(), (std::vector<std::string>{"finstall.cfg", "install.cfg", "setup.exe"}));
  // No archive entries remain listed after the failure.
  EXPECT_EQ(unzip->SegCompEZ1.ArcList().Count(), 0);
}

TEST_F(UnzipTest, AMissingSetupFileEndsWithTheExpandError) {
  support::WriteSetupFolder(setupDir.Path(), SmallPayload());
  ASSERT_TRUE(platform::RemoveFile(setupDir.Path() + "setup.exe"));
  backend.ExpectMessage(kExpandErrorMessage);
  Run();
  EXPECT_TRUE(state.ExtractFailed);
  EXPECT_TRUE(application.Terminated());
}

TEST_F(UnzipTest, DamagedSegmentEndsWithTheExpandError) {
  const std::vector<std::string> segments = support::WriteSetupFolder(setupDir.Path(), SmallPayload());
  // Overwriting the segment with plain text makes it unreadable as a segment, which also ends in
  // the expand error.
  support::WriteWholeFile(segments[1], "not a segment file at all");
  backend.ExpectMessage(kExpandErrorMessage);
  Run();
  EXPECT_TRUE(state.ExtractFailed);
}

// What another user put there first is never unpacked into nor read.
TEST_F(UnzipTest, ATakenFolderNameIsNeverUsed) {
  support::WriteSetupFolder(setupDir.Path(), SmallPayload());
  // The extract folder already exists and holds someone else's file, so the unpacker must refuse
  // it with the cannot-create message rather than unpack into it.
  ASSERT_TRUE(platform::CreateFolderChain(state.ExtractDir));
  support::WriteWholeFile(state.ExtractDir + "a.txt", "another user's file");
  backend.ExpectMessage("Cannot create folder " + state.ExtractDir);
  Run();
  EXPECT_TRUE(state.ExtractFailed);
  EXPECT_FALSE(unzip->ExtractDirCreated());
  EXPECT_EQ(ExtractedFiles(), (std::vector<std::string>{"a.txt"}));
  EXPECT_EQ(support::ReadWholeFile(state.ExtractDir + "a.txt"), "another user's file");
  // The refusal comes before any configuration load.
  EXPECT_TRUE(loads.empty());
}

// The segment reader's scratch files lie in the private folder, where no
// one else can swap them between their writing and their reading.
TEST_F(UnzipTest, ScratchFilesLiveInThePrivateFolder) {
  support::WriteSetupFolder(setupDir.Path(), SmallPayload());
  // InitSetupState resets the state, including the SourceDir set in SetUp, so SourceDir is set
  // again; ExtractDir now comes from InitSetupState.
  setup::InitSetupState(state, {});
  state.SourceDir = setupDir.Path();
  std::vector<std::string> scratch;
  Run([&] {
    // After each archive, the hook records the full path of the scratch archive if that file
    // exists at that moment.
    unzip->SegCompEZ1.OnSegAfterArchive = [&](const segment::TSegArcHeader&, const std::string&) {
      const std::string archive = unzip->SegCompEZ1.TempArchivePath();
      if (platform::FileExists(archive)) scratch.push_back(platform::FullPath(archive));
    };
  });
  EXPECT_FALSE(state.ExtractFailed);
  ASSERT_FALSE(scratch.empty());
  // Each recorded scratch file must sit directly in the extract folder.
  for (const std::string& path : scratch) EXPECT_TRUE(platform::SameFile(setup::FolderPart(path), state.ExtractDir)) << path;
#ifndef _WIN32
  // On the emulated platform exactly one access-rule request is made, on the extract folder, with
  // the private rules for the current user.
  ASSERT_EQ(platform::emulated::SecurityRequests().size(), 1u);
  EXPECT_TRUE(platform::SameFile(platform::emulated::SecurityRequests()[0].folder, state.ExtractDir));
  EXPECT_EQ(platform::emulated::SecurityRequests()[0].accessRules,
            platform::PrivateAccessRules(platform::CurrentUserSid()));
#endif
  EXPECT_EQ(ExtractedFiles(), (std::vector<std::string>{"a.txt", "b.bin", "c.ini", "finstall.cfg", "install.cfg",
                                                         "setup.exe"}));
  // This extract folder comes from InitSetupState rather than from the fixture's work folder, so
  // the test removes it itself.
  platform::RemoveTree(state.ExtractDir);
}

TEST_F(UnzipTest, AnExtractFolderThatCannotBeMadeEndsWithItsOwnMessage) {
  support::WriteSetupFolder(setupDir.Path(), SmallPayload());
  // A plain file named blocked sits where a folder of the extract path must go, so the folder
  // chain cannot be made.
  support::WriteWholeFile(work.Path() + "blocked", "a file where a folder should go");
  state.ExtractDir = work.Path() + "blocked\\extract\\";
  backend.ExpectMessage("Cannot create folder " + state.ExtractDir);
  Run();
  EXPECT_TRUE(state.ExtractFailed);
  EXPECT_TRUE(application.Terminated());
  EXPECT_FALSE(unzip->ExtractDirCreated());
  EXPECT_TRUE(loads.empty());
}

}  // namespace
}  // namespace extract
