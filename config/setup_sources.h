// Where the builder finds the files that a setup folder's configuration
// names: the sources of finstall.cfg, the pictures and the programs to run.
#pragma once

#include <string>
#include <vector>

namespace config {

// The paths a named file is looked for at, in order: the path itself ("/"
// read as "\"), taken from setupDir (ending in "\") when it is relative;
// then, for a path that does not exist there (such as the builder machine's
// C:\work\app\x.dll), the file of that name in setupDir.
std::vector<std::string> SourceCandidates(const std::string& setupDir, const std::string& named);
// The first of the SourceCandidates that is an existing file; empty if none.
std::string FindSource(const std::string& setupDir, const std::string& named);

}  // namespace config
