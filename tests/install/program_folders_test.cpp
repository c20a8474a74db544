// Program folders and links by the folder page's check boxes and rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "config/uninstall_log.h"
#include "install/Shortcut.h"
#include "platform/links.h"
#include "tests/support/setup_machine.h"
#include "tests/support/placeholders.h"
#ifndef _WIN32
#include "platform/emulated/sandbox.h"
#endif

namespace {

using Keys = std::vector<std::string>;

// One scenario of the folder page: the rows ticked, whether the program folder also goes on the
// Desktop or in the Start Menu, the folder field, and the expected links and folders written with
// placeholders that each run expands through the map built below.
struct LinkCase {
  const char* name;
  std::set<int> rows;  // 0 Start Menu, 1 Desktop, 2 Quick Launch
  bool folderDesktop;
  bool folderStartMenu;
  std::string folder;  // <u> the test's unique name
  Keys links;          // <D> Desktop, <P> Programs, <S> Start Menu, <Q> Quick Launch; <n> the program name
  Keys folders;        // the program folders made
};

using support::Expand;

// For each case a setup whose [Desktop] section names one link is installed, then the uninstall
// log, the saved links and the folder screen are checked. In the last case the expected links list
// <D><n>.lnk twice, so the check expects the Desktop link logged once, before the Programs one.
TEST(ProgramFolders, LinksLandWhereTheChoicesSay) {
  const std::vector<LinkCase> cases = {
      {"nothing ticked", {}, false, false, "Acme <u>", {"<P>Acme <u>\\<n>.lnk"}, {"<P>Acme <u>\\"}},
      {"every row",
       {0, 1, 2},
       false,
       false,
       "Acme <u>",
       {"<P>Acme <u>\\<n>.lnk", "<D><n>.lnk", "<S><n>.lnk", "<Q><n>.lnk"},
       {"<P>Acme <u>\\"}},
      {"folder on the Desktop, nested",
       {},
       true,
       false,
       "Acme <u>\\Tools",
       {"<D>Acme <u>\\Tools\\<n>.lnk", "<P>Acme <u>\\Tools\\<n>.lnk"},
       {"<D>Acme <u>\\Tools\\", "<D>Acme <u>\\", "<P>Acme <u>\\Tools\\", "<P>Acme <u>\\"}},
      {"folder in the Start Menu only", {}, false, true, "Acme <u>", {"<S>Acme <u>\\<n>.lnk"}, {"<S>Acme <u>\\"}},
      {"no folder name", {}, false, false, "", {"<P><n>.lnk"}, {}},
      {"no folder name, folder on the Desktop", {1}, true, false, "", {"<D><n>.lnk", "<P><n>.lnk", "<D><n>.lnk"}, {}},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    support::SetupMachine machine;
    // The eight characters just before the last character of the extract folder give each run its
    // own names, so the links and Acme folders of one run never clash with another's.
    const std::string u = machine.ExtractDir().substr(machine.ExtractDir().size() - 9, 8);
    const auto& shell = machine.shell;
    // Maps each placeholder to its value for this run; the shell folders come from the emulated
    // machine, so the expected paths match where the installer writes.
    const std::map<std::string, std::string> values = {{"<u>", u},
                                                       {"<n>", "Link " + u},
                                                       {"<D>", shell.desktop},
                                                       {"<P>", shell.programs},
                                                       {"<S>", shell.startMenu},
                                                       {"<Q>", shell.quickLaunch}};
    // The [Desktop] line carries the link name, its target under <InstallDir>, the expanded folder
    // field and the icon; the second text puts app.exe in the installation directory.
    machine.WriteSetup("[Setup Screen]\r\nText Line 1=Links " + u + "\r\nMain Directory=Links " + u +
                           "\r\n[Desktop]\r\nLink " + u + ",<InstallDir>\\app.exe,,,,," + Expand(c.folder, values) +
                           ",icons\\app.ico=\r\n",
                       "Installation Directory,app.exe\r\n");
    // The payload the link points at has to exist in the extract folder before the install copies
    // it.
    support::WriteWholeFile(machine.ExtractDir() + "app.exe", "MZ");
    Keys links, folders;
    for (const auto& link : c.links) links.push_back(Expand(link, values));
    for (const auto& folder : c.folders) folders.push_back(Expand(folder, values));
    // Removals are registered before the install runs, so links and Acme folders left in the real
    // shell folders are cleared even when an assertion stops the case early.
    for (const auto& link : links) machine.RemoveFileAtEnd(link);
    for (const std::string* base : {&shell.desktop, &shell.programs, &shell.startMenu})
      machine.RemoveAtEnd(*base + "Acme " + u + "\\");
    setup::TSetupState state;
    support::RecordingInstallScreen screen;
    // The recording screen answers the folder page with this case's rows and check boxes.
    screen.checkedRows = c.rows;
    screen.folderDesktop = c.folderDesktop;
    screen.folderStartMenu = c.folderStartMenu;
    support::InstallSetup(machine, state, screen);

    // The payload file and the setup's own three first, the log last.
    const config::UninstallLog log = config::ReadUninstallLog(state.MainDirText + config::kUninstallLogName);
    // Four leading entries and the trailing log make five, so the slice below is valid even with
    // no links; the "every row" case logs four links, nine entries in all.
    ASSERT_GE(log.files.size(), 5u);
    Keys loggedLinks(log.files.begin() + 4, log.files.end() - 1);
    Keys expectedLinks;
    // Keeps the first of each duplicate in its place, so the expected links D, P, D become D, P.
    for (const auto& link : links)
      if (std::find(expectedLinks.begin(), expectedLinks.end(), link) == expectedLinks.end())
        expectedLinks.push_back(link);
    EXPECT_EQ(loggedLinks, expectedLinks);
    Keys loggedFolders = log.folders;
    // The main directory is logged as a folder too but belongs to no case, so it is dropped before
    // comparing.
    std::erase(loggedFolders, state.MainDirText);
    // Both lists are sorted because the order in which folders are logged is not under test.
    std::sort(loggedFolders.begin(), loggedFolders.end());
    std::sort(folders.begin(), folders.end());
    EXPECT_EQ(loggedFolders, folders);
    for (const auto& link : expectedLinks) {
      // Each logged link must load back and point at the installed copy of app.exe and at app.ico
      // under the main directory.
      const auto saved = platform::LoadShellLink(link);
      ASSERT_TRUE(saved) << link;
      EXPECT_EQ(saved->target, state.MainDirText + "app.exe");
      EXPECT_EQ(saved->iconPath, state.MainDirText + "app.ico");
    }
    // The folder screen shows exactly one line, naming the link.
    EXPECT_EQ(screen.foldersLines, (std::vector<std::string>{"Folders: Link " + u}));
  }
}

#ifndef _WIN32
// Where each link place lies, for every user and for this user, on a
// machine laid out as wine lays it out (the contract suite holds Windows to
// the same shape).
TEST(ShellFolders, EachPlaceHasItsScopesFolder) {
  // An emulated drive D with user ann fixes the folder names the expected paths below spell out.
  platform::emulated::ScratchDrive drive('D', "WIN");
  platform::emulated::SetUserName("ann");
  const install::ShellFolders everyUser = install::ShellFolders::ForEveryUser();
  const install::ShellFolders thisUser = install::ShellFolders::OfThisUser();
  const std::string roaming = "D:\\users\\ann\\AppData\\Roaming\\Microsoft\\";
  // The place fields refer to the strings inside everyUser and thisUser, which outlive the cases
  // vector.
  struct PlaceCase {
    const char* place;
    const std::string& everyUser;
    const std::string& thisUser;
    std::string everyUserFolder;  // where an installation puts its links
    std::string thisUserFolder;
  };
  const std::vector<PlaceCase> cases = {
      {"Desktop", everyUser.desktop, thisUser.desktop, "D:\\users\\Public\\Desktop\\",
       "D:\\users\\ann\\Desktop\\"},
      {"Programs", everyUser.programs, thisUser.programs, "D:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs\\",
       roaming + "Windows\\Start Menu\\Programs\\"},
      {"Start Menu", everyUser.startMenu, thisUser.startMenu, "D:\\ProgramData\\Microsoft\\Windows\\Start Menu\\",
       roaming + "Windows\\Start Menu\\"},
      // Windows keeps Quick Launch for each user only.
      {"Quick Launch", everyUser.quickLaunch, thisUser.quickLaunch, roaming + "Internet Explorer\\Quick Launch\\",
       roaming + "Internet Explorer\\Quick Launch\\"},
  };
  for (const PlaceCase& c : cases) {
    EXPECT_EQ(c.everyUser, c.everyUserFolder) << c.place;
    EXPECT_EQ(c.thisUser, c.thisUserFolder) << c.place;
  }
}
#endif

// A shell folder Windows does not name: its links are not saved anywhere
// else, least of all relative to the current folder.
TEST(TShortcuts, NoLinkWhereWindowsNamesNoShellFolder) {
  // With no Quick Launch folder named, both links asked for fail to be placed, make no folders and
  // leave nothing in the current folder.
  support::SetupMachine machine;
  const std::string u = machine.ExtractDir().substr(machine.ExtractDir().size() - 9, 8);
  install::ShellFolders shell = machine.shell;
  // An empty path stands for a shell folder Windows does not name.
  shell.quickLaunch.clear();
  install::TShortcuts shortcuts;
  shortcuts.RunProgram = machine.ExtractDir() + "app.exe";
  shortcuts.ProgramName = "Nowhere " + u;
  shortcuts.Folder = "Nowhere " + u;
  // The two flags each ask for one Quick Launch link, which is why two links are reported made.
  shortcuts.QuickLaunch = true;
  shortcuts.FolderQuickLaunch = true;
  const std::string current = platform::CurrentFolder();
  // The extract folder is made current so a link written relative to the current folder would land
  // there, where the last check looks.
  ASSERT_TRUE(platform::ChangeFolder(machine.ExtractDir()));
  install::InstallJournal journal;
  const std::vector<install::LinkMade> made = shortcuts.CreateShortcuts(journal, shell);
  journal.Commit();
  // The old current folder is restored before any ASSERT can end the test.
  platform::ChangeFolder(current);
  ASSERT_EQ(made.size(), 2u);
  for (const install::LinkMade& link : made) {
    EXPECT_FALSE(link.placement) << link.place.linkPath;
    EXPECT_TRUE(link.foldersMade.empty()) << link.place.linkPath;
  }
  // The extract folder holds no files yet in this test, so any entry found here could only be a
  // misplaced link.
  EXPECT_TRUE(platform::ListFolder(machine.ExtractDir() + "*.*").empty()) << "nothing in the current folder";
}

// FolderChain lists the folder and each parent, deepest first, the order the nested case expects
// its Desktop and Programs folders to be made in; an empty name gives none.
TEST(FolderChain, DeepestFirst) {
  EXPECT_EQ(install::FolderChain("A\\B\\C"), (Keys{"A\\B\\C", "A\\B", "A"}));
  EXPECT_EQ(install::FolderChain("Acme"), (Keys{"Acme"}));
  EXPECT_EQ(install::FolderChain(""), Keys{});
}

TEST(TShortcuts, FolderListHoldsTheProgramsFoldersNamesButNoLinks) {
  support::SetupMachine machine;
  const std::string u = machine.ExtractDir().substr(machine.ExtractDir().size() - 9, 8);
  // A file inside the folder makes it exist as a foreign folder that the test does not own.
  machine.PutForeignFile(machine.shell.programs + "Folder " + u + "\\x.txt");
  machine.RemoveAtEnd(machine.shell.programs + "Folder " + u + "\\");
  machine.PutForeignFile(machine.shell.programs + "Link " + u + ".lnk");
  // The list is built from the Programs folder after both entries exist: the folder's name
  // appears, the .lnk file's does not, and IndexOf is negative when absent.
  const install::TShortcuts shortcuts;
  EXPECT_GE(shortcuts.FolderList.IndexOf("Folder " + u), 0);
  EXPECT_LT(shortcuts.FolderList.IndexOf("Link " + u + ".lnk"), 0);
}

}  // namespace
