#include "install/install_journal.h"

#include <algorithm>
#include <optional>

#include "app/Routines.h"
#include "app/command_lines.h"
#include "config/profile_view.h"
#include "platform/exception.h"
#include "platform/files.h"
#include "platform/profile.h"
#include "platform/stream.h"
#include "platform/string_list.h"

namespace install {
namespace {

constexpr const char* kFreshNameStart = "~tv";

bool PathExists(const std::string& path) { return platform::ReadAttributes(path) != platform::kInvalidAttributes; }

bool HasSection(const std::string& file, const std::string& section) {
  for (const std::string& name : platform::ReadProfileSections(file))
    if (platform::SameTextAscii(name, section)) return true;
  return false;
}

// A file that holds nothing but blanks and line ends.
bool IsBlankFile(const std::string& file) {
  const auto bytes = platform::ReadFileBytes(file);
  return bytes && bytes->find_first_not_of(" \t\r\n") == std::string::npos;
}

// Back where it came from when it was moved there, else deleted.
bool TakeAway(const std::string& path, const std::string& movedFrom) {
  return (!movedFrom.empty() && platform::RenameFile(path, movedFrom)) || platform::RemoveFile(path);
}

// The key paths from the first name of path down to path itself.
std::vector<std::string> KeyLevels(const std::string& path) {
  std::vector<std::string> levels;
  std::string level;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('\\', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) {
      if (!level.empty()) level += '\\';
      level.append(path, start, end - start);
      levels.push_back(level);
    }
    start = end + 1;
  }
  return levels;
}

// The next name of the run's count beside target: target's folder, "~tv", a
// number and target's extension. Someone may have left a file of that name.
std::string NextNameBeside(const std::string& target) {
  static unsigned counter = 0;
  const std::string name = setup::FileNamePart(target);
  const size_t dot = name.rfind('.');
  const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
  return setup::FolderPart(target) + kFreshNameStart + std::to_string(++counter) + extension;
}

// Makes something new beside target under the first name of the count that
// make takes. Make never replaces a file, so a name is looked at only when
// make fails on it, and passed over when it is taken. Returns the name, or ""
// when make failed on a free name.
template <typename Make>
std::string MakeBeside(const std::string& target, Make make) {
  for (;;) {
    std::string name = NextNameBeside(target);
    if (make(name)) return name;
    if (!PathExists(name)) return "";
  }
}

// Opens output as a new file at path; false when it cannot be made.
bool CreateNewFile(std::optional<platform::TFileStream>& output, const std::string& path) {
  try {
    output.emplace(path, platform::OpenMode::CreateNew);
    return true;
  } catch (const platform::EFCreateError&) {
    return false;
  }
}

// A payload file moved out of the private unpack folder still has that
// folder's rules, which would keep other users from the installed program.
// A volume without access rules has none to set, which is no failure.
void TakeRulesOfFolder(const std::string& movedFile) { platform::InheritAccessRules(movedFile); }

// A name beside target that nothing uses yet.
std::string FreshNameBeside(const std::string& target) {
  return MakeBeside(target, [](const std::string& name) { return !PathExists(name); });
}

}  // namespace

std::vector<std::string> InstallJournal::MakeFolder(const std::string& folder) {
  std::vector<std::string> missing;
  for (std::string level = setup::WithTrailingBackslash(folder); !level.empty() && !platform::FolderExists(level);
       level = setup::FolderPart(level.substr(0, level.size() - 1)))
    missing.push_back(level);
  std::reverse(missing.begin(), missing.end());
  for (const std::string& level : missing) {
    records_.push_back(FolderMade{level});
    if (!platform::CreateFolder(level) && !platform::FolderExists(level)) {
      records_.pop_back();
      throw platform::EInOutError("Cannot create folder " + setup::WithTrailingBackslash(folder));
    }
  }
  return missing;
}

void InstallJournal::MakeAdministratorsFolder(const std::string& folder) {
  const std::string level = setup::WithTrailingBackslash(folder);
  records_.push_back(FolderMade{level});
  if (!platform::CreateAdministratorsFolder(level.substr(0, level.size() - 1))) {
    records_.pop_back();
    throw platform::EInOutError("Cannot create folder " + level);
  }
}

template <typename Write>
Placement InstallJournal::Place(const std::string& target, Write write) {
  FilePlaced record;
  record.target = target;
  records_.push_back(std::move(record));
  const size_t index = records_.size() - 1;
  FilePlaced& placed = std::get<FilePlaced>(records_[index]);
  try {
    write(placed);
  } catch (const platform::Exception&) {
    // No part of a file stays, also when the caller goes on without it.
    if (placed.movedFrom.empty() && !placed.temp.empty() && PathExists(placed.temp)) platform::RemoveFile(placed.temp);
    throw;
  }
  return MoveOver(placed);
}

Placement InstallJournal::PlaceFile(const std::string& source, const std::string& target, FileSource how) {
  if (how == FileSource::Move && MoveInto(source, target)) return Placement::Placed;
  return Place(target, [&](FilePlaced& record) {
    if (how == FileSource::Move) {
      record.temp = MakeBeside(target, [&](const std::string& name) { return platform::RenameFile(source, name); });
      if (!record.temp.empty()) {
        record.movedFrom = source;
        return TakeRulesOfFolder(record.temp);
      }
    }
    platform::TFileStream input(source, platform::OpenMode::ReadDenyWrite);  // EFOpenError names the source
    std::optional<platform::TFileStream> output;
    record.temp = MakeBeside(target, [&](const std::string& name) { return CreateNewFile(output, name); });
    try {
      if (!output) throw platform::EFCreateError(target);
      CopyStream(input, *output);
    } catch (const platform::Exception&) {
      // The temporary name means nothing to anyone; the destination does.
      throw platform::EInOutError("Cannot write " + target);
    }
  });
}

Placement InstallJournal::PlaceBytes(const std::string& bytes, const std::string& target) {
  return Place(target, [&](FilePlaced& record) {
    platform::File file;
    record.temp = MakeBeside(target, [&](const std::string& name) {
      file = platform::File::Open(name, platform::OpenMode::CreateNew);
      return file.IsOpen();
    });
    if (!file.IsOpen()) throw platform::EFCreateError(target);
    if (file.Write(bytes.data(), bytes.size()) != static_cast<int64_t>(bytes.size()))
      throw platform::EInOutError("Cannot write " + target);
  });
}

Placement InstallJournal::PlaceLink(const platform::ShellLink& link, const std::string& target) {
  // A link is saved over whatever holds its name, so the name is made sure of first.
  return Place(target, [&](FilePlaced& record) {
    record.temp = FreshNameBeside(target);
    if (!platform::SaveShellLink(link, record.temp)) throw platform::EFCreateError(target);
  });
}

// A move onto a name not taken is whole at once, so it needs no temporary
// name; it never replaces a file, so a destination that is there (or came
// meanwhile) makes it fail and leaves it to the way through a fresh name.
bool InstallJournal::MoveInto(const std::string& source, const std::string& target) {
  FilePlaced record;
  record.target = target;
  record.movedFrom = source;
  records_.push_back(std::move(record));
  if (platform::RenameFile(source, target)) {
    std::get<FilePlaced>(records_.back()).placed = true;
    TakeRulesOfFolder(target);
    return true;
  }
  records_.pop_back();
  return false;
}

// Before a placement fails, nothing of it is left and the earlier file is
// back, so that a caller may also go on without the file.
void InstallJournal::GiveUp(FilePlaced& record) {
  if (!record.backup.empty() && platform::RenameFile(record.backup, record.target)) record.backup.clear();
  if (TakeAway(record.temp, record.movedFrom)) record.temp.clear();
}

// The rename never replaces a file, so it is tried first: most destinations
// are new, and only one that is there is looked at.
Placement InstallJournal::MoveOver(FilePlaced& record) {
  if (platform::RenameFile(record.temp, record.target)) return Placed(record);
  const uint32_t attributes = platform::ReadAttributes(record.target);
  if (attributes == platform::kInvalidAttributes || (attributes & platform::kAttrDirectory)) {
    GiveUp(record);
    throw platform::EFCreateError(record.target);
  }
  if (attributes & platform::kAttrReadOnly) {
    // Someone protected this file; it stays, and nothing of the new one.
    if (!TakeAway(record.temp, record.movedFrom)) throw platform::EInOutError("Cannot remove " + record.temp);
    record.temp.clear();
    return Placement::Kept;
  }
  record.backup =
      MakeBeside(record.target, [&](const std::string& name) { return platform::RenameFile(record.target, name); });
  if (record.backup.empty()) {
    if (platform::ReplaceAtRestart(record.temp, record.target)) {
      record.atRestart = true;
      return Placement::AtRestart;
    }
    GiveUp(record);
    throw platform::EInOutError("Cannot replace " + record.target);
  }
  if (!platform::RenameFile(record.temp, record.target)) {
    GiveUp(record);
    throw platform::EFCreateError(record.target);
  }
  return Placed(record);
}

Placement InstallJournal::Placed(FilePlaced& record) {
  record.placed = true;
  return Placement::Placed;
}

IniValueState InstallJournal::ChangeIniValue(const std::string& file, const std::string& section,
                                            const std::string& key, const std::optional<std::string>& value) {
  IniValueState before;
  before.fileExisted = platform::FileExists(file);
  before.sectionExisted = before.fileExisted && HasSection(file, section);
  if (before.sectionExisted) before.value = config::ProfileView(file).ReadValue(section, key);
  if (!value && !before.value) return before;
  records_.push_back(IniValueChanged{file, section, key, before});
  const bool written = value ? platform::WriteProfileEntry(file, section, key, *value)
                             : platform::DeleteProfileKey(file, section, key);
  if (!written) throw platform::Exception("Unable to write to " + file);
  return before;
}

void InstallJournal::PutBackIniValue(const std::string& file, const std::string& section, const std::string& key,
                                     const IniValueState& before) {
  ChangeIniValue(file, section, key, before.value);
  const bool sectionLeftEmpty = !before.sectionExisted && platform::FileExists(file) && HasSection(file, section) &&
                                platform::ReadProfileKeys(file, section).empty();
  if (sectionLeftEmpty) {
    records_.push_back(IniSectionRemoved{file, section});
    if (!platform::DeleteProfileSection(file, section)) throw platform::Exception("Unable to write to " + file);
  }
  if (!before.fileExisted && platform::FileExists(file) && IsBlankFile(file)) {
    records_.push_back(IniFileRemoved{file});
    if (!platform::RemoveFile(file)) throw platform::Exception("Unable to write to " + file);
  }
}

void InstallJournal::MakeRegistryKey(platform::RegistryRoot root, const std::string& path) {
  for (const std::string& level : KeyLevels(path)) {
    if (platform::RegistryKeyExists(root, level)) continue;
    records_.push_back(RegistryKeyMade{root, level});
    platform::CreateRegistryKey(root, level);
    keysMade_.push_back(std::string(platform::RegistryRootName(root)) + "\\" + level);
  }
}

std::optional<platform::RegistryData> InstallJournal::ChangeRegistryValue(
    platform::RegistryRoot root, const std::string& path, const std::string& name,
    const std::optional<platform::RegistryData>& data) {
  if (data) MakeRegistryKey(root, path);
  platform::RegistryKey key = platform::RegistryKey::Open(root, path);
  if (!key.IsOpen()) {
    if (data) throw platform::ERegistryException("Failed to create key " + path);
    return std::nullopt;
  }
  const std::optional<platform::RegistryData> before = key.ReadValue(name);
  if (!data && !before) return before;
  records_.push_back(RegistryValueChanged{root, path, name, before});
  if (data)
    key.WriteValue(name, *data);
  else if (!key.DeleteValue(name))
    throw platform::ERegistryException("Failed to delete '" + name + "'");
  return before;
}

bool InstallJournal::RemoveEmptyRegistryKey(platform::RegistryRoot root, const std::string& path) {
  const platform::RegistryKey key = platform::RegistryKey::Open(root, path);
  if (!key.IsOpen() || !key.IsEmpty()) return false;
  records_.push_back(RegistryKeyRemoved{root, path});
  if (!platform::DeleteEmptyRegistryKey(root, path))
    throw platform::ERegistryException("Failed to delete key " + path);
  return true;
}

std::vector<std::string> InstallJournal::Commit() {
  std::vector<std::string> left;
  for (Record& record : records_) {
    const auto* placed = std::get_if<FilePlaced>(&record);
    if (!placed || placed->backup.empty()) continue;
    if (!platform::RemoveFile(placed->backup) && !platform::RemoveAtRestart(placed->backup))
      left.push_back("Cannot delete " + placed->backup);
  }
  records_.clear();
  keysMade_.clear();
  return left;
}

std::vector<std::string> InstallJournal::RollBack() {
  std::vector<std::string> left;
  for (auto record = records_.rbegin(); record != records_.rend(); ++record)
    std::visit([&](const auto& undo) { Undo(undo, left); }, *record);
  records_.clear();
  keysMade_.clear();
  return left;
}

void InstallJournal::Undo(const FolderMade& record, std::vector<std::string>& left) {
  if (platform::FolderExists(record.folder) && !platform::RemoveFolder(record.folder))
    left.push_back("Cannot remove folder " + record.folder);
}

void InstallJournal::Undo(const FilePlaced& record, std::vector<std::string>& left) {
  if (record.placed) {
    if (!TakeAway(record.target, record.movedFrom)) left.push_back("Cannot remove " + record.target);
  } else if (!record.temp.empty() && PathExists(record.temp) && !TakeAway(record.temp, record.movedFrom)) {
    left.push_back("Cannot remove " + record.temp);
  }
  if (!record.backup.empty() && PathExists(record.backup) && !platform::RenameFile(record.backup, record.target))
    left.push_back("Cannot put back " + record.target + " from " + record.backup);
}

void InstallJournal::Undo(const IniValueChanged& record, std::vector<std::string>& left) {
  const IniValueState& before = record.before;
  const bool undone = before.value ? platform::WriteProfileEntry(record.file, record.section, record.key, *before.value)
                                   : !platform::FileExists(record.file) ||
                                         platform::DeleteProfileKey(record.file, record.section, record.key);
  if (!undone) return left.push_back("Cannot put back " + record.file + " [" + record.section + "] " + record.key);
  if (!before.sectionExisted && platform::FileExists(record.file) && HasSection(record.file, record.section) &&
      platform::ReadProfileKeys(record.file, record.section).empty() &&
      !platform::DeleteProfileSection(record.file, record.section))
    left.push_back("Cannot remove " + record.file + " [" + record.section + "]");
  if (!before.fileExisted && platform::FileExists(record.file) && IsBlankFile(record.file) &&
      !platform::RemoveFile(record.file))
    left.push_back("Cannot remove " + record.file);
}

void InstallJournal::Undo(const IniSectionRemoved& record, std::vector<std::string>& left) {
  // The profile functions make no empty section; a key written and deleted
  // again leaves its header.
  constexpr const char* kPlaceholder = "~";
  if (!platform::WriteProfileEntry(record.file, record.section, kPlaceholder, "") ||
      !platform::DeleteProfileKey(record.file, record.section, kPlaceholder))
    left.push_back("Cannot put back " + record.file + " [" + record.section + "]");
}

void InstallJournal::Undo(const IniFileRemoved& record, std::vector<std::string>& left) {
  if (!platform::FileExists(record.file) && !platform::WriteFileBytes(record.file, ""))
    left.push_back("Cannot put back " + record.file);
}

void InstallJournal::Undo(const RegistryKeyMade& record, std::vector<std::string>& left) {
  if (platform::RegistryKeyExists(record.root, record.path) &&
      !platform::DeleteEmptyRegistryKey(record.root, record.path))
    left.push_back(std::string("Cannot remove key ") + platform::RegistryRootName(record.root) + "\\" + record.path);
}

void InstallJournal::Undo(const RegistryValueChanged& record, std::vector<std::string>& left) {
  platform::RegistryKey key = platform::RegistryKey::Open(record.root, record.path);
  bool undone = true;
  try {
    if (record.before)
      key.WriteValue(record.name, *record.before);
    else if (key.IsOpen() && key.ReadValue(record.name))
      undone = key.DeleteValue(record.name);
  } catch (const platform::ERegistryException&) {
    undone = false;
  }
  if (!undone)
    left.push_back(std::string("Cannot put back ") + platform::RegistryRootName(record.root) + "\\" + record.path +
                   "\\" + record.name);
}

void InstallJournal::Undo(const RegistryKeyRemoved& record, std::vector<std::string>& left) {
  try {
    platform::CreateRegistryKey(record.root, record.path);
  } catch (const platform::ERegistryException& error) {
    left.push_back(error.Message());
  }
}

}  // namespace install
