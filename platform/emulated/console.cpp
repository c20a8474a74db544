/*
 * Standard output and error are fds 1 and 2, which the enum's values match.
 */
#include "platform/console.h"

#include <unistd.h>

namespace platform {

bool IsTerminal(StandardStream stream) { return isatty(static_cast<int>(stream)) == 1; }

}  // namespace platform
