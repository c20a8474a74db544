// Loading a setup folder's install.cfg and finstall.cfg into the setup state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/setup_config.h"
#include "platform/exception.h"
#include "platform/registry.h"
#include "tests/support/test_folder.h"

#ifndef _WIN32
#include "platform/emulated/sandbox.h"
#endif

namespace {

// This folder's drive becomes the drive of the proposed program folder, and "System" entries of
// finstall.cfg are placed under it (see the DestPaths expectation further down).
const std::string kWindows = "C:\\WINDOWS";

// Each test gets a fresh folder and a fresh setup state. Load reads both files from that folder
// into state_ and returns the screen settings.
class SetupConfigTest : public ::testing::Test {
 protected:
  // Both files are always rewritten, and finstall.cfg is empty unless given, so a loop of cases
  // never sees a file left over from an earlier case.
  void WriteConfig(const std::string& installCfg, const std::string& finstallCfg = "") {
    support::WriteWholeFile(folder_.Path() + config::kInstallConfigName, installCfg);
    support::WriteWholeFile(folder_.Path() + config::kInstallListName, finstallCfg);
  }
  config::SetupConfig Load() { return config::LoadSetupConfig(folder_.Path(), state_, kWindows); }

  support::TestFolder folder_;
  setup::TSetupState state_;
};

// With empty files every option keeps its default and every list stays empty. The heading font
// fields stay unset, so nothing overrides the heading's own font.
TEST_F(SetupConfigTest, EmptyFileGivesEveryDefault) {
  WriteConfig("");
  const config::SetupConfig config = Load();
  EXPECT_EQ(state_.MainDirectory, "Tolvane");
  EXPECT_EQ(state_.MainDirText, "C:\\Program Files\\Tolvane\\");
  EXPECT_EQ(state_.DesktopFolder, "Applications");
  EXPECT_EQ(state_.DisplayStyle, "Horiz In");
  EXPECT_EQ(state_.LogoPos, "Upper Right");
  EXPECT_TRUE(state_.UnderProgramFiles);
  EXPECT_TRUE(state_.Is32BitApp);
  EXPECT_FALSE(state_.Is16BitApp);
  EXPECT_FALSE(state_.RebootOption);
  EXPECT_FALSE(state_.RestartOption);
  EXPECT_EQ(state_.LaunchApplication, "");
  EXPECT_EQ(state_.InstallFiles.Count() + state_.DestPaths.Count() + state_.AutoexecLines.Count() +
                state_.IniRegEntries.Count() + state_.DesktopEntries.Count() + state_.LaunchApps.Count(),
            0);
  EXPECT_EQ(config.FromColor, 0xFF0000);
  EXPECT_EQ(config.ToColor, 0);
  EXPECT_EQ(config.ImageBorderColor, static_cast<config::TColor>(0x8000000Fu));
  EXPECT_EQ(config.HeadingLines[1].Text, "Dunmoor, Inc");
  EXPECT_FALSE(config.HeadingLines[0].FontName);
  EXPECT_FALSE(config.HeadingLines[0].FontHeight);
}

// No files are written here at all. The result matches the empty-file case.
TEST_F(SetupConfigTest, MissingFilesReadLikeEmptyOnes) {
  const config::SetupConfig config = Load();
  EXPECT_EQ(state_.MainDirText, "C:\\Program Files\\Tolvane\\");
  EXPECT_EQ(config.HeadingLines[0].Text, config::kDefaultHeadingTexts[0]);
}

// With Under Program Files off, the main directory goes straight under the drive root, so
// "Apps\Tool" becomes "C:\Apps\Tool\".
TEST_F(SetupConfigTest, ProposedFolderFollowsUnderProgramFiles) {
  WriteConfig("[Setup Screen]\r\nUnder Program Files=0\r\nMain Directory=Apps\\Tool\r\n");
  Load();
  EXPECT_EQ(state_.MainDirText, "C:\\Apps\\Tool\\");
  EXPECT_FALSE(state_.UnderProgramFiles);
}

// Section and key names match without regard to case. The colours take every integer form. "To
// Color" is 0x8000000F read as int32: 2147483663 - 4294967296 = -2147483633. Logo File keeps only
// its file name. A flag is true for any nonzero number, -1 included. Desktop Folder is trimmed.
TEST_F(SetupConfigTest, ReadsOptionsWithTheirTypes) {
  WriteConfig(
      "[setup screen]\r\n"
      "FROM COLOR=$00FF00\r\n"
      "To Color=-2147483633\r\n"
      "Image Border Color=0x000000FF\r\n"
      "Display Style=Vert Out\r\n"
      "Logo File=D:\\art\\logo.gif\r\n"
      "BitMap=back.bmp\r\n"
      "ReBoot Option=1\r\n"
      "ReStart Option=True\r\n"
      "16Bit App=-1\r\n"
      "32Bit App=0\r\n"
      "Launch Application=<InstallDir>\\app.exe\r\n"
      "Desktop Folder=  My Apps  \r\n");
  const config::SetupConfig config = Load();
  EXPECT_EQ(config.FromColor, 0x00FF00);
  EXPECT_EQ(config.ToColor, static_cast<config::TColor>(0x8000000Fu));
  EXPECT_EQ(config.ImageBorderColor, 0xFF);
  EXPECT_EQ(state_.DisplayStyle, "Vert Out");
  EXPECT_EQ(state_.LogoFile, "logo.gif");
  EXPECT_EQ(state_.BitmapFile, "back.bmp");
  EXPECT_TRUE(state_.RebootOption);
  EXPECT_FALSE(state_.RestartOption);  // "True" is no number: the default stays
  EXPECT_TRUE(state_.Is16BitApp);
  EXPECT_FALSE(state_.Is32BitApp);
  EXPECT_EQ(state_.LaunchApplication, "<InstallDir>\\app.exe");
  EXPECT_EQ(state_.DesktopFolder, "My Apps");
}

// Keys of [Uninstall Entry] match without regard to case, and their values are trimmed (" 2.1 "
// gives "2.1"). A missing key, a missing section, or the same keys under another section all leave
// empty strings.
TEST_F(SetupConfigTest, UninstallEntrySectionFillsTheEntryDetails) {
  struct Case {
    const char* name;
    const char* installCfg;
    setup::UninstallEntryDetails expected;
  };
  const std::vector<Case> cases = {
      {"whole section",
       "[Uninstall Entry]\r\nPublisher=Dunmoor, Inc.\r\nDisplay Version = 2.1 \r\n"
       "help link=https://dunmoor.example/help\r\n",
       {"Dunmoor, Inc.", "2.1", "https://dunmoor.example/help"}},
      {"only a version", "[uninstall entry]\r\nDisplay Version=1.0\r\n", {"", "1.0", ""}},
      {"empty values", "[Uninstall Entry]\r\nPublisher=\r\nHelp Link=\r\n", {"", "", ""}},
      {"no section", "[Setup Screen]\r\nText Line 1=App\r\n", {"", "", ""}},
      {"keys in another section", "[Setup Screen]\r\nPublisher=Elsewhere\r\n", {"", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteConfig(c.installCfg);
    const config::SetupConfig config = Load();
    // The returned config and the setup state must carry the same details.
    for (const setup::UninstallEntryDetails& details : {config.UninstallEntry, state_.UninstallEntry}) {
      EXPECT_EQ(details.Publisher, c.expected.Publisher);
      EXPECT_EQ(details.DisplayVersion, c.expected.DisplayVersion);
      EXPECT_EQ(details.HelpLink, c.expected.HelpLink);
    }
  }
}

// "Text Line N" keys fill HeadingLines[N-1]. A key that is absent leaves its field nullopt, while
// an empty value gives an empty string. A style list with a trailing comma sets both bits. Text
// that is never given keeps its default.
TEST_F(SetupConfigTest, HeadingLineKeysKeepMissingValuesOpen) {
  WriteConfig(
      "[Setup Screen]\r\n"
      "Text Line 1=My App\r\n"
      "Text Line 1 Font Style=fsBold\r\n"
      "Text Line 2 Font Height=-20\r\n"
      "Text Line 2 Font Size=30\r\n"
      "Text Line 2 Font Style=fsBold,fsItalic,\r\n"
      "Text Line 3 Font Name=\r\n"
      "Text Line 3 Font Color=$0000FF\r\n"
      "Text Line 4 Font Pitch=120\r\n"
      "Text Line 4 Shadow Color=oops\r\n");
  const config::SetupConfig config = Load();
  const auto& lines = config.HeadingLines;
  EXPECT_EQ(lines[0].Text, "My App");
  EXPECT_EQ(lines[0].FontStyle, 0);  // no comma after the name
  EXPECT_EQ(lines[1].FontHeight, -20);
  EXPECT_EQ(lines[1].FontSize, 30);
  EXPECT_EQ(lines[1].FontStyle, setup::fsBold | setup::fsItalic);
  EXPECT_EQ(lines[2].FontName, std::string());  // given empty, not missing
  EXPECT_EQ(lines[2].FontColor, 0xFF);
  EXPECT_FALSE(lines[2].FontSize);
  EXPECT_EQ(lines[3].FontPitch, 120);
  EXPECT_FALSE(lines[3].ShadowColor);  // no number keeps the current colour
  EXPECT_EQ(lines[3].Text, config::kDefaultHeadingTexts[3]);
}

// Count fixes the list size. INIREG n fills slot n whatever the file order, and slots with no
// entry are empty strings. When Count is absent, zero or negative, the list stays empty even
// though entries exist. Count also takes hex forms.
TEST_F(SetupConfigTest, IniRegistryEntriesFollowCount) {
  struct Case {
    std::string section;
    std::vector<std::string> entries;
  };
  const std::vector<Case> cases = {
      {"Count=3\r\nINIREG 0=a,s,n,v\r\nINIREG 2=c,s,n,v\r\n", {"a,s,n,v", "", "c,s,n,v"}},
      {"INIREG 0=a,s,n,v\r\n", {}},
      {"Count=0\r\nINIREG 0=a,s,n,v\r\n", {}},
      {"Count=-4\r\nINIREG 0=a,s,n,v\r\n", {}},
      {"Count=$2\r\nINIREG 1=b\r\nINIREG 0=a\r\n", {"a", "b"}},
  };
  for (const auto& c : cases) {
    WriteConfig("[INI\\Registry]\r\n" + c.section);
    Load();
    EXPECT_EQ(state_.IniRegEntries.Lines(), c.entries) << c.section;
  }
}

// A Count of INT32_MAX is capped at 16384 slots. Entry 0 still lands, and the last slot is empty.
TEST_F(SetupConfigTest, JunkCountIsBounded) {
  WriteConfig("[INI\\Registry]\r\nCount=2147483647\r\nINIREG 0=a\r\n");
  Load();
  ASSERT_EQ(state_.IniRegEntries.Count(), 16384);
  EXPECT_EQ(state_.IniRegEntries[0], "a");
  EXPECT_EQ(state_.IniRegEntries[16383], "");
}

// List sections keep only the key names, in file order, and drop whatever follows "=". Launch
// Applications keys are cut to their file names, so "C:\tools\setup2.exe" becomes "setup2.exe".
TEST_F(SetupConfigTest, ListSectionsGiveTheirNamesInFileOrder) {
  WriteConfig(
      "[Autoexec.bat]\r\nSET A=1\r\nPATH C:\\X=\r\n"
      "[Launch Applications]\r\nC:\\tools\\setup2.exe=\r\nreadme.exe=1\r\n"
      "[Desktop]\r\nMy App,<InstallDir>\\app.exe,X,,X,,Acme\\Tools,app.ico=\r\n");
  Load();
  EXPECT_EQ(state_.AutoexecLines.Lines(), (std::vector<std::string>{"SET A", "PATH C:\\X"}));
  EXPECT_EQ(state_.LaunchApps.Lines(), (std::vector<std::string>{"setup2.exe", "readme.exe"}));
  EXPECT_EQ(state_.DesktopEntries.Lines(),
            (std::vector<std::string>{"My App,<InstallDir>\\app.exe,X,,X,,Acme\\Tools,app.ico"}));
}

// The second load replaces each list rather than appending to it. A blank finstall.cfg line stays
// in InstallFiles but gets no DestPaths entry. "Installation Directory" maps to MainDirText, and
// "System" maps under the Windows folder.
TEST_F(SetupConfigTest, LoadingTwiceReplacesInsteadOfAdding) {
  WriteConfig("[Autoexec.bat]\r\nA=\r\n[INI\\Registry]\r\nCount=1\r\nINIREG 0=x\r\n",
              "Installation Directory,a.txt\r\n\r\nSystem,b.dll\r\n");
  Load();
  Load();
  EXPECT_EQ(state_.AutoexecLines.Count(), 1);
  EXPECT_EQ(state_.IniRegEntries.Count(), 1);
  EXPECT_EQ(state_.InstallFiles.Lines(),
            (std::vector<std::string>{"Installation Directory,a.txt", "", "System,b.dll"}));
  EXPECT_EQ(state_.DestPaths.Lines(),
            (std::vector<std::string>{"C:\\Program Files\\Tolvane\\a.txt", "C:\\WINDOWS\\System\\b.dll"}));
}

// The second folder has no finstall.cfg, so the earlier file list stays. DestPaths is still
// rebuilt, against the new main directory "Other".
TEST_F(SetupConfigTest, UnreadableFileListKeepsTheEarlierOne) {
  WriteConfig("", "Installation Directory,a.txt\r\n");
  Load();
  support::TestFolder other;
  support::WriteWholeFile(other.Path() + config::kInstallConfigName, "[Setup Screen]\r\nMain Directory=Other\r\n");
  config::LoadSetupConfig(other.Path(), state_, kWindows);
  EXPECT_EQ(state_.InstallFiles.Lines(), (std::vector<std::string>{"Installation Directory,a.txt"}));
  EXPECT_EQ(state_.DestPaths.Lines(), (std::vector<std::string>{"C:\\Program Files\\Other\\a.txt"}));
}

// When the key is missing, the fallback folder goes under Program Files on the Windows drive.
// MainDirectory then holds that full path.
TEST_F(SetupConfigTest, RegistryFormFallsBackWhenTheKeyIsMissing) {
  WriteConfig("[Setup Screen]\r\nMain Directory=HKEY_CURRENT_USER,Software\\Tolvane Test\\Missing,Path,X App\r\n");
  Load();
  EXPECT_EQ(state_.MainDirectory, "C:\\Program Files\\X App");
  EXPECT_EQ(state_.MainDirText, "C:\\Program Files\\X App\\");
}

// Values are written under a test key in the local-machine root. The destructor deletes the whole
// parent key, so no test sees another's values.
class RegistryFormTest : public SetupConfigTest {
 protected:
  static constexpr const char* kKey = "Software\\Tolvane Test\\Acme";
  ~RegistryFormTest() override { platform::DeleteRegistryKey(platform::RegistryRoot::LocalMachine, "Software\\Tolvane Test"); }
  void WriteReference() {
    WriteConfig("[Setup Screen]\r\nMain Directory=HKEY_LOCAL_MACHINE,Software\\Tolvane Test\\Acme,InstallPath,Acme, Tools\r\n");
  }
};

// The registered path is used as it is, keeping its own drive, and only a trailing backslash is
// added.
TEST_F(RegistryFormTest, ProposesTheRegisteredFolderWithoutAddingADrive) {
  WriteReference();
  auto key = platform::RegistryKey::OpenOrCreate(platform::RegistryRoot::LocalMachine, kKey);
  ASSERT_TRUE(key.IsOpen());
  key.WriteString("InstallPath", "D:\\Acme\\Tools");
  Load();
  EXPECT_EQ(state_.MainDirectory, "D:\\Acme\\Tools");
  EXPECT_EQ(state_.MainDirText, "D:\\Acme\\Tools\\");
}

// Both cases use the fallback "Acme, Tools" with its comma kept: first the key with no value, then
// the value set empty.
TEST_F(RegistryFormTest, EmptyValueOrMissingValueFallsBack) {
  WriteReference();
  auto key = platform::RegistryKey::OpenOrCreate(platform::RegistryRoot::LocalMachine, kKey);
  ASSERT_TRUE(key.IsOpen());
  Load();
  EXPECT_EQ(state_.MainDirText, "C:\\Program Files\\Acme, Tools\\");
  key.WriteString("InstallPath", "");
  Load();
  EXPECT_EQ(state_.MainDirText, "C:\\Program Files\\Acme, Tools\\");
}

#ifndef _WIN32
// This runs only on the emulated registry, where a DWORD can be planted. The load throws naming
// the value. Options read before the lookup (Desktop Folder) are kept, and the Autoexec section
// after it is never read.
TEST_F(RegistryFormTest, ValueOfAnotherTypeStopsTheLoadAfterTheOptions) {
  WriteConfig("[Setup Screen]\r\nDesktop Folder=Acme\r\n"
              "Main Directory=HKEY_LOCAL_MACHINE,Software\\Tolvane Test\\Acme,InstallPath,Acme\r\n"
              "[Autoexec.bat]\r\nSET A=1\r\n");
  platform::emulated::PutRegistryValue(platform::RegistryRoot::LocalMachine, kKey, "InstallPath", platform::kRegDword,
                                       std::string("\x01\0\0\0", 4));
  try {
    Load();
    FAIL() << "a DWORD value was taken as a folder";
  } catch (const platform::Exception& error) {
    EXPECT_EQ(error.Message(), "Invalid data type for 'InstallPath'");
  }
  EXPECT_EQ(state_.DesktopFolder, "Acme");
  EXPECT_EQ(state_.AutoexecLines.Count(), 0);
}

// An expandable-string value is accepted, and its %...% reference stays as written.
TEST_F(RegistryFormTest, ExpandableStringIsTakenUnexpanded) {
  WriteReference();
  platform::emulated::PutRegistryValue(platform::RegistryRoot::LocalMachine, kKey, "InstallPath",
                                       platform::kRegExpandString, "%ProgramFiles%\\Acme");
  Load();
  EXPECT_EQ(state_.MainDirText, "%ProgramFiles%\\Acme\\");
}
#endif

}  // namespace
