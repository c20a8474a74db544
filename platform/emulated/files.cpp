// The file layer over host folders: Windows names, attributes, share modes
// and DOS times emulated on Linux.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <stdio.h>

#include <cctype>
#include <cerrno>
#include <ctime>
#include <map>
#include <optional>
#include <utility>

#include "platform/emulated/change_gate.h"
#include "platform/emulated/requests.h"
#include "platform/emulated/sandbox.h"
#include "platform/emulated/sandbox_state.h"
#include "platform/emulated/windows_paths.h"

namespace platform {
namespace {

using emulated::ChangeGate;
using emulated::HostPath;
using emulated::Sandbox;

// Attribute bits live in an extended attribute of the host file, since the
// host's permission bits do not stop root.
constexpr const char* kAttributeName = "user.tolvane.attributes";
// Only these four bits are stored. The folder and reparse-point bits come from the host entry's
// type.
constexpr uint32_t kStoredBits = kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchive;

// stat follows symbolic links. Any failure, a missing file included, gives nullopt.
std::optional<struct stat> StatHost(const std::string& host) {
  struct stat info;
  if (stat(host.c_str(), &info) != 0) return std::nullopt;
  return info;
}

// Without a stored value, a file reports the archive bit and a folder reports no extra bits. A
// file whose stored bits are zero reports kAttrNormal.
uint32_t HostAttributes(const std::string& host, const struct stat& info) {
  const bool folder = S_ISDIR(info.st_mode);
  uint32_t stored = folder ? 0 : kAttrArchive;
  char text[16];
  // Reads at most 15 bytes, leaving room for the terminator. A missing attribute, an error or an
  // empty value keeps the default.
  ssize_t length = getxattr(host.c_str(), kAttributeName, text, sizeof text - 1);
  if (length > 0) {
    text[length] = 0;
    stored = static_cast<uint32_t>(std::strtoul(text, nullptr, 10)) & kStoredBits;
  }
  if (folder) return kAttrDirectory | stored;
  return stored ? stored : kAttrNormal;
}

// lsetxattr: a link keeps no attributes of its own here, and its target's
// are not the link's to change.
bool StoreAttributes(const std::string& host, uint32_t attributes) {
  // Stored as decimal text. Bits outside kStoredBits, such as kAttrDirectory, are not kept.
  std::string text = std::to_string(attributes & kStoredBits);
  return lsetxattr(host.c_str(), kAttributeName, text.data(), text.size(), 0) == 0;
}

// A host symbolic link stands for a junction or symbolic link.
bool IsHostLink(const std::string& host) {
  struct stat info;
  // lstat inspects the entry itself, not what it leads to.
  return lstat(host.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// A link's own attributes: a folder's when it leads to one, a file's
// otherwise (a link that leads nowhere included).
uint32_t LinkAttributes(const std::string& host) {
  // StatHost follows the link, so a broken link yields nullopt and gets the file form.
  auto target = StatHost(host);
  return kAttrReparsePoint | (target && S_ISDIR(target->st_mode) ? kAttrDirectory : kAttrArchive);
}

// Share modes: who has a file open and what they let others do.
using FileKey = std::pair<dev_t, ino_t>;

// One open File's claim. write means it was opened for writing, and the two others-flags say what
// it lets later opens do.
struct Sharing {
  FileKey key;
  bool write;
  bool othersMayRead;
  bool othersMayWrite;
};

// Maps device and inode to each open File's Sharing. The pointers point into File::Impl, so Close
// must erase an entry before deleting its Impl.
std::multimap<FileKey, const Sharing*>& OpenFiles() {
  static std::multimap<FileKey, const Sharing*> table;
  return table;
}

// ReadDenyWrite lets others read, ReadExclusive lets others do nothing, and both create modes
// write and share nothing.
Sharing SharingFor(OpenMode mode, FileKey key) {
  switch (mode) {
    case OpenMode::ReadDenyWrite: return {key, false, true, false};
    case OpenMode::ReadExclusive: return {key, false, false, false};
    case OpenMode::Create:
    case OpenMode::CreateNew: return {key, true, false, false};
  }
  return {key, false, false, false};
}

// Every open is for reading, so a newcomer needs everyone's leave to read.
bool SharingAllows(const Sharing& wanted) {
  // The check runs both ways: each holder must allow the newcomer and the newcomer must allow each
  // holder. Two ReadDenyWrite opens pass, but Create over a held ReadDenyWrite fails because the
  // holder denies writing.
  auto [first, last] = OpenFiles().equal_range(wanted.key);
  for (auto it = first; it != last; ++it) {
    const Sharing& held = *it->second;
    if (!held.othersMayRead || (wanted.write && !held.othersMayWrite)) return false;
    if (!wanted.othersMayRead || (held.write && !wanted.othersMayWrite)) return false;
  }
  return true;
}

// Any open File on the same inode counts, whatever its mode and whatever name opened it.
bool IsOpenAnywhere(const struct stat& info) { return OpenFiles().count({info.st_dev, info.st_ino}) != 0; }

int OpenHost(const std::string& host, int flags) {
  int fd;
  do {
    // O_CLOEXEC keeps the descriptor from passing to programs started by exec. The 0666 mode
    // matters only with O_CREAT and is reduced by the umask.
    fd = ::open(host.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// CREATE_NEW: the file takes its folder's access rules.
int CreateNewHostFile(const std::string& host) {
  // O_EXCL fails when any entry already has the name.
  const int fd = OpenHost(host, O_RDWR | O_CREAT | O_EXCL);
  if (fd < 0) return fd;
  // The bookkeeping runs only once the file really exists.
  emulated::NoteEntryAdded(host);
  emulated::GiveRulesOfFolder(host);
  return fd;
}

// CREATE_ALWAYS: refused over a folder, a read-only file, a hidden or system
// file, or a file someone has open; the new file has the archive bit only.
int CreateHostFile(const std::string& host) {
  if (auto info = StatHost(host)) {
    if (S_ISDIR(info->st_mode)) return -1;
    if (HostAttributes(host, *info) & (kAttrReadOnly | kAttrHidden | kAttrSystem)) return -1;
    // Sharing is checked before O_TRUNC, so the contents of a file others hold stay intact when
    // the open is refused.
    if (!SharingAllows(SharingFor(OpenMode::Create, {info->st_dev, info->st_ino}))) return -1;
    int fd = OpenHost(host, O_RDWR | O_TRUNC);
    // Dropping the stored value makes the file report the default archive bit only.
    if (fd >= 0) fremovexattr(fd, kAttributeName);
    return fd;
  }
  // When stat finds nothing, the name is created as a new file.
  return CreateNewHostFile(host);
}

int OpenHostForReading(const std::string& host) {
  int fd = OpenHost(host, O_RDONLY);
  struct stat info;
  // open with O_RDONLY succeeds on a Linux directory, so folders are refused here.
  if (fd >= 0 && (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode))) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// DOS date-time stamps: date in the high word, time (2-second steps) low.
std::optional<std::tm> DosToCalendar(uint32_t dos) {
  std::tm fields{};
  // tm_year counts from 1900 and the DOS year from 1980, hence the +80. The 7-bit year field
  // covers 128 years.
  fields.tm_year = static_cast<int>((dos >> 25) & 0x7F) + 80;
  fields.tm_mon = static_cast<int>((dos >> 21) & 0x0F) - 1;
  fields.tm_mday = static_cast<int>((dos >> 16) & 0x1F);
  fields.tm_hour = static_cast<int>((dos >> 11) & 0x1F);
  fields.tm_min = static_cast<int>((dos >> 5) & 0x3F);
  fields.tm_sec = static_cast<int>(dos & 0x1F) * 2;
  // -1 lets mktime decide whether daylight saving applies to the local time.
  fields.tm_isdst = -1;
  // A month field of 0 gives tm_mon -1 and is refused. A seconds field of 30 gives 60 and is
  // refused as well. Day and hour cannot exceed their bit widths, except hour, which is checked
  // against 23.
  if (fields.tm_mon < 0 || fields.tm_mon > 11 || fields.tm_mday < 1 || fields.tm_hour > 23 ||
      fields.tm_min > 59 || fields.tm_sec > 59)
    return std::nullopt;
  return fields;
}

uint32_t CalendarToDos(const std::tm& fields) {
  // Years outside the 7-bit field give 0, the same value callers see on failure. Odd seconds round
  // down by the division.
  if (fields.tm_year < 80 || fields.tm_year > 80 + 127) return 0;
  return static_cast<uint32_t>(fields.tm_year - 80) << 25 | static_cast<uint32_t>(fields.tm_mon + 1) << 21 |
         static_cast<uint32_t>(fields.tm_mday) << 16 | static_cast<uint32_t>(fields.tm_hour) << 11 |
         static_cast<uint32_t>(fields.tm_min) << 5 | static_cast<uint32_t>(fields.tm_sec / 2);
}

// The cast keeps isalpha defined for bytes above 0x7F.
bool IsDriveLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

}  // namespace

// Owns the descriptor. OpenFiles points at sharing, so it must not move while the File is open.
struct File::Impl {
  int fd;
  Sharing sharing;
};

namespace {

int OpenHostFile(const std::string& host, OpenMode mode) {
  switch (mode) {
    case OpenMode::Create: return CreateHostFile(host);
    case OpenMode::CreateNew: return CreateNewHostFile(host);
    // The read modes share one path, which refuses folders.
    default: return OpenHostForReading(host);
  }
}

}  // namespace

File File::Open(const std::string& path, OpenMode mode) {
  File file;
  std::optional<ChangeGate> gate;
  const bool making = mode == OpenMode::Create || mode == OpenMode::CreateNew;
  // Only creating opens pass a gate, so reads are neither counted nor refused.
  if (making && gate.emplace().Refused()) return file;
  // A new name is found from its full path by FindHostPathToMake. An existing one is mapped by
  // HostPath.
  auto host = making ? emulated::FindHostPathToMake(FullPath(path)) : HostPath(path);
  if (!host) return file;
  int fd = OpenHostFile(*host, mode);
  struct stat info;
  if (fd < 0) return file;
  // fstat supplies the device and inode that identify the file across names and links for the
  // sharing table.
  if (fstat(fd, &info) != 0) {
    ::close(fd);
    return file;
  }
  Sharing sharing = SharingFor(mode, {info.st_dev, info.st_ino});
  // Checked again once the file is open. CreateHostFile checks only when the name exists, and the
  // read modes are checked only here.
  if (!SharingAllows(sharing)) {
    ::close(fd);
    return file;
  }
  file.impl_ = new Impl{fd, sharing};
  // Registered last, so a failed open leaves no entry behind.
  OpenFiles().emplace(sharing.key, &file.impl_->sharing);
  return file;
}

bool File::IsOpen() const { return impl_ != nullptr; }

void File::Close() {
  if (!impl_) return;
  auto [first, last] = OpenFiles().equal_range(impl_->sharing.key);
  for (auto it = first; it != last; ++it) {
    // Several entries can share a key, so this File's entry is found by its pointer.
    if (it->second == &impl_->sharing) {
      OpenFiles().erase(it);
      break;
    }
  }
  ::close(impl_->fd);
  delete impl_;
  impl_ = nullptr;
}

// Returns the bytes read, which may be fewer than count, 0 at the end, and -1 on error or when
// closed. Interrupted reads are retried.
int64_t File::Read(void* buffer, size_t count) {
  if (!impl_) return -1;
  ssize_t n;
  do {
    n = ::read(impl_->fd, buffer, count);
  } while (n < 0 && errno == EINTR);
  return n;
}

int64_t File::Write(const void* buffer, size_t count) {
  if (!impl_ || !impl_->sharing.write) return -1;
  // Each Write call is one counted change, however many host writes it takes.
  if (ChangeGate gate; gate.Refused()) return -1;
  const char* bytes = static_cast<const char*>(buffer);
  size_t done = 0;
  while (done < count) {
    ssize_t n = ::write(impl_->fd, bytes + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    // A zero-byte write is treated as failure so the loop cannot spin. Bytes already written stay
    // written.
    if (n <= 0) return -1;
    done += static_cast<size_t>(n);
  }
  return static_cast<int64_t>(done);
}

int64_t File::Seek(int64_t offset, FileOrigin origin) {
  if (!impl_) return -1;
  int whence = origin == FileOrigin::Begin ? SEEK_SET : origin == FileOrigin::Current ? SEEK_CUR : SEEK_END;
  // Returns the new offset, or -1.
  return ::lseek(impl_->fd, offset, whence);
}

int64_t File::Size() {
  struct stat info;
  // fstat reads the size without moving the file offset.
  if (!impl_ || fstat(impl_->fd, &info) != 0) return -1;
  return info.st_size;
}

bool File::SetLastWriteDosTime(uint32_t dosDateTime) {
  if (!impl_ || !impl_->sharing.write) return false;
  // The gate comes first, so a refused call and an invalid stamp both return false.
  if (ChangeGate gate; gate.Refused()) return false;
  auto fields = DosToCalendar(dosDateTime);
  if (!fields) return false;
  // DOS stamps hold local time, and mktime reads the fields as local time.
  std::time_t seconds = std::mktime(&*fields);
  if (seconds == -1) return false;
  // UTIME_OMIT leaves the access time unchanged. The modification time is set in whole seconds.
  timespec times[2] = {{0, UTIME_OMIT}, {seconds, 0}};
  return futimens(impl_->fd, times) == 0;
}

uint32_t File::LastWriteDosTime() {
  struct stat info;
  std::tm fields;
  if (!impl_ || fstat(impl_->fd, &info) != 0 || !localtime_r(&info.st_mtime, &fields)) return 0;
  return CalendarToDos(fields);
}

uint32_t ReadAttributes(const std::string& path) {
  auto host = HostPath(path);
  // Links are checked before stat, which would report the target instead.
  if (host && IsHostLink(*host)) return LinkAttributes(*host);
  auto info = host ? StatHost(*host) : std::nullopt;
  return info ? HostAttributes(*host, *info) : kInvalidAttributes;
}

// StatHost follows links, so a broken link is refused even though the stored value would go on the
// link itself.
bool WriteAttributes(const std::string& path, uint32_t attributes) {
  if (ChangeGate gate; gate.Refused()) return false;
  auto host = HostPath(path);
  return host && StatHost(*host) && StoreAttributes(*host, attributes);
}

bool FileExists(const std::string& path) {
  auto host = HostPath(path);
  auto info = host ? StatHost(*host) : std::nullopt;
  // stat follows links, so a link to a file is a file here and a link to a folder a folder.
  return info && !S_ISDIR(info->st_mode);
}

bool FolderExists(const std::string& path) {
  auto host = HostPath(path);
  auto info = host ? StatHost(*host) : std::nullopt;
  return info && S_ISDIR(info->st_mode);
}

bool CreateFolder(const std::string& path) {
  if (ChangeGate gate; gate.Refused()) return false;
  auto host = HostPath(path);
  // mkdir fails when the name exists or its parent is missing. The mode is reduced by the umask.
  if (!host || ::mkdir(host->c_str(), 0777) != 0) return false;
  emulated::NoteEntryAdded(*host);
  return true;
}

bool SameFile(const std::string& a, const std::string& b) {
  auto hostA = HostPath(a);
  auto hostB = HostPath(b);
  auto infoA = hostA ? StatHost(*hostA) : std::nullopt;
  auto infoB = hostB ? StatHost(*hostB) : std::nullopt;
  // Two names are the same file when their targets share device and inode. If either is missing,
  // the answer is false.
  return infoA && infoB && infoA->st_dev == infoB->st_dev && infoA->st_ino == infoB->st_ino;
}

bool RemoveFile(const std::string& path) {
  if (ChangeGate gate; gate.Refused()) return false;
  auto host = HostPath(path);
  // unlink removes the link, never its target. A link that leads to a folder must go through
  // RemoveFolder.
  if (host && IsHostLink(*host)) return !(LinkAttributes(*host) & kAttrDirectory) && ::unlink(host->c_str()) == 0;
  auto info = host ? StatHost(*host) : std::nullopt;
  if (!info || S_ISDIR(info->st_mode)) return false;
  // Read-only files and files any File holds open stay in place.
  if ((HostAttributes(*host, *info) & kAttrReadOnly) || IsOpenAnywhere(*info)) return false;
  if (::unlink(host->c_str()) != 0) return false;
  emulated::NoteEntryRemoved(*host);
  return true;
}

bool RemoveFolder(const std::string& path) {
  if (ChangeGate gate; gate.Refused()) return false;
  auto host = HostPath(path);
  // A folder link is removed with unlink, because rmdir refuses a symbolic link.
  if (host && IsHostLink(*host)) return (LinkAttributes(*host) & kAttrDirectory) && ::unlink(host->c_str()) == 0;
  auto info = host ? StatHost(*host) : std::nullopt;
  // The current folder cannot be removed. rmdir itself refuses a folder that is not empty.
  if (!info || !S_ISDIR(info->st_mode) || SameFile(path, CurrentFolder())) return false;
  if (::rmdir(host->c_str()) != 0) return false;
  emulated::NoteEntryRemoved(*host);
  return true;
}

bool RenameFile(const std::string& from, const std::string& to) {
  if (ChangeGate gate; gate.Refused()) return false;
  // Without MOVEFILE_COPY_ALLOWED a move stays on its volume.
  const std::string fullFrom = FullPath(from);
  const std::string fullTo = FullPath(to);
  // Drives compare by the first character of the full path, case-insensitively, so C:\a and c:\b
  // share a volume.
  const auto drive = [](const std::string& path) { return std::toupper(static_cast<unsigned char>(path[0])); };
  if (fullFrom.empty() || fullTo.empty() || drive(fullFrom) != drive(fullTo)) return false;
  const auto source = emulated::FindHostEntry(fullFrom);
  const auto destination = emulated::FindHostPathToMake(fullTo);
  if (!source || !destination) return false;
  // A link's target decides whether it is a folder or open.
  const auto info =
      source->info && !S_ISLNK(source->info->st_mode) ? source->info : StatHost(source->path);
  if (!info || S_ISDIR(info->st_mode) || IsOpenAnywhere(*info)) return false;
  // Never onto an existing name, as MoveFileEx without a flag refuses it.
  const std::string& hostFrom = source->path;
  const std::string& hostTo = *destination;
  // RENAME_NOREPLACE makes the host fail if the target exists, with no gap between the check and
  // the move.
  if (::renameat2(AT_FDCWD, hostFrom.c_str(), AT_FDCWD, hostTo.c_str(), RENAME_NOREPLACE) != 0) return false;
  emulated::NoteEntryMoved(hostFrom, hostTo);
  return true;
}

bool RemoveAtRestart(const std::string& path) {
  if (ChangeGate gate; gate.Refused()) return false;
  // Only recorded. Nothing changes on disk now, and the path is made absolute against the current
  // folder at call time.
  emulated::RecordRemovalAtRestart(FullPath(path));
  return true;
}

bool ReplaceAtRestart(const std::string& source, const std::string& target) {
  if (ChangeGate gate; gate.Refused()) return false;
  emulated::RecordReplacementAtRestart(FullPath(source), FullPath(target));
  return true;
}

int64_t FreeBytes(const std::string& driveRoot) {
  // The root must begin with a drive letter and a colon, so "C:\" and "c:" both work.
  if (driveRoot.size() < 2 || !IsDriveLetter(driveRoot[0]) || driveRoot[1] != ':') return -1;
  char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(driveRoot[0])));
  auto fixed = Sandbox().freeBytes.find(letter);
  // A free-space figure the sandbox fixes for the drive takes precedence over the host's.
  if (fixed != Sandbox().freeBytes.end()) return fixed->second;
  auto drive = Sandbox().drives.find(letter);
  struct statvfs info;
  if (drive == Sandbox().drives.end() || statvfs(drive->second.c_str(), &info) != 0) return -1;
  // Free blocks available to unprivileged users times the fragment size. For example, 1000 blocks
  // of 4096 bytes give 4096000.
  return static_cast<int64_t>(info.f_bavail) * static_cast<int64_t>(info.f_frsize);
}

std::string CurrentFolder() { return Sandbox().currentFolder; }

bool ChangeFolder(const std::string& path) {
  std::string full = FullPath(path);
  if (!FolderExists(full)) return false;
  if (full.size() > 3 && full.back() == '\\') full.pop_back();
  Sandbox().currentFolder = full;
  return true;
}

std::string FullPath(const std::string& path) {
  return emulated::AbsoluteWindowsPath(path, Sandbox().currentFolder);
}

std::string PathFromHost(const std::string& hostPath) {
  std::string path = hostPath;
  for (char& c : path)
    if (c == '/') c = '\\';
  // An absolute host path is placed on drive Z:, so /tmp/x becomes Z:\tmp\x. A relative one only
  // has its slashes turned into backslashes.
  return !hostPath.empty() && hostPath[0] == '/' ? "Z:" + path : path;
}

std::vector<FolderEntry> ListFolder(const std::string& pathMask) {
  std::vector<FolderEntry> entries;
  std::string full = FullPath(pathMask);
  size_t cut = full.find_last_of('\\');
  // The mask is the text after the last backslash. A path ending in a backslash has no mask and
  // lists nothing.
  if (cut == std::string::npos || cut + 1 == full.size()) return entries;
  std::string mask = full.substr(cut + 1);
  auto folder = HostPath(full.substr(0, cut + 1));
  DIR* dir = folder ? opendir(folder->c_str()) : nullptr;
  if (!dir) return entries;
  // Entries come in readdir's order, which is not sorted.
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == ".." || !emulated::MatchesMask(name, mask)) continue;
    std::string host = emulated::JoinHost(*folder, name);
    // Looked up beside the open folder: one short look an entry.
    struct stat info;
    // Entries that vanish between readdir and this lookup are skipped. AT_SYMLINK_NOFOLLOW lets
    // links be recognised.
    if (fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISLNK(info.st_mode)) {
      entries.push_back({name, LinkAttributes(host), 0});
      continue;
    }
    bool isFolder = S_ISDIR(info.st_mode);
    // Folders report size 0.
    entries.push_back({name, HostAttributes(host, info), isFolder ? 0 : static_cast<int64_t>(info.st_size)});
  }
  closedir(dir);
  return entries;
}

std::string TempFolder() {
  const std::string& chosen = Sandbox().tempFolder;
  // The default ends in a backslash. A chosen folder is returned exactly as it was set.
  return chosen.empty() ? WindowsFolder() + "\\Temp\\" : chosen;
}

std::string WindowsFolder() { return Sandbox().windowsFolder; }

}  // namespace platform
