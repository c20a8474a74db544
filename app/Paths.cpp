/*
 * Splits, completes and tests Windows path text and builds quoted command lines, working on
 * strings alone.
 */
#include "app/Paths.h"

namespace setup {

namespace {

// Only "\" and ":" end a folder here, so a "/" stays inside the file name.
constexpr const char* kFolderDelimiters = "\\:";

}  // namespace

std::string FileNamePart(const std::string& path) {
  const auto last = path.find_last_of(kFolderDelimiters);
  return last == std::string::npos ? path : path.substr(last + 1);
}

std::string FolderPart(const std::string& path) {
  const auto last = path.find_last_of(kFolderDelimiters);
  return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

std::string WithTrailingBackslash(const std::string& folder) {
  if (folder.empty() || folder.back() == '\\') return folder;
  return folder + '\\';
}

bool IsAbsolutePath(const std::string& path) {
  if (!path.empty() && path[0] == '\\') return true;
  // Any text whose second character is ':' counts, so "C:x" is absolute too.
  return path.size() >= 2 && path[1] == ':';
}

std::string BuildCommandLine(const std::string& programPath, const std::string& arguments) {
  std::string line = '"' + programPath + '"';
  if (!arguments.empty()) line += ' ' + arguments;
  return line;
}

std::string UninstallFolderFromCommand(const std::string& uninstallString) {
  // Example: "\"C:\A B\setup.exe\" Title" gives the text between the quotes, "C:\A B\setup.exe",
  // then "C:\A B\"; without a closing quote the rest of the text is used.
  if (!uninstallString.empty() && uninstallString[0] == '"') {
    const auto closing = uninstallString.find('"', 1);
    const std::string program = uninstallString.substr(1, closing == std::string::npos ? std::string::npos : closing - 1);
    return FolderPart(program);
  }
  return FolderPart(uninstallString);
}

}  // namespace setup
