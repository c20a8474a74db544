#include "wizard/unattended_walk.h"

namespace wizard {

namespace {

// /SILENT opens the program the setup preselects, as someone watching would
// see it open; /VERYSILENT, often run by deployment tools for nobody in
// particular, never opens it.
void ChooseFinish(TDisplayScreen& screen, const setup::SetupSwitches& switches) {
  if ((screen.State().RebootOption || screen.State().RestartNeeded) && !switches.noRestart) {
    screen.reboot->SetChecked(true);
  } else if (switches.verySilent || !screen.LaunchItOption->Checked()) {
    screen.ReturnToWIndows->SetChecked(true);
  }
}

void WalkInstallation(TDisplayScreen& screen, const setup::SetupSwitches& switches) {
  // Each page's entry actions run as a person's Next or Accept would run
  // them; entering the install page installs.
  while (screen.Notebook1->PageIndex() < kInstallPage && !screen.Form().Closed())
    screen.Notebook1->SetPageIndex(screen.Notebook1->PageIndex() + 1);
  if (screen.Notebook1->PageIndex() != kFinishedPage) return screen.Form().Close();
  ChooseFinish(screen, switches);
  screen.Finished1Click();
}

}  // namespace

void WalkToTheEnd(TDisplayScreen& screen, const setup::SetupSwitches& switches) {
  if (screen.State().ExtractFailed || screen.Form().Closed() || screen.Application().Terminated()) return;
  // An error takes the run's failure path, as it does for a person's click.
  screen.Guarded([&] {
    if (screen.State().UninstallMode) return screen.removeClick();
    WalkInstallation(screen, switches);
  });
  if (screen.Notebook1->PageIndex() == kFailedPage) screen.Form().Close();
}

}  // namespace wizard
