// setup.exe's entry: the setup program on real windows.
#include <string>
#include <vector>

#include "app/switches.h"
#include "ui/win32/win32_backend.h"
#include "wizard/setup_program.h"

int main(int argc, char** argv) {
  try {
    ui::win32::Win32Backend backend;
    return wizard::RunSetupProgram(backend, std::vector<std::string>(argv + 1, argv + argc));
  } catch (...) {
    // Not even the program's own state could be made: nothing is left to
    // tell it through but the exit code.
    return setup::kExitFailed;
  }
}
