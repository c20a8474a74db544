// How Windows reads a command line, as pure functions.
#pragma once

#include <string>
#include <vector>

namespace platform::emulated {

// One way of reading the program off a command line.
struct ProgramCandidate {
  std::string program;    // as written, ".exe" added to a name without extension
  std::string written;    // as written
  std::string arguments;  // the rest of the line
};

// The programs CreateProcess tries, in order: a quoted start gives the text
// up to the closing quote; otherwise each blank-separated prefix in turn,
// then the whole line.
std::vector<ProgramCandidate> ProgramCandidates(const std::string& commandLine);

// Splits arguments as the C runtime of a Windows program does: blanks
// separate, quotes group, 2n backslashes before a quote give n and the quote
// groups, 2n+1 give n and a literal quote; other backslashes are literal.
std::vector<std::string> SplitArguments(const std::string& arguments);

}  // namespace platform::emulated
