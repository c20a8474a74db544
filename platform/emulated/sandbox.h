// Controls of the emulated platform (native builds only): which host folder
// each drive letter stands for, and the few system facts a test may want to
// set. A program that configures nothing sees the host file system as wine
// shows it: drive Z: is the host's "/" and the current folder is the host's
// current directory under Z:.
//
// Windows paths resolve name by name against the host entries without regard
// to case; names that do not exist yet are used as given. File attributes are
// kept in an extended attribute of the host file, so that read-only refusal
// works even for root.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/registry.h"

namespace platform::emulated {

// Makes drive letter (A-Z, either case) stand for an existing host folder.
void MapDrive(char letter, const std::string& hostFolder);
void UnmapDrive(char letter);
void UnmapAll();

// Fixes what FreeBytes reports for a drive; -1 makes the query fail.
void SetFreeBytes(char letter, int64_t bytes);
// Back to the real free space of the host folder.
void ClearFreeBytes(char letter);

// The Windows folder that WindowsFolder reports (default C:\WINDOWS).
void SetWindowsFolder(const std::string& windowsPath);
// The folder TempFolder reports (ending in "\"), as a user's own temporary
// folder; "" gives the Windows folder's Temp folder again (the default).
void SetTempFolder(const std::string& windowsPath);
// The user whose profile folder (X:\users\NAME on the Windows folder's drive)
// holds this user's known folders (see platform/known_folders.h); "" gives
// the default, "user", again.
void SetUserName(const std::string& name);

// The default state: Z: is "/", no other drive, the current folder is the
// host's current directory, the Windows folder is C:\WINDOWS with its Temp
// folder as the temporary folder, the user is "user", no free-space
// overrides, host programs start, a desktop shell is there, the process is
// elevated and there is no running program's file.
void UseHostFileSystem();

// The host path a Windows path stands for; nullopt when the drive is not
// mapped, the path is not a drive path, or a name holds a character Windows
// refuses in file names (< > : " | ? * and control characters).
std::optional<std::string> HostPath(const std::string& windowsPath);

// Puts a registry value of any type (kReg* or another number) with raw
// bytes, creating the key; for tests of values that are not strings.
void PutRegistryValue(RegistryRoot root, const std::string& path, const std::string& name, unsigned type,
                      const std::string& data);

// One key of the emulated registry, with its values as stored.
struct ListedRegistryValue {
  std::string name;
  unsigned type;  // kReg*
  std::string data;
};
struct ListedRegistryKey {
  RegistryRoot root;
  std::string path;  // below the root, names joined by backslashes
  std::vector<ListedRegistryValue> values;
  bool hasSubkeys;
};
// Every key of every root, each parent before its children.
std::vector<ListedRegistryKey> ListRegistry();
// The host-side file that holds the emulated registry (in the Windows
// folder); not part of the machine a program sees.
std::string RegistryFile();

// Whether RunProcessAndWait starts host executables (the default) or only
// records the request and reports the program as not started.
void StartHostPrograms(bool start);

// Whether a desktop shell takes OpenThroughDesktopShell's requests (the
// default), or there is none, as for a service or SYSTEM.
void SetDesktopShell(bool present);
// What ProcessIsElevated answers (true by default: setup.exe asks for an
// administrator's rights).
void SetElevated(bool elevated);
// Names the file RunningProgramPath reports (a Windows path), such as a
// setup program the test built; empty (the default) reports none.
void SetRunningProgram(const std::string& windowsPath);

// Fixes what CurrentLocalTime reports; nullopt gives the host's time again.
void FixLocalTime(std::optional<LocalTime> time);

// Requests recorded by the emulation, oldest first, kept until cleared.
struct ProcessRequest {
  std::string commandLine;
  int showCommand;
  bool started;        // what RunProcessAndWait returned
  std::string folder;  // the folder it was to start in
};
struct ShellRequest {
  std::string file, parameters, folder;
  int showCommand;
  bool byDesktopShell;  // OpenThroughDesktopShell's, not ShellOpen's
};
// A folder made by CreatePrivateFolder, with the DACL asked for (SDDL).
struct SecurityRequest {
  std::string folder;  // full path, without a trailing backslash
  std::string accessRules;
};
struct ExitRequest {
  uint32_t flags;
  bool shutdownPrivilegeEnabled;  // whether SeShutdownPrivilege was on
};
const std::vector<ProcessRequest>& ProcessRequests();
const std::vector<ShellRequest>& ShellRequests();
const std::vector<ExitRequest>& ExitRequests();
const std::vector<SecurityRequest>& SecurityRequests();
// The full paths given to RemoveAtRestart.
const std::vector<std::string>& RemovalsAtRestart();
// The full paths given to ReplaceAtRestart: the file waiting, then the file
// it replaces.
const std::vector<std::pair<std::string, std::string>>& ReplacementsAtRestart();
void ClearRequests();

// Fault injection, as SQLite's tests fail their file layer: every operation
// that changes the machine is counted (a file created, written or given
// attributes, a folder made, a file moved or renamed, a file or folder
// deleted, a profile write, a registry write, a removal or replacement at
// restart). FailChange(n) starts the count again at 0 and makes change
// number n from now fail once, as a full disk or a refused write would; the
// changes after it succeed. FailChange(0) fails none and only counts.
void FailChange(uint64_t n);
// The changes counted since the last FailChange.
uint64_t ChangesCounted();

// A fresh, empty host folder mapped as a drive for the lifetime of the
// object, holding the Windows folder (windowsName below the root, WINDOWS
// unless given) and its Temp folder; the Windows folder is set to
// <letter>:\<windowsName>. The destructor unmaps the drive, deletes the host
// folder and sets the Windows and temporary folders and the user back to
// their defaults.
class ScratchDrive {
 public:
  explicit ScratchDrive(char letter = 'C', const std::string& windowsName = "WINDOWS");
  ~ScratchDrive();
  ScratchDrive(const ScratchDrive&) = delete;
  ScratchDrive& operator=(const ScratchDrive&) = delete;

  const std::string& HostFolder() const { return hostFolder_; }
  // The drive's root as a Windows path, such as C:\.
  std::string Root() const { return std::string(1, letter_) + ":\\"; }

 private:
  char letter_;
  std::string hostFolder_;
};

}  // namespace platform::emulated
