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
// The root of the volume a full path lies on, ending in "\": "C:\" for
// "C:\x\y", "\\server\share\" for "\\server\share\x"; empty for any other path.
std::string VolumeRoot(const std::string& fullPath);
// True when the full path lies in folder (ending in "\") or below it, or is
// folder itself with or without its "\"; letters A to Z compare without
// regard to case.
bool IsInFolder(const std::string& fullPath, const std::string& folder);

}  // namespace platform
