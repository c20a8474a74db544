#include "app/command_lines.h"

namespace setup {

std::string BuildCommandLine(const std::string& programPath, const std::string& arguments) {
  std::string line = '"' + programPath + '"';
  if (!arguments.empty()) line += ' ' + arguments;
  return line;
}

std::string UninstallFolderFromCommand(const std::string& uninstallString) {
  if (!uninstallString.empty() && uninstallString[0] == '"') {
    const auto closing = uninstallString.find('"', 1);
    const std::string program = uninstallString.substr(1, closing == std::string::npos ? std::string::npos : closing - 1);
    return FolderPart(program);
  }
  return FolderPart(uninstallString);
}

}  // namespace setup
