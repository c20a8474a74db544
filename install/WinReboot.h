// TWinReboot: restarts Windows on request, with the shutdown privilege
// enabled for the request only.
#pragma once

#include <cstdint>
#include <string>

namespace install {

class TWinReboot {
 public:
  // Enables or disables privilege in the process token; true when the
  // adjustment succeeded.
  bool SetPrivilege(const std::string& privilege, bool enable);
  // Asks Windows to end the session with flags (an ExitWindowsEx value such
  // as platform::kExitReboot); true when Windows accepted.
  bool WinExit(uint32_t flags);
};

}  // namespace install
