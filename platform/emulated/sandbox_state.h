// The process-wide state of the emulated platform, shared by its modules.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace platform::emulated {

struct SandboxState {
  std::map<char, std::string> drives;   // upper-case letter -> host folder
  std::map<char, int64_t> freeBytes;    // upper-case letter -> fixed answer
  std::string currentFolder;            // absolute Windows path
  std::string windowsFolder;            // absolute Windows path
  std::string tempFolder;               // ends in "\"; empty: the Windows folder's Temp folder
  std::string userName;                 // whose profile holds the user's own known folders
  bool startHostPrograms = true;        // RunProcessAndWait may start host executables
  bool desktopShell = true;             // a desktop shell takes OpenThroughDesktopShell's requests
  bool elevated = true;                 // what ProcessIsElevated answers
  std::string runningProgram;           // what RunningProgramPath reports
};

// The state, in the UseHostFileSystem form until a program changes it.
SandboxState& Sandbox();

// What HostPath finds for a full Windows path (as FullPath gives it): the
// host path, and lstat's account of it when the entry is there as spelt, as
// most are, which spares the caller a second look.
struct HostEntry {
  std::string path;
  std::optional<struct stat> info;
};
std::optional<HostEntry> FindHostEntry(const std::string& fullWindowsPath);
// The host path of a full Windows path as it is spelt, not looked up: for a
// call that tries it first and finds the names only when nothing is there.
std::optional<std::string> SpeltHostPath(const std::string& fullWindowsPath);
// The host path for a full Windows path where something is about to be
// made or moved to: such a name is seldom there yet, so its folder's names
// are asked first, which spares a look for the name itself.
std::optional<std::string> FindHostPathToMake(const std::string& fullWindowsPath);

// The host path of an entry of a host folder ("/" + name for the root).
std::string JoinHost(const std::string& folder, const std::string& name);

// The file layer tells of each entry it adds to or removes from a host
// folder, so that the names HostPath knows of the folder stay current
// without reading it again.
void NoteEntryAdded(const std::string& hostPath);
void NoteEntryRemoved(const std::string& hostPath);
void NoteEntryMoved(const std::string& fromHostPath, const std::string& toHostPath);

// A host file made in a folder takes the access rules the folder was made
// with, as a Windows file takes its folder's: no rules when it has none.
// False when nothing is at hostPath.
bool TakeRulesOfFolder(const std::string& hostPath);
// The same for a file just made, which has no rules of its own to drop.
void GiveRulesOfFolder(const std::string& newHostPath);

}  // namespace platform::emulated
