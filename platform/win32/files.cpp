// The file layer on the Win32 API.
#include "platform/files.h"

#include <windows.h>

#include <utility>

#include "platform/win32/wide_text.h"

namespace platform {
namespace {

// The largest count one ReadFile or WriteFile call takes.
constexpr size_t kMaxTransfer = 0x40000000;

// An out-of-range enum value falls through to the beginning.
DWORD Win32Origin(FileOrigin origin) {
  switch (origin) {
    case FileOrigin::Begin: return FILE_BEGIN;
    case FileOrigin::Current: return FILE_CURRENT;
    case FileOrigin::End: return FILE_END;
  }
  return FILE_BEGIN;
}

// Windows refuses CREATE_ALWAYS over a read-only, hidden or system file.
// Asked here too, so that the refusal holds where the file system's own
// permissions would let it through (wine running as root).
bool RefusesCreateAlways(const std::string& path) {
  // A path that doesn't exist returns INVALID_FILE_ATTRIBUTES and is not refused, so creating a
  // new file goes ahead.
  DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
  const DWORD refused = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & refused);
}

// The volume and index that identify a file, whatever path reaches it.
bool FileIdentity(const std::string& path, BY_HANDLE_FILE_INFORMATION& info) {
  // Access 0 opens the file only to query it, and FILE_FLAG_BACKUP_SEMANTICS lets folders open
  // too. The wide sharing flags keep the open from failing on a file that is already in use.
  HANDLE handle = CreateFileW(WideFromUtf8(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool known = GetFileInformationByHandle(handle, &info) != 0;
  CloseHandle(handle);
  return known;
}

// Matches only "." and "..", the entries that FindFirstFileW lists for the folder itself and its
// parent.
bool IsDotEntry(const wchar_t* name) {
  return name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0));
}

// A text that the API gives by filling a buffer: fill(buffer, size) returns
// the length copied, or the size needed (with the terminator) when the buffer
// was too small.
template <typename Fill>
std::string WideBufferText(Fill fill) {
  // Starts at MAX_PATH + 1 characters. Example: the first call reports a 300-character path as
  // 301, the size it needs with the terminator; the buffer grows to 301 and the second call
  // returns 300, which is less than 301. A return of 0 means failure and gives "".
  std::wstring buffer(MAX_PATH + 1, L'\0');
  for (;;) {
    const DWORD length = fill(buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return "";
    if (length < buffer.size()) return Utf8FromWide(std::wstring_view(buffer.data(), length));
    buffer.assign(length, L'\0');
  }
}

}  // namespace

// writable is true only for the Create and CreateNew modes, which open with write access;
// SetLastWriteDosTime depends on it.
struct File::Impl {
  HANDLE handle;
  bool writable;
};

// On a refused create or a failed CreateFileW, impl_ stays null and the File is returned closed.
// Only ReadDenyWrite lets other openers read; every other mode shares nothing. CreateNew fails if
// the file already exists, and Create truncates it.
File File::Open(const std::string& path, OpenMode mode) {
  const bool create = mode == OpenMode::Create || mode == OpenMode::CreateNew;
  File file;
  if (mode == OpenMode::Create && RefusesCreateAlways(path)) return file;
  DWORD access = create ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
  DWORD share = mode == OpenMode::ReadDenyWrite ? FILE_SHARE_READ : 0;
  DWORD disposition = mode == OpenMode::CreateNew ? CREATE_NEW : create ? CREATE_ALWAYS : OPEN_EXISTING;
  HANDLE handle = CreateFileW(WideFromUtf8(path).c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle != INVALID_HANDLE_VALUE) file.impl_ = new Impl{handle, create};
  return file;
}

bool File::IsOpen() const { return impl_ != nullptr; }

// impl_ is reset, so a second call returns at once.
void File::Close() {
  if (!impl_) return;
  CloseHandle(impl_->handle);
  delete impl_;
  impl_ = nullptr;
}

// Makes a single ReadFile call capped at kMaxTransfer, so it can return fewer bytes than count
// before the end. It returns 0 at the end of the file and -1 when closed or failing.
int64_t File::Read(void* buffer, size_t count) {
  DWORD done = 0;
  DWORD wanted = static_cast<DWORD>(count < kMaxTransfer ? count : kMaxTransfer);
  if (!impl_ || !ReadFile(impl_->handle, buffer, wanted, &done, nullptr)) return -1;
  return done;
}

// Loops until all count bytes are written. A call that writes nothing counts as failure, so the
// loop cannot spin forever.
int64_t File::Write(const void* buffer, size_t count) {
  if (!impl_) return -1;
  const char* bytes = static_cast<const char*>(buffer);
  size_t total = 0;
  while (total < count) {
    DWORD done = 0;
    size_t left = count - total;
    DWORD wanted = static_cast<DWORD>(left < kMaxTransfer ? left : kMaxTransfer);
    if (!WriteFile(impl_->handle, bytes + total, wanted, &done, nullptr) || done == 0) return -1;
    total += done;
  }
  return static_cast<int64_t>(total);
}

// Returns the new position from the start of the file, or -1.
int64_t File::Seek(int64_t offset, FileOrigin origin) {
  LARGE_INTEGER distance, position;
  distance.QuadPart = offset;
  if (!impl_ || !SetFilePointerEx(impl_->handle, distance, &position, Win32Origin(origin))) return -1;
  return position.QuadPart;
}

int64_t File::Size() {
  LARGE_INTEGER size;
  if (!impl_ || !GetFileSizeEx(impl_->handle, &size)) return -1;
  return size.QuadPart;
}

bool File::SetLastWriteDosTime(uint32_t dosDateTime) {
  // Windows needs write access to the handle; checked here as well, since
  // wine running as root does not.
  FILETIME local, utc;
  // HIWORD holds the DOS date and LOWORD the time. The DOS time is local, so it is converted to
  // UTC before it is stored.
  return impl_ && impl_->writable && DosDateTimeToFileTime(HIWORD(dosDateTime), LOWORD(dosDateTime), &local) &&
         LocalFileTimeToFileTime(&local, &utc) && SetFileTime(impl_->handle, nullptr, nullptr, &utc);
}

// Packs the date into the high 16 bits and the time into the low 16 bits, the layout
// SetLastWriteDosTime takes. Any failure gives 0.
uint32_t File::LastWriteDosTime() {
  FILETIME utc, local;
  WORD date = 0, time = 0;
  if (!impl_ || !GetFileTime(impl_->handle, nullptr, nullptr, &utc) || !FileTimeToLocalFileTime(&utc, &local) ||
      !FileTimeToDosDateTime(&local, &date, &time))
    return 0;
  return static_cast<uint32_t>(date) << 16 | time;
}

// A missing path gives the API's INVALID_FILE_ATTRIBUTES value, not an error.
uint32_t ReadAttributes(const std::string& path) { return GetFileAttributesW(WideFromUtf8(path).c_str()); }

bool WriteAttributes(const std::string& path, uint32_t attributes) {
  return SetFileAttributesW(WideFromUtf8(path).c_str(), attributes) != 0;
}

bool FileExists(const std::string& path) {
  DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool FolderExists(const std::string& path) {
  DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool CreateFolder(const std::string& path) { return CreateDirectoryW(WideFromUtf8(path).c_str(), nullptr) != 0; }

// Two paths name the same file when the volume serial and the 64-bit file index both match. The
// result is false if either path cannot be opened.
bool SameFile(const std::string& a, const std::string& b) {
  BY_HANDLE_FILE_INFORMATION infoA, infoB;
  return FileIdentity(a, infoA) && FileIdentity(b, infoB) && infoA.dwVolumeSerialNumber == infoB.dwVolumeSerialNumber &&
         infoA.nFileIndexHigh == infoB.nFileIndexHigh && infoA.nFileIndexLow == infoB.nFileIndexLow;
}

bool RemoveFile(const std::string& path) { return DeleteFileW(WideFromUtf8(path).c_str()) != 0; }

bool RemoveFolder(const std::string& path) { return RemoveDirectoryW(WideFromUtf8(path).c_str()) != 0; }

bool RenameFile(const std::string& from, const std::string& to) {
  return MoveFileExW(WideFromUtf8(from).c_str(), WideFromUtf8(to).c_str(), 0) != 0;
}

// A null target asks Windows to delete the file at the next restart.
bool RemoveAtRestart(const std::string& path) {
  return MoveFileExW(WideFromUtf8(path).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != 0;
}

bool ReplaceAtRestart(const std::string& source, const std::string& target) {
  return MoveFileExW(WideFromUtf8(source).c_str(), WideFromUtf8(target).c_str(), MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING) != 0;
}

// bytesPerSector is widened first, so the product is worked out in 64 bits. Example: 512 × 8 ×
// 1,000,000 gives 4,096,000,000, which would overflow 32 bits.
int64_t FreeBytes(const std::string& driveRoot) {
  DWORD sectorsPerCluster, bytesPerSector, freeClusters, totalClusters;
  if (!GetDiskFreeSpaceW(WideFromUtf8(driveRoot).c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters, &totalClusters))
    return -1;
  return static_cast<int64_t>(bytesPerSector) * sectorsPerCluster * freeClusters;
}

std::string CurrentFolder() {
  return WideBufferText([](wchar_t* buffer, DWORD size) { return GetCurrentDirectoryW(size, buffer); });
}

bool ChangeFolder(const std::string& path) { return SetCurrentDirectoryW(WideFromUtf8(path).c_str()) != 0; }

std::string FullPath(const std::string& path) {
  const std::wstring wide = WideFromUtf8(path);
  return WideBufferText(
      [&](wchar_t* buffer, DWORD size) { return GetFullPathNameW(wide.c_str(), size, buffer, nullptr); });
}

// Win32 paths are already host paths.
std::string PathFromHost(const std::string& hostPath) { return hostPath; }

// Returns an empty list when nothing matches or the mask is invalid. Folders report a size of 0.
std::vector<FolderEntry> ListFolder(const std::string& pathMask) {
  std::vector<FolderEntry> entries;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(WideFromUtf8(pathMask).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return entries;
  do {
    if (IsDotEntry(found.cFileName)) continue;
    bool isFolder = found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
    // The size joins the high and low 32-bit halves, so files over 4 GB report their full size.
    int64_t size = isFolder ? 0 : static_cast<int64_t>(found.nFileSizeHigh) << 32 | found.nFileSizeLow;
    entries.push_back({Utf8FromWide(found.cFileName), found.dwFileAttributes, size});
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return entries;
}

std::string TempFolder() {
  return WideBufferText([](wchar_t* buffer, DWORD size) { return GetTempPathW(size, buffer); });
}

std::string WindowsFolder() {
  return WideBufferText([](wchar_t* buffer, DWORD size) { return GetWindowsDirectoryW(buffer, size); });
}

}  // namespace platform
