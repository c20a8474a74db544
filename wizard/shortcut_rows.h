// Page 3's content: the three rows of each "Desktop" entry (Start Menu,
// Desktop, Quick Launch) and the summary lines shown on page 4.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace wizard {

// The fields of one "Desktop" entry: eight comma-separated fields, of which
// the sixth is not read.
struct DesktopEntryFields {
  std::string programName;
  std::string programPath;  // expanded from its path macro
  bool startMenu = false;   // each mark is exactly "X"
  bool desktop = false;
  bool quickLaunch = false;
  std::string programFolder;
  std::string iconFile;     // file-name part only
};

DesktopEntryFields ParseDesktopEntry(const std::string& entry, const std::string& mainDirText,
                                     const std::string& windowsDir);

struct ShortcutRow {
  std::string caption;  // the program name
  std::string where;    // "StartMenu", "Desktop" or "Quick Launch"
  bool checked = false;
};

// The rows of one entry, in the order the install run reads them: entry i
// owns rows 3i, 3i+1 and 3i+2.
std::array<ShortcutRow, 3> ShortcutRowsOf(const DesktopEntryFields& fields);

// The summary's opening lines for the installation folder text.
std::vector<std::string> SummaryHeader(const std::string& mainDirText);
// The summary lines of one entry, by the two folder check boxes' states.
std::vector<std::string> SummaryLinesOf(const DesktopEntryFields& fields, bool addToDesktop, bool addToStartMenu);

}  // namespace wizard
