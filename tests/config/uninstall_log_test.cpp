// Writing and reading the uninstall log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/uninstall_log.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "tests/support/test_folder.h"

namespace {

using config::UninstallLog;
using Keys = std::vector<std::string>;

// LogPath is the log file in the fresh folder. RoundTrip writes the log text there and reads it
// back, so each test checks the writer and reader together.
class UninstallLogTest : public ::testing::Test {
 protected:
  std::string LogPath() const { return folder_.Path() + config::kUninstallLogName; }
  UninstallLog RoundTrip(const UninstallLog& log) const {
    support::WriteWholeFile(LogPath(), config::UninstallLogText(log));
    return config::ReadUninstallLog(LogPath());
  }
  support::TestFolder folder_;
};

// Every kind of record, with the characters a profile key cannot hold in
// every field that may carry them.
UninstallLog EveryKind() {
  // File paths carry "=", ";", brackets and "%". Folders end in a backslash, with a child listed
  // before its parent.
  UninstallLog log;
  log.files = {"C:\\Program Files\\My App\\readme.txt", "C:\\Program Files\\My App\\a=b;[c].txt",
               "C:\\Program Files\\My App\\50%.txt", "C:\\WINDOWS\\System\\x.dll"};
  log.folders = {"C:\\Program Files\\My App\\Data\\Deep\\", "C:\\Program Files\\My App\\x=y\\",
                 "C:\\Program Files\\My App\\"};
  // An old value of nullopt and an empty old value are different records, and both must survive
  // the round trip.
  log.iniValues = {
      {"C:\\WINDOWS\\acme.ini", "Settings", "Path", false, false, std::nullopt},
      {"C:\\WINDOWS\\win.ini", "Odd, [Section]=1", " key; \"quoted\" ", true, true, std::string(" 'old', =value ")},
      {"C:\\WINDOWS\\win.ini", "Mail", "Empty", true, false, std::string()},
  };
  // Cases cover an empty value name, binary data holding NUL, 0xFF, CR and LF, and empty binary
  // data, alongside a value with no old data.
  log.registryValues = {
      {"HKEY_CURRENT_USER\\Software\\Acme\\App", "Version", std::nullopt},
      {"HKEY_LOCAL_MACHINE\\Software\\Acme\\App", "", platform::RegistryData{platform::kRegString, "old\0"}},
      {"HKEY_CURRENT_USER\\Software\\Acme\\a,b=c", "bin, \"x\"",
       platform::RegistryData{platform::kRegBinary, std::string("\0\xff\r\n", 4)}},
      {"HKEY_CURRENT_USER\\Software\\Acme\\App", "Empty", platform::RegistryData{platform::kRegBinary, ""}},
  };
  log.registryKeys = {"HKEY_CURRENT_USER\\Software\\Acme\\App", "HKEY_CURRENT_USER\\Software\\Acme"};
  // Leading and trailing spaces and the quotes must come back unchanged.
  log.title = " \"My App\" 2.0 ";
  return log;
}

TEST_F(UninstallLogTest, EveryRecordReadsBackAsWritten) {
  // Each member is compared on its own so a failure names it. Whole equality and the title-only
  // reader are checked as well.
  const UninstallLog log = EveryKind();
  const UninstallLog read = RoundTrip(log);
  EXPECT_EQ(read.files, log.files);
  EXPECT_EQ(read.folders, log.folders);
  EXPECT_EQ(read.iniValues, log.iniValues);
  EXPECT_EQ(read.registryValues, log.registryValues);
  EXPECT_EQ(read.registryKeys, log.registryKeys);
  EXPECT_EQ(read.title, log.title);
  EXPECT_EQ(config::ReadUninstallTitle(LogPath()), log.title);
  EXPECT_TRUE(read == log);
}

// Older readers know only "Files", "Folder", "Registry" and "Name": they
// see plain paths, and no key tree to erase.
TEST_F(UninstallLogTest, OlderReadersSeePlainPathsAndNoKeyTree) {
  // A path a profile key can hold is written plain, even with "%" in it. The path with "=" is
  // written starting with "%". The Registry section stays empty.
  RoundTrip(EveryKind());
  const Keys files = platform::ReadProfileKeys(LogPath(), "Files");
  EXPECT_EQ(files[0], "C:\\Program Files\\My App\\readme.txt");
  EXPECT_EQ(files[1].front(), '%') << "a path with \"=\" is no path to them";
  EXPECT_EQ(files[2], "C:\\Program Files\\My App\\50%.txt");
  EXPECT_EQ(platform::ReadProfileKeys(LogPath(), "Folder")[0], "C:\\Program Files\\My App\\Data\\Deep\\");
  EXPECT_TRUE(platform::ReadProfileKeys(LogPath(), "Registry").empty());
}

TEST_F(UninstallLogTest, OlderLogsGiveTheirWildcardsAndKeyTreesApart) {
  support::WriteWholeFile(LogPath(),
                          "[Files]\r\nC:\\App\\*.*=\r\nC:\\WINDOWS\\System\\x.dll=\r\nC:\\App\\Data\\*.*=\r\n"
                          "C:\\WINDOWS\\acme.ini=\r\n[Folder]\r\nC:\\Menu\\Acme=\r\n[Registry]\r\n"
                          "HKEY_CURRENT_USER\\Software\\Acme\\Settings=\r\n[Name]\r\nTitle=Old App\r\n");
  // "*.*" entries in Files become folderWildcards, and the other entries stay files. Registry
  // entries become key trees.
  const UninstallLog log = config::ReadUninstallLog(LogPath());
  EXPECT_EQ(log.folderWildcards, (Keys{"C:\\App\\*.*", "C:\\App\\Data\\*.*"}));
  EXPECT_EQ(log.files, (Keys{"C:\\WINDOWS\\System\\x.dll", "C:\\WINDOWS\\acme.ini"}));
  EXPECT_EQ(log.folders, (Keys{"C:\\Menu\\Acme"}));
  EXPECT_EQ(log.registryTrees, (Keys{"HKEY_CURRENT_USER\\Software\\Acme\\Settings"}));
  EXPECT_EQ(log.title, "Old App");

  // Carried forward, the key trees are written again; wildcards never are.
  const UninstallLog again = RoundTrip(log);
  // After rewriting, the key trees are read back again, and the wildcards are gone.
  EXPECT_EQ(again.registryTrees, log.registryTrees);
  EXPECT_TRUE(again.folderWildcards.empty());
}

// Checks that 20000 keys in one section all read back, the last one included.
TEST_F(UninstallLogTest, TwentyThousandFilesReadBackWhole) {
  UninstallLog log;
  for (int i = 0; i < 20000; ++i) log.files.push_back("C:\\Program Files\\Big\\Data\\file" + std::to_string(i) + ".dat");
  log.title = "Big";
  const UninstallLog read = RoundTrip(log);
  ASSERT_EQ(read.files.size(), 20000u);
  EXPECT_EQ(read.files.back(), log.files.back());
}

// A missing log gives the empty log and an empty title. Below, each record has a field too few, an
// empty key, bad data after the colon, or nothing before the colon, and every one is dropped
// without an error.
TEST_F(UninstallLogTest, MissingLogAndIllFormedRecordsReadAsNothing) {
  EXPECT_TRUE(config::ReadUninstallLog(LogPath()) == UninstallLog{});
  EXPECT_EQ(config::ReadUninstallTitle(LogPath()), "");

  support::WriteWholeFile(LogPath(),
                          "[INI Values]\r\nC:\\a.ini,s=\r\nC:\\a.ini,s,k,fk=\r\n[Registry Values]\r\n,x=\r\n"
                          "HKEY_CURRENT_USER\\Software\\A,v,4:XYZ=\r\nHKEY_CURRENT_USER\\Software\\A,v,:00=\r\n");
  const UninstallLog log = config::ReadUninstallLog(LogPath());
  EXPECT_TRUE(log.iniValues.empty());
  EXPECT_TRUE(log.registryValues.empty());
}

// Characters a key cannot hold become %XX in uppercase hex, and "%" becomes "%25". Backslashes,
// letters and digits stay. Unescaping leaves a broken "%" sequence as written, and every byte from
// 1 to 255 round-trips.
TEST(UninstallLogFields, EscapeOnlyWhatAProfileKeyCannotHold) {
  EXPECT_EQ(config::EscapeLogField("C:\\Program Files\\a,b=c"), "C:\\Program%20Files\\a%2Cb%3Dc");
  EXPECT_EQ(config::EscapeLogField("100% \"x\" [y];'z'\t"), "100%25%20%22x%22%20%5By%5D%3B%27z%27%09");
  EXPECT_EQ(config::UnescapeLogField("%41%zz%4"), "A%zz%4");
  const std::string every = [] {
    std::string bytes;
    for (int c = 1; c < 256; ++c) bytes += static_cast<char>(c);
    return bytes;
  }();
  EXPECT_EQ(config::UnescapeLogField(config::EscapeLogField(every)), every);
}

}  // namespace
