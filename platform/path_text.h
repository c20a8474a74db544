// Pure text helpers for Windows paths. They never touch the file system, so
// they behave the same on every backend.
#pragma once

#include <string>

namespace platform {

// The text after the last "\" or ":" of path (the whole path when it has neither).
std::string FileNamePart(const std::string& path);
// Everything up to and including the last "\" or ":" of path; empty when it has neither.
std::string FolderPart(const std::string& path);
// folder with a trailing "\" added unless it already ends in one (empty stays empty).
std::string WithTrailingBackslash(const std::string& folder);
// True for "X:..." and "\..." paths (drive paths, root-relative and UNC paths).
bool IsAbsolutePath(const std::string& path);

}  // namespace platform
