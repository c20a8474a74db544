/*
 * Parses a command's arguments into options, flags and positionals, reads 32-bit numbers, and
 * keeps the command table. The table is a function-local static, so it is built on first use. That
 * lets CommandRegistration objects in other files append to it whatever the order of static
 * initialization, and Commands() returns it in append order. Arguments checks everything in its
 * constructor, so a bad command line throws UsageError before a command runs.
 */
#include "tools/pack/command_line.h"

#include <algorithm>
#include <charconv>

namespace pack {

namespace {

std::vector<Command>& Table() {
  static std::vector<Command> table;
  return table;
}

}  // namespace

Arguments::Arguments(const std::vector<std::string>& args,
                     const std::set<std::string>& optionNames, const std::set<std::string>& flagNames) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Anything shorter than three characters or not starting with "--" is positional, so "-", "--"
    // and "-x" are kept rather than refused.
    if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
      positionals_.push_back(arg);
      continue;
    }
    const std::string name = arg.substr(2);
    if (flagNames.count(name)) {
      flags_.insert(name);
      continue;
    }
    if (!optionNames.count(name)) throw UsageError("unknown option " + arg);
    if (i + 1 == args.size()) throw UsageError("option " + arg + " needs a value");
    // ++i consumes the value so it is not parsed again; "--out --x" stores "--x" as the value of
    // out.
    options_.emplace_back(name, args[++i]);
  }
}

std::optional<std::string> Arguments::Option(const std::string& name) const {
  std::optional<std::string> value;
  for (const auto& [key, v] : options_)
    if (key == name) value = v;  // the last one given counts
  return value;
}

std::vector<std::string> Arguments::Options(const std::string& name) const {
  std::vector<std::string> values;
  for (const auto& [key, value] : options_)
    if (key == name) values.push_back(value);
  return values;
}

void Arguments::ExpectPositionals(size_t min, std::optional<size_t> max) const {
  if (positionals_.size() < min) throw UsageError("missing arguments");
  if (max && positionals_.size() > *max) throw UsageError("too many arguments");
}

int32_t ParseInt32(const std::string& text, const std::string& what) {
  // "0x" alone is too short to count as hex and then fails as decimal, because from_chars stops
  // after the "0".
  const bool hex = text.size() > 2 && (text.compare(0, 2, "0x") == 0 || text.compare(0, 2, "0X") == 0);
  const char* first = text.data() + (hex ? 2 : 0);
  const char* last = text.data() + text.size();
  int64_t value = 0;
  auto [end, error] = std::from_chars(first, last, value, hex ? 16 : 10);
  // Hex is read up to 0xFFFFFFFF, and value >= 0 refuses the minus sign that from_chars accepts
  // after the prefix for a signed target.
  const bool fits = hex ? value >= 0 && value <= 0xFFFFFFFFLL
                        : value >= INT32_MIN && value <= INT32_MAX;
  if (error != std::errc() || end != last || first == last || !fits)
    throw UsageError("bad " + what + ": " + text);
  // Going through uint32_t gives the two's-complement reading: 0xFFFFFFFF yields -1 and 0x80000000
  // yields INT32_MIN.
  return static_cast<int32_t>(static_cast<uint32_t>(value));
}

CommandRegistration::CommandRegistration(Command command) { Table().push_back(std::move(command)); }

const std::vector<Command>& Commands() { return Table(); }

}  // namespace pack
