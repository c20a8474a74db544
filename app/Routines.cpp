/*
 * Thin string, process, file and shell helpers over the platform layer. SplitFirst and SplitLast
 * consume text in place, so callers can loop until the delimiter is gone; SplitFields and
 * ParseFontStyles are built on SplitFirst. CopyFileTo resolves a folder destination with
 * FileHasAttributes, then hands the final target to CopyFileOnto.
 */
#include "app/Routines.h"

#include <array>
#include <vector>

#include "app/command_lines.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/shell.h"
#include "platform/stream.h"

namespace setup {

namespace {

// The names ParseFontStyles looks up, matched exactly, case included.
constexpr std::array<std::pair<const char*, TFontStyle>, 4> kFontStyleNames = {{
    {"fsBold", fsBold},
    {"fsItalic", fsItalic},
    {"fsUnderline", fsUnderline},
    {"fsStrikeOut", fsStrikeOut},
}};

// Without a delimiter the token is the whole text and the text ends empty.
void TakeWholeText(std::string& text, std::string& token) {
  // A moved-from string is left in an unspecified state, so text is cleared explicitly.
  token = std::move(text);
  text.clear();
}

}  // namespace

void SplitFirst(std::string& text, char delimiter, std::string& token) {
  const auto position = text.find(delimiter);
  if (position == std::string::npos) return TakeWholeText(text, token);
  token = text.substr(0, position);
  text.erase(0, position + 1);
}

void SplitLast(std::string& text, char delimiter, std::string& token) {
  const auto position = text.rfind(delimiter);
  if (position == std::string::npos) return TakeWholeText(text, token);
  token = text.substr(position + 1);
  // erase(position) drops the delimiter and everything after it.
  text.erase(position);
}

std::vector<std::string> SplitFields(const std::string& text, char delimiter, size_t count) {
  std::string rest = text;
  std::vector<std::string> fields(count);
  // Once rest is empty each further SplitFirst yields an empty field, so there are always count
  // fields; text after the count-th delimiter is lost.
  for (auto& field : fields) SplitFirst(rest, delimiter, field);
  return fields;
}

std::string GetWindowsDir() { return platform::WindowsFolder(); }

// Shorter input is returned whole, since substr stops at the end.
std::string SystemDriveOf(const std::string& windowsDir) { return windowsDir.substr(0, 3); }

bool RunAndWait(const std::string& commandLine, int showCommand, const std::string& folder) {
  if (commandLine.size() > kMaxCommandLine) return false;
  return platform::RunProcessAndWait(commandLine, showCommand, folder);
}

void DeleteFilesByMask(const std::string& folder, const std::string& mask) {
  for (const platform::FolderEntry& entry : platform::ListFolder(folder + mask)) {
    // Folders matching the mask are skipped; RemoveFile's result is not checked, so one failed
    // deletion does not stop the rest.
    if (entry.attributes & platform::kAttrDirectory) continue;
    platform::RemoveFile(folder + entry.name);
  }
}

int SystemIconIndex(const std::string& path) { return platform::FileIconIndex(path); }

TFontStyles ParseFontStyles(const std::string& styleList) {
  TFontStyles styles = 0;
  std::string rest = styleList;
  std::string name;
  // The piece after the last comma is never examined, so "fsBold,fsItalic" yields only fsBold.
  while (rest.find(',') != std::string::npos) {
    SplitFirst(rest, ',', name);
    for (const auto& [styleName, style] : kFontStyleNames) {
      if (name == styleName) styles |= style;
    }
  }
  return styles;
}

void CopyFileTo(const std::string& source, const std::string& destination) {
  std::string target = platform::FullPath(destination);
  // A folder destination gets the source's file name appended, with a "\" added when needed.
  if (FileHasAttributes(target, platform::kAttrDirectory)) target = WithTrailingBackslash(target) + FileNamePart(source);
  CopyFileOnto(source, target);
}

void CopyFileOnto(const std::string& source, const std::string& target, platform::OpenMode mode) {
  // ReadDenyWrite keeps others from writing the source while it is copied; both streams close when
  // they leave scope.
  platform::TFileStream input(source, platform::OpenMode::ReadDenyWrite);
  platform::TFileStream output(target, mode);
  platform::CopyStream(input, output);
}

bool FileHasAttributes(const std::string& path, uint32_t bits) {
  return (platform::ReadAttributes(path) & bits) == bits;
}

TShellOpen ShellExecuteFile(const std::string& file, const std::string& parameters, const std::string& folder,
                            int showCommand) {
  switch (platform::OpenThroughDesktopShell(file, parameters, folder, showCommand)) {
    case platform::DesktopShellOpen::kOpened:
      return TShellOpen::soAsSignedInUser;
    case platform::DesktopShellOpen::kFailed:
      return TShellOpen::soFailed;
    case platform::DesktopShellOpen::kNoDesktopShell:
      break;
  }
  // Reached only without a desktop shell: an elevated process opens nothing rather than open the
  // file with its own rights.
  if (platform::ProcessIsElevated()) return TShellOpen::soNotOpened;
  return platform::ShellOpen(file, parameters, folder, showCommand) ? TShellOpen::soHere : TShellOpen::soFailed;
}

}  // namespace setup
