// tolvane-pack try: a dry run of a setup folder. The real setup program
// installs it on a fresh emulated machine through its wizard and then
// uninstalls it; the command prints what the installation leaves on the
// machine and what the uninstallation leaves behind.
#include <iostream>
#include <string>

#include "platform/emulated/sandbox.h"
#include "tools/pack/command_line.h"
#include "tools/pack/machine_snapshot.h"
#include "tools/pack/setup_walk.h"
#include "tools/pack/trial_machine.h"

namespace pack {
namespace {

constexpr const char* kDefaultWindowsDir = "C:\\windows";

// What happened on the way that the report lines do not show: questions,
// programs the setup would have started, problems. True when the walk came
// to its end.
bool ReportWalk(const char* stage, const WalkOutcome& outcome) {
  const std::string prefix = std::string("tolvane-pack try: ") + stage;
  for (const std::string& answer : outcome.answers) std::cerr << prefix << " asked: " << answer << "\n";
  for (const auto& process : platform::emulated::ProcessRequests())
    std::cerr << prefix << " would run: " << process.commandLine << "\n";
  for (const auto& open : platform::emulated::ShellRequests())
    std::cerr << prefix << " would open: " << open.file << "\n";
  for (const std::string& path : platform::emulated::RemovalsAtRestart())
    std::cerr << prefix << " would remove at restart: " << path << "\n";
  platform::emulated::ClearRequests();
  for (const std::string& problem : outcome.problems) std::cerr << prefix << ": " << problem << "\n";
  return outcome.completed;
}

int RunTry(const Arguments& args) {
  args.ExpectPositionals(1, 1);
  const TrialMachine machine(args.Option("windows-dir").value_or(kDefaultWindowsDir), WineUserName(),
                             args.Positionals()[0]);
  const std::vector<std::string> roots{machine.Root()};
  const MachineSnapshot before = TakeSnapshot(roots);

  const WalkChoices choices{args.Option("dir").value_or(""), args.Options("tick"), args.Options("untick")};
  const WalkOutcome installed = InstallThroughWizard(machine.SetupFolder(), choices);
  WriteSections(Changes(before, TakeSnapshot(roots)), std::cout);
  if (!ReportWalk("install", installed)) return 1;

  const WalkOutcome uninstalled = UninstallThroughWizard(installed.installFolder);
  const MachineSnapshot leftBehind = Changes(before, TakeSnapshot(roots));
  std::cout << "Left behind after uninstall:\n";
  WriteLines(leftBehind, std::cout);
  return ReportWalk("uninstall", uninstalled) && leftBehind.empty() ? 0 : 1;
}

const CommandRegistration tryCommand(
    {"try", "[--windows-dir DIR] [--dir FOLDER] [--tick ROW]... [--untick ROW]... SETUPDIR",
     "dry run: installs the setup on a fresh emulated machine through its wizard and uninstalls it; prints what "
     "the installation leaves and what the uninstall leaves behind (exit 0 when nothing). DIR and FOLDER are "
     "paths on that machine (default C:\\windows); ROW is a shortcuts-page row: its number or PROGRAM,PLACE",
     RunTry, {"windows-dir", "dir", "tick", "untick"}});

}  // namespace
}  // namespace pack
