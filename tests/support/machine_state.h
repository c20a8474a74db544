// The emulated machine as a whole, for tests that check a run left it
// exactly as it found it, or exactly as it should end. Native builds only.
#pragma once

#ifndef _WIN32

#include <sstream>
#include <string>
#include <vector>

#include "platform/emulated/sandbox.h"
#include "platform/files.h"
#include "platform/path_text.h"
#include "tools/pack/machine_snapshot.h"

namespace support {

// Everything on drive C: and in the registry, but what lies below the
// folders left out (ending in "\", such as unpacked payloads).
inline pack::MachineSnapshot MachineState(const std::vector<std::string>& leftOut = {}) {
  pack::MachineSnapshot state = pack::TakeSnapshot({"C:\\"});
  for (auto trace = state.begin(); trace != state.end();) {
    bool below = false;
    for (const std::string& folder : leftOut)
      below = below || platform::IsInFolder(trace->first.second, folder);
    trace = below ? state.erase(trace) : std::next(trace);
  }
  return state;
}

// What one state holds that the other does not, for a failing expectation.
inline std::string Difference(const pack::MachineSnapshot& expected, const pack::MachineSnapshot& actual) {
  std::ostringstream text;
  text << "only now, or otherwise:\n";
  pack::WriteLines(pack::Changes(expected, actual), text);
  text << "only before:\n";
  pack::WriteLines(pack::Changes(actual, expected), text);
  return text.str();
}

// What Windows does at the next restart with the removals and replacements
// the run asked for; they are forgotten then.
inline void CarryOutRestart() {
  for (const auto& [source, target] : platform::emulated::ReplacementsAtRestart()) {
    platform::RemoveFile(target);
    platform::RenameFile(source, target);
  }
  for (const std::string& path : platform::emulated::RemovalsAtRestart())
    if (!platform::RemoveFile(path)) platform::RemoveFolder(path);
  platform::emulated::ClearRequests();
}

}  // namespace support

#endif
