/*
 * Keeps what an installation owns, namely files, folders, INI values, registry values, registry
 * keys and registry trees, so that the uninstall log can be written from it. Each kind sits in an
 * Owned collection: its records are in the order they were first added, and an index maps each
 * record's upper-cased identity to its position, so adding the same thing again changes nothing.
 * CarryForward seeds the collections from an earlier log, keeping only what is still there. The
 * Add methods record what the run makes, the Drop methods remove value records, and Log turns
 * everything into an UninstallLog with folders and keys ordered deepest first.
 */
#include "install/ownership.h"

#include <algorithm>

#include "app/command_lines.h"
#include "config/profile_view.h"
#include "install/registry_target.h"
#include "platform/files.h"
#include "platform/string_list.h"

namespace install {
namespace {

using platform::UpperCaseAscii;

// The newline between the parts keeps them apart, so file "A" with section "BC" does not share an
// identity with file "AB" with section "C". Upper-casing makes spellings that differ only in case
// one value.
std::string IniIdentity(const std::string& file, const std::string& section, const std::string& key) {
  return UpperCaseAscii(file + "\n" + section + "\n" + key);
}

std::string RegistryIdentity(const std::string& key, const std::string& name) {
  return UpperCaseAscii(key + "\n" + name);
}

// The file is checked first so that a missing file is never opened; a value counts only when
// ReadValue finds it.
bool IniValueExists(const config::IniValueRecord& record) {
  return platform::FileExists(record.file) && config::ProfileView(record.file).ReadValue(record.section, record.key);
}

// A key that does not open makes the value count as absent.
bool RegistryValueExists(const config::RegistryValueRecord& record) {
  const RegistryTarget target = ParseRegistryTarget(record.key);
  const platform::RegistryKey key = platform::RegistryKey::Open(target.root, target.path);
  return key.IsOpen() && key.ReadValue(record.name);
}

bool RegistryKeyExists(const std::string& key) {
  const RegistryTarget target = ParseRegistryTarget(key);
  return platform::RegistryKeyExists(target.root, target.path);
}

}  // namespace

// A relative path is joined to baseFolder before FullPath, so "bin\a.exe" with "C:\App\" becomes
// "C:\App\bin\a.exe"; baseFolder must end in "\" for the join to hold.
std::string CanonicalPath(const std::string& path, const std::string& baseFolder) {
  return platform::FullPath(setup::IsAbsolutePath(path) ? path : baseFolder + path);
}

// The depth counts backslashes but ignores a trailing one, so "C:\A\" and "C:\A" are both 1 and
// "C:\A\B\" is 2. The stable sort keeps the list order among equal depths and puts each folder or
// key before the one that holds it.
std::vector<std::string> DeepestFirst(std::vector<std::string> paths) {
  const auto depth = [](const std::string& path) {
    return std::count(path.begin(), path.end(), '\\') - (!path.empty() && path.back() == '\\');
  };
  std::stable_sort(paths.begin(), paths.end(),
                   [&](const std::string& a, const std::string& b) { return depth(a) > depth(b); });
  return paths;
}

// The first record under an identity wins, so a later Add cannot overwrite a before-state that was
// already recorded.
template <typename Record>
void Ownership::Add(Owned<Record>& owned, const std::string& identity, Record record) {
  if (owned.indexOf.count(identity)) return;
  owned.indexOf[identity] = owned.records.size();
  owned.records.push_back(std::move(record));
}

// Erasing shifts every later record down by one, so each index above the dropped one is lowered:
// with records 0, 1 and 2, dropping 1 moves the old 2 to 1. An identity that is not held does
// nothing.
template <typename Record>
void Ownership::Drop(Owned<Record>& owned, const std::string& identity) {
  const auto found = owned.indexOf.find(identity);
  if (found == owned.indexOf.end()) return;
  const size_t dropped = found->second;
  owned.records.erase(owned.records.begin() + static_cast<std::ptrdiff_t>(dropped));
  owned.indexOf.erase(found);
  for (auto& [other, index] : owned.indexOf)
    if (index > dropped) --index;
}

// Earlier wildcards are kept only where their folder lies in installFolder and is not shared. Each
// wildcard that is not kept is returned as the earlier log spelled it, so the caller can report
// it. Values, keys and trees are taken over only while they still exist.
std::vector<std::string> Ownership::CarryForward(const config::UninstallLog& earlier, const std::string& installFolder,
                                                 const MachineFolders& machine) {
  for (const std::string& file : earlier.files) {
    const std::string path = CanonicalPath(file, installFolder);
    if (platform::FileExists(path)) AddFile(path);
  }
  for (const std::string& folder : earlier.folders) {
    const std::string path = CanonicalPath(folder, installFolder);
    if (platform::FolderExists(path)) AddFolder(path);
  }
  std::vector<std::string> dropped;
  for (const std::string& wildcard : earlier.folderWildcards) {
    const std::string path = CanonicalPath(wildcard, installFolder);
    const std::string folder = setup::FolderPart(path);
    if (platform::IsInFolder(folder, installFolder) && !machine.IsShared(folder))
      CarryWildcard(path);
    else
      dropped.push_back(wildcard);
  }
  for (const config::IniValueRecord& record : earlier.iniValues)
    if (IniValueExists(record)) Add(iniValues_, IniIdentity(record.file, record.section, record.key), record);
  for (const config::RegistryValueRecord& record : earlier.registryValues)
    if (RegistryValueExists(record)) Add(registryValues_, RegistryIdentity(record.key, record.name), record);
  for (const std::string& key : earlier.registryKeys)
    if (RegistryKeyExists(key)) AddRegistryKey(key);
  for (const std::string& tree : earlier.registryTrees)
    if (RegistryKeyExists(tree)) Add(registryTrees_, UpperCaseAscii(tree), tree);
  return dropped;
}

// The folder of an older log's wildcard was made by that installation; what
// lies in it now matches the wildcard as the older uninstaller read it.
void Ownership::CarryWildcard(const std::string& wildcard) {
  const std::string folder = setup::FolderPart(wildcard);
  // A wildcard whose folder is gone leaves nothing to own, not even the folder.
  if (!platform::FolderExists(folder)) return;
  // Only plain files are added; subfolders that match the wildcard are neither claimed nor
  // entered.
  for (const platform::FolderEntry& entry : platform::ListFolder(wildcard))
    if (!(entry.attributes & platform::kAttrDirectory)) AddFile(folder + entry.name);
  AddFolder(folder);
}

void Ownership::AddFile(const std::string& path) { Add(files_, UpperCaseAscii(path), path); }

// The backslash is added before the identity is built, so "C:\A" and "c:\a\" are one record.
void Ownership::AddFolder(const std::string& folder) {
  const std::string path = setup::WithTrailingBackslash(folder);
  Add(folders_, UpperCaseAscii(path), path);
}

// Because the first record under an identity wins, a second write to the same INI value keeps the
// state from before the first write, not the run's own value.
void Ownership::AddIniValue(const std::string& file, const std::string& section, const std::string& key,
                            const IniValueState& before) {
  Add(iniValues_, IniIdentity(file, section, key),
      config::IniValueRecord{file, section, key, before.fileExisted, before.sectionExisted, before.value});
}

// As with INI values, only the before-state given on the first Add of this key and name is kept.
void Ownership::AddRegistryValue(const std::string& key, const std::string& name,
                                 const std::optional<platform::RegistryData>& before) {
  Add(registryValues_, RegistryIdentity(key, name), config::RegistryValueRecord{key, name, before});
}

void Ownership::AddRegistryKey(const std::string& key) { Add(registryKeys_, UpperCaseAscii(key), key); }

// The search goes through every record in order, compares file and section without regard to case,
// and returns copies.
std::vector<config::IniValueRecord> Ownership::IniValuesIn(const std::string& file, const std::string& section) const {
  std::vector<config::IniValueRecord> found;
  for (const config::IniValueRecord& record : iniValues_.records)
    if (platform::SameTextAscii(record.file, file) && platform::SameTextAscii(record.section, section))
      found.push_back(record);
  return found;
}

// The whole key must match, so values under its subkeys are not returned.
std::vector<config::RegistryValueRecord> Ownership::RegistryValuesIn(const std::string& key) const {
  std::vector<config::RegistryValueRecord> found;
  for (const config::RegistryValueRecord& record : registryValues_.records)
    if (platform::SameTextAscii(record.key, key)) found.push_back(record);
  return found;
}

// The identity is rebuilt from the record's file, section and key, so its other fields play no
// part in what is dropped.
void Ownership::DropIniValue(const config::IniValueRecord& record) {
  Drop(iniValues_, IniIdentity(record.file, record.section, record.key));
}

void Ownership::DropRegistryValue(const config::RegistryValueRecord& record) {
  Drop(registryValues_, RegistryIdentity(record.key, record.name));
}

// The log gets copies: files, values and trees in the order they were first added, and folders and
// keys reordered deepest first.
config::UninstallLog Ownership::Log(const std::string& title) const {
  config::UninstallLog log;
  log.files = files_.records;
  log.folders = DeepestFirst(folders_.records);
  log.iniValues = iniValues_.records;
  log.registryValues = registryValues_.records;
  log.registryKeys = DeepestFirst(registryKeys_.records);
  log.registryTrees = registryTrees_.records;
  log.title = title;
  return log;
}

}  // namespace install
