// The command table of tolvane-pack and the small helpers every command uses.
// A command group lives in its own file and registers its commands with a
// static CommandRegistration; main.cpp only dispatches.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace pack {

// A command line that does not fit the command's usage; exit code 2.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The arguments after the command name: "--name value" options and the
// positional arguments, in order. Options may stand anywhere.
class Arguments {
 public:
  // optionNames: the options the command knows, each taking one value;
  // flagNames: those that take none. Throws UsageError for an unknown option
  // or a missing value.
  Arguments(const std::vector<std::string>& args, const std::set<std::string>& optionNames,
            const std::set<std::string>& flagNames = {});

  // The value of option name given last; nullopt when it is not given.
  std::optional<std::string> Option(const std::string& name) const;
  // Every value of option name, in the order given.
  std::vector<std::string> Options(const std::string& name) const;
  bool Flag(const std::string& name) const { return flags_.count(name) != 0; }
  const std::vector<std::string>& Positionals() const { return positionals_; }
  // Throws UsageError unless there are at least min positional arguments
  // (and at most max, when given).
  void ExpectPositionals(size_t min, std::optional<size_t> max = std::nullopt) const;

 private:
  std::vector<std::pair<std::string, std::string>> options_;
  std::vector<std::string> positionals_;
  std::set<std::string> flags_;
};

// A signed 32-bit number in decimal or, after 0x, hexadecimal; what names
// the argument in the UsageError.
int32_t ParseInt32(const std::string& text, const std::string& what);

struct Command {
  const char* name;
  const char* usage;    // the arguments, as shown after the command name
  const char* summary;  // one line
  int (*run)(const Arguments& args);
  std::set<std::string> options;
  std::set<std::string> flags = {};
};

// Adds a command to the table at start-up.
class CommandRegistration {
 public:
  explicit CommandRegistration(Command command);
};

// Every registered command, in registration order.
const std::vector<Command>& Commands();

}  // namespace pack
