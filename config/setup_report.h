// A report of what a setup folder will do, read through the same loader the
// setup program uses. One tab-separated line per fact: "title", "folder",
// then one "dest" per destination, in this order; then "option" lines, an
// "entry" line for each value of the Uninstall entry's section that is given
// (named as the registry value: "Publisher", "DisplayVersion", "HelpLink"),
// "launch", "run", "shortcut", "inireg" and "autoexec" lines, a "payload"
// line when the folder holds a segment set, and "warning" lines last.
#pragma once

#include <ostream>
#include <string>

namespace config {

// setupDir ends in "\"; windowsDir is the Windows folder the destinations
// assume. carriedPayload, when given, names a payload carried elsewhere
// (such as a one-file setup's) for the "payload" line; the sources are then
// not looked for in setupDir. Throws what LoadSetupConfig throws.
void WriteSetupReport(const std::string& setupDir, const std::string& windowsDir, std::ostream& out,
                      const std::string& carriedPayload = "");

}  // namespace config
