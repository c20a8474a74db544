// The uninstall log "uninstaller.cfg": an INI file in the installation
// folder that records exactly what the installation owns, so that the
// uninstaller removes what it made and puts back what it changed.
//
// Every record lies in a key whose value is empty, as the first logs had
// them, so older readers still read the sections they know:
//   [Files]            a file placed, by its full path
//   [Folder]           a folder made, ending in "\", deepest first
//   [INI Values]       file,section,key,state[,previous value]
//   [Registry Values]  key,name[,type:previous data in hex]
//   [Registry Keys]    a registry key made, deepest first
//   [Name]             Title="the application title"
//                      Folder="the installation folder"
// Fields of the new sections are written with %XX for the characters a
// profile key cannot hold (see EscapeLogField); a [Files] or [Folder] path
// that holds one of them is written as "%" followed by the escaped path.
// Older logs also hold folder wildcards (folder + "*.*") in [Files] and key
// trees to erase in [Registry]; both are read, and only key trees are
// written again, for an upgrade that carries an older log forward.
//
// The log is written in UTF-16LE after its byte-order mark, so that it holds
// any path; logs of older setups, in the ANSI code page, are still read.
// Reading and writing the file's text happen here only, so that its
// encoding can change in one place.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/registry.h"

namespace config {

constexpr const char* kUninstallLogName = "uninstaller.cfg";

// An INI value the installation set, with how the file stood before it.
struct IniValueRecord {
  std::string file;  // full path
  std::string section;
  std::string key;
  bool fileExisted = false;
  bool sectionExisted = false;
  std::optional<std::string> previous;  // the value before; nullopt when the key was missing

  bool operator==(const IniValueRecord& other) const = default;
};

// A registry value the installation set, with what it held before.
struct RegistryValueRecord {
  std::string key;   // root name + "\" + path below it
  std::string name;  // "" for the key's default value
  std::optional<platform::RegistryData> previous;  // nullopt when the value was missing

  bool operator==(const RegistryValueRecord& other) const = default;
};

struct UninstallLog {
  std::vector<std::string> files;    // full paths
  std::vector<std::string> folders;  // full paths ending in "\", deepest first
  std::vector<IniValueRecord> iniValues;
  std::vector<RegistryValueRecord> registryValues;
  std::vector<std::string> registryKeys;  // root name + "\" + path, deepest first
  // Read from older logs only: [Files] keys whose file-name part holds * or ?.
  std::vector<std::string> folderWildcards;
  // Older logs' [Registry] keys: target + "\" + section, each a key to erase
  // with everything below it.
  std::vector<std::string> registryTrees;
  std::string title;
  // The installation folder (full, ending in "\"): it tells a copy of the
  // log kept elsewhere which installation it records. Empty in older logs.
  std::string installFolder;

  bool operator==(const UninstallLog& other) const = default;
};

// The log at path through the profile functions; a missing file reads as a
// log without records. Keys that do not decode are skipped.
UninstallLog ReadUninstallLog(const std::string& path);
// The "Title" of section "Name"; empty when the log or the value is missing.
std::string ReadUninstallTitle(const std::string& path);

// The bytes of the log file that records log: UTF-16LE after its byte-order
// mark, sections in the order above, CR LF line ends. Files and folders are written in the order given.
std::string UninstallLogText(const UninstallLog& log);

// text with every "%", ",", "=", quote, ";", "[", "]", blank, control
// character and DEL written as %XX; and back. An ill-formed %XX reads as
// it stands.
std::string EscapeLogField(const std::string& text);
std::string UnescapeLogField(const std::string& text);

}  // namespace config
