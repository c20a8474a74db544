#include "platform/emulated/sandbox.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <dirent.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <stdexcept>

#include "platform/emulated/sandbox_state.h"
#include "platform/emulated/windows_paths.h"
#include "platform/files.h"

namespace platform::emulated {
namespace {

constexpr const char* kDefaultWindowsFolder = "C:\\WINDOWS";

char DriveKey(char letter) { return static_cast<char>(std::toupper(static_cast<unsigned char>(letter))); }

std::string HostCurrentDirectory() {
  std::error_code error;
  std::string cwd = std::filesystem::current_path(error).string();
  return error ? "/" : cwd;
}

void ResetToHost(SandboxState& state) {
  state.drives = {{'Z', "/"}};
  state.freeBytes.clear();
  state.currentFolder = PathFromHost(HostCurrentDirectory());
  state.windowsFolder = kDefaultWindowsFolder;
  state.startHostPrograms = true;
  state.runningProgram.clear();
}

// Windows drops trailing dots and blanks from names ("file." is "file").
std::string WithoutTrailingDotsAndBlanks(std::string name) {
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
  return name;
}

// The host name of an entry of folder that matches name without regard to
// case; name itself when there is none (a name yet to be created).
std::string ExistingHostName(const std::string& folder, const std::string& name) {
  struct stat info;
  if (lstat(JoinHost(folder, name).c_str(), &info) == 0) return name;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return name;
  std::string found = name;
  while (dirent* entry = readdir(dir)) {
    if (SameFileName(entry->d_name, name)) {
      found = entry->d_name;
      break;
    }
  }
  closedir(dir);
  return found;
}

}  // namespace

std::string JoinHost(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

SandboxState& Sandbox() {
  static SandboxState state = [] {
    SandboxState initial;
    ResetToHost(initial);
    return initial;
  }();
  return state;
}

void MapDrive(char letter, const std::string& hostFolder) { Sandbox().drives[DriveKey(letter)] = hostFolder; }

void UnmapDrive(char letter) { Sandbox().drives.erase(DriveKey(letter)); }

void UnmapAll() { Sandbox().drives.clear(); }

void SetFreeBytes(char letter, int64_t bytes) { Sandbox().freeBytes[DriveKey(letter)] = bytes; }

void ClearFreeBytes(char letter) { Sandbox().freeBytes.erase(DriveKey(letter)); }

void SetWindowsFolder(const std::string& windowsPath) { Sandbox().windowsFolder = windowsPath; }

void StartHostPrograms(bool start) { Sandbox().startHostPrograms = start; }

void SetRunningProgram(const std::string& windowsPath) { Sandbox().runningProgram = windowsPath; }

void UseHostFileSystem() { ResetToHost(Sandbox()); }

std::optional<std::string> HostPath(const std::string& windowsPath) {
  std::string full = AbsoluteWindowsPath(windowsPath, Sandbox().currentFolder);
  if (full.size() < 3 || full[1] != ':') return std::nullopt;
  auto drive = Sandbox().drives.find(DriveKey(full[0]));
  if (drive == Sandbox().drives.end()) return std::nullopt;
  std::string host = drive->second;
  for (const std::string& given : PathNames(full)) {
    std::string name = WithoutTrailingDotsAndBlanks(given);
    if (IsInvalidFileName(name)) return std::nullopt;
    host = JoinHost(host, ExistingHostName(host, name));
  }
  return host;
}

ScratchDrive::ScratchDrive(char letter, const std::string& windowsName) : letter_(DriveKey(letter)) {
  std::string pattern = (std::filesystem::temp_directory_path() / "tolvane-drive-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a scratch folder below " + pattern);
  hostFolder_ = pattern;
  MapDrive(letter_, hostFolder_);
  SetWindowsFolder(Root() + windowsName);
  if (!CreateFolderChain(WindowsFolder() + "\\Temp")) {
    UnmapDrive(letter_);
    SetWindowsFolder(kDefaultWindowsFolder);
    std::filesystem::remove_all(hostFolder_);
    throw std::runtime_error("cannot make the Windows folder " + WindowsFolder());
  }
}

ScratchDrive::~ScratchDrive() {
  UnmapDrive(letter_);
  ClearFreeBytes(letter_);
  SetWindowsFolder(kDefaultWindowsFolder);
  std::error_code ignored;
  std::filesystem::remove_all(hostFolder_, ignored);
}

}  // namespace platform::emulated
