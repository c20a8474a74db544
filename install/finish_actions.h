// What the Finished button does: the configured programs run from
// ExtractDir one after the other, the temporary files go, and the user's
// ending choice is carried out.
#pragma once

#include "app/Global.h"
#include "install/WinReboot.h"
#include "install/install_screen.h"

namespace install {

// Runs every program of state.LaunchApps from state.ExtractDir (also its
// current folder) and waits for each, empties and removes ExtractDir, then
// opens the program the Finished page names as the signed-in user (see
// setup::ShellExecuteFile), restarts Windows through reboot, or does
// nothing, and closes the form. Every failure is silent but for the log.
void Finished1Click(const setup::TSetupState& state, FinishScreen& screen, TWinReboot& reboot);

}  // namespace install
