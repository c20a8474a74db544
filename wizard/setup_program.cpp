#include "wizard/setup_program.h"

#include "app/command_lines.h"
#include "app/setup.h"
#include "bundle/setup_parts.h"
#include "config/uninstall_log.h"
#include "platform/exception.h"
#include "platform/files.h"
#include "platform/process.h"
#include "segment/Segment.h"
#include "uninstall/private_copy.h"
#include "wizard/unattended_walk.h"

namespace wizard {

namespace {

constexpr const char* kProgramName = "Tolvane Setup";

// The switches with the log's full path: the private copy that uninstalls
// runs in other folders, and the log stays where the person meant it.
setup::SetupSwitches ReadCommandLine(const std::vector<std::string>& args) {
  setup::SetupSwitches switches = setup::ParseSwitches(args);
  if (!switches.log.empty()) switches.log = platform::FullPath(switches.log);
  return switches;
}

}  // namespace

SetupProgram::SetupProgram(ui::Backend& backend, const std::vector<std::string>& args)
    : given_(backend),
      switches_(ReadCommandLine(args)),
      backend_(switches_.verySilent ? noWindows_ : backend, switches_.Unattended(),
               [this](const std::string& text) { state_.Log.Action("Message: " + text); }),
      application_(backend_) {}

SetupProgram::~SetupProgram() = default;

bool SetupProgram::Start() {
  application_.SetTitle(kInstallerTitle);
  if (!ReadSwitches()) return false;
  state_.UninstallMode = false;
  EnterStartFolder();
  EnterInstallationOfDir();
  DecideMode();
  if (state_.UninstallMode && HandOverToPrivateCopy()) return false;
  if (!ShowWindow()) return false;
  ProposeDir();
  if (switches_.Unattended()) WalkToTheEnd(*screen_, switches_);
  return true;
}

// The help and a refused command line end the program at once; a log that
// cannot be written is refused like a switch, as nothing could tell what
// the run did.
bool SetupProgram::ReadSwitches() {
  if (switches_.showHelp) {
    given_.SetApplicationTitle(kInstallerTitle);
    given_.ShowMessage(setup::SwitchesHelpText());
    exitCode_ = setup::kExitDone;
    return false;
  }
  if (!switches_.log.empty() && !state_.Log.Open(switches_.log)) {
    backend_.ShowMessage("Cannot create file " + switches_.log);
    return false;
  }
  if (!switches_.unknown.empty()) {
    state_.Log.WriteLine(std::string(kProgramName) + ", command line refused: " + setup::SwitchesText(switches_));
    backend_.ShowMessage("Unknown switch " + switches_.unknown + "\r\n\r\n" + setup::SwitchesHelpText());
    return false;
  }
  return true;
}

// The private copy of the installed setup program starts in the folder it
// is to uninstall; any other run follows a title on its command line.
void SetupProgram::EnterStartFolder() {
  if (switches_.uninstallFrom.empty()) return setup::EnterUninstallFolder(switches_.words);
  platform::ChangeFolder(switches_.uninstallFrom);
  state_.PrivateCopyDir = uninstall::PrivateCopyFolder();
}

// In a folder without a payload, /DIR naming an installation starts the
// program as if it had been started in that folder: it uninstalls it. A
// one-file setup carries its payload wherever it is.
void SetupProgram::EnterInstallationOfDir() {
  if (switches_.dir.empty() || !switches_.words.empty()) return;
  const std::string dir = setup::WithTrailingBackslash(switches_.dir);
  const std::string current = setup::WithTrailingBackslash(platform::CurrentFolder());
  if (platform::FileExists(current + segment::SegmentFileName(extract::kSetBaseName, "", 1))) return;
  if (bundle::CarriesOneFileSetup(platform::RunningProgramPath())) return;
  if (platform::FileExists(dir + config::kUninstallLogName)) platform::ChangeFolder(dir);
}

// The private copy never installs, whatever its folder holds.
void SetupProgram::DecideMode() {
  const std::string currentDir = setup::WithTrailingBackslash(platform::CurrentFolder());
  if (platform::FileExists(currentDir + config::kUninstallLogName) || !switches_.uninstallFrom.empty()) {
    state_.UninstallMode = true;
    application_.SetTitle(kUninstallerTitle);
  }
  state_.Log.WriteLine(std::string(kProgramName) + ", " + (state_.UninstallMode ? "uninstall" : "install") +
                       " mode, switches: " + setup::SwitchesText(switches_));
}

// The installed setup program lets a private copy uninstall, so that its own
// file and folder can go too; the copy writes the log meanwhile. When no copy
// can run, the log is begun again and says why, and the uninstall runs here.
bool SetupProgram::HandOverToPrivateCopy() {
  const std::string installFolder = setup::WithTrailingBackslash(platform::CurrentFolder());
  if (!switches_.uninstallFrom.empty() || !uninstall::RunsInstalledSetupProgram(installFolder)) return false;
  state_.Log.Close();
  const uninstall::HandOverResult handOver = uninstall::HandOverToPrivateCopy(installFolder, setup::SwitchArguments(switches_));
  if (handOver.exitCode) {
    exitCode_ = static_cast<int>(*handOver.exitCode);
    return true;
  }
  if (!switches_.log.empty()) state_.Log.Open(switches_.log);
  DecideMode();
  state_.Log.Failure(handOver.failure);
  return false;
}

bool SetupProgram::ShowWindow() {
  try {
    screen_ = std::make_unique<TDisplayScreen>(application_, state_, switches_.words);
  } catch (const platform::EInOutError& error) {
    // The setup state is incomplete: nothing may run on it.
    backend_.ShowMessage(error.Message());
    return false;
  }
  application_.SetMainForm(&screen_->Form());
  try {
    screen_->Form().ShowForm();
  } catch (const platform::Exception& error) {
    // A window half set up must not be used: its pages could install.
    backend_.ShowMessage(error.Message());
    screen_->Outcome = setup::kExitNotStarted;
    return false;
  }
  return true;
}

// /DIR stands in the folder page as if the person had typed it.
void SetupProgram::ProposeDir() {
  if (switches_.dir.empty() || state_.UninstallMode || state_.ExtractFailed) return;
  screen_->Main_Dir->SetTextByUser(switches_.dir);
}

void SetupProgram::Run() {
  application_.Run();
  KeepOutcome();
  screen_.reset();
}

void SetupProgram::KeepOutcome() {
  exitCode_ = state_.ExtractFailed ? setup::kExitNotStarted : screen_->Outcome;
}

int SetupProgram::End() {
  if (screen_) KeepOutcome();
  if (!switches_.uninstallFrom.empty()) uninstall::ScheduleOwnRemoval();
  state_.Log.WriteLine("Exit code " + std::to_string(exitCode_));
  return exitCode_;
}

void SetupProgram::Fail(const std::string& reason) {
  state_.Log.Failure("Unexpected error: " + reason);
  backend_.ShowMessage(reason);
  if (screen_) screen_->Outcome = setup::kExitFailed;
  exitCode_ = setup::kExitFailed;
  screen_.reset();
}

int RunSetupProgram(ui::Backend& backend, const std::vector<std::string>& args) {
  SetupProgram program(backend, args);
  try {
    if (program.Start()) program.Run();
  } catch (const std::exception& error) {
    program.Fail(error.what());
  } catch (...) {
    program.Fail("Unknown error");
  }
  return program.End();
}

}  // namespace wizard
