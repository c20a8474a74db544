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

  // Sets the title, follows a title on the command line to its folder,
  // decides the mode, then creates and shows the window (which unpacks the
  // payload in install mode). False when the program ends before its wizard
  // can be used: a start folder that cannot be entered, or an error while the
  // window is shown (such as an unreadable registry reference in
  // install.cfg); the message has been shown.
  bool Start();
  // Runs the message loop until the window closes or the program is asked
  // to end, then destroys the window.
  void Run();

  ui::Application& Application() { return application_; }
  setup::TSetupState& State() { return state_; }
  // The window; valid between a successful Start and the end of Run.
  TDisplayScreen& Screen() { return *screen_; }

 private:
  ui::Application application_;
  std::vector<std::string> args_;
  setup::TSetupState state_;
  std::unique_ptr<TDisplayScreen> screen_;
};

// Start and Run; the process's exit code.
int RunSetupProgram(ui::Backend& backend, const std::vector<std::string>& args);

}  // namespace wizard
