// Expansion of a multi-file archive into files, and the folder and free-space
// helpers it uses.
#include <algorithm>
#include <limits>

#include "compress/Compress.h"
#include "platform/files.h"
#include "platform/path_text.h"

namespace compress {

namespace {

// Sizes are int32 here, so this is the "no limit" answer of SpaceAvailableFor.
constexpr int32_t kUnlimited = std::numeric_limits<int32_t>::max();

bool IsEmptyEntry(const EntryRecord& record) {
  return record.ExpandedSize == 0 && record.CompressedSize == 0;
}

// A null filter selects every entry. Otherwise the name must appear in the list exactly as
// converted from the archive.
bool Selected(const std::string& name, const platform::TStringList* filter) {
  return filter == nullptr || filter->IndexOf(name) >= 0;
}

// Leaves the stream at position, whatever the codec consumed of the entry.
void MoveTo(platform::TStream& stream, int64_t position) {
  // The position is set only when the codec stopped elsewhere, which avoids a needless seek.
  if (stream.Position() != position) stream.SetPosition(position);
}

// Only ASCII letters are raised, which is all a drive letter needs.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

}  // namespace

std::string TCompress::OutputPathOf(const std::string& name) const {
  // A name with a leading backslash is used as it stands. Any other name is placed under
  // TargetPath.
  if (!name.empty() && name.front() == '\\') return name;
  return targetPath_ + name;
}

bool TCompress::ReadArchiveEntry(platform::TStream& stream, bool pastTotal, EntryRecord& record,
                                 std::string& name) const {
  const int64_t start = stream.Position();
  bool read = ReadEntryRecord(stream, record, name);
  // Before the total is reached, the read result passes through. After it, only an empty entry
  // (both sizes 0) counts, and a failed read rewinds too.
  if (!pastTotal || (read && IsEmptyEntry(record))) return read;
  // Whatever follows the archive is not ours: leave the stream before it.
  stream.SetPosition(start);
  return false;
}

void TCompress::ExpandArchiveStream(platform::TStream& stream, platform::TStringList* list) {
  platform::TStringList written;
  uint8_t header[kCompressedHeaderSize];
  std::string methodId;
  ReadArchiveHeader(stream, header, methodId);
  const int64_t totalSize = HeaderTotalSize(header);
  int64_t total = 0;
  EntryRecord record;
  std::string name;
  // The total is counted in expanded sizes. For example, with TotalSize 300 and entries of 100 and
  // 200, total reaches 300 after the second entry, and only empty entries are taken after that.
  while (ReadArchiveEntry(stream, total >= totalSize, record, name)) {
    CheckEntryRecord(record, name, true);
    // The data end is fixed before any codec runs, so unselected, skipped and expanded entries all
    // leave the stream at the next record.
    const int64_t dataEnd = stream.Position() + record.CompressedSize;
    total += record.ExpandedSize;
    if (Selected(name, list)) {
      // The name check runs only for selected entries, before the name becomes a path or reaches
      // OnCheckFile.
      CheckEntryName(name);
      std::string path = OutputPathOf(name);
      if (OnCheckFile) OnCheckFile(path, TCProcessMode::cmExpand);
      // "*" from OnCheckFile ends the walk, but list still receives the paths written so far.
      if (path == "*") break;
      if (!path.empty()) {
        // The space check throws before any file or folder is created for the entry.
        if (SpaceAvailableFor(path) < record.ExpandedSize) throw EInsufficientDiskSpace(path);
        if (MakeDirectories) MakeDirectoryChain(platform::FolderPart(path));
        // When creation fails with ExceptionOnFileError off, the entry is passed over and not
        // listed.
        if (ExpandEntryToFile(stream, record, path, methodId)) written.Add(path);
      }
    }
    MoveTo(stream, dataEnd);
  }
  // Only a normal finish or a "*" stop replaces the caller's filter. When an exception escapes,
  // list keeps its filter.
  if (list) list->Assign(written);
}

bool TCompress::ExpandEntryToFile(platform::TStream& archive, const EntryRecord& record,
                                  const std::string& path, const std::string& headerMethodId) {
  std::unique_ptr<platform::TFileStream> file;
  try {
    file = std::make_unique<platform::TFileStream>(path, platform::OpenMode::Create);
  } catch (const platform::EFCreateError&) {
    if (ExceptionOnFileError) throw;
    return false;
  }
  try {
    ExpandEntry(*file, archive, record, headerMethodId);
    // The DOS time is set through the open handle, after the data is complete.
    file->Handle().SetLastWriteDosTime(record.FileDate);
  } catch (...) {
    // A file whose entry failed is not the file that was packed: leave none.
    file.reset();
    platform::RemoveFile(path);
    throw;
  }
  file.reset();
  // Attributes are written by path once the handle is closed.
  platform::WriteAttributes(path, record.Attributes);
  return true;
}

void TCompress::ExpandArchiveFile(const std::string& fileName, platform::TStringList* list) {
  platform::TFileStream file(fileName, platform::OpenMode::ReadExclusive);
  ExpandArchiveStream(file, list);
}

int32_t TCompress::SpaceAvailableFor(const std::string& path) const {
  if (!CheckSpaceBeforeExpand) return kUnlimited;
  // The drive comes from an "X:" prefix. Any other path, such as a relative one, falls back to the
  // current drive.
  const char drive = path.size() >= 2 && path[1] == ':' ? Upper(path[0]) : 0;
  const int64_t free = DiskFreeBytes(drive);
  // Free space at or above the int32 limit is reported as unlimited.
  if (free >= kUnlimited) return kUnlimited;
  if (!platform::FileExists(path)) return static_cast<int32_t>(free);
  platform::File existing = platform::File::Open(path, platform::OpenMode::ReadDenyWrite);
  const int64_t size = existing.IsOpen() ? existing.Size() : -1;
  // A file that exists but cannot be opened raises EInOutError instead of counting as zero bytes.
  if (size < 0) throw platform::EInOutError("Cannot open file " + path);
  // The file being replaced frees its own size.
  return static_cast<int32_t>(std::min<int64_t>(free + size, kUnlimited));
}

int64_t TCompress::DiskFreeBytes(char drive) const {
  if (drive == 0) {
    const std::string current = platform::CurrentFolder();
    // A current folder without a drive letter gives -1, meaning the free space cannot be told.
    if (current.size() < 2 || current[1] != ':') return -1;
    drive = current[0];
  }
  return platform::FreeBytes(std::string(1, Upper(drive)) + ":\\");
}

void TCompress::MakeDirectoryChain(const std::string& folder) const {
  std::string path = folder;
  if (!path.empty() && path.back() == '\\') path.pop_back();
  // The recursion stops at an existing folder or at a path shorter than three characters, such as
  // a bare "C:", so parents are created before their children.
  if (path.size() < 3 || IsDirectory(path)) return;
  MakeDirectoryChain(platform::FolderPart(path));
  if (!platform::CreateFolder(path)) throw platform::EInOutError("Cannot create folder " + path);
}

bool TCompress::IsDirectory(const std::string& path) const {
  const uint32_t attributes = platform::ReadAttributes(path);
  return attributes != platform::kInvalidAttributes &&
         (attributes & platform::kAttrDirectory) != 0;
}

}  // namespace compress
