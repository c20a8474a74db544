// What an installation owns, gathered while it runs: what an earlier log in
// its folder owned and what is still there, then what this run makes. The
// uninstall log is written from it.
#pragma once

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "config/uninstall_log.h"
#include "install/install_journal.h"
#include "install/machine_folders.h"

namespace install {

class Ownership {
 public:
  // Takes over the records of earlier (the log in installFolder, ending in
  // "\") whose things are still there. Paths are made full (relative ones
  // against installFolder) first. An older log's folder wildcard becomes the
  // files now in its folder and the folder itself, when that folder lies in
  // installFolder and is not one the machine shares; any other wildcard is
  // dropped and returned, for the setup's log to name.
  std::vector<std::string> CarryForward(const config::UninstallLog& earlier, const std::string& installFolder,
                                        const MachineFolders& machine);

  // A file placed; a folder made. Each is recorded once, whatever its case.
  void AddFile(const std::string& path);
  void AddFolder(const std::string& folder);
  // An INI value set, and how it stood before. A value owned already keeps
  // the state it had before the first installation changed it.
  void AddIniValue(const std::string& file, const std::string& section, const std::string& key,
                   const IniValueState& before);
  // A registry value set (key: root name + "\" + path) and what it held before;
  // kept as AddIniValue keeps.
  void AddRegistryValue(const std::string& key, const std::string& name,
                        const std::optional<platform::RegistryData>& before);
  // A registry key made (root name + "\" + path).
  void AddRegistryKey(const std::string& key);

  // The INI values owned in section of file; the registry values owned in
  // key. For the erase before installing.
  std::vector<config::IniValueRecord> IniValuesIn(const std::string& file, const std::string& section) const;
  std::vector<config::RegistryValueRecord> RegistryValuesIn(const std::string& key) const;
  // Gives up a value, once it is put back as it was.
  void DropIniValue(const config::IniValueRecord& record);
  void DropRegistryValue(const config::RegistryValueRecord& record);

  // The log of all this with title: folders and registry keys deepest first.
  config::UninstallLog Log(const std::string& title) const;

 private:
  template <typename Record>
  struct Owned {
    std::vector<Record> records;
    std::map<std::string, size_t> indexOf;  // by the record's upper-cased identity
  };
  template <typename Record>
  static void Add(Owned<Record>& owned, const std::string& identity, Record record);
  template <typename Record>
  static void Drop(Owned<Record>& owned, const std::string& identity);

  void CarryWildcard(const std::string& wildcard);

  Owned<std::string> files_;
  Owned<std::string> folders_;
  Owned<config::IniValueRecord> iniValues_;
  Owned<config::RegistryValueRecord> registryValues_;
  Owned<std::string> registryKeys_;
  Owned<std::string> registryTrees_;
};

// path made full and canonical ("." and ".." resolved, "/" read as "\");
// a relative path is taken from baseFolder (ending in "\").
std::string CanonicalPath(const std::string& path, const std::string& baseFolder);

// Things deepest first (by the number of "\" in them), in the given order
// otherwise.
std::vector<std::string> DeepestFirst(std::vector<std::string> paths);

}  // namespace install
