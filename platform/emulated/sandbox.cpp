#include "platform/emulated/sandbox.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/emulated/sandbox_state.h"
#include "platform/emulated/windows_paths.h"
#include "platform/files.h"

namespace platform::emulated {
namespace {

constexpr const char* kDefaultWindowsFolder = "C:\\WINDOWS";
constexpr const char* kDefaultUserName = "user";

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
  state.tempFolder.clear();
  state.userName = kDefaultUserName;
  state.startHostPrograms = true;
  state.desktopShell = true;
  state.elevated = true;
  state.runningProgram.clear();
}

// The names of a host folder by their folded form, as last read; read again
// when the folder's modification time shows an entry came, went or was
// renamed. Without it every lookup of a name not there yet would read the
// whole folder, and filling a folder would take time in its square.
struct FolderNames {
  timespec modified{};
  std::unordered_map<std::string, std::string> byFoldedName;
};

std::unordered_map<std::string, FolderNames>& NamesCache() {
  static std::unordered_map<std::string, FolderNames> cache;
  return cache;
}

// folderInfo: what stat said of folder just now.
const FolderNames* NamesOf(const std::string& folder, const struct stat& folderInfo) {
  const struct stat& info = folderInfo;
  FolderNames& names = NamesCache()[folder];
  if (names.modified.tv_sec == info.st_mtim.tv_sec && names.modified.tv_nsec == info.st_mtim.tv_nsec &&
      !names.byFoldedName.empty())
    return &names;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return nullptr;
  names.byFoldedName.clear();
  while (dirent* entry = readdir(dir)) names.byFoldedName.emplace(FoldedName(entry->d_name), entry->d_name);
  closedir(dir);
  names.modified = info.st_mtim;
  return &names;
}

// The host name of the entry of folder (which stat described as folderInfo)
// that matches name without regard to case, for a name not there as it is
// spelt; name itself when there is none (a name yet to be created).
std::string NameLike(const std::string& folder, const struct stat& folderInfo, const std::string& name) {
  const FolderNames* names = NamesOf(folder, folderInfo);
  if (!names) return name;
  const auto found = names->byFoldedName.find(FoldedName(name));
  return found == names->byFoldedName.end() ? name : found->second;
}

// The host name of an entry of folder that matches name without regard to
// case; name itself when there is none (a name yet to be created).
std::string ExistingHostName(const std::string& folder, const std::string& name) {
  struct stat info;
  if (lstat(JoinHost(folder, name).c_str(), &info) == 0) return name;
  if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return name;
  return NameLike(folder, info, name);
}

// The folder part and the name of a host path.
std::pair<std::string, std::string> SplitHost(const std::string& hostPath) {
  const size_t slash = hostPath.find_last_of('/');
  if (slash == std::string::npos) return {".", hostPath};
  return {slash == 0 ? "/" : hostPath.substr(0, slash), hostPath.substr(slash + 1)};
}

// Keeps a folder's names up to date with a change the emulation made itself:
// the name removed, the name added, or both (a rename within the folder).
void NoteChange(const std::string& folder, const std::string* removed, const std::string* added) {
  const auto cached = NamesCache().find(folder);
  if (cached == NamesCache().end()) return;
  struct stat info;
  if (stat(folder.c_str(), &info) != 0) return NamesCache().erase(cached), void();
  if (removed) cached->second.byFoldedName.erase(FoldedName(*removed));
  if (added) cached->second.byFoldedName[FoldedName(*added)] = *added;
  cached->second.modified = info.st_mtim;
}

// A full Windows path on a mapped drive, spelt as a host path.
struct SpeltPath {
  const std::string& driveFolder;
  std::string host;
};

// full's names below its drive's host folder as they are spelt, less the
// trailing dots and blanks Windows drops; none when a name is one Windows
// refuses or the drive is not mapped. Made in one pass: nearly every
// platform call asks for one.
std::optional<SpeltPath> Spelt(const std::string& full) {
  if (full.size() < 3 || full[1] != ':') return std::nullopt;
  const auto drive = Sandbox().drives.find(DriveKey(full[0]));
  if (drive == Sandbox().drives.end()) return std::nullopt;
  std::string host = drive->second;
  host.reserve(host.size() + full.size());
  for (size_t start = 2, end; start < full.size(); start = end + 1) {
    end = std::min(full.find_first_of("\\/", start), full.size());
    if (end == start) continue;
    std::string_view name(full.data() + start, end - start);
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.remove_suffix(1);
    if (IsInvalidFileName(name)) return std::nullopt;
    if (host != "/") host += '/';
    host += name;
  }
  return SpeltPath{drive->second, std::move(host)};
}

// The entry spelt names last, through its folder's names, when that folder
// is there as spelt: one look at the folder.
std::optional<std::string> ThroughFolderNames(const SpeltPath& spelt) {
  const size_t lastSlash = spelt.host.find_last_of('/');
  if (spelt.host.size() <= spelt.driveFolder.size() || lastSlash == 0) return std::nullopt;
  const std::string folder = spelt.host.substr(0, lastSlash);
  struct stat info;
  if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
  return JoinHost(folder, NameLike(folder, info, spelt.host.substr(lastSlash + 1)));
}

// The entry spelt names, each of its names looked up in turn.
std::string NameByName(const SpeltPath& spelt) {
  std::string host = spelt.driveFolder;
  for (size_t start = spelt.driveFolder.size(), end; start < spelt.host.size(); start = end + 1) {
    end = std::min(spelt.host.find('/', start), spelt.host.size());
    if (end > start) host = JoinHost(host, ExistingHostName(host, spelt.host.substr(start, end - start)));
  }
  return host;
}

}  // namespace

void NoteEntryAdded(const std::string& hostPath) {
  const auto [folder, name] = SplitHost(hostPath);
  NoteChange(folder, nullptr, &name);
}

void NoteEntryRemoved(const std::string& hostPath) {
  const auto [folder, name] = SplitHost(hostPath);
  NoteChange(folder, &name, nullptr);
}

void NoteEntryMoved(const std::string& fromHostPath, const std::string& toHostPath) {
  const auto [fromFolder, fromName] = SplitHost(fromHostPath);
  const auto [toFolder, toName] = SplitHost(toHostPath);
  if (fromFolder == toFolder) return NoteChange(fromFolder, &fromName, &toName);
  NoteChange(fromFolder, &fromName, nullptr);
  NoteChange(toFolder, nullptr, &toName);
}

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

void SetTempFolder(const std::string& windowsPath) { Sandbox().tempFolder = windowsPath; }

void SetUserName(const std::string& name) { Sandbox().userName = name.empty() ? kDefaultUserName : name; }

void StartHostPrograms(bool start) { Sandbox().startHostPrograms = start; }

void SetDesktopShell(bool present) { Sandbox().desktopShell = present; }

void SetElevated(bool elevated) { Sandbox().elevated = elevated; }
void SetRunningProgram(const std::string& windowsPath) { Sandbox().runningProgram = windowsPath; }

void UseHostFileSystem() { ResetToHost(Sandbox()); }

std::optional<std::string> HostPath(const std::string& windowsPath) {
  auto entry = FindHostEntry(AbsoluteWindowsPath(windowsPath, Sandbox().currentFolder));
  if (!entry) return std::nullopt;
  return std::move(entry->path);
}

std::optional<HostEntry> FindHostEntry(const std::string& full) {
  std::optional<SpeltPath> spelt = Spelt(full);
  if (!spelt) return std::nullopt;
  // Most paths are spelt as they are stored, or name something new in a
  // folder that is: one or two looks instead of one a name.
  struct stat info;
  if (lstat(spelt->host.c_str(), &info) == 0) return HostEntry{std::move(spelt->host), info};
  if (std::optional<std::string> path = ThroughFolderNames(*spelt)) return HostEntry{std::move(*path), std::nullopt};
  return HostEntry{NameByName(*spelt), std::nullopt};
}

std::optional<std::string> SpeltHostPath(const std::string& full) {
  std::optional<SpeltPath> spelt = Spelt(full);
  if (!spelt) return std::nullopt;
  return std::move(spelt->host);
}

std::optional<std::string> FindHostPathToMake(const std::string& full) {
  std::optional<SpeltPath> spelt = Spelt(full);
  if (!spelt) return std::nullopt;
  if (std::optional<std::string> path = ThroughFolderNames(*spelt)) return path;
  return NameByName(*spelt);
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
  SetTempFolder("");
  SetUserName("");
  std::error_code ignored;
  std::filesystem::remove_all(hostFolder_, ignored);
}

}  // namespace platform::emulated
