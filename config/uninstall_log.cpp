#include "config/uninstall_log.h"

#include "config/profile_view.h"
#include "platform/files.h"
#include "platform/string_list.h"

namespace config {

namespace {

constexpr const char* kFilesSection = "Files";
constexpr const char* kFolderSection = "Folder";
constexpr const char* kRegistrySection = "Registry";
constexpr const char* kNameSection = "Name";
constexpr const char* kTitleKey = "Title";
constexpr const char* kAllFiles = "*.*";

}  // namespace

const char* SectionOf(TUninstallEntry kind) {
  switch (kind) {
    case TUninstallEntry::ueCreatedDirectory:
    case TUninstallEntry::ueProgramFolder:
      return kFolderSection;
    case TUninstallEntry::ueRegistryKey:
      return kRegistrySection;
    default:
      return kFilesSection;
  }
}

TUninstallLogWriter::TUninstallLogWriter(std::string path) : path_(std::move(path)) {
  platform::RemoveFile(path_);
}

void TUninstallLogWriter::Write(TUninstallEntry kind, const std::string& key) const {
  std::string entry = platform::UpperCaseAscii(std::string(SectionOf(kind)) + "\n" + key);
  if (written_.count(entry)) return;
  ProfileView(path_).WriteString(SectionOf(kind), key, "");
  written_.insert(std::move(entry));
}

void TUninstallLogWriter::WriteFolderWildcard(const std::string& folder) const {
  Write(TUninstallEntry::ueFolderWildcard, folder + kAllFiles);
}

void TUninstallLogWriter::WriteSystemFile(const std::string& path) const { Write(TUninstallEntry::ueSystemFile, path); }

void TUninstallLogWriter::WriteInstalledFile(const std::string& path) const {
  Write(TUninstallEntry::ueInstalledFile, path);
}

void TUninstallLogWriter::WriteCreatedDirectory(const std::string& folder) const {
  Write(TUninstallEntry::ueCreatedDirectory, folder);
}

void TUninstallLogWriter::WriteInstallFolder(const std::string& installFolder) const {
  Write(TUninstallEntry::ueInstallFolder, installFolder + kAllFiles);
}

void TUninstallLogWriter::WriteProgramFolder(const std::string& folder) const {
  Write(TUninstallEntry::ueProgramFolder, folder);
}

void TUninstallLogWriter::WriteShortcut(const std::string& linkPath) const { Write(TUninstallEntry::ueShortcut, linkPath); }

void TUninstallLogWriter::WriteIniFile(const std::string& iniPath) const { Write(TUninstallEntry::ueIniFile, iniPath); }

void TUninstallLogWriter::WriteRegistryKey(const std::string& target, const std::string& section) const {
  Write(TUninstallEntry::ueRegistryKey, target + "\\" + section);
}

void TUninstallLogWriter::WriteTitle(const std::string& title) const {
  ProfileView(path_).WriteString(kNameSection, kTitleKey, title);
}

UninstallLogContents ReadUninstallLog(const std::string& path) {
  const ProfileView log(path);
  return {log.ReadSection(kFilesSection), log.ReadSection(kFolderSection), log.ReadSection(kRegistrySection),
          log.ReadString(kNameSection, kTitleKey, "")};
}

std::string ReadUninstallTitle(const std::string& path) {
  return ProfileView(path).ReadString(kNameSection, kTitleKey, "");
}

}  // namespace config
