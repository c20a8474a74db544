// Writing and reading the uninstall log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/uninstall_log.h"
#include "platform/exception.h"
#include "platform/files.h"
#include "tests/support/test_folder.h"

namespace {

using Keys = std::vector<std::string>;

class UninstallLogTest : public ::testing::Test {
 protected:
  std::string LogPath() const { return folder_.Path() + config::kUninstallLogName; }
  support::TestFolder folder_;
};

TEST_F(UninstallLogTest, RecordsEachKindInItsSectionInOrder) {
  const config::TUninstallLogWriter log(LogPath());
  log.WriteFolderWildcard("C:\\Program Files\\My App\\Data\\");
  log.WriteSystemFile("C:\\WINDOWS\\System\\x.dll");
  log.WriteCreatedDirectory("C:\\Program Files\\My App\\Empty\\");
  log.WriteInstallFolder("C:\\Program Files\\My App\\");
  log.WriteProgramFolder("C:\\Menu\\Programs\\Acme\\Tools");
  log.WriteProgramFolder("C:\\Menu\\Programs\\Acme");
  log.WriteShortcut("C:\\Menu\\Programs\\Acme\\Tools\\My App.lnk");
  log.WriteIniFile("C:\\WINDOWS\\acme.ini");
  log.WriteRegistryKey("HKEY_CURRENT_USER\\Software\\Acme", "Settings");
  log.WriteTitle("My App");

  const config::UninstallLogContents contents = config::ReadUninstallLog(LogPath());
  EXPECT_EQ(contents.Files, (Keys{"C:\\Program Files\\My App\\Data\\*.*", "C:\\WINDOWS\\System\\x.dll",
                                  "C:\\Program Files\\My App\\*.*", "C:\\Menu\\Programs\\Acme\\Tools\\My App.lnk",
                                  "C:\\WINDOWS\\acme.ini"}));
  EXPECT_EQ(contents.Folders, (Keys{"C:\\Program Files\\My App\\Empty\\", "C:\\Menu\\Programs\\Acme\\Tools",
                                    "C:\\Menu\\Programs\\Acme"}));
  EXPECT_EQ(contents.RegistryKeys, (Keys{"HKEY_CURRENT_USER\\Software\\Acme\\Settings"}));
  EXPECT_EQ(contents.Title, "My App");
  EXPECT_EQ(config::ReadUninstallTitle(LogPath()), "My App");
}

TEST_F(UninstallLogTest, KeyWrittenAgainKeepsItsFirstPlaceWhateverItsCase) {
  const config::TUninstallLogWriter log(LogPath());
  log.WriteFolderWildcard("C:\\App\\Data\\");
  log.WriteSystemFile("C:\\WINDOWS\\System\\x.dll");
  log.WriteFolderWildcard("C:\\APP\\DATA\\");
  log.WriteSystemFile("C:\\WINDOWS\\System\\x.dll");
  log.WriteFolderWildcard("C:\\App\\Other\\");
  EXPECT_EQ(config::ReadUninstallLog(LogPath()).Files,
            (Keys{"C:\\App\\Data\\*.*", "C:\\WINDOWS\\System\\x.dll", "C:\\App\\Other\\*.*"}));
}

TEST_F(UninstallLogTest, NewWriterStartsFromAnEmptyLog) {
  {
    const config::TUninstallLogWriter first(LogPath());
    first.WriteFolderWildcard("C:\\Old\\");
    first.WriteTitle("Old App");
  }
  const config::TUninstallLogWriter second(LogPath());
  EXPECT_FALSE(platform::FileExists(LogPath()));
  second.WriteFolderWildcard("C:\\New\\");
  const config::UninstallLogContents contents = config::ReadUninstallLog(LogPath());
  EXPECT_EQ(contents.Files, (Keys{"C:\\New\\*.*"}));
  EXPECT_EQ(contents.Title, "");
}

TEST_F(UninstallLogTest, MissingLogReadsEmpty) {
  const config::UninstallLogContents contents = config::ReadUninstallLog(LogPath());
  EXPECT_TRUE(contents.Files.empty());
  EXPECT_TRUE(contents.Folders.empty());
  EXPECT_TRUE(contents.RegistryKeys.empty());
  EXPECT_EQ(contents.Title, "");
}

TEST_F(UninstallLogTest, RefusedWriteNamesTheLog) {
  const std::string path = folder_.Path() + "missing folder\\" + config::kUninstallLogName;
  const config::TUninstallLogWriter log(path);
  try {
    log.WriteFolderWildcard("C:\\App\\");
    FAIL() << "the write into a missing folder was accepted";
  } catch (const platform::Exception& error) {
    EXPECT_EQ(error.Message(), "Unable to write to " + path);
  }
}

}  // namespace
