// Whole uninstall runs after whole install runs: what the installation
// placed goes, what was on the machine before stays.
#include "uninstall/uninstall_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/command_lines.h"
#include "config/uninstall_log.h"
#include "install/uninstall_entry.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "tests/support/setup_machine.h"
#include "tests/support/placeholders.h"
#ifndef _WIN32
#include "platform/emulated/sandbox.h"
#endif

namespace {

using install::TConfirmAnswer;
using platform::RegistryRoot;
using Paths = std::vector<std::string>;

// Takes the 8 characters just before the final character of ExtractDir, so names built from it do
// not clash between runs. ExtractDir must be at least 9 characters long.
std::string Unique(const support::SetupMachine& machine) {
  const std::string& extract = machine.ExtractDir();
  return extract.substr(extract.size() - 9, 8);
}

// Builds the setup screen section with CRLF line endings, using the title as both the text line
// and the main directory under Program Files, then appends any further sections.
std::string InstallConfig(const std::string& title, const std::string& sections = "") {
  return "[Setup Screen]\r\nText Line 1=" + title + "\r\nMain Directory=" + title + "\r\nUnder Program Files=1\r\n" +
         sections;
}

// A path is absent when ReadAttributes returns kInvalidAttributes; this covers files and folders
// alike.
void ExpectGone(const Paths& paths) {
  for (const auto& path : paths) EXPECT_EQ(platform::ReadAttributes(path), platform::kInvalidAttributes) << path;
}

void ExpectPresent(const Paths& paths) {
  for (const auto& path : paths) EXPECT_NE(platform::ReadAttributes(path), platform::kInvalidAttributes) << path;
}

// Checks that all four marks were reached in order, that the progress bar is full, and that the
// button reads Close, is enabled, and the screen closed.
void ExpectFullRun(const support::RecordingUninstallScreen& screen) {
  EXPECT_EQ(screen.marks, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(screen.progress.position, screen.progress.range);
  EXPECT_EQ(screen.finalMessage, "All Files,Folders and Icons Removed");
  EXPECT_EQ(screen.removeCaption, "Close");
  EXPECT_TRUE(screen.removeEnabled);
  EXPECT_TRUE(screen.closed);
}

enum class StartedBy { InstallationFolder, Title };

TEST(SampleUninstall, RemovesTheInstallationAndLeavesWhatWasThereBefore) {
  for (StartedBy startedBy : {StartedBy::InstallationFolder, StartedBy::Title}) {
    SCOPED_TRACE(startedBy == StartedBy::Title ? "started with the title" : "started from the installation folder");
    support::SetupMachine machine;
    const std::string u = Unique(machine);
    const auto& shell = machine.shell;
    const std::string& w = machine.windowsDir;
    const Paths foreign = {machine.PutForeignFile(machine.programFiles + "foreign " + u + ".txt"),
                           machine.PutForeignFile(w + "\\foreign " + u + ".ini"),
                           machine.PutForeignFile(w + "\\Fonts\\foreign " + u + ".fon"),
                           machine.PutForeignFile(shell.desktop + "Other " + u + ".lnk"),
                           machine.PutForeignFile(shell.startMenu + "Other " + u + ".lnk"),
                           machine.PutForeignFile(shell.programs + "Other " + u + "\\x.lnk")};
    machine.RemoveAtEnd(shell.programs + "Other " + u + "\\");
    platform::RegistryKey::OpenOrCreate(RegistryRoot::CurrentUser, "Software\\Dunmoor\\Other " + u)
        .WriteString("Kept", "yes");
    machine.RemoveKeyAtEnd(RegistryRoot::CurrentUser, "Software\\Dunmoor");
    machine.RemoveKeyAtEnd(RegistryRoot::LocalMachine, "Software\\Dunmoor");
    // Cleanup for each file the sample places outside its folder, registered in case the uninstall
    // leaves them.
    for (const std::string& file :
         {w + "\\tolvsamp.ini", w + "\\Fonts\\readme-fonts.txt", shell.desktop + "Sample Notes.lnk",
          shell.startMenu + "Sample Notes.lnk", shell.startMenu + "Read Me.lnk"})
      machine.RemoveFileAtEnd(file);
    machine.RemoveAtEnd(shell.programs + "Tolvane Sample\\");

    machine.UnpackSample();
    setup::TSetupState state;
    support::RecordingInstallScreen installScreen;
    const std::string title = support::InstallSetup(machine, state, installScreen);
    const std::string folder = state.MainDirText;

    // By default the folder and title come the way the installation folder provides them: the
    // folder itself and the title read from its log.
    std::string uninstallDir = folder;
    std::string uninstallTitle = config::ReadUninstallTitle(folder + config::kUninstallLogName);
    platform::File runningProgram;
    if (startedBy == StartedBy::Title) {
      // When started with the title, the folder is found through the registry entry that the
      // install wrote.
      uninstallDir = setup::RegisteredInstallFolder(title);
      uninstallTitle = title;
    } else {
      // Holding setup.exe open with deny-write makes it the running program, which cannot be
      // deleted now.
      runningProgram = platform::File::Open(folder + "setup.exe", platform::OpenMode::ReadDenyWrite);
    }
    EXPECT_EQ(uninstallDir, folder);
    EXPECT_EQ(uninstallTitle, title);
    support::RecordingUninstallScreen screen;
    screen.answers = {TConfirmAnswer::caAll};
#ifndef _WIN32
    platform::emulated::ClearRequests();
#endif
    uninstall::RunUninstallation(uninstallDir, uninstallTitle, screen);
    runningProgram.Close();

    ExpectFullRun(screen);
    EXPECT_EQ(screen.questions.size(), 1u);
    ExpectGone({folder + "readme.txt", folder + "Data\\", folder + "Docs\\", folder + "uninstaller.cfg",
                folder + "logo.bmp", w + "\\tolvsamp.ini", w + "\\Fonts\\readme-fonts.txt",
                shell.desktop + "Sample Notes.lnk", shell.startMenu + "Sample Notes.lnk",
                shell.startMenu + "Read Me.lnk", shell.programs + "Tolvane Sample\\"});
    if (startedBy == StartedBy::Title) {
      ExpectGone({folder});
#ifndef _WIN32
      EXPECT_TRUE(platform::emulated::RemovalsAtRestart().empty());
#endif
    } else {
      // The folder keeps only the running program, and the program and the folder are both queued
      // for the restart, in that order.
      EXPECT_EQ(platform::ListFolder(folder + "*.*").size(), 1u) << "only the running program stays";
      ExpectPresent({folder + "setup.exe"});
#ifndef _WIN32
      EXPECT_EQ(platform::emulated::RemovalsAtRestart(), (Paths{folder + "setup.exe", folder})) << "until the restart";
#endif
      EXPECT_EQ(screen.loggedFailures, Paths{}) << "the running setup program waits for the restart";
    }
    EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::CurrentUser, "Software\\Dunmoor\\Sample Notes"));
    EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::LocalMachine, "Software\\Dunmoor\\Sample Notes"));
    // The uninstall entry under the uninstall key must go with the installation.
    EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::LocalMachine, install::UninstallKeyPath(title)));
    EXPECT_EQ(platform::ReadRegistryString(RegistryRoot::CurrentUser, "Software\\Dunmoor\\Other " + u, "Kept"), "yes");
    ExpectPresent(foreign);
    // The shared parent folders stay even though the sample's files in them went.
    ExpectPresent({shell.desktop, shell.programs, shell.startMenu, machine.programFiles, w + "\\Fonts\\"});
  }
}

// The question for files in the Windows folder and its system folders. An
// INI file the installation wrote to is no file it placed: no question, and
// its values go key by key.
struct QuestionCase {
  const char* name;
  std::vector<TConfirmAnswer> answers;
  size_t questions;
  std::vector<bool> kept;  // a.sys (System), b.sys (System32), c.sys (the Windows folder)
};

TEST(UninstallQuestions, SystemFilesGoOnlyAsTheUserAnswers) {
  // Worked example, "No, then All": a.sys is kept after No, and All deletes b.sys and c.sys
  // without asking, so there are 2 questions.
  const std::vector<QuestionCase> cases = {
      {"Yes to each", {TConfirmAnswer::caYes, TConfirmAnswer::caYes, TConfirmAnswer::caYes}, 3, {false, false, false}},
      {"No to each", {TConfirmAnswer::caNo, TConfirmAnswer::caNo, TConfirmAnswer::caNo}, 3, {true, true, true}},
      {"No, then All", {TConfirmAnswer::caNo, TConfirmAnswer::caAll}, 2, {true, false, false}},
      {"Yes, No, Yes", {TConfirmAnswer::caYes, TConfirmAnswer::caNo, TConfirmAnswer::caYes}, 3, {false, true, false}},
  };
  for (const QuestionCase& c : cases) {
    SCOPED_TRACE(c.name);
    support::SetupMachine machine;
    const std::string u = Unique(machine);
    const std::string& w = machine.windowsDir;
    const Paths systemFiles = {w + "\\System\\a" + u + ".sys", w + "\\System32\\b" + u + ".sys",
                               w + "\\c" + u + ".sys"};
    const std::string ini = w + "\\c" + u + ".ini";
    const std::string quickLaunchLink = machine.shell.quickLaunch + "Quick " + u + ".lnk";
    for (const auto& file : systemFiles) machine.RemoveFileAtEnd(file);
    machine.RemoveFileAtEnd(ini);
    machine.RemoveFileAtEnd(quickLaunchLink);
    // The second argument is the file list, one line per file, with its target folder and name.
    machine.WriteSetup(InstallConfig("Question " + u, "[INI\\Registry]\r\nCount=1\r\nINIREG 0=c" + u +
                                                          ".ini,S,K,V\r\n[Desktop]\r\nQuick " + u + ",<InstallDir>\\a" +
                                                          u + ".sys,,,X,,Q " + u + ",=\r\n"),
                       "System,a" + u + ".sys\r\nSystem32,b" + u + ".sys\r\nWindows,c" + u + ".sys\r\n");
    // Payload files in ExtractDir, which the install copies to the folders named in the list.
    for (const char* name : {"a", "b", "c"}) support::WriteWholeFile(machine.ExtractDir() + name + u + ".sys", name);
    setup::TSetupState state;
    support::RecordingInstallScreen installScreen;
    const std::string title = support::InstallSetup(machine, state, installScreen);
    // Cleanup for the program folder named in the Desktop entry.
    machine.RemoveAtEnd(machine.shell.programs + "Q " + u + "\\");
    ExpectPresent(systemFiles);
    ExpectPresent({quickLaunchLink, ini});

    support::RecordingUninstallScreen screen;
    screen.answers.assign(c.answers.begin(), c.answers.end());
    uninstall::RunUninstallation(state.MainDirText, title, screen);

    ASSERT_EQ(screen.questions.size(), c.questions);
    // The question puts the path between \r separators.
    EXPECT_EQ(screen.questions.front(), "File Possible used by Windows.\r" + systemFiles[0] + "\rDelete Anyway?");
    for (size_t i = 0; i < systemFiles.size(); ++i) {
      EXPECT_EQ(platform::FileExists(systemFiles[i]), c.kept[i]) << systemFiles[i];
      const std::string name = setup::FileNamePart(systemFiles[i]);
      // The status text must match word for word what the uninstall writes.
      const std::string status = (c.kept[i] ? "Skipping " : "Deleteing ") + name;
      EXPECT_NE(std::find(screen.statusLines.begin(), screen.statusLines.end(), status), screen.statusLines.end())
          << status;
    }
    ExpectGone({quickLaunchLink, ini, state.MainDirText});
    ExpectFullRun(screen);
  }
}

// Installations into folders that hold other files: only what the
// installation placed goes.
struct SharedFolderCase {
  const char* name;
  std::string installList;  // <u> the test's unique name
  bool installFolderExists;
  Paths installed;  // <I> the installation folder, <P> Program Files, <R> the root
  // Files put there before the install, which must all survive.
  Paths foreign;
};

using support::Expand;

TEST(UninstallSharedFolders, ForeignFilesSurvive) {
  // In the root case the installation creates "Games <u>\Sub", so the whole Games folder goes. In
  // the existing-folder case the user's files keep the installation folder, and only what the
  // install placed goes, including setup.exe and the two .cfg files.
  const std::vector<SharedFolderCase> cases = {
      {"Program Files", "Program Files,pf<u>.txt\r\n", false, {"<P>pf<u>.txt"}, {"<P>other<u>.txt"}},
      {"the root",
       "Root,root<u>.txt\r\nRoot,Games <u>,Sub,a.txt\r\n",
       false,
       {"<R>root<u>.txt", "<R>Games <u>\\"},
       {"<R>other<u>.txt"}},
      {"an existing installation folder",
       "Installation Directory,a.txt\r\nInstallation Directory,Sub,a.txt\r\n",
       true,
       {"<I>a.txt", "<I>Sub\\", "<I>setup.exe", "<I>install.cfg", "<I>uninstaller.cfg"},
       {"<I>mine.doc", "<I>Notes\\mine.txt"}},
  };
  for (const SharedFolderCase& c : cases) {
    SCOPED_TRACE(c.name);
    support::SetupMachine machine;
    const std::string u = Unique(machine);
    const std::string folder = machine.programFiles + "Shared " + u + "\\";
    const std::map<std::string, std::string> values = {
        {"<u>", u}, {"<I>", folder}, {"<P>", machine.programFiles}, {"<R>", setup::SystemDriveOf(machine.windowsDir)}};
    // Only the third case creates the folder before installing, so the installation finds it
    // already there.
    if (c.installFolderExists) platform::CreateFolderChain(folder);
    Paths installed, foreign;
    for (const auto& path : c.installed) installed.push_back(Expand(path, values));
    // Foreign files are placed before the install, so the installation finds them already there.
    for (const auto& path : c.foreign) foreign.push_back(machine.PutForeignFile(Expand(path, values)));
    for (const auto& path : installed) machine.RemoveFileAtEnd(path);
    // Registered for every case; it matters only for the root case.
    machine.RemoveAtEnd(Expand("<R>Games <u>\\", values));
    machine.WriteSetup(InstallConfig("Shared " + u), Expand(c.installList, values));
    // All three payload names are written every time; the list decides which ones get installed.
    for (const std::string& name : {std::string("a.txt"), "pf" + u + ".txt", "root" + u + ".txt"})
      support::WriteWholeFile(machine.ExtractDir() + name, name);
    setup::TSetupState state;
    support::RecordingInstallScreen installScreen;
    const std::string title = support::InstallSetup(machine, state, installScreen);
    ExpectPresent(installed);

    support::RecordingUninstallScreen screen;
    uninstall::RunUninstallation(state.MainDirText, title, screen);

    ExpectGone(installed);
    ExpectPresent(foreign);
    EXPECT_TRUE(screen.questions.empty());
    ExpectFullRun(screen);
  }
}

// The Data and Logs folders that the installation made now hold user files, so they stay. The last
// status line names the first one and counts the rest.
TEST(UninstallSharedFolders, AFolderMadeThatNowHoldsAUsersFileStaysAndIsNamed) {
  support::SetupMachine machine;
  const std::string u = Unique(machine);
  machine.WriteSetup(InstallConfig("Named " + u), "Installation Directory,Data,a.txt\r\nInstallation Directory,Logs,b.txt\r\n");
  for (const char* name : {"a.txt", "b.txt"}) support::WriteWholeFile(machine.ExtractDir() + name, name);
  setup::TSetupState state;
  support::RecordingInstallScreen installScreen;
  const std::string title = support::InstallSetup(machine, state, installScreen);
  const std::string folder = state.MainDirText;
  for (const char* saved : {"Data\\mine.txt", "Logs\\mine.log"}) support::WriteWholeFile(folder + saved, "the user's");

  support::RecordingUninstallScreen screen;
  uninstall::RunUninstallation(folder, title, screen);
  ExpectPresent({folder + "Data\\mine.txt", folder + "Logs\\mine.log"});
  ExpectGone({folder + "Data\\a.txt", folder + "Logs\\b.txt", folder + "setup.exe", folder + "uninstaller.cfg"});
  // With two kept folders, the status line names Data and adds "and 1 more".
  EXPECT_EQ(screen.statusLines.back(), "Kept " + folder + "Data\\ and 1 more, which hold other files");
  for (const char* kept : {"Data\\", "Logs\\"})
    EXPECT_NE(std::find(screen.loggedActions.begin(), screen.loggedActions.end(),
                        "Kept folder " + folder + kept + ": it holds files the installation did not place"),
              screen.loggedActions.end())
        << kept;
  ExpectFullRun(screen);
}

// A hand-written log in the older format lists "*.*" and a folder entry for each shared system and
// shell folder. None of them may be emptied or removed.
TEST(UninstallSharedFolders, WildcardsOfOlderLogsNeverEmptyOrRemoveSharedFolders) {
  support::SetupMachine machine;
  const std::string u = Unique(machine);
  const auto& shell = machine.shell;
  const std::string& w = machine.windowsDir;
  const std::string root = setup::SystemDriveOf(w);
  const auto& user = machine.userShell;
  const Paths shared = {root,           w + "\\",           w + "\\System\\",   w + "\\Fonts\\",
                        machine.programFiles, shell.desktop, shell.programs, shell.startMenu,
                        shell.quickLaunch,   user.desktop,  user.programs,  user.startMenu};
  Paths foreign;
  // A log as older installations wrote it.
  std::string files = "[Files]\r\n", folders = "[Folder]\r\n";
  for (const auto& folder : shared) {
    foreign.push_back(machine.PutForeignFile(folder + "kept " + u + ".txt"));
    // Each shared folder gets a wildcard file entry and a folder entry.
    files += folder + "*.*=\r\n";
    folders += folder + "=\r\n";
  }
  // The log goes into ExtractDir, which is then passed as the installation folder.
  support::WriteWholeFile(machine.ExtractDir() + config::kUninstallLogName,
                          files + folders + "[Name]\r\nTitle=Old Log " + u + "\r\n");

  support::RecordingUninstallScreen screen;
  uninstall::RunUninstallation(machine.ExtractDir(), "Old Log " + u, screen);

  ExpectPresent(foreign);
  ExpectPresent(shared);
  EXPECT_TRUE(screen.questions.empty());
  // Each of the 12 wildcard entries is skipped with its own status line.
  EXPECT_EQ(std::count(screen.statusLines.begin(), screen.statusLines.end(), "Skipping *.*"),
            static_cast<long>(shared.size()));
  ExpectFullRun(screen);
}

// Older installations put their links in the user's own shell folders, and
// logged them by full path: they go from there, the shell folders stay.
TEST(UninstallOlderLogs, LinksInTheUsersOwnFoldersGo) {
  support::SetupMachine machine;
  const std::string u = Unique(machine);
  const auto& user = machine.userShell;
  const std::string folder = machine.programFiles + "Old Links " + u + "\\";
  const std::string programFolder = user.programs + "Old " + u + "\\";
  machine.RemoveAtEnd(folder);
  machine.RemoveAtEnd(programFolder);
  const Paths links = {user.desktop + "Old " + u + ".lnk", user.startMenu + "Old " + u + ".lnk",
                       user.quickLaunch + "Old " + u + ".lnk", programFolder + "Old.lnk"};
  // The installation folder is logged as a "*.*" wildcard, and each link by its full path.
  std::string files = "[Files]\r\n" + folder + "*.*=\r\n";
  for (const auto& link : links) files += machine.PutForeignFile(link) + "=\r\n";
  const Paths foreign = {machine.PutForeignFile(user.desktop + "Other " + u + ".lnk")};
  // app.txt is covered only by the wildcard entry.
  ASSERT_TRUE(platform::CreateFolderChain(folder));
  support::WriteWholeFile(folder + "app.txt", "app");
  // An entry without a folder name logged the shell folders themselves.
  support::WriteWholeFile(folder + config::kUninstallLogName,
                          files + "[Folder]\r\n" + user.startMenu + "Old " + u + "\\=\r\n" + programFolder + "=\r\n" +
                              user.programs + "=\r\n" + user.desktop + "=\r\n[Name]\r\nTitle=Old Links " + u + "\r\n");

  support::RecordingUninstallScreen screen;
  uninstall::RunUninstallation(folder, "Old Links " + u, screen);

  ExpectGone(links);
  // The installation folder goes too, because its wildcard entry covered everything in it.
  ExpectGone({programFolder, folder});
  ExpectPresent(foreign);
  // The shell folders stay even though the log names them as folders to remove.
  ExpectPresent({user.desktop, user.programs, user.startMenu, user.quickLaunch});
  ExpectFullRun(screen);
}

// The log keeps a program folder once, where an entry first named it, so a
// parent can come before its subfolder.
TEST(UninstallProgramFolders, NestedFoldersGoWhateverTheOrderOfTheirEntriesAndAParentWithOtherEntriesStays) {
  for (const bool deepestEntryFirst : {true, false}) {
    SCOPED_TRACE(deepestEntryFirst ? "deepest entry first" : "parent's entry first");
    support::SetupMachine machine;
    const std::string u = Unique(machine);
    const auto& shell = machine.shell;
    const std::string top = "Nest " + u;
    // The Deep link lies two levels below the top program folder and the Tool link one level
    // below; the Own link sits in Own's Sub folder.
    const std::string deep = "Deep,<InstallDir>\\a.txt,,,,," + top + "\\Tools\\Extra,=\r\n";
    const std::string tool = "Tool,<InstallDir>\\a.txt,,,,," + top + "\\Tools,=\r\n";
    machine.WriteSetup(InstallConfig("Nest " + u, "[Desktop]\r\n" + (deepestEntryFirst ? deep + tool : tool + deep) +
                                                      "Own,<InstallDir>\\a.txt,,,,,Own " + u + "\\Sub,=\r\n"),
                       "Installation Directory,a.txt\r\n");
    support::WriteWholeFile(machine.ExtractDir() + "a.txt", "a");
    for (const std::string* base : {&shell.programs, &shell.desktop, &shell.startMenu}) {
      machine.RemoveAtEnd(*base + top + "\\");
      machine.RemoveAtEnd(*base + "Own " + u + "\\");
    }
    const std::string kept = machine.PutForeignFile(shell.programs + "Own " + u + "\\user.lnk");
    setup::TSetupState state;
    support::RecordingInstallScreen installScreen;
    installScreen.folderDesktop = true;
    installScreen.folderStartMenu = true;
    const std::string title = support::InstallSetup(machine, state, installScreen);
    ExpectPresent({shell.desktop + top + "\\Tools\\Extra\\Deep.lnk", shell.programs + top + "\\Tools\\Tool.lnk",
                   shell.startMenu + "Own " + u + "\\Sub\\Own.lnk"});

    support::RecordingUninstallScreen screen;
    uninstall::RunUninstallation(state.MainDirText, title, screen);

    for (const std::string* base : {&shell.programs, &shell.desktop, &shell.startMenu})
      ExpectGone({*base + top + "\\", *base + "Own " + u + "\\Sub\\"});
    // On the desktop and in the Start Menu, Own holds nothing foreign, so the folder itself goes
    // too.
    ExpectGone({shell.desktop + "Own " + u + "\\", shell.startMenu + "Own " + u + "\\"});
    ExpectPresent({kept});
    ExpectFullRun(screen);
  }
}

// Older logs were read through one buffer of 16 KB: most of a long log was
// never seen and its files stayed. Under wine, where every file operation
// passes through the wine server, 1,500 files (a log of about 70 KB) show
// the same in a fraction of the time.
TEST(UninstallLargeLog, ThousandsOfFilesIntoAnExistingFolderUninstallToNothing) {
#ifdef _WIN32
  // Windows builds, native or under wine, use 1,500 files; the emulated build uses 20,000.
  constexpr int kFiles = 1500;
#else
  constexpr int kFiles = 20000;
#endif
  support::SetupMachine machine;
  const std::string u = Unique(machine);
  const std::string folder = machine.programFiles + "Large " + u + "\\";
  // Placed before the install, so the installation folder already exists and must keep this file.
  const std::string mine = machine.PutForeignFile(folder + "mine.txt");
  machine.RemoveAtEnd(folder);
  std::string list;
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = "file" + std::to_string(i) + ".dat";
    // The files are spread over the subfolders Part0 to Part19: for example, file47.dat goes to
    // Part7.
    list += "Installation Directory,Part" + std::to_string(i % 20) + "," + name + "\r\n";
    support::WriteWholeFile(machine.ExtractDir() + name, "x");
  }
  machine.WriteSetup(InstallConfig("Large " + u), list);
  setup::TSetupState state;
  support::RecordingInstallScreen installScreen;
  const std::string title = support::InstallSetup(machine, state, installScreen);
  // The log lists four entries beyond the payload files.
  ASSERT_EQ(config::ReadUninstallLog(folder + config::kUninstallLogName).files.size(), kFiles + 4u);

  support::RecordingUninstallScreen screen;
  uninstall::RunUninstallation(folder, title, screen);
  ExpectFullRun(screen);
  EXPECT_EQ(screen.loggedFailures, Paths{});
  const std::vector<platform::FolderEntry> left = platform::ListFolder(folder + "*.*");
  ASSERT_EQ(left.size(), 1u) << "the folder keeps only what was there";
  EXPECT_EQ(left[0].name, "mine.txt");
  // The file still holds the content PutForeignFile wrote, so it was neither removed nor
  // overwritten.
  EXPECT_EQ(support::ReadWholeFile(mine), "foreign " + mine);
}

// Only the uninstall entry exists, with no log in the folder.
TEST(UninstallWithoutLog, SaysSoAndStillDeletesTheEntry) {
  support::SetupMachine machine;
  const std::string title = "No Log " + Unique(machine);
  platform::RegistryKey::OpenOrCreate(RegistryRoot::LocalMachine, install::UninstallKeyPath(title))
      .WriteString("DisplayName", title);
  machine.RemoveKeyAtEnd(RegistryRoot::LocalMachine, install::UninstallKeyPath(title));
  support::RecordingUninstallScreen screen;
  uninstall::RunUninstallation(machine.ExtractDir(), title, screen);

  EXPECT_EQ(screen.statusLines, (std::vector<std::string>{"Unable to Find uninstall.cfg!!"}));
  // The progress bar is never reset, since there is no log to step through.
  EXPECT_EQ(screen.progress.resets, 0);
  EXPECT_EQ(screen.finalMessage, "All Files,Folders and Icons Removed");
  EXPECT_FALSE(platform::RegistryKeyExists(RegistryRoot::LocalMachine, install::UninstallKeyPath(title)));
  // Only the installation's own entry goes; the uninstall key above it stays.
  EXPECT_TRUE(platform::RegistryKeyExists(RegistryRoot::LocalMachine, install::kUninstallKey));
  EXPECT_TRUE(screen.closed);
}

TEST(UninstallWithoutLog, ExitButtonOnlyCloses) {
  support::SetupMachine machine;
  support::RecordingUninstallScreen screen;
  // With the button captioned EXIT, the run only closes the screen: no status lines and no final
  // message.
  screen.removeCaption = "EXIT";
  uninstall::RunUninstallation(machine.ExtractDir(), "", screen);
  EXPECT_TRUE(screen.closed);
  EXPECT_TRUE(screen.statusLines.empty());
  EXPECT_EQ(screen.finalMessage, "");
}

TEST(UninstallWithoutLog, EmptyTitleNeverTouchesTheUninstallKey) {
  support::SetupMachine machine;
  platform::CreateRegistryKey(RegistryRoot::LocalMachine, install::kUninstallKey);
  support::RecordingUninstallScreen screen;
  uninstall::RunUninstallation(machine.ExtractDir(), "", screen);
  EXPECT_TRUE(platform::RegistryKeyExists(RegistryRoot::LocalMachine, install::kUninstallKey));
  EXPECT_TRUE(screen.closed);
}

}  // namespace
