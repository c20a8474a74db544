// The platform file layer: everything above it touches files and folders only
// through these calls. Paths are Windows paths (drive letters, backslashes)
// in the ANSI code page on every backend. Names compare without regard to case.
//
// Backends: win32/ (the real API) and emulated/ (a sandbox on Linux, where
// each drive letter is a host folder; see platform/emulated/sandbox.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Attribute bits as the Windows file-attribute API uses them.
constexpr uint32_t kAttrReadOnly = 0x01;
constexpr uint32_t kAttrHidden = 0x02;
constexpr uint32_t kAttrSystem = 0x04;
constexpr uint32_t kAttrDirectory = 0x10;
constexpr uint32_t kAttrArchive = 0x20;
constexpr uint32_t kAttrNormal = 0x80;
// A junction or symbolic link (FILE_ATTRIBUTE_REPARSE_POINT): its attributes
// are the link's own, with kAttrDirectory when it stands for a folder. Such
// a folder is removed as a link (RemoveFolder) and never entered when
// deleting, as it may lead anywhere. Emulated: a host symbolic link.
constexpr uint32_t kAttrReparsePoint = 0x400;
// What ReadAttributes returns for a path that does not exist or cannot be read.
constexpr uint32_t kInvalidAttributes = 0xFFFFFFFFu;

enum class OpenMode {
  ReadDenyWrite,  // read; others may read but not write
  ReadExclusive,  // read; no other opener may read or write meanwhile
  Create,         // create or truncate, read and write, exclusive
  CreateNew,      // as Create, but fails when the path exists
};

enum class FileOrigin { Begin, Current, End };

// An open file; owns its handle and closes it on destruction (RAII).
class File {
 public:
  File() = default;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();

  // Opens path in the given mode; the result is not IsOpen() on failure.
  static File Open(const std::string& path, OpenMode mode);

  bool IsOpen() const;
  void Close();
  // Returns the bytes read, 0 at the end of the file, -1 on failure.
  int64_t Read(void* buffer, size_t count);
  // Returns the bytes written, -1 on failure.
  int64_t Write(const void* buffer, size_t count);
  // Moves the position (past the end is allowed); returns it, or -1 on failure.
  int64_t Seek(int64_t offset, FileOrigin origin);
  // Returns the file's size in bytes, or -1 on failure.
  int64_t Size();
  // Sets the last-write time from a DOS date-time stamp (date in the high
  // 16 bits, time in the low 16 bits) read as local time. Needs a file opened
  // for writing (OpenMode::Create), as on Windows. False on failure.
  bool SetLastWriteDosTime(uint32_t dosDateTime);
  // The last-write time as a DOS date-time stamp in local time; 0 on failure.
  uint32_t LastWriteDosTime();

 private:
  struct Impl;
  Impl* impl_ = nullptr;
};

// The whole content of a file (opened ReadDenyWrite); nullopt when it
// cannot be opened or read.
std::optional<std::string> ReadFileBytes(const std::string& path);
// Creates or overwrites a file with bytes; false on failure.
bool WriteFileBytes(const std::string& path, const std::string& bytes);

// kInvalidAttributes when the path does not exist. A file with none of the
// read-only, hidden, system or archive bits reads as kAttrNormal; a folder
// always has kAttrDirectory.
uint32_t ReadAttributes(const std::string& path);
// Sets the read-only, hidden, system and archive bits (other bits are
// ignored; 0 or kAttrNormal clears them all). False when the path is missing.
bool WriteAttributes(const std::string& path, uint32_t attributes);
bool FileExists(const std::string& path);    // an existing file, not a folder
bool FolderExists(const std::string& path);  // an existing folder
bool CreateFolder(const std::string& path);  // one level; false if it fails or exists
// Creates one folder level that only SYSTEM, the Administrators and the
// current user may open: its DACL is PrivateAccessRules(CurrentUserSid()),
// protected, so nothing of the parent's rights is inherited, while files and
// folders made in it inherit these. False when anything (a folder, a file, a
// link) already has the name: a private folder is never an existing one.
// Emulated: the host folder gets mode 0700, the rules are kept for
// ReadAccessRules and the request is recorded (see sandbox.h).
bool CreatePrivateFolder(const std::string& path);
// The DACL of a file or folder in SDDL form (GetNamedSecurityInfo); empty
// when it cannot be read. Emulated: the rules a private or administrators'
// folder was made with, which files made in it take too; empty elsewhere.
std::string ReadAccessRules(const std::string& path);
// Gives the file at path the rules its folder passes on, in place of those
// it brought along: a file moved within a volume keeps the rules it took
// from the folder it was made in, such as a private folder's, which would
// shut other users out of an installed program. False when they cannot be
// set (a volume without access rules has none to fix).
bool InheritAccessRules(const std::string& path);
// Creates one folder level that only SYSTEM and the Administrators may
// change or open: its DACL is AdministratorsAccessRules(), protected, and
// inherited by what is made inside. False when anything already has the
// name, as CreatePrivateFolder. Emulated: as CreatePrivateFolder, with these
// rules kept and recorded.
bool CreateAdministratorsFolder(const std::string& path);
// True when path is a folder (not a junction or link) that only SYSTEM, the
// Administrators and this process's own user can change: its owner is one
// of them and no entry of its DACL that applies to it lets anyone else
// write, add, delete, rename or change its rights. False when it cannot be
// read. Emulated: true for a folder made by CreateAdministratorsFolder only.
bool OnlyAdministratorsMayChange(const std::string& path);
// The DACL of CreateAdministratorsFolder in SDDL form.
std::string AdministratorsAccessRules();
// The string form of the current user's SID (S-1-5-...). Emulated: wine's
// user, S-1-5-21-0-0-0-1000.
std::string CurrentUserSid();
// The DACL of a private folder in SDDL form: full control for SYSTEM, the
// Administrators and userSid, inherited by files and folders made inside,
// protected from the parent's rules.
std::string PrivateAccessRules(const std::string& userSid);
// Creates a folder with its missing parents (ForceDirectories); a trailing
// "\" or "/" is allowed. True when the folder exists afterwards; false when
// a level cannot be made (a missing drive or share, a file in the way).
bool CreateFolderChain(const std::string& path);
// True when both paths name one existing file or folder, however they are
// spelled (case, "." and "..", short names, links).
bool SameFile(const std::string& a, const std::string& b);
// Fails on read-only files and on files that are open, as on Windows.
bool RemoveFile(const std::string& path);
// Only an empty folder that is not the current folder (Windows refuses to
// remove a folder some process works in). A folder link (kAttrReparsePoint)
// is removed as a link, whatever its target holds.
bool RemoveFolder(const std::string& path);
// Moves the file from to the path to on the same drive, under a name not
// taken yet. Works on read-only files and, on Windows, on running programs;
// fails on files opened through File. False on failure.
bool RenameFile(const std::string& from, const std::string& to);
// Asks Windows to delete a file, or a folder that is empty by then, at the
// next restart (MoveFileEx with MOVEFILE_DELAY_UNTIL_REBOOT, which needs the
// right to write below HKEY_LOCAL_MACHINE). False when refused. Emulated:
// recorded (see platform/emulated/sandbox.h), never carried out; true.
bool RemoveAtRestart(const std::string& path);
// Asks Windows to move the file source over target at the next restart
// (MoveFileEx with MOVEFILE_DELAY_UNTIL_REBOOT | MOVEFILE_REPLACE_EXISTING),
// for a target in use now; source must lie on target's drive. False when
// refused. Emulated: recorded, never carried out; true.
bool ReplaceAtRestart(const std::string& source, const std::string& target);
// Free bytes for the caller on the drive whose root is given ("C:\"); -1 when
// the system cannot tell.
int64_t FreeBytes(const std::string& driveRoot);
// The current folder, without a trailing backslash unless it is a drive root.
std::string CurrentFolder();
bool ChangeFolder(const std::string& path);
// The absolute form of path, relative to the current folder (GetFullPathName).
std::string FullPath(const std::string& path);
// One entry of a folder listing.
struct FolderEntry {
  std::string name;     // the entry's name, without its folder
  uint32_t attributes;  // kAttr* bits, as ReadAttributes gives them
  int64_t size;         // bytes; 0 for a folder
};

// The entries of a folder whose names match a mask, in no set order.
// pathMask is a folder path followed by a mask of * and ? ("C:\x\*.txt"; a
// mask "*.*" or "*" matches every name; names compare without regard to
// case). Every entry is listed whatever its attributes (hidden, system,
// read-only, folders); "." and ".." never are. Empty when the folder is
// missing or nothing matches.
std::vector<FolderEntry> ListFolder(const std::string& pathMask);

// The folder for temporary files (GetTempPath), ending in "\": the user's own,
// or the Windows folder's for SYSTEM. Emulated: the Windows folder's Temp
// folder unless a test names another (see sandbox.h).
std::string TempFolder();

// The Windows folder (GetWindowsDirectory), without a trailing backslash
// unless it is a drive root, such as C:\WINDOWS.
std::string WindowsFolder();

// Turns a path given on a host command line into the system's path form:
// unchanged on Windows; on the emulated backend a host path maps into the
// drive that stands for the host's root.
std::string PathFromHost(const std::string& hostPath);

}  // namespace platform
