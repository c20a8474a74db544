/*
 * Turns each "INIREG" line into an INI file and section or a registry key, then either puts back
 * what an earlier installation owned there or writes the new value. EraseEarlierEntries works in
 * two passes: it first collects the place of every value the entries write, then puts back each
 * owned value in those sections and keys that is not among them. CreateIniRegEntries writes each
 * value through the journal and records the prior state, and any registry keys made, in ownership.
 * Both go through PlaceOf, so the two passes and the later writes name each place the same way.
 */
#include "install/ini_reg_entries.h"

#include <set>

#include "app/Routines.h"
#include "app/command_lines.h"
#include "install/registry_target.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/string_list.h"

namespace install {
namespace {

constexpr size_t kFieldCount = 4;

// Upper-casing makes file, section and name match regardless of ASCII case.
std::string Identity(const std::string& file, const std::string& section, const std::string& name) {
  return platform::UpperCaseAscii(file + "\n" + section + "\n" + name);
}

}  // namespace

IniRegEntry ParseIniRegEntry(const std::string& line) {
  const auto fields = setup::SplitFields(line, ',', kFieldCount);
  return {fields[0], fields[1], fields[2], fields[3]};
}

bool IsIniEntry(const IniRegEntry& entry) { return platform::ContainsTextAscii(entry.target, ".INI"); }

std::string IniFilePath(const std::string& target, const std::string& windowsDir) {
  // A bare name has no folder part and no "/": "win.ini" becomes windowsDir + "\win.ini", while
  // "sub/a.ini" goes to FullPath.
  if (setup::FolderPart(target).empty() && target.find('/') == std::string::npos) return windowsDir + "\\" + target;
  return platform::FullPath(target);
}

EntryPlace PlaceOf(const IniRegEntry& entry, const std::string& windowsDir) {
  if (IsIniEntry(entry)) return {IniFilePath(entry.target, windowsDir), entry.section, entry.name};
  const RegistryTarget target = ParseRegistryTarget(entry.target);
  // An empty file marks a registry place; section then holds the root name plus the target path
  // joined with the entry's section.
  return {"", RegistryKeyName({target.root, SectionKeyPath(target.path, entry.section)}), entry.name};
}

void EraseEarlierEntries(const platform::TStringList& entries, const std::string& windowsDir, Ownership& ownership,
                         InstallJournal& journal, InstallScreen& screen) {
  // The first pass covers every entry, so a value that any entry writes is spared wherever its
  // section is scanned.
  std::set<std::string> written;
  for (int i = 0; i < entries.Count(); ++i) {
    const EntryPlace place = PlaceOf(ParseIniRegEntry(entries[i]), windowsDir);
    written.insert(Identity(place.file, place.section, place.name));
  }
  for (int i = 0; i < entries.Count(); ++i) {
    screen.Repaint();
    const EntryPlace place = PlaceOf(ParseIniRegEntry(entries[i]), windowsDir);
    if (!place.file.empty()) {
      // Newest first, so that a section or file goes with the value that made it.
      const std::vector<config::IniValueRecord> owned = ownership.IniValuesIn(place.file, place.section);
      for (auto ini = owned.rbegin(); ini != owned.rend(); ++ini) {
        const config::IniValueRecord& record = *ini;
        // Values written again are left alone here; CreateIniRegEntries writes them later.
        if (written.count(Identity(place.file, place.section, record.key))) continue;
        journal.PutBackIniValue(record.file, record.section, record.key,
                                {record.fileExisted, record.sectionExisted, record.previous});
        ownership.DropIniValue(record);
        screen.LogAction("Put back INI value " + record.file + " [" + record.section + "] " + record.key);
      }
    } else {
      for (const config::RegistryValueRecord& record : ownership.RegistryValuesIn(place.section)) {
        if (written.count(Identity("", place.section, record.name))) continue;
        // The key is stored as root name plus path and is split again for the journal.
        const RegistryTarget target = ParseRegistryTarget(record.key);
        // An empty previous value deletes the value instead of writing it.
        journal.ChangeRegistryValue(target.root, target.path, record.name, record.previous);
        ownership.DropRegistryValue(record);
        screen.LogAction("Put back registry value " + record.key + "\\" + record.name);
      }
    }
  }
}

void CreateIniRegEntries(const platform::TStringList& entries, const std::string& windowsDir, Ownership& ownership,
                         InstallJournal& journal, InstallScreen& screen) {
  screen.SetPhaseLine("Creating Registry Entries");
  screen.Repaint();
  for (int i = 0; i < entries.Count(); ++i) {
    screen.Repaint();
    const IniRegEntry entry = ParseIniRegEntry(entries[i]);
    const EntryPlace place = PlaceOf(entry, windowsDir);
    screen.StepProgress();
    screen.Repaint();
    if (!place.file.empty()) {
      // The state ChangeIniValue returns from before the write is what a later run puts back.
      ownership.AddIniValue(place.file, entry.section, entry.name,
                            journal.ChangeIniValue(place.file, entry.section, entry.name, entry.value));
      screen.LogAction("INI value " + place.file + " [" + entry.section + "] " + entry.name + "=" + entry.value);
    } else {
      const RegistryTarget target = ParseRegistryTarget(place.section);
      // RegistryKeysMade only grows until Commit or RollBack, so the entries past keysBefore are
      // the keys this write made.
      const size_t keysBefore = journal.RegistryKeysMade().size();
      const auto before =
          journal.ChangeRegistryValue(target.root, target.path, entry.name, platform::RegistryString(entry.value));
      for (size_t k = keysBefore; k < journal.RegistryKeysMade().size(); ++k)
        ownership.AddRegistryKey(journal.RegistryKeysMade()[k]);
      ownership.AddRegistryValue(place.section, entry.name, before);
      screen.LogAction("Registry value " + place.section + "\\" + entry.name + " = " + entry.value);
    }
  }
}

}  // namespace install
