/*
 * Schedules one path for deletion at restart and records the outcome on the uninstall screen's
 * log.
 */
#include "uninstall/restart_deletion.h"

#include "platform/files.h"

namespace uninstall {

bool DeleteAtRestart(const std::string& path, install::UninstallScreen& screen) {
  if (platform::RemoveAtRestart(path)) {
    screen.LogAction("Deleted at restart: " + path);
    return true;
  }
  screen.LogFailure("Cannot delete " + path);
  return false;
}

}  // namespace uninstall
