// The uninstall log "uninstaller.cfg": an INI file in the installation folder
// whose keys record what an installation made. Sections "Files", "Folder"
// and "Registry" hold keys with empty values; "Name" holds "Title". Keys are
// unique without regard to case and keep the place of their first writing.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace config {

constexpr const char* kUninstallLogName = "uninstaller.cfg";

// What one log key stands for; each kind lives in one section.
enum class TUninstallEntry {
  ueFolderWildcard,     // Files: folder + "*.*", every file in an installed folder
  ueSystemFile,         // Files: a file installed into one of the system folders
  ueInstalledFile,      // Files: a file installed into a folder that was there before
  ueCreatedDirectory,   // Folder: a folder line of finstall.cfg
  ueInstallFolder,      // Files: installation folder + "*.*"
  ueProgramFolder,      // Folder: a program folder below a shell folder
  ueShortcut,           // Files: a .lnk file
  ueIniFile,            // Files: an INI file in the Windows folder
  ueRegistryKey,        // Registry: target + "\" + section
};

const char* SectionOf(TUninstallEntry kind);

// Writes a new log. Every write goes to the file at once and throws
// platform::Exception "Unable to write to <log path>" when it is refused.
// A key already written stands in the file, so writing it again is skipped.
class TUninstallLogWriter {
 public:
  // Deletes any log at path; the next write starts a new one.
  explicit TUninstallLogWriter(std::string path);

  const std::string& Path() const { return path_; }

  // Writes key into kind's section with an empty value.
  void Write(TUninstallEntry kind, const std::string& key) const;
  // folder ends in "\"; logs folder + "*.*".
  void WriteFolderWildcard(const std::string& folder) const;
  void WriteSystemFile(const std::string& path) const;
  void WriteInstalledFile(const std::string& path) const;
  void WriteCreatedDirectory(const std::string& folder) const;
  // installFolder ends in "\"; logs installFolder + "*.*".
  void WriteInstallFolder(const std::string& installFolder) const;
  void WriteProgramFolder(const std::string& folder) const;
  void WriteShortcut(const std::string& linkPath) const;
  // iniPath: the full path of the INI file.
  void WriteIniFile(const std::string& iniPath) const;
  // Logs target + "\" + section.
  void WriteRegistryKey(const std::string& target, const std::string& section) const;
  void WriteTitle(const std::string& title) const;

 private:
  std::string path_;
  // Section + "\n" + key of each key written, upper-cased as the file compares them.
  mutable std::set<std::string> written_;
};

// A log as the uninstaller reads it: the keys of each section in file order.
struct UninstallLogContents {
  std::vector<std::string> Files;
  std::vector<std::string> Folders;
  std::vector<std::string> RegistryKeys;
  std::string Title;
};

// A missing log reads as a log without entries.
UninstallLogContents ReadUninstallLog(const std::string& path);
// The "Title" of section "Name"; empty when the log or the value is missing.
std::string ReadUninstallTitle(const std::string& path);

}  // namespace config
