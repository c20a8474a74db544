// File operations built on the backend's primitives, the same on both.
#include "platform/files.h"

namespace platform {

bool CreateFolderChain(const std::string& path) {
  std::string folder = path;
  while (folder.size() > 3 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  if (folder.empty() || FolderExists(folder)) return !folder.empty();
  size_t cut = folder.find_last_of("\\/");
  if (cut != std::string::npos && cut > 0 && !CreateFolderChain(folder.substr(0, cut + 1))) return false;
  return CreateFolder(folder) || FolderExists(folder);
}

}  // namespace platform
