#include "install/uninstall_entry.h"

#include <cstdio>

#include "app/command_lines.h"
#include "platform/registry.h"

namespace install {

std::string InstallDateText(const platform::LocalTime& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d%02d%02d", date.year, date.month, date.day);
  return text;
}

namespace {

void WriteUnlessEmpty(platform::RegistryKey& key, const std::string& name, const std::string& value) {
  if (!value.empty()) key.WriteString(name, value);
}

}  // namespace

std::string QuietUninstallCommand(const std::string& setupProgram, const std::string& title) {
  return setup::BuildCommandLine(setupProgram, "/VERYSILENT " + title);
}

void CreateUninstaller(const std::string& title, const std::string& installFolder, uint32_t installedKilobytes,
                       const setup::UninstallEntryDetails& details) {
  if (title.empty()) return;
  platform::RegistryKey key =
      platform::RegistryKey::OpenOrCreate(platform::RegistryRoot::LocalMachine, UninstallKeyPath(title));
  if (!key.IsOpen()) return;
  const std::string setupProgram = installFolder + kSetupProgramName;
  key.WriteString("DisplayName", title);
  key.WriteString("UninstallString", setup::BuildCommandLine(setupProgram, title));
  key.WriteString("QuietUninstallString", QuietUninstallCommand(setupProgram, title));
  key.WriteString("InstallLocation", installFolder);
  key.WriteString("DisplayIcon", setupProgram);
  key.WriteInteger("NoModify", 1);
  key.WriteInteger("NoRepair", 1);
  key.WriteInteger("EstimatedSize", installedKilobytes);
  key.WriteString("InstallDate", InstallDateText(platform::CurrentLocalTime()));
  WriteUnlessEmpty(key, "Publisher", details.Publisher);
  WriteUnlessEmpty(key, "DisplayVersion", details.DisplayVersion);
  WriteUnlessEmpty(key, "HelpLink", details.HelpLink);
}

}  // namespace install
