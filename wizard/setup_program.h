// The setup program from its command line to the end of its window, on any
// ui backend. The executable's main hands over its arguments:
//   return wizard::RunSetupProgram(backend, args);
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/Global.h"
#include "ui/form.h"
#include "wizard/Ins2.h"

namespace wizard {

constexpr const char* kInstallerTitle = "Tolvane";
constexpr const char* kUninstallerTitle = "Tolvane - Uninstaller";

class SetupProgram {
 public:
  SetupProgram(ui::Backend& backend, std::vector<std::string> args);
  ~SetupProgram();

  // Sets the title, follows a title on the command line to its folder (or,
  // as a private copy, enters the folder of the internal switch), decides the
  // mode, hands an uninstall over to a private copy of the program, then
  // creates and shows the window (which unpacks the payload in install mode).
  // False when the program ends before its wizard can be used: the private
  // copy did the uninstall, a start folder cannot be entered, or an error
  // came while the window was shown (such as an unreadable registry reference
  // in install.cfg); the message has been shown.
  bool Start();
  // Runs the message loop until the window closes or the program is asked
  // to end, then destroys the window.
  void Run();
  // The last step, after Run or a failed Start: a private copy schedules
  // its own removal.
  void Finish();
  // The process's exit code: the private copy's when it did the uninstall.
  int ExitCode() const { return exitCode_; }

  ui::Application& Application() { return application_; }
  setup::TSetupState& State() { return state_; }
  // The window; valid between a successful Start and the end of Run.
  TDisplayScreen& Screen() { return *screen_; }

 private:
  void EnterStartFolder();
  // True when a private copy did the uninstall of installFolder.
  bool HandOverToPrivateCopy(const std::string& installFolder);

  ui::Application application_;
  std::vector<std::string> args_;
  std::string uninstallFrom_;  // set when this process is the private copy
  int exitCode_ = 0;
  setup::TSetupState state_;
  std::unique_ptr<TDisplayScreen> screen_;
};

// Start and Run; the process's exit code.
int RunSetupProgram(ui::Backend& backend, const std::vector<std::string>& args);

}  // namespace wizard
