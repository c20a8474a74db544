// Pure text helpers for Windows command lines. They never touch the file
// system, so they behave the same on every backend.
#pragma once

#include <string>

#include "platform/path_text.h"

namespace setup {

using platform::FileNamePart;
using platform::FolderPart;
using platform::IsAbsolutePath;
using platform::WithTrailingBackslash;

// A command line that starts the program at programPath: the path in double
// quotes, so that blanks in it can never make Windows start another program,
// then one blank and arguments when they are not empty.
std::string BuildCommandLine(const std::string& programPath, const std::string& arguments = "");

// The folder part of an Uninstall entry's "UninstallString", with its "\".
// Accepts the quoted form ("C:\A B\setup.exe" Title, where the title may hold
// "\") and the older unquoted form (C:\A B\setup.exe Title, cut at the last
// "\" or ":" of the whole text). Empty for empty or folder-less text.
std::string UninstallFolderFromCommand(const std::string& uninstallString);

}  // namespace setup
