/*
 * Turns one comma-separated "Desktop" entry into its fields, then into its three shortcut rows and
 * its summary lines. ParseDesktopEntry comes first; ShortcutRowsOf and SummaryLinesOf only read
 * its result, and SummaryHeader's lines stand before those of every entry.
 */
#include "wizard/shortcut_rows.h"

#include "app/Global.h"
#include "app/Routines.h"
#include "platform/path_text.h"

namespace wizard {

namespace {

// The indexes below reach field[7], so the split is asked for eight fields.
constexpr size_t kDesktopFieldCount = 8;
// A mark counts only when the field is exactly this text; "x" or " X" leaves the box unchecked.
constexpr const char* kMark = "X";

}  // namespace

DesktopEntryFields ParseDesktopEntry(const std::string& entry, const std::string& mainDirText,
                                     const std::string& windowsDir) {
  const std::vector<std::string> field = setup::SplitFields(entry, ',', kDesktopFieldCount);
  DesktopEntryFields fields;
  fields.programName = field[0];
  fields.programPath = setup::ExpandPathMacros(field[1], mainDirText, windowsDir);
  fields.startMenu = field[2] == kMark;
  fields.desktop = field[3] == kMark;
  fields.quickLaunch = field[4] == kMark;
  fields.programFolder = field[6];
  fields.iconFile = platform::FileNamePart(field[7]);
  return fields;
}

std::array<ShortcutRow, 3> ShortcutRowsOf(const DesktopEntryFields& fields) {
  return {{
      {fields.programName, "StartMenu", fields.startMenu},
      {fields.programName, "Desktop", fields.desktop},
      {fields.programName, "Quick Launch", fields.quickLaunch},
  }};
}

std::vector<std::string> SummaryHeader(const std::string& mainDirText) {
  return {"Install To: " + mainDirText, "", "Folders:"};
}

std::vector<std::string> SummaryLinesOf(const DesktopEntryFields& fields, bool addToDesktop, bool addToStartMenu) {
  // The first line is always there: folder "Tools" and name "Edit" give "Tools: Edit", and a
  // checked desktop box adds "Tools Desktop : Edit".
  std::vector<std::string> lines = {fields.programFolder + ": " + fields.programName};
  if (addToDesktop) lines.push_back(fields.programFolder + " Desktop : " + fields.programName);
  if (addToStartMenu) lines.push_back(fields.programFolder + " StartMenu : " + fields.programName);
  return lines;
}

}  // namespace wizard
