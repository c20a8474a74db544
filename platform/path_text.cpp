#include "platform/path_text.h"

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
  if (folder.empty() || folder.back() == '\\') return folder;
  return folder + '\\';
}

bool IsAbsolutePath(const std::string& path) {
  if (!path.empty() && path[0] == '\\') return true;
  return path.size() >= 2 && path[1] == ':';
}

}  // namespace platform
