// Splitting Windows paths into folder and file-name parts, as text.
#include <gtest/gtest.h>

#include "platform/path_text.h"

namespace {

// Each case is a path with the folder and file name it should split into. The folder runs up to
// and including the last backslash, or, if there is none, up to a drive colon: "C:setup.exe" gives
// "C:" and "setup.exe". With neither, the folder is empty. A trailing backslash leaves an empty
// name. In every case the folder followed by the name gives back the whole path.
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
    // Streaming the path into the expectation names the failing case in the test output.
    EXPECT_EQ(platform::FolderPart(c.path), c.folder) << c.path;
    EXPECT_EQ(platform::FileNamePart(c.path), c.name) << c.path;
  }
}

}  // namespace

namespace {

// A drive root comes back only when a backslash follows the colon, so "C:relative" gives an empty
// root. A share root needs both a server and a share name, and "\\server\share" gets its closing
// backslash added. A lone server, an empty server name, relative paths and paths rooted without a
// drive all give an empty root.
TEST(PathText, VolumeRootsOfDriveAndSharePaths) {
  struct Case {
    const char* path;
    const char* root;
  } cases[] = {
      {"C:\\Program Files\\App\\a.txt", "C:\\"}, {"C:\\a\\b\\", "C:\\"}, {"d:\\", "d:\\"},
      {"\\\\srv\\share\\a\\", "\\\\srv\\share\\"}, {"\\\\srv", ""}, {"rel\\a", ""},
      {"\\\\server\\share\\x\\y", "\\\\server\\share\\"}, {"\\\\server\\share", "\\\\server\\share\\"},
      {"\\\\server", ""}, {"\\\\\\share\\x", ""}, {"C:relative", ""}, {"relative\\a", ""}, {"\\rooted", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::VolumeRoot(c.path), c.root) << c.path;
}

// Case is ignored, and a trailing backslash on either side does not matter. A shared name prefix
// is not enough: "C:\Apps" and "C:\Ap" are not in "C:\App\". An empty folder contains nothing.
TEST(PathText, InAFolderMeansTheFolderOrBelowItWhateverTheCase) {
  struct Case {
    const char* path;
    const char* folder;
    bool inside;
  } cases[] = {
      {"C:\\App\\a.txt", "C:\\App\\", true},        {"C:\\APP\\Data\\x", "c:\\app\\", true},
      {"C:\\App", "C:\\App\\", true},               {"C:\\App\\", "C:\\App", true},
      {"C:\\Apps\\a.txt", "C:\\App\\", false},      {"C:\\Ap", "C:\\App\\", false},
      {"D:\\App\\a.txt", "C:\\App\\", false},       {"C:\\App\\a.txt", "", false},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::IsInFolder(c.path, c.folder), c.inside) << c.path << " in " << c.folder;
}

}  // namespace
