// Destination keywords of finstall.cfg lines and path macros of program paths.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Global.h"

namespace {

// The Windows folder has no trailing backslash, so the expectations below show that both routines
// insert the separator themselves, e.g. "Windows,win.ini" becomes C:\WINDOWS\win.ini.
const std::string kWindows = "C:\\WINDOWS";
const std::string kMainDir = "C:\\Program Files\\Tolvane";

// Keeps the lines in the given order, one entry each, in the shape BuildDestPaths takes them.
platform::TStringList ListOf(const std::vector<std::string>& lines) {
  platform::TStringList list;
  for (const auto& line : lines) list.Add(line);
  return list;
}

// BuildDestPaths changes mainDir in place and appends a backslash only when one is missing, so an
// ending backslash is not doubled and an empty folder becomes "\". With no lines, no destination
// is produced.
TEST(BuildDestPaths, EndsTheInstallationFolderInABackslash) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {kMainDir, kMainDir + "\\"},
      {kMainDir + "\\", kMainDir + "\\"},
      {"", "\\"},
  };
  for (const auto& [before, after] : cases) {
    std::string mainDir = before;
    platform::TStringList destPaths;
    setup::BuildDestPaths(mainDir, {}, kWindows, destPaths);
    EXPECT_EQ(mainDir, after) << before;
    EXPECT_EQ(destPaths.Count(), 0);
  }
}

// The first field picks the base folder and the middle fields are subfolders. Of the last field
// only the bare name after any "\", "/" or drive colon is kept. Keywords match case-sensitively,
// so "system" is an ordinary folder name. A keyword later in the line restarts from its own base,
// and an empty or folder-ending last field yields a folder path ending in a backslash.
TEST(BuildDestPaths, ResolvesKeywordsAndFolderNames) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Installation Directory,readme.txt", "C:\\Program Files\\Tolvane\\readme.txt"},
      {"Installation Directory,Data,Sub,D:\\build\\a.dat", "C:\\Program Files\\Tolvane\\Data\\Sub\\a.dat"},
      {"System,D:\\build\\x.dll", "C:\\WINDOWS\\System\\x.dll"},
      {"System32,x.dll", "C:\\WINDOWS\\System32\\x.dll"},
      {"Fonts,arial.ttf", "C:\\WINDOWS\\Fonts\\arial.ttf"},
      {"Windows,win.ini", "C:\\WINDOWS\\win.ini"},
      {"Root,Games,g.exe", "C:\\Games\\g.exe"},
      {"Program Files,Common,c.dll", "C:\\Program Files\\Common\\c.dll"},
      {"Windows\tFonts\tarial.ttf", "C:\\WINDOWS\\Fonts\\arial.ttf"},
      {"Installation Directory,Sub,Windows,f.ini", "C:\\WINDOWS\\f.ini"},
      {"Installation Directory,Data,", "C:\\Program Files\\Tolvane\\Data\\"},
      {"Installation Directory,Data,D:\\src\\Data\\", "C:\\Program Files\\Tolvane\\Data\\"},
      {"system,x.dll", "system\\x.dll"},
      {"plain.txt", "plain.txt"},
      {"D:\\build\\bare.txt", "bare.txt"},
      // A source path may use "/" as Windows reads it; the file keeps its bare name.
      {"Installation Directory,D:/build/a.dat", "C:\\Program Files\\Tolvane\\a.dat"},
      {"System,sub/x.dll", "C:\\WINDOWS\\System\\x.dll"},
      {"Fonts,D:f.ttf", "C:\\WINDOWS\\Fonts\\f.ttf"},
      // TAB fields come first, then comma fields; a comma inside a TAB field stays in it.
      {"Installation Directory\tA,B\tc.txt", "C:\\Program Files\\Tolvane\\A,B\\c.txt"},
      {"Root\tTop,Sub,s.txt", "C:\\Top\\Sub\\s.txt"},
  };
  // mainDir is made fresh for each case because BuildDestPaths may rewrite it. The ASSERT stops
  // the case before destPaths[0] is read from an empty list.
  for (const auto& [line, destination] : cases) {
    std::string mainDir = kMainDir;
    platform::TStringList destPaths;
    setup::BuildDestPaths(mainDir, ListOf({line}), kWindows, destPaths);
    ASSERT_EQ(destPaths.Count(), 1) << line;
    EXPECT_EQ(destPaths[0], destination) << line;
  }
}

// The stale entry must be gone, so destPaths is cleared first. Empty lines add nothing, not even
// an empty entry, and results keep the order of their lines.
TEST(BuildDestPaths, SkipsEmptyLinesAndKeepsOrder) {
  std::string mainDir = kMainDir;
  platform::TStringList destPaths;
  destPaths.Add("left over from an earlier build");
  setup::BuildDestPaths(mainDir, ListOf({"Installation Directory,a.txt", "", "Fonts,b.ttf", ""}), kWindows, destPaths);
  EXPECT_EQ(destPaths.Lines(),
            (std::vector<std::string>{"C:\\Program Files\\Tolvane\\a.txt", "C:\\WINDOWS\\Fonts\\b.ttf"}));
}

// Macros are matched case-sensitively, so "<installdir>" is left as text and the path counts as
// relative. "<Windows>\Fontsx.ttf" shows that a name only starting like a folder keyword is not
// treated as one. An empty path stays empty rather than becoming the installation folder.
TEST(ExpandPathMacros, ReplacesTheLeadingMacro) {
  const std::string mainDir = kMainDir + "\\";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"<InstallDir>\\app.exe", "C:\\Program Files\\Tolvane\\app.exe"},
      {"<ProgramFiles>\\Common\\x.exe", "C:\\Program Files\\Common\\x.exe"},
      {"<Root>\\x.exe", "C:\\x.exe"},
      {"<Windows>\\notepad.exe", "C:\\WINDOWS\\notepad.exe"},
      {"<Windows>\\System\\a.dll", "C:\\WINDOWS\\System\\a.dll"},
      {"<Windows>\\Fontsx.ttf", "C:\\WINDOWS\\Fontsx.ttf"},
      // A macro straight after another replaces the first one's folder.
      {"<InstallDir>\\<Root>\\a.exe", "C:\\a.exe"},
      {"<installdir>\\app.exe", "C:\\Program Files\\Tolvane\\<installdir>\\app.exe"},
      // Without a macro: relative paths lie in the installation folder, absolute ones stay.
      {"bin\\app.exe", "C:\\Program Files\\Tolvane\\bin\\app.exe"},
      {"D:\\Tools\\t.exe", "D:\\Tools\\t.exe"},
      {"\\\\server\\share\\t.exe", "\\\\server\\share\\t.exe"},
      {"", ""},
  };
  for (const auto& [path, expanded] : cases) {
    EXPECT_EQ(setup::ExpandPathMacros(path, mainDir, kWindows), expanded) << path;
  }
}

// As typed on the folder page.
TEST(ExpandPathMacros, JoinsAnInstallationFolderWithoutBackslash) {
  // Both the bare relative name and the macro form must get exactly one backslash between
  // C:\Program Files\Tolvane and app.exe.
  for (const char* path : {"app.exe", "<InstallDir>\\app.exe"})
    EXPECT_EQ(setup::ExpandPathMacros(path, kMainDir, kWindows), "C:\\Program Files\\Tolvane\\app.exe") << path;
}

}  // namespace
