// The smallest well-formed Windows program file (PE32+, one section): a
// stand-in for setup.exe wherever its layout matters but it never runs,
// such as the program a one-file setup is built around. marker goes into
// its section, so that two stand-ins can differ.
#pragma once

#include <string>

namespace support {

std::string MinimalProgram(const std::string& marker = "setup program");

}  // namespace support
