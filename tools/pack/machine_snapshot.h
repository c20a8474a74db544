// What an emulated machine holds, as a dry run of a setup compares it before
// and after: files and folders below the drives' roots, shell links with their
// targets, the values of INI files, and the registry (the values of the
// Uninstall entries apart). Native builds only: the registry is read from the
// emulated platform.
//
//   const pack::MachineSnapshot before = pack::TakeSnapshot({"C:\\"});
//   ... install ...
//   pack::WriteSections(pack::Changes(before, pack::TakeSnapshot({"C:\\"})), std::cout);
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace pack {

// The kinds of things on a machine, in the order a report lists them.
enum class TraceKind { File, Folder, Link, IniValue, RegistryValue, UninstallValue };

// One thing on the machine: its line in a report (without the indent), and
// a fingerprint of its content where the line does not show it all.
struct Trace {
  std::string line;
  uint64_t fingerprint = 0;

  bool operator==(const Trace& other) const = default;
};

// Traces by kind, then by what they are (a path, a value's place), sorted so.
using MachineSnapshot = std::map<std::pair<TraceKind, std::string>, Trace>;

// Everything below each root (a folder ending in "\"): files as
// "C:\x\a.txt (12 bytes)", folders as "C:\x\", readable shell links as
// "C:\x\a.lnk -> C:\x\a.exe", the values of every ".ini" file as
// "C:\x\a.ini [Section] Key=Value"; and the whole registry: values as
// "HKEY_CURRENT_USER\Software\Key\Name = value" ("(Default)" for the
// unnamed one), keys without values or subkeys as "HKEY_...\Key\", and the
// values of the keys below the Uninstall key as "Name = value". The file
// that keeps the emulated registry is no part of the machine.
MachineSnapshot TakeSnapshot(const std::vector<std::string>& roots);

// What after holds that before did not, or held otherwise.
MachineSnapshot Changes(const MachineSnapshot& before, const MachineSnapshot& after);

// Every kind's heading ("Files:", "Folders:", "Links:", "INI values:",
// "Registry values:", "Uninstall entry:"), each followed by its traces'
// lines, indented by two blanks.
void WriteSections(const MachineSnapshot& traces, std::ostream& out);

// The traces' lines indented by two blanks, kind after kind, or the line
// "  nothing" when there are none.
void WriteLines(const MachineSnapshot& traces, std::ostream& out);

}  // namespace pack
