// setup.exe's entry: the setup program on real windows.
#include <string>
#include <vector>

#include "app/switches.h"
#include "platform/process.h"
#include "platform/win32/wide_text.h"
#include "ui/win32/win32_backend.h"
#include "wizard/setup_program.h"

// Runs before every other static constructor of the program (101 is the
// first priority a program may use), so that nothing loads a DLL while the
// download folder beside setup.exe or the current folder could still supply
// it.
[[gnu::constructor(101)]] static void LoadDllsOnlyFromSystem32First() { platform::LoadDllsOnlyFromSystem32(); }

// The wide entry (-municode): the arguments hold any path, where the narrow
// argv would hold only what the ANSI code page can.
int wmain(int argc, wchar_t** argv) {
  try {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(platform::Utf8FromWide(argv[i]));
    ui::win32::Win32Backend backend;
    return wizard::RunSetupProgram(backend, arguments);
  } catch (...) {
    // Not even the program's own state could be made: nothing is left to
    // tell it through but the exit code.
    return setup::kExitFailed;
  }
}
