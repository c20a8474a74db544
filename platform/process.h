// Starting programs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Windows show commands as the setup passes them.
constexpr int kShowHide = 0;
constexpr int kShowNormal = 1;
constexpr int kShowMinimized = 2;
constexpr int kShowMaximized = 3;
constexpr int kShowShow = 5;

// Starts commandLine as CreateProcess does without a separate program name
// (a program path with blanks must be quoted, or Windows tries each blank-
// separated prefix in turn, adding ".exe" to a name without extension), with
// a new console, normal priority, showCommand for the first window, folder
// as its current folder (the caller's when empty) and no inherited handles;
// then waits for the program to end, without a time limit. While it waits,
// the window messages of the calling thread are handled, so that its windows
// stay responsive and a program that sends them a message is answered. False
// when it cannot be started.
//
// Emulated: the program is looked up in the sandbox by the same rules and
// started for real (it must be a host executable, such as a script); every
// call is recorded (see platform/emulated/sandbox.h).
bool RunProcessAndWait(const std::string& commandLine, int showCommand, const std::string& folder = "");

// As RunProcessAndWait, and gives the program's exit code; nullopt when it
// cannot be started.
std::optional<uint32_t> RunProcessForExitCode(const std::string& commandLine, int showCommand,
                                              const std::string& folder = "");

// Makes System32 the only folder Windows loads DLLs from for this process,
// whoever asks for one (SetDefaultDllDirectories with
// LOAD_LIBRARY_SEARCH_SYSTEM32; where Windows lacks it, SetDllDirectory("")
// at least takes the current folder out of the search). setup.exe calls it
// before anything can load a DLL, so that no DLL planted beside it or in its
// current folder is loaded. Emulated: nothing to do.
void LoadDllsOnlyFromSystem32();

// The program's arguments after its own name, as UTF-8. Windows: the wide
// command line (CommandLineToArgvW), for the C runtime's argv holds the ANSI
// code page, where a folder in another script loses its characters.
// Emulated: argv[1..] as given.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// The full path of the running program's file (GetModuleFileName).
// Emulated: empty, for the host program is no Windows program a setup could
// copy and start again, unless a test names a file with
// emulated::SetRunningProgram.
std::string RunningProgramPath();

// Starts a program of the machine the tool runs on, such as a signing tool:
// words[0] is the program (looked up on the PATH when it names no folder),
// the rest its arguments, each handed over as one argument exactly; file
// names among them are host paths. It shares the caller's console and
// current folder; waits for it to end. The exit code, or nullopt when it
// cannot be started.
std::optional<int> RunHostProgram(const std::vector<std::string>& words);

}  // namespace platform
