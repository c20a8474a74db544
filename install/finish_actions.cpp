/*
 * Runs the last steps of an install and logs each outcome on the finish screen. First it runs the
 * launch apps from the extraction folder, then it removes that folder. After that it carries out
 * the user's finish choice and closes the screen.
 */
#include "install/finish_actions.h"

#include "app/Routines.h"
#include "app/command_lines.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/restart.h"

namespace install {
namespace {

void RunLaunchApps(const setup::TSetupState& state, FinishScreen& screen) {
  // The heading changes only when there is something to launch.
  if (state.LaunchApps.Count() > 0) {
    screen.SetHeading("Launching External Applications");
    screen.Repaint();
  }
  screen.Repaint();
  for (int i = 0; i < state.LaunchApps.Count(); ++i) {
    // They start in the private folder they come from, which nobody else can
    // write to: nothing of the download folder is in their way.
    const std::string program = state.ExtractDir + state.LaunchApps[i];
    // RunAndWait waits for each app, so one app ends before the next starts. All of them end
    // before their folder is deleted.
    if (setup::RunAndWait(setup::BuildCommandLine(program), platform::kShowShow, state.ExtractDir))
      screen.LogAction("Ran " + program);
    else
      screen.LogFailure("Cannot start " + program);
  }
}

void RemoveTemporaryFiles(const std::string& extractDir, FinishScreen& screen) {
  screen.Repaint();
  screen.SetHeading("Removing Up Tempoary Files");
  screen.Repaint();
  // The files are deleted first so the folder can be removed. Failing to remove it is not logged.
  setup::DeleteFilesByMask(extractDir, "*.*");
  if (platform::RemoveFolder(extractDir)) screen.LogAction("Removed temporary folder " + extractDir);
}

// The installed program runs as the signed-in user, not as this
// administrator's run; the log says how it went.
void LaunchProgram(const std::string& program, FinishScreen& screen) {
  // The program starts in its own folder.
  switch (setup::ShellExecuteFile(program, "", setup::FolderPart(program), platform::kShowShow)) {
    case setup::TShellOpen::soAsSignedInUser:
      screen.LogAction("Opened " + program + " as the signed-in user");
      break;
    case setup::TShellOpen::soHere:
      screen.LogAction("Opened " + program);
      break;
    case setup::TShellOpen::soFailed:
      screen.LogFailure("Cannot open " + program);
      break;
    case setup::TShellOpen::soNotOpened:
      screen.LogFailure("Not opened " + program +
                        ": no desktop shell can open it as the signed-in user, and this run has administrator rights");
      break;
  }
}

}  // namespace

void Finished1Click(const setup::TSetupState& state, FinishScreen& screen, TWinReboot& reboot) {
  RunLaunchApps(state, screen);
  RemoveTemporaryFiles(state.ExtractDir, screen);
  switch (screen.Choice()) {
    case TFinishChoice::fcLaunchProgram:
      // The caption shown for the launch choice is used as the program's path.
      LaunchProgram(screen.LaunchItCaption(), screen);
      break;
    case TFinishChoice::fcRestartWindows:
      if (reboot.WinExit(platform::kExitReboot))
        screen.LogAction("Restarting Windows");
      else
        screen.LogFailure("Windows refused to restart");
      break;
    case TFinishChoice::fcReturnToWindows:
      break;
  }
  // This is shown even after a restart was requested.
  screen.SetHeading("Install Completed");
  screen.Repaint();
  screen.CloseForm();
}

}  // namespace install
