/*
 * Reads a Windows command line the way process creation does. ProgramCandidates lists the ways the
 * leading program name can be cut off, each with its remaining argument text. SplitArguments then
 * breaks such text into arguments under the C runtime's quote and backslash rules.
 */
#include "platform/emulated/command_line.h"

namespace platform::emulated {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string WithDefaultExtension(const std::string& program) {
  // Only a dot after the last separator counts as an extension, so dir.v2\setup becomes
  // dir.v2\setup.exe.
  size_t nameStart = program.find_last_of("\\/:");
  nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
  return program.find('.', nameStart) == std::string::npos ? program + ".exe" : program;
}

}  // namespace

std::vector<ProgramCandidate> ProgramCandidates(const std::string& commandLine) {
  std::vector<ProgramCandidate> candidates;
  size_t start = 0;
  while (start < commandLine.size() && IsBlank(commandLine[start])) ++start;
  if (start < commandLine.size() && commandLine[start] == '"') {
    size_t close = commandLine.find('"', start + 1);
    // Without a closing quote, the program runs to the end of the line and the arguments are
    // empty.
    std::string program = commandLine.substr(start + 1, close == std::string::npos ? std::string::npos : close - start - 1);
    // The arguments start right after the closing quote, keeping any blank that follows it.
    std::string rest = close == std::string::npos ? "" : commandLine.substr(close + 1);
    if (!program.empty()) candidates.push_back({WithDefaultExtension(program), program, rest});
    return candidates;
  }
  // A candidate ends at each blank that follows a non-blank and at the end of the line. Earlier
  // blanks stay inside it, so "C:\Program Files\a.exe -x" yields C:\Program, then C:\Program
  // Files\a.exe, then the whole line. A line of blanks yields none, and trailing blanks never end
  // a candidate.
  for (size_t i = start; i <= commandLine.size(); ++i) {
    if (i < commandLine.size() && !IsBlank(commandLine[i])) continue;
    if (i > start && !IsBlank(commandLine[i - 1])) {
      std::string program = commandLine.substr(start, i - start);
      // The arguments keep their leading blank.
      candidates.push_back({WithDefaultExtension(program), program, commandLine.substr(i)});
    }
  }
  return candidates;
}

std::vector<std::string> SplitArguments(const std::string& arguments) {
  std::vector<std::string> out;
  std::string current;
  bool inQuotes = false, inArgument = false;
  size_t backslashes = 0;
  for (char c : arguments) {
    if (c == '\\') {
      ++backslashes;
      // A backslash marks the start of an argument even before its meaning is known.
      inArgument = true;
      continue;
    }
    if (c == '"') {
      // Halving the run gives the literal backslashes. For example, \\" gives one backslash and
      // toggles quoting, while \\\" gives one backslash and a literal quote.
      current.append(backslashes / 2, '\\');
      if (backslashes % 2) current += '"';
      else inQuotes = !inQuotes;
      backslashes = 0;
      // A quote starts an argument, so "" on its own gives an empty argument.
      inArgument = true;
      continue;
    }
    current.append(backslashes, '\\');
    backslashes = 0;
    if (IsBlank(c) && !inQuotes) {
      if (inArgument) out.push_back(current);
      current.clear();
      inArgument = false;
    } else {
      current += c;
      inArgument = true;
    }
  }
  // Trailing backslashes are literal.
  current.append(backslashes, '\\');
  if (inArgument) out.push_back(current);
  return out;
}

}  // namespace platform::emulated
