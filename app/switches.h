// The switches of the setup program's command line, for setups run by an
// administrator or a script: without questions (/SILENT), without any window
// (/VERYSILENT), into a given folder (/DIR=), with a log (/LOG=), without a
// restart (/NORESTART). Switches are taken off before the remaining words
// are joined into a folder or a title, as the program has always read them.
#pragma once

#include <string>
#include <vector>

namespace setup {

// What the program's exit code tells the script that started it.
enum SetupExitCode : int {
  kExitDone = 0,
  kExitNotStarted = 1,  // refused command line, damaged setup files, or the payload could not be unpacked
  kExitCancelled = 2,
  kExitFailed = 3,            // the installation failed on the way
  kExitNoUninstallInfo = 4,   // nothing registered to uninstall
};

struct SetupSwitches {
  bool silent = false;      // /SILENT: progress shown, nothing asked
  bool verySilent = false;  // /VERYSILENT: no window, no box
  bool noRestart = false;   // /NORESTART
  bool showHelp = false;    // /?
  std::string dir;          // /DIR=folder: the installation folder
  std::string log;          // /LOG=file
  // /UNINSTALLFROM=folder\ (internal, not listed by /?): this process is the
  // private copy of the installed setup program; uninstall that folder.
  std::string uninstallFrom;
  std::string unknown;             // the first argument starting with "/" that is no switch
  std::vector<std::string> words;  // the other arguments, in order

  // Nobody answers questions: /SILENT or /VERYSILENT.
  bool Unattended() const { return silent || verySilent; }
};

// Reads args (argv without the program). Switch names are matched without
// regard to case; /DIR=, /LOG= and /UNINSTALLFROM= take the rest of their
// argument. A value given as "C:\A B\" arrives from the C runtime as
// C:\A B" followed by whatever stood after it in the same argument: the
// stray quote stands for the folder's "\" and the text after it is read as
// further arguments. A start folder given as "D:\My Setup\" is repaired
// the same way.
SetupSwitches ParseSwitches(const std::vector<std::string>& args);

// The text of the help box: the switches, what they do, and the exit codes.
std::string SwitchesHelpText();

// The arguments that give another run of the program the same switches and
// words (/?, /UNINSTALLFROM= and an unknown switch left out).
std::vector<std::string> SwitchArguments(const SetupSwitches& switches);

// The switches of a command line as written back into the log's first line.
std::string SwitchesText(const SetupSwitches& switches);

}  // namespace setup
