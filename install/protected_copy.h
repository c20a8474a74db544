// The protected copy of an installation: its uninstall log and setup
// program kept where only administrators may write, so that an elevated
// uninstall never decides what to delete, nor what to start, from a file a
// user could have changed. An installation folder outside Program Files and
// the Windows folder (such as C:\App) may be writable by every user; its
// Uninstall entry then starts the protected copy of the setup program, and
// any uninstall of it reads the protected log.
#pragma once

#include <string>
#include <vector>

#include "config/uninstall_log.h"

namespace install {

constexpr const char* kProtectedCopiesName = "Tolvane Setup";

// The folder that holds every installation's protected copy: the machine's
// data folder (platform::CommonDataFolder) + "Tolvane Setup\".
std::string ProtectedCopiesFolder();

// The protected copy's folder of the installation in installFolder (full,
// ending in "\"): ProtectedCopiesFolder() and the SHA-256 of the upper-cased
// folder in hex, ending in "\". The same folder however it is spelt.
std::string ProtectedCopyFolder(const std::string& installFolder);

// True when installFolder (full) lies where, by default, users may write:
// anywhere but in or below Program Files (either of them) and the Windows
// folder windowsDir.
bool UsersMayWrite(const std::string& installFolder, const std::string& windowsDir);

// What the log to read can be trusted with.
enum class LogTrust {
  kProtectedCopy,         // the protected copy: everything it records
  kAdministratorsFolder,  // the installation folder's own, where only administrators write: the same
  kUnprotected,           // the folder's own, where users may write: only what lies in the folder
};

struct UninstallLogSource {
  std::string installFolder;  // full, ending in "\"
  std::string logPath;        // the log to read
  LogTrust trust = LogTrust::kUnprotected;
  // The installation folder's own log is missing or differs from the
  // protected copy, which is read instead.
  bool folderLogDiffers = false;
};

// The log of the installation in folder, which is an installation folder or
// the folder of a protected copy (the entry's command starts the setup
// program there): the protected copy, when its folder and the folder of all
// copies exist and only administrators may change them
// (platform::OnlyAdministratorsMayChange); otherwise the installation
// folder's own log, trusted by where the folder lies (UsersMayWrite).
UninstallLogSource FindUninstallLog(const std::string& folder);

// The log of source with every path full and canonical (relative ones taken
// from the installation folder). An unprotected log keeps only the files,
// folders and older wildcards in its installation folder: its INI and
// registry records and everything elsewhere are dropped, each named in
// skipped, as someone else may have written them.
struct TrustedLog {
  config::UninstallLog log;
  std::vector<std::string> skipped;
};
TrustedLog ReadTrustedLog(const UninstallLogSource& source);

}  // namespace install
