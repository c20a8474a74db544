// The wizard walked to its end with nobody at the screen, as /SILENT and
// /VERYSILENT ask: every page keeps what the setup proposes.
#pragma once

#include "app/switches.h"
#include "wizard/Ins2.h"

namespace wizard {

// Install mode: the licence accepted, the installation folder as proposed
// (by /DIR or the configuration), the link rows as preset, then the Finished
// button with the preselected choice, except that /VERYSILENT never opens
// the installed program; a setup that offers a restart, or an installation
// that replaces a file in use at the restart, restarts unless /NORESTART.
// An installation that fails closes the window on its failure
// page. Uninstall mode: the uninstall button. Does nothing when the payload
// could not be unpacked or the window has closed.
void WalkToTheEnd(TDisplayScreen& screen, const setup::SetupSwitches& switches);

}  // namespace wizard
