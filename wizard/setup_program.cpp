#include "wizard/setup_program.h"

#include "app/command_lines.h"
#include "app/setup.h"
#include "config/uninstall_log.h"
#include "platform/exception.h"
#include "platform/files.h"

namespace wizard {

SetupProgram::SetupProgram(ui::Backend& backend, std::vector<std::string> args)
    : application_(backend), args_(std::move(args)) {}

SetupProgram::~SetupProgram() = default;

bool SetupProgram::Start() {
  application_.SetTitle(kInstallerTitle);
  state_.UninstallMode = false;
  setup::EnterUninstallFolder(args_);
  const std::string currentDir = setup::WithTrailingBackslash(platform::CurrentFolder());
  if (platform::FileExists(currentDir + config::kUninstallLogName)) {
    state_.UninstallMode = true;
    application_.SetTitle(kUninstallerTitle);
  }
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

int RunSetupProgram(ui::Backend& backend, const std::vector<std::string>& args) {
  SetupProgram program(backend, args);
  if (program.Start()) program.Run();
  return 0;
}

}  // namespace wizard
