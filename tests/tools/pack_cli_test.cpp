// The built tolvane-pack, run as a user would: a folder packed with every
// method comes back whole through extract, and list and test agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "tests/compress/archive_bytes.h"
#include "tests/support/sample_data.h"
#include "tests/tools/pack_tool.h"

#ifndef _WIN32
#include <sys/xattr.h>
#endif

namespace {

namespace fs = std::filesystem;

#ifndef _WIN32

using pack_testing::PackTool;

// The same source tree goes through create, list, test and extract once per method, and each
// extracted copy must match the source file for file.
TEST_F(PackTool, FolderRoundTripsWithEveryMethod) {
  const fs::path source = work_ / "app";
  // 40000 random bytes from seed 11 do not shrink, which is why the listing below expects them
  // stored under method none whatever method was asked for.
  const auto noiseBytes = sample_data::RandomBytes(40000, 11);
  const std::string noise(noiseBytes.begin(), noiseBytes.end());
  std::string text;
  // Lines cycle through 97 numbers, giving repetitive text that each compressing method can
  // shrink.
  for (int i = 0; i < 3000; ++i) text += "line " + std::to_string(i % 97) + " of the read me\n";
  WriteFile(source / "readme.txt", text);
  WriteFile(source / "bin" / "noise.bin", noise);
  WriteFile(source / "bin" / "deep" / "runs.dat", std::string(70000, 'r'));
  // An empty file checks that a zero-length entry still round-trips.
  WriteFile(source / "zero.dat", "");

  for (const char* method : {"none", "rle", "lzh", "lh5"}) {
    SCOPED_TRACE(method);
    const fs::path archive = work_ / (std::string(method) + ".vxa");
    const fs::path target = work_ / (std::string("out-") + method);
    ASSERT_EQ(Run(std::string("create --method ") + method + " " + Quoted(archive) + " " + Quoted(source)), 0)
        << lastError_;
    std::string listing;
    ASSERT_EQ(Run("list " + Quoted(archive), &listing), 0) << lastError_;
    // A listing line is tab-separated: name with backslashes (starting at the packed folder's own
    // name), expanded size, stored size, method, and "-" or "locked".
    EXPECT_NE(listing.find("app\\bin\\deep\\runs.dat\t70000\t"), std::string::npos) << listing;
    EXPECT_NE(listing.find("app\\bin\\noise.bin\t40000\t40000\tnone\t-\n"), std::string::npos)
        << "noise is stored";
    EXPECT_EQ(Run("test " + Quoted(archive)), 0) << lastError_;
    ASSERT_EQ(Run("extract " + Quoted(archive) + " " + Quoted(target)), 0) << lastError_;
    // Extract recreates the packed folder "app" under target, so its subtree is compared with the
    // source.
    EXPECT_EQ(Tree(target / "app"), Tree(source));
  }
}

TEST_F(PackTool, LockedArchiveAndSelectedEntries) {
  WriteFile(work_ / "a.txt", "first file");
  WriteFile(work_ / "b.txt", "second file");
  const fs::path archive = work_ / "locked.vxa";
  // 4660 is 0x1234, the value the extract below passes in hex, so both spellings of the key must
  // be accepted.
  ASSERT_EQ(Run("create --key 4660 " + Quoted(archive) + " " + Quoted(work_ / "a.txt") + " " +
                Quoted(work_ / "b.txt")),
            0)
      << lastError_;
  std::string listing;
  ASSERT_EQ(Run("list " + Quoted(archive), &listing), 0);
  // The listing can be read without the key; only the last column shows each entry is locked, and
  // files given one by one are listed by their base names.
  EXPECT_EQ(listing, "a.txt\t10\t10\tnone\tlocked\nb.txt\t11\t11\tnone\tlocked\n");
  // Testing without the key must fail with exit status 1 and the lock message.
  EXPECT_EQ(Run("test " + Quoted(archive)), 1);
  EXPECT_NE(lastError_.find("File locked -- valid key required"), std::string::npos);
  EXPECT_EQ(Run("test --key 4660 " + Quoted(archive)), 0) << lastError_;

  const fs::path target = work_ / "out";
  // "B.TXT" selects b.txt, so entry selection ignores case, and only that entry is written.
  ASSERT_EQ(Run("extract --key 0x1234 " + Quoted(archive) + " " + Quoted(target) + " B.TXT"), 0)
      << lastError_;
  EXPECT_EQ(Tree(target), (std::map<std::string, std::string>{{"b.txt", "second file"}}));
}

TEST_F(PackTool, FailuresExitNonZeroWithTheMessage) {
  WriteFile(work_ / "not-an-archive", std::string(100, 'x'));
  struct Case {
    std::string args;
    int status;
    std::string message;
  };
  // Status 2 marks a bad command line (unknown method, option rules, unknown command); status 1
  // marks a failure while running.
  const Case cases[] = {
      {"list " + Quoted(work_ / "not-an-archive"), 1, "Can't recognize compressed file header"},
      {"list " + Quoted(work_ / "missing"), 1, "Cannot open file"},
      {"create --method zip x.vxa " + Quoted(work_), 2, "unknown method zip"},
      {"create --lock 2 x.vxa " + Quoted(work_), 2, "--lock needs a non-zero --key"},
      {"build --threads 0 " + Quoted(work_) + " out", 2, "--threads must be 1 or more"},
      {"create " + Quoted(work_ / "x.vxa") + " " + Quoted(work_ / "nothing-here"), 1,
       "No such file or folder"},
      {"frobnicate", 2, "unknown command"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(Run(c.args), c.status);
    EXPECT_NE(lastError_.find(c.message), std::string::npos) << lastError_;
  }
  // Run changes into work_ first, so the relative x.vxa of both create cases would have appeared
  // there.
  EXPECT_FALSE(fs::exists(work_ / "x.vxa")) << "a failed create leaves no archive";
}

TEST_F(PackTool, ShortRelativeOutputFoldersAreMade) {
  SetupFolder({{"a.txt", "alpha"}});
  // The names reach the tool through the shell unquoted, so "e\\" arrives as e plus a single
  // backslash, which is an ordinary character of the name on Linux.
  for (const char* out : {"o", "ab", "cd/", "e\\\\"}) {
    SCOPED_TRACE(out);
    ASSERT_EQ(Run(std::string("build setup ") + out), 0) << lastError_;
    // For "cd/" the filename part is empty and the folder is its parent "cd"; the other names are
    // used as given.
    const std::string set = fs::path(out).filename().empty() ? fs::path(out).parent_path().string() : out;
    ASSERT_EQ(Run("set-extract " + set + " x"), 0) << lastError_;
    // Every round extracts into the same x folder, so each build must have produced a working set.
    EXPECT_EQ(ReadFile(work_ / "x" / "a.txt"), "alpha");
  }
  // install.cfg is a file, so a folder below it cannot be made and set-extract must fail with
  // status 1.
  EXPECT_EQ(Run("set-extract o setup/install.cfg/sub"), 1);
  EXPECT_NE(lastError_.find("cannot create folder"), std::string::npos) << lastError_;
}

TEST_F(PackTool, BuildAndInspectFindTheSameSources) {
  SetupFolder({{"a.txt", "alpha"}});
  WriteFile(work_ / "setup" / "lib" / "b.dll", "beta");
  // The list names a.txt by two absolute paths, one with a drive, and b.dll relative to the setup
  // folder; build and inspect must both resolve them to the files in setup without a warning.
  WriteFile(work_ / "setup" / "finstall.cfg",
            "Installation Directory,C:/machine/build/a.txt\r\nSystem,lib/b.dll\r\nInstallation Directory,/x/a.txt\r\n");
  std::string report;
  ASSERT_EQ(Run("inspect setup", &report), 0) << lastError_;
  EXPECT_EQ(report.find("warning"), std::string::npos) << report;
  ASSERT_EQ(Run("build setup set"), 0) << lastError_;
  ASSERT_EQ(Run("set-extract set out"), 0) << lastError_;
  // Both lines naming a.txt give one a.txt, and set-extract puts b.dll beside it rather than under
  // lib.
  EXPECT_EQ(Tree(work_ / "out"), (std::map<std::string, std::string>{{"a.txt", "alpha"}, {"b.dll", "beta"}}));
}

// setup.exe reads payload names in its ANSI code page: a name is stored in
// the chosen one (Windows-1252 by default), or refused before anything is
// written.
TEST_F(PackTool, NamesAreStoredInTheChosenCodePageOrRefused) {
  const std::string cafe = "Caf\xC3\xA9.txt", tokyo = "\xE6\x9D\xB1\xE4\xBA\xAC.txt";
  const fs::path list = SetupFolder({{cafe, "cafe"}, {tokyo, "tokyo"}}) / "finstall.cfg";
  // The list opens with the UTF-8 byte order mark, so its names are read as UTF-8 before being
  // converted to the code page.
  WriteFile(list, "\xEF\xBB\xBFInstallation Directory," + cafe + "\r\nInstallation Directory," + tokyo + "\r\n");
  // Build fails as a whole on the one name that code page 1252 cannot hold, naming only that file
  // and writing no disk.001.
  EXPECT_EQ(Run("build setup set"), 1);
  EXPECT_NE(lastError_.find("the file name " + tokyo + " has characters that code page 1252 cannot hold"),
            std::string::npos)
      << lastError_;
  EXPECT_EQ(lastError_.find(cafe), std::string::npos) << lastError_;
  EXPECT_FALSE(fs::exists(work_ / "set" / "disk.001"));
  // Code page 932 holds the Japanese name but not the "é".
  EXPECT_EQ(Run("build --code-page 932 setup set932"), 1);
  EXPECT_NE(lastError_.find("the file name " + cafe + " has characters that code page 932 cannot hold"),
            std::string::npos)
      << lastError_;
  // An unsupported code page is a command-line error, so the status is 2.
  EXPECT_EQ(Run("build --code-page 4 setup set4"), 2);

  // A list in the ANSI code page, as older setups have it.
  WriteFile(list, "Installation Directory,Caf\xE9.txt\r\n");
  ASSERT_EQ(Run("build setup set"), 0) << lastError_;
  EXPECT_NE(ReadFile(work_ / "set" / "disk.001").find("Caf\xE9.txt"), std::string::npos) << "stored in Windows-1252";
  ASSERT_EQ(Run("set-extract set out"), 0) << lastError_;
  // set-extract converts the stored name back, so the host file again carries the UTF-8 name.
  EXPECT_EQ(ReadFile(work_ / "out" / cafe), "cafe");
}

TEST_F(PackTool, ExtractWritesNothingOutsideItsFolder) {
  using compress::testing::Stored;
  // The work folder named from the root, as the emulated Z: drive reads it.
  const std::string fromRoot = (work_ / "outside.txt").string();
  // The backslashed copy is the spelling the emulated drive reads as rooted at its top.
  std::string backslashed = fromRoot;
  for (char& c : backslashed)
    if (c == '/') c = '\\';
  // Three rooted names (backslashed, with forward slashes, and with a Z: drive) each try to leave
  // the output folder; fine.txt is the control entry.
  WriteArchive(work_ / "evil.vexa", {Stored(backslashed, "a"), Stored(fromRoot + "2", "b"),
                                     Stored("Z:" + backslashed + "3", "c"), Stored("fine.txt", "d")});
  // Rooted names are rebased, not refused, so the command still succeeds.
  EXPECT_EQ(Run("extract evil.vexa out"), 0) << lastError_;
  for (const char* name : {"outside.txt", "outside.txt2", "outside.txt3"}) EXPECT_FALSE(fs::exists(work_ / name));
  // The first entry lands at out plus the work folder's path without its root.
  EXPECT_EQ(ReadFile(work_ / "out" / fs::path(fromRoot).relative_path()), "a");
  EXPECT_EQ(ReadFile(work_ / "out" / "fine.txt"), "d");

  WriteArchive(work_ / "up.vexa", {Stored("..\\up.txt", "u"), Stored("ok.txt", "o")});
  // A ".." name is refused rather than rebased: the command exits 1 naming it, while ok.txt is
  // still written.
  EXPECT_EQ(Run("extract up.vexa out2"), 1);
  EXPECT_NE(lastError_.find("..\\up.txt"), std::string::npos) << lastError_;
  EXPECT_FALSE(fs::exists(work_ / "up.txt"));
  EXPECT_EQ(ReadFile(work_ / "out2" / "ok.txt"), "o");
}

TEST_F(PackTool, FilesThatCannotBeWrittenFailTheCommandByName) {
  using compress::testing::Stored;
  SetupFolder({{"a.txt", "alpha"}, {"b.txt", "beta"}, {"c.txt", "gamma"}});
  ASSERT_EQ(Run("build setup set"), 0) << lastError_;
  // A folder named b.txt blocks that entry's file, making only the second payload file fail.
  fs::create_directories(work_ / "x" / "b.txt");  // a folder where the file should go
  EXPECT_EQ(Run("set-extract set x"), 1);
  EXPECT_NE(lastError_.find("b.txt"), std::string::npos) << lastError_;
  EXPECT_EQ(ReadFile(work_ / "x" / "a.txt"), "alpha");
  EXPECT_EQ(ReadFile(work_ / "x" / "c.txt"), "gamma");

  compress::testing::RawEntry broken = Stored("broken.bin", std::string(3000, 'b'));
  // Flipping the low bit makes the stored checksum disagree with the data.
  broken.checksum ^= 1;
  WriteArchive(work_ / "broken.vexa", {Stored("before.txt", "1"), broken, Stored("after.txt", "2")});
  // after.txt is blocked too, so the error must name two failures of different kinds.
  fs::create_directories(work_ / "y" / "after.txt");
  EXPECT_EQ(Run("extract broken.vexa y"), 1);
  EXPECT_NE(lastError_.find("broken.bin"), std::string::npos) << lastError_;
  EXPECT_NE(lastError_.find("after.txt"), std::string::npos) << lastError_;
  EXPECT_FALSE(fs::exists(work_ / "y" / "broken.bin")) << "no partial file stays";
  EXPECT_EQ(ReadFile(work_ / "y" / "before.txt"), "1");
}

TEST_F(PackTool, CreateNeverHarmsItsInputsOrAProtectedFile) {
  WriteFile(work_ / "in" / "data.vexa", "not to be lost");
  WriteFile(work_ / "other.txt", "other");
  // The same input path spelled four ways (other case, a detour through "..", a trailing dot) must
  // each be seen as the archive itself and refused before anything is written.
  for (const std::string archive : {"in/data.vexa", "IN/DATA.VEXA", "./in/../in/data.vexa", "in/data.vexa."}) {
    SCOPED_TRACE(archive);
    EXPECT_EQ(Run("create " + archive + " other.txt in/data.vexa"), 1);
    EXPECT_NE(lastError_.find("data.vexa"), std::string::npos) << lastError_;
    EXPECT_EQ(ReadFile(work_ / "in" / "data.vexa"), "not to be lost");
  }

  // A protected (read-only, hidden or system) file is refused and kept.
  for (const char* attribute : {"1", "2", "4"}) {
    SCOPED_TRACE(attribute);
    WriteFile(work_ / "kept.vexa", "kept");
    ASSERT_EQ(setxattr((work_ / "kept.vexa").c_str(), "user.tolvane.attributes", attribute, 1, 0), 0);
    EXPECT_EQ(Run("create kept.vexa other.txt"), 1);
    EXPECT_NE(lastError_.find("Cannot create file"), std::string::npos) << lastError_;
    EXPECT_EQ(ReadFile(work_ / "kept.vexa"), "kept");
    // Removed so the next attribute starts from a fresh file.
    fs::remove(work_ / "kept.vexa");
  }
}

// The sample setup as a set beside a stand-in setup.exe, tried on a fresh
// emulated machine; the report's sections by heading.
class PackTry : public PackTool {
 protected:
  // Builds the sample into "set" once per test; the 1024-byte segments split it over several
  // disks, and the failure test below relies on disk.002 existing.
  void SetUp() override {
    PackTool::SetUp();
    // Nothing is built when the base fixture skipped or failed, since tool_ or work_ may be unset.
    if (IsSkipped() || HasFatalFailure()) return;
    WriteFile(work_ / "setup.exe", "MZ stand-in");
    ASSERT_EQ(Run("build --segment-size 1024 --setup-exe setup.exe " + Quoted(sample_) + " set"),
              0)
        << lastError_;
  }

  using Sections = std::map<std::string, std::vector<std::string>>;
  // Runs try with args; the lines of each section of what it printed.
  Sections Try(const std::string& args, int expectedStatus) {
    // Output is split on indentation: each unindented line becomes the current heading, and each
    // two-space line is filed under it without the indent.
    std::string out;
    EXPECT_EQ(Run("try " + args, &out), expectedStatus) << lastError_;
    Sections sections;
    std::string heading;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
      if (line.compare(0, 2, "  ") == 0)
        sections[heading].push_back(line.substr(2));
      else
        sections[heading = line];
    }
    return sections;
  }

  // Where links go: the folders of every user.
  static std::string Desktop() { return "C:\\users\\Public\\Desktop\\"; }
  static std::string StartMenu() { return "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\"; }
  // The Quick Launch path holds the user's name; an unset or empty USER falls back to "user".
  static std::string UserName() {
    const char* user = std::getenv("USER");
    return user && *user ? user : "user";
  }
  static bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

TEST_F(PackTry, ShowsWhatTheSampleLeavesAndWhatItsUninstallKeeps) {
  Sections report = Try("set", 1);
  const std::string folder = "C:\\Program Files\\Tolvane Sample Notes\\";
  const std::vector<std::string> headings = {"Files:", "Folders:", "Links:", "INI values:", "Registry values:",
                                             "Uninstall entry:", "Left behind after uninstall:"};
  for (const auto& heading : headings) EXPECT_TRUE(report.count(heading)) << heading;
  // The exact count also proves no text came before the first heading.
  EXPECT_EQ(report.size(), headings.size());

  // rfind with position 0 tests for a prefix, so sizes after each name are matched as written and
  // uninstaller.cfg by name alone.
  for (const char* file : {"readme.txt (343 bytes)", "Data\\wordlist.txt (6204 bytes)", "setup.exe (11 bytes)",
                           "uninstaller.cfg", "logo.bmp (3126 bytes)"})
    EXPECT_TRUE(std::any_of(report["Files:"].begin(), report["Files:"].end(),
                            [&](const std::string& line) { return line.rfind(folder + file, 0) == 0; }))
        << file;
  EXPECT_TRUE(Has(report["Files:"], "C:\\windows\\Fonts\\readme-fonts.txt (64 bytes)"));
  EXPECT_TRUE(Has(report["Folders:"], folder + "Docs\\"));
  const std::string notes = folder + "notes.bat", readMe = folder + "readme.txt";
  EXPECT_EQ(report["Links:"], (std::vector<std::string>{
                                  StartMenu() + "Programs\\Tolvane Sample\\Read Me.lnk -> " + readMe,
                                  StartMenu() + "Programs\\Tolvane Sample\\Sample Notes.lnk -> " + notes,
                                  StartMenu() + "Read Me.lnk -> " + readMe,
                                  StartMenu() + "Sample Notes.lnk -> " + notes,
                                  Desktop() + "Sample Notes.lnk -> " + notes,
                              }));
  EXPECT_EQ(report["INI values:"],
            std::vector<std::string>{"C:\\windows\\tolvsamp.ini [Settings] DataFolder=" + folder + "Data"});
  EXPECT_EQ(report["Registry values:"],
            (std::vector<std::string>{"HKEY_CURRENT_USER\\Software\\Dunmoor\\Sample Notes\\Version = 1.0",
                                      "HKEY_LOCAL_MACHINE\\Software\\Dunmoor\\Sample Notes\\InstallPath = " +
                                          folder.substr(0, folder.size() - 1)}));
  EXPECT_TRUE(Has(report["Uninstall entry:"], "DisplayName = Tolvane Sample Notes 1.0"));
  EXPECT_TRUE(Has(report["Uninstall entry:"],
                  "UninstallString = \"" + folder + "setup.exe\" \"Tolvane Sample Notes 1.0\""));

  // Asked whether to delete the files in the Windows folder, the dry run
  // keeps them; the INI value the setup wrote into one is put back as the
  // payload's file had it.
  const auto& left = report["Left behind after uninstall:"];
  // The dry run answers No to deleting the file in the Windows folder, so tolvsamp.ini stays but
  // its DataFolder value is emptied again.
  EXPECT_TRUE(Has(left, "C:\\windows\\tolvsamp.ini (25 bytes)"));
  EXPECT_TRUE(Has(left, "C:\\windows\\tolvsamp.ini [Settings] DataFolder="));
  EXPECT_FALSE(Has(left, folder + "readme.txt (343 bytes)"));
  EXPECT_FALSE(std::any_of(left.begin(), left.end(), [](const std::string& line) {
    return line.find(".lnk") != std::string::npos || line.find("DisplayName") != std::string::npos;
  })) << "links and the Uninstall entry go";
  // Each question and the answer given to it is logged on stderr.
  EXPECT_NE(lastError_.find("asked: File Possible used by Windows. C:\\windows\\tolvsamp.ini Delete Anyway? -> No"),
            std::string::npos)
      << lastError_;
  EXPECT_NE(lastError_.find("install would run: \"C:\\windows\\Temp\\tolvane_"), std::string::npos)
      << "the sample's welcome.bat is named, not run\n"
      << lastError_;
}

// The untick options drop rows 2 and 1 (by number and by name), and the tick options add the Read
// Me and Quick Launch rows, as the listed links show.
TEST_F(PackTry, FolderWindowsFolderAndRowTicksChangeWhatIsInstalled) {
  Sections report = Try("--windows-dir 'D:\\WIN' --dir 'D:\\Apps\\Notes' --tick 'read me,quick launch' --untick 2 "
                        "--untick 'Sample Notes,StartMenu' set",
                        1);
  EXPECT_TRUE(Has(report["Files:"], "D:\\Apps\\Notes\\readme.txt (343 bytes)"));
  EXPECT_TRUE(Has(report["INI values:"], "D:\\WIN\\tolvsamp.ini [Settings] DataFolder=C:\\Program Files\\Tolvane Sample Notes\\Data"));
  EXPECT_TRUE(Has(report["Uninstall entry:"], "InstallLocation = D:\\Apps\\Notes\\"));
  // Start Menu and Quick Launch follow the drive of the chosen Windows folder.
  const std::string start = "D:\\ProgramData\\Microsoft\\Windows\\Start Menu\\";
  const std::string quickLaunch =
      "D:\\users\\" + UserName() + "\\AppData\\Roaming\\Microsoft\\Internet Explorer\\Quick Launch\\";
  EXPECT_EQ(report["Links:"], (std::vector<std::string>{
                                  start + "Programs\\Tolvane Sample\\Read Me.lnk -> D:\\Apps\\Notes\\readme.txt",
                                  start + "Programs\\Tolvane Sample\\Sample Notes.lnk -> D:\\Apps\\Notes\\notes.bat",
                                  start + "Read Me.lnk -> D:\\Apps\\Notes\\readme.txt",
                                  quickLaunch + "Read Me.lnk -> D:\\Apps\\Notes\\readme.txt",
                              }));
}

TEST_F(PackTry, ASetupWithoutLicenceIsWalkedFromItsWelcomePage) {
  SetupFolder({{"app.exe", "MZ app"}});
  // This install.cfg replaces the one SetupFolder wrote, so the setup has no licence page and no
  // uninstall entry section.
  WriteFile(work_ / "setup" / "install.cfg",
            "[Setup Screen]\r\nText Line 1=Small App\r\nReStart Option=1\r\nMain Directory=Small App\r\n"
            "Under Program Files=1\r\n");
  ASSERT_EQ(Run("build --setup-exe setup.exe setup small"), 0) << lastError_;
  Sections report = Try("small", 0);
  const std::string folder = "C:\\Program Files\\Small App\\";
  EXPECT_EQ(report["Files:"].size(), 9u) << "five in the folder, four in its protected copy";
  EXPECT_TRUE(Has(report["Files:"], folder + "app.exe (6 bytes)"));
  // The install folder comes first, then two folders below the protected copy's root.
  const std::vector<std::string> folders = report["Folders:"];
  ASSERT_EQ(folders.size(), 3u);
  EXPECT_EQ(folders[0], folder);
  for (size_t i = 1; i < folders.size(); ++i)
    EXPECT_EQ(folders[i].rfind("C:\\ProgramData\\Tolvane Setup\\", 0), 0u) << folders[i];
  EXPECT_TRUE(report["Links:"].empty());
  EXPECT_TRUE(Has(report["Uninstall entry:"], "InstallLocation = " + folder));
  EXPECT_EQ(report["Left behind after uninstall:"], std::vector<std::string>{"nothing"})
      << "the setup program and the installation folder go too";
}

TEST_F(PackTry, FailuresAreReportedWithTheirReason) {
  // Copying the set and removing its second disk makes expansion fail during install.
  fs::copy(work_ / "set", work_ / "broken");
  fs::remove(work_ / "broken" / "disk.002");
  struct Case {
    std::string args;
    int status;
    std::string message;
  };
  const Case cases[] = {
      {"broken", 1, "install: dialog: Error Expanding Files!!"},
      {"--tick 9 set", 1, "no shortcut row 9; the rows: 1 Sample Notes,StartMenu; 2 Sample Notes,Desktop; "},
      {"--untick 'Read Me' set", 1, "no shortcut row Read Me"},
      {"--dir 'Q:\\Nowhere' set", 1, "the wizard stopped on page 8 (failed): Cannot create folder Q:\\Nowhere\\"},
      {"--windows-dir windows set", 1, "the Windows folder must be a folder such as C:\\windows"},
      {"missing", 1, "no setup files in missing"},
      {"", 2, "missing arguments"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    EXPECT_EQ(Run("try " + c.args), c.status);
    EXPECT_NE(lastError_.find(c.message), std::string::npos) << lastError_;
  }
}

#endif

}  // namespace
