/*
 * GetConsoleMode succeeds only on a console handle, so a redirected or missing standard stream
 * reports false.
 */
#include "platform/console.h"

#include <windows.h>

namespace platform {

bool IsTerminal(StandardStream stream) {
  HANDLE handle = GetStdHandle(stream == StandardStream::Output ? STD_OUTPUT_HANDLE
                                                                : STD_ERROR_HANDLE);
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode) != 0;
}

}  // namespace platform
