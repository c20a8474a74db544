#include "app/command_lines.h"

namespace setup {

std::string BuildCommandLine(const std::string& programPath, const std::string& arguments) {
  std::string line = '"' + programPath + '"';
  if (!arguments.empty()) line += ' ' + arguments;
  return line;
}

std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (char c : text) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, '\\');
  return quoted + '"';
}

std::string QuoteArgument(const std::string& argument) {
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
  return Quoted(argument);
}

std::string PrivateCopyCommandLine(const std::string& copyPath, const std::string& installFolder,
                                   const std::vector<std::string>& args) {
  std::string arguments = kUninstallFromSwitch + Quoted(installFolder);
  for (const std::string& argument : args) arguments += ' ' + QuoteArgument(argument);
  return BuildCommandLine(copyPath, arguments);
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
