// One reading of registry paths for every step that touches a registry
// entry: the write, the erase before installing, the log and the uninstaller.
#pragma once

#include <string>

#include "platform/registry.h"

namespace install {

struct RegistryTarget {
  platform::RegistryRoot root;
  std::string path;  // below the root
};

// The first component of path names the root when it is one of the five
// root names, compared without regard to case; it is then cut off. Any other
// first component beginning with "HKEY_" stands for HKEY_CURRENT_USER and is
// cut off as well. A path without a root lies under HKEY_CURRENT_USER whole.
RegistryTarget ParseRegistryTarget(const std::string& path);

// The key below target.path that an entry with this section writes:
// target.path + "\" + section, or section alone when the path is empty.
std::string SectionKeyPath(const std::string& targetPath, const std::string& section);

// Deletes the key path names, with everything below it, unless it is a key
// directly below a root (no text after its first backslash): such a key is
// never the setup's own. True when a key was deleted; failures are
// otherwise ignored.
bool EraseRegistryKey(const std::string& path);

}  // namespace install
