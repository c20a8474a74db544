/*
 * Builds the command lines of an installation's Uninstall entry and writes the entry's values
 * under HKEY_LOCAL_MACHINE through the install journal. Both commands start the setup program in
 * programFolder with the title quoted as one word; the quiet one adds "/VERYSILENT". Every value
 * goes through one writer lambda, so all of them reach the same key of the title.
 */
#include "install/uninstall_entry.h"

#include <cstdio>

#include "app/command_lines.h"
#include "platform/command_words.h"
#include "platform/registry.h"

namespace install {

std::string InstallDateText(const platform::LocalTime& date) {
  char text[16];
  // Year, month and day, zero-padded to four, two and two digits.
  std::snprintf(text, sizeof text, "%04d%02d%02d", date.year, date.month, date.day);
  return text;
}

std::string UninstallCommand(const std::string& setupProgram, const std::string& title) {
  // The title is quoted as one word so blanks in it reach the setup program unchanged.
  return setup::BuildCommandLine(setupProgram, platform::QuotedWord(title));
}

std::string QuietUninstallCommand(const std::string& setupProgram, const std::string& title) {
  return setup::BuildCommandLine(setupProgram, "/VERYSILENT " + platform::QuotedWord(title));
}

void CreateUninstaller(const std::string& title, const std::string& installFolder, const std::string& programFolder,
                       uint32_t installedKilobytes, const setup::UninstallEntryDetails& details,
                       InstallJournal& journal) {
  // An empty title would make the entry's key the Uninstall key itself.
  if (title.empty()) return;
  const std::string setupProgram = programFolder + kSetupProgramName;
  const auto write = [&](const std::string& name, const std::optional<platform::RegistryData>& data) {
    // An empty optional here means the value is deleted rather than written.
    journal.ChangeRegistryValue(platform::RegistryRoot::LocalMachine, UninstallKeyPath(title), name, data);
  };
  const auto text = [](const std::string& value) { return platform::RegistryString(value); };
  const auto textUnlessEmpty = [&](const std::string& value) {
    // Empty texts turn into deletion, so a value from an earlier installation does not remain.
    return value.empty() ? std::nullopt : std::optional<platform::RegistryData>(text(value));
  };
  write("DisplayName", text(title));
  write("UninstallString", text(UninstallCommand(setupProgram, title)));
  write("QuietUninstallString", text(QuietUninstallCommand(setupProgram, title)));
  write("InstallLocation", text(installFolder));
  write("DisplayIcon", text(setupProgram));
  write("NoModify", platform::RegistryNumber(1));
  write("NoRepair", platform::RegistryNumber(1));
  // The size is written in kilobytes, as given by the caller.
  write("EstimatedSize", platform::RegistryNumber(installedKilobytes));
  write("InstallDate", text(InstallDateText(platform::CurrentLocalTime())));
  write("Publisher", textUnlessEmpty(details.Publisher));
  write("DisplayVersion", textUnlessEmpty(details.DisplayVersion));
  write("HelpLink", textUnlessEmpty(details.HelpLink));
}

}  // namespace install
