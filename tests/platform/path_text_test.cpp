// Splitting Windows paths into folder and file-name parts, as text.
#include <gtest/gtest.h>

#include "platform/path_text.h"

namespace {

TEST(PathText, SplitsAtTheLastBackslashOrDriveColon) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
  } cases[] = {
      {"C:\\tools\\setup2.exe", "C:\\tools\\", "setup2.exe"},
      {"c:\\work\\app\\files", "c:\\work\\app\\", "files"},
      {"C:setup.exe", "C:", "setup.exe"},
      {"readme.exe", "", "readme.exe"},
      {"Data\\", "Data\\", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::FolderPart(c.path), c.folder) << c.path;
    EXPECT_EQ(platform::FileNamePart(c.path), c.name) << c.path;
  }
}

}  // namespace
