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

// The key of target as a log names it: the root's own name, "\", the path.
std::string RegistryKeyName(const RegistryTarget& target);

// True when every name of the key path is a name: not empty, "." or "..".
bool IsPlainKeyPath(const std::string& path);

// True for a key that Windows or other programs share, which no
// installation may erase with everything below it: any key outside the
// Software keys of HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER, Software
// itself and the keys directly below it (a vendor's key), Software\Microsoft
// and Software\Classes with everything below them (the Run keys among
// them), the same below Software\Wow6432Node, and any path with an empty,
// "." or ".." name. Names compare without regard to case.
bool IsSharedRegistryKey(const RegistryTarget& target);

// Deletes the key path names (a root and a path, as ParseRegistryTarget
// reads it), with everything below it, unless IsSharedRegistryKey. True when
// a key was deleted; failures are otherwise ignored.
bool EraseRegistryKey(const std::string& path);

}  // namespace install
