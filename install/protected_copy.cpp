/*
 * Chooses which uninstall log an uninstall reads, and how much of it to accept, then reads it with
 * canonical paths. FindUninstallLog maps the given folder, an installation folder or a protected
 * copy's folder, to its installation folder and to that installation's copy folder, named by
 * hashing the upper-cased full folder. It takes the copy's log only when the copy folder and the
 * folder of all copies allow changes by administrators alone and the log exists; otherwise it
 * takes the folder's own log, rated by where the folder lies. ReadTrustedLog then drops what that
 * rating does not allow.
 */
#include "install/protected_copy.h"

#include "app/Routines.h"
#include "app/command_lines.h"
#include "install/machine_folders.h"
#include "install/ownership.h"
#include "platform/exception.h"
#include "platform/files.h"
#include "platform/sha256.h"
#include "platform/string_list.h"

namespace install {
namespace {

using platform::UpperCaseAscii;

// The backslash is added before and after FullPath, so "C:\App" and "C:\App\" give the same text,
// and the same hash.
std::string FullFolder(const std::string& folder) {
  return setup::WithTrailingBackslash(platform::FullPath(setup::WithTrailingBackslash(folder)));
}

// folder ends in "\"; cutting that off makes FolderPart yield the parent, e.g. a copy folder
// yields the folder of all copies.
std::string ParentOf(const std::string& folder) { return setup::FolderPart(folder.substr(0, folder.size() - 1)); }

// All three must hold; if any fails, the caller falls back to the installation folder's own log.
bool IsTrustedCopy(const std::string& copyFolder) {
  return platform::OnlyAdministratorsMayChange(ProtectedCopiesFolder()) &&
         platform::OnlyAdministratorsMayChange(copyFolder) &&
         platform::FileExists(copyFolder + config::kUninstallLogName);
}

// A file that cannot be read counts as different, so a missing folder log sets folderLogDiffers.
bool SameBytes(const std::string& a, const std::string& b) {
  const auto first = platform::ReadFileBytes(a);
  const auto second = platform::ReadFileBytes(b);
  return first && second && *first == *second;
}

UninstallLogSource ByLocation(const std::string& installFolder) {
  const LogTrust trust =
      UsersMayWrite(installFolder, setup::GetWindowsDir()) ? LogTrust::kUnprotected : LogTrust::kAdministratorsFolder;
  return {installFolder, installFolder + config::kUninstallLogName, trust, false};
}

}  // namespace

std::string ProtectedCopiesFolder() {
  const std::string data = MachineDataFolder();
  // Throws rather than returning a folder relative to the current one.
  if (data.empty()) throw platform::Exception("Windows names no folder for the machine's data");
  return data + kProtectedCopiesName + "\\";
}

std::string ProtectedCopyFolder(const std::string& installFolder) {
  // Upper-casing (ASCII only) makes spellings that differ in case hash to one folder.
  const std::string name = UpperCaseAscii(FullFolder(installFolder));
  platform::Sha256 hash;
  hash.Update(name.data(), name.size());
  return ProtectedCopiesFolder() + platform::HexText(hash.Finish()) + "\\";
}

bool UsersMayWrite(const std::string& installFolder, const std::string& windowsDir) {
  const std::string drive = setup::SystemDriveOf(windowsDir);
  // Only these three folders count as not writable by users: the Program Files folder, "Program
  // Files (x86)" on the system drive, and the Windows folder.
  for (const std::string& folder : {ProgramFilesFolder(windowsDir), drive + "Program Files (x86)\\",
                                    setup::WithTrailingBackslash(windowsDir)})
    if (platform::IsInFolder(installFolder, folder)) return false;
  return true;
}

UninstallLogSource FindUninstallLog(const std::string& folder) {
  const std::string given = FullFolder(folder);
  std::string installFolder = given;
  // A protected copy is recognized by its parent being the folder of all copies.
  if (platform::SameTextAscii(ParentOf(given), ProtectedCopiesFolder())) {
    // Started from a protected copy: it names its installation.
    const std::string recorded = config::ReadUninstallLog(given + config::kUninstallLogName).installFolder;
    // The recorded folder must hash back to this very copy folder; an empty or other folder is not
    // followed, and the given folder is then rated by location as an installation folder.
    if (recorded.empty() || !platform::SameTextAscii(ProtectedCopyFolder(recorded), given)) return ByLocation(given);
    installFolder = FullFolder(recorded);
  }
  const std::string copy = ProtectedCopyFolder(installFolder);
  if (!IsTrustedCopy(copy)) return ByLocation(installFolder);
  const std::string folderLog = installFolder + config::kUninstallLogName;
  const std::string copyLog = copy + config::kUninstallLogName;
  // The copy's log is read; the flag only reports that the folder's own log differs.
  return {installFolder, copyLog, LogTrust::kProtectedCopy, !SameBytes(folderLog, copyLog)};
}

TrustedLog ReadTrustedLog(const UninstallLogSource& source) {
  const std::string& home = source.installFolder;
  config::UninstallLog log = config::ReadUninstallLog(source.logPath);
  const auto canonical = [&](std::vector<std::string>& paths) {
    for (std::string& path : paths) path = CanonicalPath(path, home);
  };
  canonical(log.files);
  canonical(log.folderWildcards);
  // Folders always end in "\", so later comparisons see one form.
  for (std::string& folder : log.folders) folder = setup::WithTrailingBackslash(CanonicalPath(folder, home));
  for (config::IniValueRecord& record : log.iniValues) record.file = CanonicalPath(record.file, home);
  TrustedLog trusted;
  // Logs from the protected copy or an administrators' folder keep all records.
  if (source.trust == LogTrust::kUnprotected) {
    const std::string why = ": outside the installation folder, in a log others may have changed";
    const auto confine = [&](std::vector<std::string>& paths) {
      std::vector<std::string> inside;
      for (std::string& path : paths) {
        if (platform::IsInFolder(path, home))
          inside.push_back(path);
        else
          trusted.skipped.push_back("Skipped " + path + why);
      }
      paths = std::move(inside);
    };
    confine(log.files);
    confine(log.folders);
    confine(log.folderWildcards);
    // INI and registry records are dropped wholesale, wherever they point.
    for (const config::IniValueRecord& record : log.iniValues)
      trusted.skipped.push_back("Skipped INI value " + record.file + " [" + record.section + "] " + record.key + why);
    for (const config::RegistryValueRecord& record : log.registryValues)
      trusted.skipped.push_back("Skipped registry value " + record.key + "\\" + record.name + why);
    for (const std::string& key : log.registryKeys) trusted.skipped.push_back("Skipped registry key " + key + why);
    for (const std::string& tree : log.registryTrees) trusted.skipped.push_back("Skipped key tree " + tree + why);
    log.iniValues.clear();
    log.registryValues.clear();
    log.registryKeys.clear();
    log.registryTrees.clear();
  }
  trusted.log = std::move(log);
  return trusted;
}

}  // namespace install
