// The smallest well-formed Windows program file (one section): a stand-in
// for setup.exe wherever its layout matters but it never runs, such as the
// program a one-file setup is built around. marker goes into its section,
// so that two stand-ins can differ. x64 programs are PE32+, x86 ones PE32.
#pragma once

#include <cstddef>
#include <string>

namespace support {

enum class ProgramMachine { x64, x86 };

// Where the x64 stand-in keeps the two fields that signing changes: its
// CheckSum and its security directory entry (the certificate table's offset
// and size, 4 bytes each).
constexpr size_t kMinimalProgramChecksum = 0x58 + 64;
constexpr size_t kMinimalProgramSecurityEntry = 0x58 + 144;

std::string MinimalProgram(const std::string& marker = "setup program", ProgramMachine machine = ProgramMachine::x64);

}  // namespace support
