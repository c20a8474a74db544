#include "wizard/setup_program.h"

#include "app/command_lines.h"
#include "app/setup.h"
#include "config/uninstall_log.h"
#include "platform/exception.h"
#include "platform/files.h"
#include "platform/string_list.h"
#include "uninstall/private_copy.h"

namespace wizard {

namespace {

// The folder after the internal switch kUninstallFromSwitch (empty without
// it); the switch is taken off args.
std::string TakeUninstallFrom(std::vector<std::string>& args) {
  const std::string prefix = platform::UpperCaseAscii(setup::kUninstallFromSwitch);
  for (auto it = args.begin(); it != args.end(); ++it) {
    if (platform::UpperCaseAscii(it->substr(0, prefix.size())) != prefix) continue;
    const std::string folder = it->substr(prefix.size());
    args.erase(it);
    return folder;
  }
  return "";
}

}  // namespace

SetupProgram::SetupProgram(ui::Backend& backend, std::vector<std::string> args)
    : application_(backend), args_(std::move(args)), uninstallFrom_(TakeUninstallFrom(args_)) {}

SetupProgram::~SetupProgram() = default;

bool SetupProgram::Start() {
  application_.SetTitle(kInstallerTitle);
  state_.UninstallMode = false;
  EnterStartFolder();
  const std::string currentDir = setup::WithTrailingBackslash(platform::CurrentFolder());
  if (platform::FileExists(currentDir + config::kUninstallLogName) || !uninstallFrom_.empty()) {
    state_.UninstallMode = true;
    application_.SetTitle(kUninstallerTitle);
  }
  if (state_.UninstallMode && HandOverToPrivateCopy(currentDir)) return false;
  try {
    screen_ = std::make_unique<TDisplayScreen>(application_, state_, args_);
  } catch (const platform::EInOutError& error) {
    // The setup state is incomplete: nothing may run on it.
    application_.GetBackend().ShowMessage(error.Message());
    return false;
  }
  application_.SetMainForm(&screen_->Form());
  try {
    screen_->Form().ShowForm();
  } catch (const platform::Exception& error) {
    // A window half set up must not be used: its pages could install.
    application_.GetBackend().ShowMessage(error.Message());
    return false;
  }
  return true;
}

void SetupProgram::Run() {
  application_.Run();
  screen_.reset();
}

void SetupProgram::Finish() {
  if (!uninstallFrom_.empty()) uninstall::ScheduleOwnRemoval();
}

void SetupProgram::EnterStartFolder() {
  if (uninstallFrom_.empty()) return setup::EnterUninstallFolder(args_);
  platform::ChangeFolder(uninstallFrom_);
  state_.PrivateCopyDir = uninstall::PrivateCopyFolder();
}

bool SetupProgram::HandOverToPrivateCopy(const std::string& installFolder) {
  if (!uninstallFrom_.empty()) return false;
  const uninstall::HandOverResult handOver = uninstall::HandOverToPrivateCopy(installFolder, args_);
  exitCode_ = static_cast<int>(handOver.exitCode.value_or(0));
  return handOver.exitCode.has_value();
}

int RunSetupProgram(ui::Backend& backend, const std::vector<std::string>& args) {
  SetupProgram program(backend, args);
  if (program.Start()) program.Run();
  program.Finish();
  return program.ExitCode();
}

}  // namespace wizard
