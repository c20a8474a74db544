// The report behind "tolvane-pack inspect".
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "config/setup_report.h"
#include "platform/files.h"
#include "tests/support/test_folder.h"

namespace {

// Splits on LF only, so a final newline adds no empty line.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A line matches when its text up to the first tab equals tag exactly. "dest" therefore never
// matches a longer kind such as "destination".
std::vector<std::string> LinesStartingWith(const std::vector<std::string>& lines, const std::string& tag) {
  std::vector<std::string> found;
  for (const auto& line : lines) {
    if (line.compare(0, tag.size() + 1, tag + "\t") == 0) found.push_back(line);
  }
  return found;
}

// Report lines are tab-separated, with the kind first. These two warnings are expected word for
// word.
const std::string kNoSectionWarning =
    "warning\tno \"Uninstall Entry\" section: the Uninstall entry shows no publisher, version or help link";
const std::string kNoVersionWarning =
    "warning\tno \"Display Version\": package managers skip an Uninstall entry without a version";

class SetupReportTest : public ::testing::Test {
 protected:
  // Writes the report for the fixture folder into a string and splits it into lines.
  std::vector<std::string> Report(const std::string& windowsDir = "C:\\WINDOWS") {
    std::ostringstream out;
    config::WriteSetupReport(folder_.Path(), windowsDir, out);
    return LinesOf(out.str());
  }
  support::TestFolder folder_;
};

// The first five lines are the title, the proposed folder, then one dest per non-blank
// finstall.cfg line in file order. The folder's drive D: comes from windowsDir.
// "Fonts,D:\fonts\acme.ttf" keeps only the file name under "D:\WIN\Fonts". The trailing comma
// after "Data" makes a folder destination that ends in a backslash. <InstallDir> is replaced in
// the launch and shortcut lines.
TEST_F(SetupReportTest, StartsWithTitleFolderAndDestinationsInOrder) {
  support::WriteWholeFile(folder_.Path() + "install.cfg",
                          "[Setup Screen]\r\nText Line 1=My App\r\nMain Directory=My App\r\n"
                          "Launch Application=<InstallDir>\\app.exe\r\n"
                          "[Desktop]\r\nMy App,<InstallDir>\\app.exe,X,,X,,Acme,app.ico=\r\n"
                          "[INI\\Registry]\r\nCount=1\r\nINIREG 0=acme.ini,Main,Path,C:\\Acme\r\n"
                          "[Uninstall Entry]\r\nPublisher=Acme, Inc.\r\nDisplay Version=3.2\r\n"
                          "Help Link=https://acme.example/help\r\n");
  support::WriteWholeFile(folder_.Path() + "finstall.cfg",
                          "Installation Directory,app.exe\r\n\r\nFonts,D:\\fonts\\acme.ttf\r\nInstallation Directory,Data,\r\n");
  support::WriteWholeFile(folder_.Path() + "app.exe", "MZ");
  support::WriteWholeFile(folder_.Path() + "acme.ttf", "font");

  const auto lines = Report("D:\\WIN");
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5),
            (std::vector<std::string>{"title\tMy App", "folder\tD:\\Program Files\\My App\\",
                                      "dest\tD:\\Program Files\\My App\\app.exe", "dest\tD:\\WIN\\Fonts\\acme.ttf",
                                      "dest\tD:\\Program Files\\My App\\Data\\"}));
  EXPECT_EQ(LinesStartingWith(lines, "dest").size(), 3u);
  EXPECT_EQ(LinesStartingWith(lines, "launch"), (std::vector<std::string>{"launch\tD:\\Program Files\\My App\\app.exe"}));
  EXPECT_EQ(LinesStartingWith(lines, "shortcut"),
            (std::vector<std::string>{"shortcut\tMy App\tD:\\Program Files\\My App\\app.exe\tAcme\tstart-menu,quick-launch"}));
  EXPECT_EQ(LinesStartingWith(lines, "inireg"), (std::vector<std::string>{"inireg\tacme.ini\tMain\tPath\tC:\\Acme"}));
  EXPECT_EQ(LinesStartingWith(lines, "entry"),
            (std::vector<std::string>{"entry\tPublisher\tAcme, Inc.", "entry\tDisplayVersion\t3.2",
                                      "entry\tHelpLink\thttps://acme.example/help"}));
  EXPECT_TRUE(LinesStartingWith(lines, "warning").empty());
}

// Warnings come in this order: the two uninstall-entry warnings, then missing source, missing
// picture, missing program to run, and relative destination. The lowercase "system" is not placed
// under the Windows folder, so it stays relative.
TEST_F(SetupReportTest, WarnsOfMissingSourcesAndRelativeDestinations) {
  support::WriteWholeFile(folder_.Path() + "install.cfg",
                          "[Setup Screen]\r\nText Line 1=My App\r\nLogo File=art\\logo.bmp\r\n"
                          "[Launch Applications]\r\nwelcome.exe=\r\n");
  support::WriteWholeFile(folder_.Path() + "finstall.cfg", "Installation Directory,missing.txt\r\nsystem,x.dll\r\n");
  support::WriteWholeFile(folder_.Path() + "x.dll", "MZ");

  EXPECT_EQ(LinesStartingWith(Report(), "warning"),
            (std::vector<std::string>{kNoSectionWarning, kNoVersionWarning,
                                      "warning\tsource missing: Installation Directory,missing.txt",
                                      "warning\tpicture missing: art\\logo.bmp",
                                      "warning\tprogram to run missing: welcome.exe",
                                      "warning\trelative destination: system\\x.dll"}));
}

// Every line here is expected to resolve, so no warning appears. A relative path keeps its
// subfolder, whether it uses a slash or a backslash. A path with a drive, a leading slash, or a
// drive with no slash ("E:") is expected to resolve to flat.dll in the setup folder.
TEST_F(SetupReportTest, FindsSourcesWhereTheBuilderFindsThem) {
  support::WriteWholeFile(folder_.Path() + "install.cfg",
                          "[Setup Screen]\r\nText Line 1=My App\r\n[Uninstall Entry]\r\nDisplay Version=1\r\n");
  ASSERT_TRUE(platform::CreateFolder(folder_.Path() + "sub"));
  support::WriteWholeFile(folder_.Path() + "sub\\inner.dll", "MZ");
  support::WriteWholeFile(folder_.Path() + "flat.dll", "MZ");
  const char* found[] = {"Installation Directory,sub/inner.dll", "Installation Directory,sub\\inner.dll",
                         "Installation Directory,C:/build/machine/flat.dll", "System\tD:/x/flat.dll",
                         "Installation Directory,/elsewhere/flat.dll", "Installation Directory,E:flat.dll"};
  for (const char* line : found) {
    support::WriteWholeFile(folder_.Path() + "finstall.cfg", std::string(line) + "\r\n");
    EXPECT_TRUE(LinesStartingWith(Report(), "warning").empty()) << line;
  }
  // The file name gone.dll does not exist in the folder. The warning quotes the whole finstall.cfg
  // line.
  support::WriteWholeFile(folder_.Path() + "finstall.cfg", "Installation Directory,C:/build/gone.dll\r\n");
  EXPECT_EQ(LinesStartingWith(Report(), "warning"),
            (std::vector<std::string>{"warning\tsource missing: Installation Directory,C:/build/gone.dll"}));
}

// A disk.001 file is listed as payload, and the missing source then draws no warning.
TEST_F(SetupReportTest, SegmentSetCarriesTheSources) {
  support::WriteWholeFile(folder_.Path() + "finstall.cfg", "Installation Directory,missing.txt\r\n");
  support::WriteWholeFile(folder_.Path() + "disk.001", "");
  const auto lines = Report();
  EXPECT_EQ(LinesStartingWith(lines, "payload"), (std::vector<std::string>{"payload\tdisk.001"}));
  // Without install.cfg the default title is shown, so no empty-title warning either.
  EXPECT_EQ(LinesStartingWith(lines, "warning"), (std::vector<std::string>{kNoSectionWarning, kNoVersionWarning}));
}

// Only values that are given and non-empty become entry lines. An empty Display Version counts as
// missing and warns, while any text, such as "0.9 beta", is enough.
TEST_F(SetupReportTest, ShowsTheUninstallEntryValuesThatAreGiven) {
  struct Case {
    const char* section;
    std::vector<std::string> entries;
    std::vector<std::string> warnings;
  };
  const std::vector<Case> cases = {
      {"Publisher=Dunmoor, Inc.\r\nHelp Link=https://dunmoor.example/\r\n",
       {"entry\tPublisher\tDunmoor, Inc.", "entry\tHelpLink\thttps://dunmoor.example/"},
       {kNoVersionWarning}},
      {"Display Version=\r\n", {}, {kNoVersionWarning}},
      {"Display Version=0.9 beta\r\n", {"entry\tDisplayVersion\t0.9 beta"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    support::WriteWholeFile(folder_.Path() + "install.cfg",
                            "[Setup Screen]\r\nText Line 1=My App\r\n[Uninstall Entry]\r\n" + std::string(c.section));
    const auto lines = Report();
    EXPECT_EQ(LinesStartingWith(lines, "entry"), c.entries);
    EXPECT_EQ(LinesStartingWith(lines, "warning"), c.warnings);
  }
}

}  // namespace
