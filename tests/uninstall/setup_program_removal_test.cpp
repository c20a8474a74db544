// The end of a full uninstall: the installed setup program and the
// installation folder go, or wait for the restart when they cannot go now.
#include "uninstall/setup_program_removal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/support/placeholders.h"
#include "tests/support/recording_screens.h"
#include "tests/support/setup_machine.h"
#include "uninstall/private_copy.h"
#ifndef _WIN32
#include "platform/emulated/sandbox.h"
#endif

namespace {

using Paths = std::vector<std::string>;

// How each case prepares the setup program before removal: Plain is left as written, ReadOnly gets
// the read-only attribute, and Open is held open with ReadDenyWrite for the whole call.
enum class Program { Plain, ReadOnly, Open };

// One row per scenario: the first three fields after the name set up the machine, and the rest are
// the results checked after RemoveSetupProgramAndFolder returns.
struct RemovalCase {
  const char* name;
  Program program;
  bool foreignFile;
  // When true, ExtractDir is passed as the parking folder; when false, an empty string is passed,
  // so there is nowhere to move the program.
  bool parking;
  bool programGone;  // from the installation folder
  // Expected presence of the moved program as "installed-setup.exe" in the parking folder.
  bool parked;
  bool folderGone;
  Paths atRestart;  // <I> the installation folder, <P> the parking folder
};

TEST(SetupProgramRemoval, ProgramAndFolderGoOrWaitForTheRestart) {
  // Worked example, "nowhere to move it": the read-only program can be neither deleted nor parked,
  // so the program and then the folder are queued for the restart, and nothing is logged as a
  // failure.
  const std::vector<RemovalCase> cases = {
      {"only the program left", Program::Plain, false, false, true, false, true, {}},
      {"a foreign file keeps the folder", Program::Plain, true, false, true, false, false, {}},
      {"a program that cannot be deleted is moved aside", Program::ReadOnly, false, true, true, true, true,
       {"<P>installed-setup.exe"}},
      {"moved aside, and the foreign file stays", Program::ReadOnly, true, true, true, true, false,
       {"<P>installed-setup.exe"}},
      {"nowhere to move it", Program::ReadOnly, false, false, false, false, false, {"<I>setup.exe", "<I>"}},
      {"a program in use cannot be moved", Program::Open, false, true, false, false, false, {"<I>setup.exe", "<I>"}},
      {"in use, beside a foreign file", Program::Open, true, false, false, false, false, {"<I>setup.exe"}},
  };
  for (const RemovalCase& c : cases) {
    SCOPED_TRACE(c.name);
    support::SetupMachine machine;
    // The case name is part of the folder name, so each case starts in a fresh folder.
    const std::string folder = machine.programFiles + "Removal " + c.name + "\\";
    const std::string program = folder + "setup.exe";
    const std::string parking = machine.ExtractDir();
    // Cleanup is registered before anything is created, so a failed expectation still leaves no
    // folder behind.
    machine.RemoveAtEnd(folder);
    platform::CreateFolderChain(folder);
    support::WriteWholeFile(program, "MZ installed setup program");
    if (c.foreignFile) machine.PutForeignFile(folder + "notes.doc");
    if (c.program == Program::ReadOnly) platform::WriteAttributes(program, platform::kAttrReadOnly);
    platform::File running;
    if (c.program == Program::Open) running = platform::File::Open(program, platform::OpenMode::ReadDenyWrite);
#ifndef _WIN32
    platform::emulated::ClearRequests();
#endif

    support::RecordingUninstallScreen screen;
    uninstall::RemoveSetupProgramAndFolder(folder, c.parking ? parking : "", screen);
    running.Close();

    EXPECT_EQ(platform::FileExists(program), !c.programGone);
    EXPECT_EQ(platform::FileExists(parking + "installed-setup.exe"), c.parked);
    EXPECT_EQ(platform::FolderExists(folder), !c.folderGone);
    if (c.foreignFile) {
      EXPECT_TRUE(platform::FileExists(folder + "notes.doc"));
    }
#ifndef _WIN32
    Paths atRestart;
    for (const std::string& path : c.atRestart)
      atRestart.push_back(support::Expand(path, {{"<I>", folder}, {"<P>", parking}}));
    // Vector equality: both the entries and their order must match.
    EXPECT_EQ(platform::emulated::RemovalsAtRestart(), atRestart);
    // One logged action per deleted program, per restart request, per removed folder, and one for
    // a foreign file. For example, "moved aside, and the foreign file stays" gives 1 + 1 + 0 + 1 =
    // 3.
    EXPECT_EQ(screen.loggedActions.size(), (c.programGone ? 1u : 0u) + atRestart.size() + (c.folderGone ? 1u : 0u) +
                                               (c.foreignFile ? 1u : 0u));
#endif
    // Holds for every row, including the ones where something is queued for the restart.
    EXPECT_EQ(screen.loggedFailures, Paths{}) << "what waits for the restart is no failure";
    // The attribute is reset before removal so that a read-only parked copy can still be deleted
    // before the next case.
    platform::WriteAttributes(parking + "installed-setup.exe", platform::kAttrNormal);
    platform::RemoveFile(parking + "installed-setup.exe");
  }
}

// The current folder is set inside the folder to be removed; the removal must leave it, moving to
// the parking folder if one is given, or else to the parent folder.
TEST(SetupProgramRemoval, LeavesTheFolderItIsToRemove) {
  for (const bool parking : {false, true}) {
    SCOPED_TRACE(parking ? "for the parking folder" : "for the parent");
    support::SetupMachine machine;
    const std::string folder = machine.programFiles + "Current\\";
    machine.RemoveAtEnd(folder);
    platform::CreateFolderChain(folder);
    support::WriteWholeFile(folder + "setup.exe", "MZ");
    const std::string before = platform::CurrentFolder();
    ASSERT_TRUE(platform::ChangeFolder(folder));

    support::RecordingUninstallScreen screen;
    uninstall::RemoveSetupProgramAndFolder(folder, parking ? machine.ExtractDir() : "", screen);

    EXPECT_FALSE(platform::FolderExists(folder));
    // WithTrailingBackslash makes the result comparable with ExtractDir and programFiles, which
    // end in a backslash.
    EXPECT_EQ(setup::WithTrailingBackslash(platform::CurrentFolder()),
              parking ? machine.ExtractDir() : machine.programFiles);
    platform::ChangeFolder(before);
  }
}

// When the folder is Program Files itself, only the setup program inside it is deleted. The folder
// stays.
TEST(SetupProgramRemoval, SharedOrUnplacedFoldersStay) {
  support::SetupMachine machine;
  const std::string program = machine.programFiles + "setup.exe";
  machine.RemoveFileAtEnd(program);
  support::WriteWholeFile(program, "MZ");
  support::RecordingUninstallScreen screen;
  uninstall::RemoveSetupProgramAndFolder(machine.programFiles, "", screen);
  EXPECT_FALSE(platform::FileExists(program)) << "the setup program still goes";
  EXPECT_TRUE(platform::FolderExists(machine.programFiles));

  // A relative or unfinished folder names no installation: nothing is touched.
  const std::string before = platform::CurrentFolder();
  // With the current folder set to ExtractDir, the empty and relative folders below would resolve
  // there if they were used at all.
  ASSERT_TRUE(platform::ChangeFolder(machine.ExtractDir()));
  support::WriteWholeFile(machine.ExtractDir() + "setup.exe", "MZ");
  const std::string& extract = machine.ExtractDir();
  // Three folders: an empty one, a relative one, and ExtractDir without its trailing backslash.
  // None of them may remove ExtractDir's setup.exe.
  for (const std::string& folder : {std::string(""), std::string("sub\\"), extract.substr(0, extract.size() - 1)})
    uninstall::RemoveSetupProgramAndFolder(folder, "", screen);
  EXPECT_TRUE(platform::FileExists(machine.ExtractDir() + "setup.exe"));
  EXPECT_EQ(screen.loggedActions, (Paths{"Deleted " + program}));
  platform::ChangeFolder(before);
}

// Natively there is no program path, under wine the running program is this
// test program: neither is an installed setup program.
TEST(PrivateCopy, OnlyTheInstalledSetupProgramHandsOver) {
  support::SetupMachine machine;
  support::WriteWholeFile(machine.ExtractDir() + "setup.exe", "MZ");
#ifndef _WIN32
  platform::emulated::ClearRequests();
#endif
  const std::string before = platform::CurrentFolder();
  // ExtractDir holds a setup.exe, but the running program is not that file.
  EXPECT_FALSE(uninstall::RunsInstalledSetupProgram(machine.ExtractDir()));
  const uninstall::HandOverResult handOver = uninstall::HandOverToPrivateCopy(machine.ExtractDir(), {"/VERYSILENT"});
  // No exit code comes back, so no hand-over took place.
  EXPECT_FALSE(handOver.exitCode);
  EXPECT_EQ(platform::CurrentFolder(), before);
  EXPECT_EQ(uninstall::PrivateCopyFolder(), "");
  uninstall::ScheduleOwnRemoval();
#ifndef _WIN32
  EXPECT_TRUE(platform::emulated::ProcessRequests().empty());
  EXPECT_TRUE(platform::emulated::RemovalsAtRestart().empty());
#endif
}

}  // namespace
