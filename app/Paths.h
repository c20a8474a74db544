// Pure text helpers for Windows paths and command lines. They never touch the
// file system, so they behave the same on every backend.
#pragma once

#include <string>

namespace setup {

// The text after the last "\" or ":" of path (the whole path when it has neither).
std::string FileNamePart(const std::string& path);
// Everything up to and including the last "\" or ":" of path; empty when it has neither.
std::string FolderPart(const std::string& path);
// folder with a trailing "\" added unless it already ends in one (empty stays empty).
std::string WithTrailingBackslash(const std::string& folder);
// True for "X:..." and "\..." paths (drive paths, root-relative and UNC paths).
bool IsAbsolutePath(const std::string& path);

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
