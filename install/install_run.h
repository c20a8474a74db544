// The installation itself: every file of finstall.cfg placed from
// ExtractDir at its destination, the program folders and links, the INI and
// registry entries, the Uninstall entry and the uninstall log, all through
// one journal: a run that fails is undone and leaves the machine as it found
// it, an earlier installation in the folder included.
#pragma once

#include <string>
#include <vector>

#include "app/Global.h"
#include "install/install_screen.h"
#include "platform/exception.h"

namespace install {

// An installation that failed and was undone. The message is the reason;
// NotUndone names what could not be put back (empty when the machine is as
// it was before the run).
class EInstallFailed : public platform::Exception {
 public:
  EInstallFailed(const std::string& reason, std::vector<std::string> notUndone)
      : Exception(reason), notUndone_(std::move(notUndone)) {}
  const std::vector<std::string>& NotUndone() const { return notUndone_; }

 private:
  std::vector<std::string> notUndone_;
};

// Installs into the folder state.MainDirText names (made full and brought to
// end in "\") from state.ExtractDir, and moves the screen to the Finished
// page. Adds the setup program and its two configuration files to
// state.InstallFiles and rebuilds state.DestPaths.
//
// First it checks, changing nothing, that every destination folder can be
// made and every volume has room for what is copied onto it. It then takes
// over what the uninstall log already in the folder owned, puts back the INI
// and registry values that log owned where this setup writes and does not
// write again, places every destination once (moved out of ExtractDir when
// the payload file is not needed again and lies on the same volume, else
// copied), makes the program folders and links, writes the INI and registry
// entries and the Uninstall entry, and writes the log of all it owns. A
// destination in use is replaced at the next restart (state.RestartNeeded);
// a read-only one, and a payload file that is missing, are left as they are
// and told to the screen's log as failures.
//
// Any other failure undoes the run, newest change first, and throws
// EInstallFailed with the reason.
void RunInstallation(setup::TSetupState& state, InstallScreen& screen);

}  // namespace install
