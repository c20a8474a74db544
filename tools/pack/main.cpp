// tolvane-pack: builds, lists, extracts and tests the archives of Tolvane Setup.
#include <iostream>
#include <string>
#include <vector>

#include "platform/exception.h"
#include "platform/process.h"
#include "tools/pack/command_line.h"

namespace {

// Lists every registered command with its usage and summary in registration order; main sends it
// to stdout for help and to stderr after an unknown command.
void PrintUsage(std::ostream& out) {
  out << "Usage: tolvane-pack COMMAND [ARGUMENTS]\n\nCommands:\n";
  for (const auto& command : pack::Commands())
    out << "  " << command.name << " " << command.usage << "\n      " << command.summary << "\n";
  out << "\nPaths are host paths. Exit status: 0 success, 1 failure, 2 bad command line.\n";
}

// Exact, case-sensitive match; when two commands share a name, the first registered wins.
const pack::Command* FindCommand(const std::string& name) {
  for (const auto& command : pack::Commands())
    if (name == command.name) return &command;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args = platform::ProgramArguments(argc, argv);
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    PrintUsage(std::cout);
    // Asking for help exits 0; giving no command at all prints the same text but exits 2, as a bad
    // command line.
    return args.empty() ? 2 : 0;
  }
  const pack::Command* command = FindCommand(args[0]);
  if (!command) {
    std::cerr << "tolvane-pack: unknown command " << args[0] << "\n";
    PrintUsage(std::cerr);
    return 2;
  }
  try {
    // Arguments is built inside the try so that its UsageError is also answered with the command's
    // usage.
    pack::Arguments arguments({args.begin() + 1, args.end()}, command->options, command->flags);
    return command->run(arguments);
  } catch (const pack::UsageError& e) {
    std::cerr << "tolvane-pack " << command->name << ": " << e.what() << "\n"
              << "Usage: tolvane-pack " << command->name << " " << command->usage << "\n";
    return 2;
  } catch (const std::exception& e) {
    std::cerr << "tolvane-pack " << command->name << ": " << e.what() << "\n";
    return 1;
  }
}
