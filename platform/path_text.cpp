/*
 * Splits, joins and compares Windows path text by its characters alone, never the file system: "\"
 * and ":" both end a folder part, so "C:foo" splits into "C:" and "foo". IsInFolder calls
 * WithTrailingBackslash on both of its paths before a prefix test that ignores case.
 */
#include "platform/path_text.h"

#include "platform/string_list.h"

namespace platform {

namespace {

constexpr const char* kFolderDelimiters = "\\:";

}  // namespace

std::string FileNamePart(const std::string& path) {
  const auto last = path.find_last_of(kFolderDelimiters);
  return last == std::string::npos ? path : path.substr(last + 1);
}

std::string FolderPart(const std::string& path) {
  const auto last = path.find_last_of(kFolderDelimiters);
  return last == std::string::npos ? std::string() : path.substr(0, last + 1);
}

std::string WithTrailingBackslash(const std::string& folder) {
  // An empty folder stays empty, so the outer.empty() check in IsInFolder rejects it instead of
  // adding "\" to it.
  if (folder.empty() || folder.back() == '\\') return folder;
  return folder + '\\';
}

bool IsAbsolutePath(const std::string& path) {
  if (!path.empty() && path[0] == '\\') return true;
  return path.size() >= 2 && path[1] == ':';
}

std::string VolumeRoot(const std::string& fullPath) {
  // Drive form: "C:\x\y" gives its first three characters, "C:\".
  if (fullPath.size() >= 3 && fullPath[1] == ':' && fullPath[2] == '\\') return fullPath.substr(0, 3);
  // UNC form needs a server name and a share name that are not empty: "\\server\share\x" gives
  // "\\server\share\".
  if (fullPath.rfind("\\\\", 0) != 0) return "";
  const size_t share = fullPath.find('\\', 2);
  if (share == std::string::npos || share == 2) return "";
  const size_t end = fullPath.find('\\', share + 1);
  if (end == share + 1) return "";
  return end == std::string::npos ? fullPath + "\\" : fullPath.substr(0, end + 1);
}

bool IsInFolder(const std::string& fullPath, const std::string& folder) {
  const std::string inner = WithTrailingBackslash(fullPath);
  const std::string outer = WithTrailingBackslash(folder);
  // Both sides end in "\" before comparing, so "C:\Database" is not in "C:\Data": its prefix
  // "C:\Datab" differs from "C:\Data\".
  return !outer.empty() && inner.size() >= outer.size() && SameTextAscii(inner.substr(0, outer.size()), outer);
}

}  // namespace platform
