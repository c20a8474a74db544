// The setup program from its command line to the end of its window, on any
// ui backend. The executable's main hands over its arguments and returns the
// exit code:
//   return wizard::RunSetupProgram(backend, args);
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/Global.h"
#include "app/switches.h"
#include "ui/form.h"
#include "ui/headless/headless_backend.h"
#include "ui/unattended_backend.h"
#include "wizard/Ins2.h"

namespace wizard {

constexpr const char* kInstallerTitle = "Tolvane";
constexpr const char* kUninstallerTitle = "Tolvane - Uninstaller";

class SetupProgram {
 public:
  // args: the command line without the program; its switches are taken off
  // here. Windows come from backend, except in a /VERYSILENT run, which shows
  // none.
  SetupProgram(ui::Backend& backend, const std::vector<std::string>& args);
  ~SetupProgram();

  // Reads the switches (showing the help, or refusing an unknown switch),
  // opens the log, sets the title, follows a title on the command line (or
  // the installation named by /DIR, or as the private copy of the installed
  // setup program the folder of /UNINSTALLFROM) to its folder, decides the
  // mode, lets a private copy do an uninstall, then creates and shows the
  // window (which unpacks the payload in install
  // mode) and puts /DIR into the folder page. An unattended run then walks
  // the wizard to its end. False when
  // the program ends before its wizard can be used: the private copy did
  // the uninstall, help shown, a refused
  // command line, a start folder that cannot be entered, or an error while
  // the window is shown (such as an unreadable registry reference in
  // install.cfg); the message has been shown or logged.
  bool Start();
  // Runs the message loop until the window closes or the program is asked
  // to end, then destroys the window.
  void Run();
  // The exit code (setup::SetupExitCode), also written as the log's last
  // line; the private copy's when it did the uninstall. A private copy
  // schedules its own removal here.
  int End();
  // An error nothing else caught ends the program: it is logged and shown
  // (a run that asks nobody only logs it), and the exit code says the run
  // failed.
  void Fail(const std::string& reason);

  ui::Application& Application() { return application_; }
  setup::TSetupState& State() { return state_; }
  const setup::SetupSwitches& Switches() const { return switches_; }
  // The window; valid between a successful Start and the end of Run.
  TDisplayScreen& Screen() { return *screen_; }

 private:
  bool ReadSwitches();
  void EnterStartFolder();
  void EnterInstallationOfDir();
  void DecideMode();
  // True when a private copy did the uninstall.
  bool HandOverToPrivateCopy();
  bool ShowWindow();
  void ProposeDir();
  void KeepOutcome();

  ui::Backend& given_;
  const setup::SetupSwitches switches_;
  setup::TSetupState state_;
  ui::headless::HeadlessBackend noWindows_;
  ui::UnattendedBackend backend_;
  ui::Application application_;
  std::unique_ptr<TDisplayScreen> screen_;
  int exitCode_ = setup::kExitNotStarted;
};

// Start, Run and End; the process's exit code. No exception leaves it
// before End: one that nothing else caught fails the run.
int RunSetupProgram(ui::Backend& backend, const std::vector<std::string>& args);

}  // namespace wizard
