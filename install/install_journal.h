// The install journal: every change a run makes to the machine goes through
// here and is written down as a typed undo record before it is made, so that
// a run that fails can be undone newest first and leaves the machine as it
// found it. The install run uses it for everything it changes; the uninstall
// run for the INI and registry values it puts back.
//
//   InstallJournal journal;
//   try {
//     journal.MakeFolder(folder);
//     journal.PlaceFile(source, folder + "a.txt", FileSource::Move);
//     journal.Commit();
//   } catch (const platform::Exception&) {
//     journal.RollBack();
//     throw;
//   }
//
// A file is placed whole: written (or moved) beside its destination under a
// fresh name, then moved over it; the file it replaces is kept beside it as
// a backup until Commit deletes it, or RollBack puts it back. A payload file
// moved onto a destination not there yet goes straight to it.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/links.h"
#include "platform/registry.h"

namespace install {

// How a payload file reaches its destination.
enum class FileSource {
  Copy,  // the source stays (it is needed again)
  Move,  // the source is moved when it lies on the destination's volume, else copied
};

// What became of a destination.
enum class Placement {
  Placed,     // the file is there now; an earlier file at that path is kept as a backup
  AtRestart,  // the destination is in use: Windows replaces it at the next restart
  Kept,       // the destination is read-only and stays as it was
};

// How an INI value stood before a change.
struct IniValueState {
  bool fileExisted = false;
  bool sectionExisted = false;
  std::optional<std::string> value;  // nullopt: the key was missing
};

class InstallJournal {
 public:
  InstallJournal() = default;
  InstallJournal(const InstallJournal&) = delete;
  InstallJournal& operator=(const InstallJournal&) = delete;

  // Makes folder (ending in "\" or not) with its missing parents; returns the
  // levels made, outermost first, each ending in "\". Throws
  // platform::EInOutError "Cannot create folder <folder>".
  std::vector<std::string> MakeFolder(const std::string& folder);
  // Makes folder (one level, ending in "\" or not; it must not exist) with
  // platform::CreateAdministratorsFolder. Throws as MakeFolder.
  void MakeAdministratorsFolder(const std::string& folder);

  // Places the file source at target (both full paths; target's folder
  // exists). Throws platform::Exception when it cannot be written or moved
  // (a full disk, a refused folder), the replacement at restart is refused,
  // or source cannot be read.
  Placement PlaceFile(const std::string& source, const std::string& target, FileSource how);
  // Places a file holding bytes at target, as PlaceFile does.
  Placement PlaceBytes(const std::string& bytes, const std::string& target);
  // Places a shell link at target, as PlaceFile does.
  Placement PlaceLink(const platform::ShellLink& link, const std::string& target);

  // Sets key in section of the INI file (a full path) to value, or deletes
  // the key when value is nullopt; returns how it stood before. Throws
  // platform::Exception "Unable to write to <file>".
  IniValueState ChangeIniValue(const std::string& file, const std::string& section, const std::string& key,
                               const std::optional<std::string>& value);
  // Puts a key back as before stood: its value, or no key; then the section
  // when it was not there before and is empty now, and the file likewise.
  // Throws as ChangeIniValue.
  void PutBackIniValue(const std::string& file, const std::string& section, const std::string& key,
                       const IniValueState& before);

  // Sets name in root\path to data, making the key and its missing parents
  // (each recorded), or deletes the value when data is nullopt; returns what
  // it held before. Throws platform::ERegistryException "Failed to create
  // key <path>", "Failed to set data for '<name>'" or "Failed to delete
  // '<name>'".
  std::optional<platform::RegistryData> ChangeRegistryValue(platform::RegistryRoot root, const std::string& path,
                                                            const std::string& name,
                                                            const std::optional<platform::RegistryData>& data);
  // The keys ChangeRegistryValue made, outermost first, below their root.
  const std::vector<std::string>& RegistryKeysMade() const { return keysMade_; }
  // Deletes root\path when it is empty; true when it went. A key that is not
  // empty or not there stays, and that is no failure.
  bool RemoveEmptyRegistryKey(platform::RegistryRoot root, const std::string& path);

  // Keeps every change: deletes the backups of replaced files (at the next
  // restart when they are in use). Returns what could not be deleted.
  std::vector<std::string> Commit();
  // Undoes every change, newest first, and forgets them. Returns what could
  // not be undone, one line each; empty when the machine is as before.
  std::vector<std::string> RollBack();

 private:
  struct FolderMade {
    std::string folder;
  };
  struct FilePlaced {
    std::string target;
    std::string temp;       // the new file beside target until it is moved over it
    std::string movedFrom;  // the payload file it was moved from; empty when copied
    std::string backup;     // the file target held before; empty when none
    bool placed = false;    // target is the new file
    bool atRestart = false;
  };
  struct IniValueChanged {
    std::string file, section, key;
    IniValueState before;
  };
  struct IniSectionRemoved {  // an empty section
    std::string file, section;
  };
  struct IniFileRemoved {  // a blank file
    std::string file;
  };
  struct RegistryKeyMade {
    platform::RegistryRoot root;
    std::string path;
  };
  struct RegistryValueChanged {
    platform::RegistryRoot root;
    std::string path, name;
    std::optional<platform::RegistryData> before;
  };
  struct RegistryKeyRemoved {
    platform::RegistryRoot root;
    std::string path;
  };
  using Record = std::variant<FolderMade, FilePlaced, IniValueChanged, IniSectionRemoved, IniFileRemoved,
                              RegistryKeyMade, RegistryValueChanged, RegistryKeyRemoved>;

  // Places the file that write makes at a fresh temporary path beside target.
  template <typename Write>
  Placement Place(const std::string& target, Write write);
  bool MoveInto(const std::string& source, const std::string& target);
  Placement MoveOver(FilePlaced& record);
  static Placement Placed(FilePlaced& record);
  static void GiveUp(FilePlaced& record);
  void MakeRegistryKey(platform::RegistryRoot root, const std::string& path);

  // Each puts back what its record's change did; what cannot be put back is
  // added to left.
  static void Undo(const FolderMade& record, std::vector<std::string>& left);
  static void Undo(const FilePlaced& record, std::vector<std::string>& left);
  static void Undo(const IniValueChanged& record, std::vector<std::string>& left);
  static void Undo(const IniSectionRemoved& record, std::vector<std::string>& left);
  static void Undo(const IniFileRemoved& record, std::vector<std::string>& left);
  static void Undo(const RegistryKeyMade& record, std::vector<std::string>& left);
  static void Undo(const RegistryValueChanged& record, std::vector<std::string>& left);
  static void Undo(const RegistryKeyRemoved& record, std::vector<std::string>& left);

  std::vector<Record> records_;
  std::vector<std::string> keysMade_;
};

}  // namespace install
