// Ending the Windows session: the privilege and the request.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// ExitWindowsEx flags.
constexpr uint32_t kExitLogoff = 0;
constexpr uint32_t kExitShutdown = 1;
constexpr uint32_t kExitReboot = 2;

// Enables or disables a privilege (such as "SeShutdownPrivilege") in the
// process token. True when the adjustment call succeeded.
bool SetProcessPrivilege(const std::string& privilege, bool enable);

// Asks Windows to end the session with ExitWindowsEx(flags, 0); true when
// Windows accepted. Emulated: the request is recorded (see
// platform/emulated/sandbox.h) and never carried out; true.
bool RequestExitWindows(uint32_t flags);

}  // namespace platform
