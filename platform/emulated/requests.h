// The record of requests the emulation does not carry out (or runs only as
// far as the host allows): processes, shell opens, exits, private folders,
// removals at restart.
#pragma once

#include "platform/emulated/sandbox.h"

namespace platform::emulated {

void RecordProcess(ProcessRequest request);
void RecordShell(ShellRequest request);
void RecordExit(ExitRequest request);
void RecordSecurity(SecurityRequest request);
void RecordRemovalAtRestart(std::string path);
void RecordReplacementAtRestart(std::string source, std::string target);

}  // namespace platform::emulated
