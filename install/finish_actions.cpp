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
  for (int i = 0; i < state.LaunchApps.Count(); ++i) {
    const std::string program = state.ExtractDir + state.LaunchApps[i];
    if (setup::RunAndWait(setup::BuildCommandLine(program), platform::kShowShow))
      screen.LogAction("Ran " + program);
    else
      screen.LogFailure("Cannot start " + program);
  }
}

void RemoveTemporaryFiles(const std::string& extractDir, FinishScreen& screen) {
  screen.Repaint();
  screen.SetHeading("Removing Up Tempoary Files");
  screen.Repaint();
  setup::DeleteFilesByMask(extractDir, "*.*");
  if (platform::RemoveFolder(extractDir)) screen.LogAction("Removed temporary folder " + extractDir);
}

}  // namespace

void Finished1Click(const setup::TSetupState& state, FinishScreen& screen, TWinReboot& reboot) {
  RunLaunchApps(state, screen);
  RemoveTemporaryFiles(state.ExtractDir, screen);
  switch (screen.Choice()) {
    case TFinishChoice::fcLaunchProgram: {
      const std::string program = screen.LaunchItCaption();
      setup::ShellExecuteFile(program, "", setup::FolderPart(program), platform::kShowShow, screen.MainWindowHandle());
      screen.LogAction("Opened " + program);
      break;
    }
    case TFinishChoice::fcRestartWindows:
      if (reboot.WinExit(platform::kExitReboot))
        screen.LogAction("Restarting Windows");
      else
        screen.LogFailure("Windows refused to restart");
      break;
    case TFinishChoice::fcReturnToWindows:
      break;
  }
  screen.SetHeading("Install Completed");
  screen.Repaint();
  screen.CloseForm();
}

}  // namespace install
