/*
 * Builds the quoted command lines the setup starts and reads the folder back out of an
 * UninstallString.
 */
#include "app/command_lines.h"

#include "platform/command_words.h"

namespace setup {

std::string BuildCommandLine(const std::string& programPath, const std::string& arguments) {
  std::string line = '"' + programPath + '"';
  if (!arguments.empty()) line += ' ' + arguments;
  return line;
}

std::string PrivateCopyCommandLine(const std::string& copyPath, const std::string& installFolder,
                                   const std::vector<std::string>& args) {
  // The switch and its quoted value form one word with no blank between them.
  std::string arguments = kUninstallFromSwitch + platform::QuotedWord(installFolder);
  for (const std::string& argument : args) arguments += ' ' + platform::QuoteArgument(argument);
  // The whole argument text follows the quoted copy path after one blank.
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
