/*
 * Quotes a word of a Windows command line so that the C runtime's backslash-and-quote rules read
 * it back as one unchanged argument.
 */
#include "platform/command_words.h"

namespace platform {

std::string QuotedWord(const std::string& text) {
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (char c : text) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are literal unless a quote follows. Before a quote they double and gain one
    // more, so a\"b becomes "a\\\"b".
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, '\\');
  return quoted + '"';
}

std::string QuoteArgument(const std::string& argument) {
  // An empty argument still gets quotes, so it is read back as an empty argument rather than
  // vanishing.
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
  return QuotedWord(argument);
}

}  // namespace platform
