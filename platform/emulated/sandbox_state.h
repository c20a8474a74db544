// The process-wide state of the emulated platform, shared by its modules.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace platform::emulated {

struct SandboxState {
  std::map<char, std::string> drives;   // upper-case letter -> host folder
  std::map<char, int64_t> freeBytes;    // upper-case letter -> fixed answer
  std::string currentFolder;            // absolute Windows path
  std::string windowsFolder;            // absolute Windows path
  bool startHostPrograms = true;        // RunProcessAndWait may start host executables
  std::string runningProgram;           // what RunningProgramPath reports
};

// The state, in the UseHostFileSystem form until a program changes it.
SandboxState& Sandbox();

// The host path of an entry of a host folder ("/" + name for the root).
std::string JoinHost(const std::string& folder, const std::string& name);

}  // namespace platform::emulated
