#include "install/finish_actions.h"

#include "app/Routines.h"
#include "app/command_lines.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/restart.h"

namespace install {
namespace {

void RunLaunchApps(const setup::TSetupState& state, FinishScreen& screen) {
  if (state.LaunchApps.Count() > 0) {
    screen.SetHeading("Launching External Applications");
    screen.Repaint();
  }
  screen.Repaint();
  for (int i = 0; i < state.LaunchApps.Count(); ++i)
    setup::RunAndWait(setup::BuildCommandLine(state.ExtractDir + state.LaunchApps[i]), platform::kShowShow);
}

void RemoveTemporaryFiles(const std::string& extractDir, FinishScreen& screen) {
  screen.Repaint();
  screen.SetHeading("Removing Up Tempoary Files");
  screen.Repaint();
  setup::DeleteFilesByMask(extractDir, "*.*");
  platform::RemoveFolder(extractDir);
}

}  // namespace

void Finished1Click(const setup::TSetupState& state, FinishScreen& screen, TWinReboot& reboot) {
  RunLaunchApps(state, screen);
  RemoveTemporaryFiles(state.ExtractDir, screen);
  switch (screen.Choice()) {
    case TFinishChoice::fcLaunchProgram: {
      const std::string program = screen.LaunchItCaption();
      setup::ShellExecuteFile(program, "", setup::FolderPart(program), platform::kShowShow, screen.MainWindowHandle());
      break;
    }
    case TFinishChoice::fcRestartWindows:
      reboot.WinExit(platform::kExitReboot);
      break;
    case TFinishChoice::fcReturnToWindows:
      break;
  }
  screen.SetHeading("Install Completed");
  screen.Repaint();
  screen.CloseForm();
}

}  // namespace install
