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

namespace {

using Keys = std::vector<std::string>;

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
    const std::string u = machine.ExtractDir().substr(machine.ExtractDir().size() - 9, 8);
    const auto& shell = machine.shell;
    const std::map<std::string, std::string> values = {{"<u>", u},
                                                       {"<n>", "Link " + u},
                                                       {"<D>", shell.desktop},
                                                       {"<P>", shell.programs},
                                                       {"<S>", shell.startMenu},
                                                       {"<Q>", shell.quickLaunch}};
    machine.WriteSetup("[Setup Screen]\r\nText Line 1=Links " + u + "\r\nMain Directory=Links " + u +
                           "\r\n[Desktop]\r\nLink " + u + ",<InstallDir>\\app.exe,,,,," + Expand(c.folder, values) +
                           ",icons\\app.ico=\r\n",
                       "Installation Directory,app.exe\r\n");
    support::WriteWholeFile(machine.ExtractDir() + "app.exe", "MZ");
    Keys links, folders;
    for (const auto& link : c.links) links.push_back(Expand(link, values));
    for (const auto& folder : c.folders) folders.push_back(Expand(folder, values));
    for (const auto& link : links) machine.RemoveFileAtEnd(link);
    for (const std::string* base : {&shell.desktop, &shell.programs, &shell.startMenu})
      machine.RemoveAtEnd(*base + "Acme " + u + "\\");
    setup::TSetupState state;
    support::RecordingInstallScreen screen;
    screen.checkedRows = c.rows;
    screen.folderDesktop = c.folderDesktop;
    screen.folderStartMenu = c.folderStartMenu;
    support::InstallSetup(machine, state, screen);

    // The payload file and the setup's own three first, the log last.
    const config::UninstallLog log = config::ReadUninstallLog(state.MainDirText + config::kUninstallLogName);
    ASSERT_GE(log.files.size(), 5u);
    Keys loggedLinks(log.files.begin() + 4, log.files.end() - 1);
    Keys expectedLinks;
    for (const auto& link : links)
      if (std::find(expectedLinks.begin(), expectedLinks.end(), link) == expectedLinks.end())
        expectedLinks.push_back(link);
    EXPECT_EQ(loggedLinks, expectedLinks);
    Keys loggedFolders = log.folders;
    std::erase(loggedFolders, state.MainDirText);
    std::sort(loggedFolders.begin(), loggedFolders.end());
    std::sort(folders.begin(), folders.end());
    EXPECT_EQ(loggedFolders, folders);
    for (const auto& link : expectedLinks) {
      const auto saved = platform::LoadShellLink(link);
      ASSERT_TRUE(saved) << link;
      EXPECT_EQ(saved->target, state.MainDirText + "app.exe");
      EXPECT_EQ(saved->iconPath, state.MainDirText + "app.ico");
    }
    EXPECT_EQ(screen.foldersLines, (std::vector<std::string>{"Folders: Link " + u}));
  }
}

TEST(FolderChain, DeepestFirst) {
  EXPECT_EQ(install::FolderChain("A\\B\\C"), (Keys{"A\\B\\C", "A\\B", "A"}));
  EXPECT_EQ(install::FolderChain("Acme"), (Keys{"Acme"}));
  EXPECT_EQ(install::FolderChain(""), Keys{});
}

TEST(TShortcuts, FolderListHoldsTheProgramsFoldersNamesButNoLinks) {
  support::SetupMachine machine;
  const std::string u = machine.ExtractDir().substr(machine.ExtractDir().size() - 9, 8);
  machine.PutForeignFile(machine.shell.programs + "Folder " + u + "\\x.txt");
  machine.RemoveAtEnd(machine.shell.programs + "Folder " + u + "\\");
  machine.PutForeignFile(machine.shell.programs + "Link " + u + ".lnk");
  const install::TShortcuts shortcuts;
  EXPECT_GE(shortcuts.FolderList.IndexOf("Folder " + u), 0);
  EXPECT_LT(shortcuts.FolderList.IndexOf("Link " + u + ".lnk"), 0);
}

}  // namespace
