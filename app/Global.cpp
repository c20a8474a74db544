/*
 * Turns finstall.cfg lines and install.cfg program paths into full paths through one table of
 * seven folders, which DestinationFolders builds from the installation folder text and the Windows
 * folder. DestinationOf applies a line's TAB-cut fields, then its comma-cut fields: a keyword
 * resets the folder, and any other field descends into a subfolder. The source field's file name
 * ends the path. ExpandPathMacros instead cuts leading macros and puts the matching folder in
 * front.
 */
#include "app/Global.h"

#include <optional>

#include "app/command_lines.h"
#include "app/Routines.h"

namespace setup {

namespace {

// Slot of the installation folder in DestinationFolders, DirKeywords and PathMacros.
constexpr size_t kInstallDirIndex = 0;

// A keyword replaces the folder as a whole; any other field descends into a
// folder of that name.
void ApplyDestinationField(const std::string& field, const std::array<std::string, kDestinationCount>& folders,
                           std::string& folder) {
  for (size_t i = 0; i < kDestinationCount; ++i) {
    // Keywords are compared exactly, case included, so "windows" is no keyword and becomes a
    // subfolder named windows.
    if (field == DirKeywords[i]) {
      folder = folders[i];
      return;
    }
  }
  folder += field + "\\";
}

void ApplyFieldsCutAt(char delimiter, std::string& rest,
                      const std::array<std::string, kDestinationCount>& folders, std::string& folder) {
  std::string field;
  // Only text followed by the delimiter is applied; the piece after the last delimiter stays in
  // rest for the next pass or as the source field.
  while (rest.find(delimiter) != std::string::npos) {
    SplitFirst(rest, delimiter, field);
    ApplyDestinationField(field, folders, folder);
  }
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::array<std::string, kDestinationCount> DestinationFolders(const std::string& mainDirText,
                                                              const std::string& windowsDir) {
  const std::string systemDrive = SystemDriveOf(windowsDir);
  return {
      mainDirText,
      systemDrive + "Program Files\\",
      windowsDir + "\\",
      windowsDir + "\\System\\",
      windowsDir + "\\System32\\",
      windowsDir + "\\Fonts\\",
      systemDrive,
  };
}

std::string DestinationOf(const std::string& installLine,
                          const std::array<std::string, kDestinationCount>& folders) {
  if (installLine.empty()) return {};
  std::string rest = installLine;
  std::string folder;
  // Example: "Installation Directory\tsub,lib\a.dll" takes folders[0] from the TAB field and
  // "sub\" from the comma field, and leaves "lib\a.dll", giving folders[0] + "sub\a.dll".
  ApplyFieldsCutAt('\t', rest, folders, folder);
  ApplyFieldsCutAt(',', rest, folders, folder);
  return folder + SourceFileName(rest);
}

std::string InstallSourceOf(const std::string& installLine) {
  const auto lastDelimiter = installLine.find_last_of("\t,");
  return lastDelimiter == std::string::npos ? installLine : installLine.substr(lastDelimiter + 1);
}

std::string SourceFileName(const std::string& sourcePath) {
  const auto lastDelimiter = sourcePath.find_last_of("\\/:");
  return lastDelimiter == std::string::npos ? sourcePath : sourcePath.substr(lastDelimiter + 1);
}

void BuildDestPaths(std::string& mainDirText, const platform::TStringList& installFiles,
                    const std::string& windowsDir, platform::TStringList& destPaths) {
  if (mainDirText.empty() || mainDirText.back() != '\\') mainDirText += '\\';
  const auto folders = DestinationFolders(mainDirText, windowsDir);
  destPaths.Clear();
  for (int i = 0; i < installFiles.Count(); ++i) {
    // Empty lines are skipped, so an index into destPaths matches InstallFiles only while no
    // earlier line is empty.
    if (installFiles[i].empty()) continue;
    destPaths.Add(DestinationOf(installFiles[i], folders));
  }
}

std::string ExpandPathMacros(const std::string& path, const std::string& mainDirText,
                             const std::string& windowsDir) {
  auto folders = DestinationFolders(mainDirText, windowsDir);
  // The folder as typed on the folder page has no closing backslash.
  folders[kInstallDirIndex] = WithTrailingBackslash(folders[kInstallDirIndex]);
  std::string rest = path;
  std::optional<std::string> result;
  // Each macro is tested against what earlier ones left in rest, and the last one cut decides the
  // folder: "<Windows>\System\x.dll" loses "<Windows>\" at i=2, so the System macro no longer
  // matches and the result is windowsDir + "\System\x.dll".
  for (size_t i = 0; i < kDestinationCount; ++i) {
    const std::string macro = PathMacros[i];
    if (!StartsWith(rest, macro)) continue;
    rest.erase(0, macro.size());
    result = folders[i] + rest;
  }
  if (result) return *result;
  if (path.empty() || IsAbsolutePath(path)) return path;
  return folders[kInstallDirIndex] + path;
}

}  // namespace setup
