#include "install/registry_target.h"

#include "platform/string_list.h"

namespace install {
namespace {

using platform::SameTextAscii;

bool HasTextAfterFirstBackslash(const std::string& path) {
  const auto backslash = path.find('\\');
  return backslash != std::string::npos && backslash + 1 < path.size();
}

}  // namespace

RegistryTarget ParseRegistryTarget(const std::string& path) {
  const auto backslash = path.find('\\');
  const std::string first = path.substr(0, backslash);
  const std::string rest = backslash == std::string::npos ? "" : path.substr(backslash + 1);
  for (platform::RegistryRoot root : platform::kRegistryRoots)
    if (SameTextAscii(first, platform::RegistryRootName(root))) return {root, rest};
  if (SameTextAscii(first.substr(0, 5), "HKEY_")) return {platform::RegistryRoot::CurrentUser, rest};
  return {platform::RegistryRoot::CurrentUser, path};
}

std::string SectionKeyPath(const std::string& targetPath, const std::string& section) {
  return targetPath.empty() ? section : targetPath + "\\" + section;
}

bool EraseRegistryKey(const std::string& path) {
  const RegistryTarget target = ParseRegistryTarget(path);
  return HasTextAfterFirstBackslash(target.path) && platform::DeleteRegistryKey(target.root, target.path);
}

}  // namespace install
