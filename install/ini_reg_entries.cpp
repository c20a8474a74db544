#include "install/ini_reg_entries.h"

#include "app/Routines.h"
#include "app/command_lines.h"
#include "config/profile_view.h"
#include "install/registry_target.h"
#include "platform/files.h"
#include "platform/registry.h"

namespace install {
namespace {

constexpr size_t kFieldCount = 4;

void WriteRegistryValue(const IniRegEntry& entry) {
  const RegistryTarget target = ParseRegistryTarget(entry.target);
  const std::string keyPath = SectionKeyPath(target.path, entry.section);
  platform::CreateRegistryKey(target.root, keyPath);
  platform::RegistryKey::Open(target.root, keyPath).WriteString(entry.name, entry.value);
}

}  // namespace

IniRegEntry ParseIniRegEntry(const std::string& line) {
  const auto fields = setup::SplitFields(line, ',', kFieldCount);
  return {fields[0], fields[1], fields[2], fields[3]};
}

bool IsIniEntry(const IniRegEntry& entry) { return platform::ContainsTextAscii(entry.target, ".INI"); }

std::string IniFilePath(const std::string& target, const std::string& windowsDir) {
  if (setup::FolderPart(target).empty() && target.find('/') == std::string::npos) return windowsDir + "\\" + target;
  return platform::FullPath(target);
}

void ClearIniRegEntries(const platform::TStringList& entries, const std::string& windowsDir, InstallScreen& screen) {
  for (int i = 0; i < entries.Count(); ++i) {
    screen.Repaint();
    const IniRegEntry entry = ParseIniRegEntry(entries[i]);
    if (IsIniEntry(entry))
      platform::RemoveFile(IniFilePath(entry.target, windowsDir));
    else
      EraseRegistryKey(entry.target + "\\" + entry.section);
  }
}

void CreateIniRegEntries(const platform::TStringList& entries, const std::string& windowsDir,
                         const config::TUninstallLogWriter& log, InstallScreen& screen) {
  screen.SetPhaseLine("Creating Registry Entries");
  screen.Repaint();
  for (int i = 0; i < entries.Count(); ++i) {
    screen.Repaint();
    const IniRegEntry entry = ParseIniRegEntry(entries[i]);
    screen.StepProgress();
    screen.Repaint();
    if (IsIniEntry(entry)) {
      const std::string file = IniFilePath(entry.target, windowsDir);
      log.WriteIniFile(file);
      config::ProfileView(file).WriteString(entry.section, entry.name, entry.value);
      screen.LogAction("INI value " + file + " [" + entry.section + "] " + entry.name + "=" + entry.value);
    } else {
      log.WriteRegistryKey(entry.target, entry.section);
      WriteRegistryValue(entry);
      screen.LogAction("Registry value " + entry.target + "\\" + entry.section + "\\" + entry.name + " = " +
                       entry.value);
    }
  }
}

}  // namespace install
