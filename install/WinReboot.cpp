/*
 * Wraps the platform privilege and exit calls, with the shutdown privilege enabled only around the
 * exit request.
 */
#include "install/WinReboot.h"

#include "platform/restart.h"

namespace install {

constexpr const char* kShutdownPrivilege = "SeShutdownPrivilege";

bool TWinReboot::SetPrivilege(const std::string& privilege, bool enable) {
  return platform::SetProcessPrivilege(privilege, enable);
}

bool TWinReboot::WinExit(uint32_t flags) {
  SetPrivilege(kShutdownPrivilege, true);
  // Whether the privilege was enabled is not checked, and it is dropped again whatever Windows
  // answers.
  const bool accepted = platform::RequestExitWindows(flags);
  SetPrivilege(kShutdownPrivilege, false);
  return accepted;
}

}  // namespace install
