// What an uninstall cannot delete now, because a program holds it, goes at
// the next restart.
#pragma once

#include <string>

#include "install/install_screen.h"

namespace uninstall {

// Schedules path for deletion at the next restart and tells screen's log;
// false, with a failure on the log, when it cannot be scheduled.
bool DeleteAtRestart(const std::string& path, install::UninstallScreen& screen);

}  // namespace uninstall
