// The smallest well-formed Windows program file (one section): a stand-in
// for setup.exe wherever its layout matters but it never runs, such as the
// program a one-file setup is built around. marker goes into its section,
// so that two stand-ins can differ. x64 programs are PE32+, x86 ones PE32.
#pragma once

#include <string>

namespace support {

enum class ProgramMachine { x64, x86 };

std::string MinimalProgram(const std::string& marker = "setup program", ProgramMachine machine = ProgramMachine::x64);

}  // namespace support
