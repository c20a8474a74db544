/*
 * Reads registry paths as a root and a path below it, and keeps erases away from shared keys.
 * ParseRegistryTarget's result feeds RegistryKeyName for the log and EraseRegistryKey for
 * deletion; IsSharedRegistryKey splits the path with KeyNames and lets through only plain paths at
 * least one level below a vendor's key under Software, outside Microsoft and Classes.
 */
#include "install/registry_target.h"

#include <vector>

#include "platform/string_list.h"

namespace install {
namespace {

using platform::SameTextAscii;

// The names of a key path; a leading backslash is allowed.
std::vector<std::string> KeyNames(const std::string& path) {
  std::vector<std::string> names;
  // "\A\B" gives "A", "B"; "A\\B" gives "A", "", "B"; an empty path gives one empty name, so the
  // list is never empty.
  size_t start = !path.empty() && path[0] == '\\' ? 1 : 0;
  for (size_t end; (end = path.find('\\', start)) != std::string::npos; start = end + 1)
    names.push_back(path.substr(start, end - start));
  names.push_back(path.substr(start));
  return names;
}

}  // namespace

RegistryTarget ParseRegistryTarget(const std::string& path) {
  const auto backslash = path.find('\\');
  const std::string first = path.substr(0, backslash);
  // Without a backslash the whole path is the root candidate and nothing lies below it.
  const std::string rest = backslash == std::string::npos ? "" : path.substr(backslash + 1);
  for (platform::RegistryRoot root : platform::kRegistryRoots)
    if (SameTextAscii(first, platform::RegistryRootName(root))) return {root, rest};
  // An unknown "HKEY_" name is cut off too: "HKEY_X\Software\App" becomes HKEY_CURRENT_USER,
  // "Software\App".
  if (SameTextAscii(first.substr(0, 5), "HKEY_")) return {platform::RegistryRoot::CurrentUser, rest};
  // Here the first name stays part of the path.
  return {platform::RegistryRoot::CurrentUser, path};
}

std::string SectionKeyPath(const std::string& targetPath, const std::string& section) {
  return targetPath.empty() ? section : targetPath + "\\" + section;
}

std::string RegistryKeyName(const RegistryTarget& target) {
  return std::string(platform::RegistryRootName(target.root)) + "\\" + target.path;
}

bool IsPlainKeyPath(const std::string& path) {
  for (const std::string& name : KeyNames(path))
    if (name.empty() || name == "." || name == "..") return false;
  return true;
}

bool IsSharedRegistryKey(const RegistryTarget& target) {
  if (target.root != platform::RegistryRoot::LocalMachine && target.root != platform::RegistryRoot::CurrentUser)
    return true;
  if (!IsPlainKeyPath(target.path)) return true;
  const std::vector<std::string> names = KeyNames(target.path);
  // names[0] always exists, since KeyNames returns at least one name.
  if (!SameTextAscii(names[0], "Software")) return true;
  size_t vendor = 1;
  if (names.size() > 1 && SameTextAscii(names[1], "Wow6432Node")) vendor = 2;
  // Needs Software, the optional Wow6432Node, a vendor and one more name: "Software\Vendor" is
  // shared, "Software\Vendor\App" is not.
  if (names.size() < vendor + 2) return true;
  return SameTextAscii(names[vendor], "Microsoft") || SameTextAscii(names[vendor], "Classes");
}

bool EraseRegistryKey(const std::string& path) {
  const RegistryTarget target = ParseRegistryTarget(path);
  // A shared key is never passed to DeleteRegistryKey; false is returned instead.
  return !IsSharedRegistryKey(target) && platform::DeleteRegistryKey(target.root, target.path);
}

}  // namespace install
