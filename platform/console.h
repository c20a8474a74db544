// The console as a command-line tool sees it.
#pragma once

namespace platform {

enum class StandardStream { Output = 1, Error = 2 };

// True when the stream is an interactive terminal (a console window), false
// when it goes to a file or a pipe.
bool IsTerminal(StandardStream stream);

}  // namespace platform
