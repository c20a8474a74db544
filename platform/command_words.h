// Words of a Windows command line, written so that a program's C runtime
// reads each back unchanged as one argument. Pure functions.
#pragma once

#include <string>

namespace platform {

// text in quotes; a run of backslashes before a quote, the closing one
// included, is doubled and each quote inside gets a backslash.
std::string QuotedWord(const std::string& text);

// argument as it is when it holds no blank, tab or quote and is not empty,
// else as QuotedWord writes it.
std::string QuoteArgument(const std::string& argument);

}  // namespace platform
