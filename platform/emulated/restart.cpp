// Ending the session on the emulated platform: recorded, never carried out.
#include "platform/restart.h"

#include <set>

#include "platform/emulated/requests.h"

namespace platform {
namespace {

constexpr const char* kShutdownPrivilege = "SeShutdownPrivilege";

// The privileges a process token holds (enabled or not) on a desktop system.
const std::set<std::string>& KnownPrivileges() {
  static const std::set<std::string> names = {kShutdownPrivilege,        "SeChangeNotifyPrivilege",
                                              "SeUndockPrivilege",       "SeIncreaseWorkingSetPrivilege",
                                              "SeTimeZonePrivilege",     "SeBackupPrivilege",
                                              "SeRestorePrivilege",      "SeDebugPrivilege"};
  return names;
}

std::set<std::string>& EnabledPrivileges() {
  static std::set<std::string> enabled;
  return enabled;
}

}  // namespace

bool SetProcessPrivilege(const std::string& privilege, bool enable) {
  if (!KnownPrivileges().count(privilege)) return false;
  if (enable)
    EnabledPrivileges().insert(privilege);
  else
    EnabledPrivileges().erase(privilege);
  return true;
}

bool RequestExitWindows(uint32_t flags) {
  emulated::RecordExit({flags, EnabledPrivileges().count(kShutdownPrivilege) != 0});
  return true;
}

}  // namespace platform
