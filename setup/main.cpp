// setup.exe's entry: the setup program on real windows.
#include <string>
#include <vector>

#include "app/switches.h"
#include "platform/process.h"
#include "ui/win32/win32_backend.h"
#include "wizard/setup_program.h"

// Runs before every other static constructor of the program (101 is the
// first priority a program may use), so that nothing loads a DLL while the
// download folder beside setup.exe or the current folder could still supply
// it.
[[gnu::constructor(101)]] static void LoadDllsOnlyFromSystem32First() { platform::LoadDllsOnlyFromSystem32(); }

int main(int argc, char** argv) {
  try {
    ui::win32::Win32Backend backend;
    return wizard::RunSetupProgram(backend, platform::ProgramArguments(argc, argv));
  } catch (...) {
    // Not even the program's own state could be made: nothing is left to
    // tell it through but the exit code.
    return setup::kExitFailed;
  }
}
