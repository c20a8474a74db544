// TCompress: the component through which the system uses the compression
// engine. It recognises and lists multi-file archives, expands them into
// files, and expands or compresses single entries through the codec frame.
//
// Archive layout (all integers little-endian, packed):
//   CompressedHeader  21 bytes  "VEXA" 0x1A, method ID (3), TotalSize (i32),
//                               ArchiveType (u8, 1 = caMulti), reserved (4),
//                               LockState (i32)
//   then per file:    EntryRecord 25 bytes, name (NameLength bytes), data
//                     (CompressedSize bytes in the entry's own method)
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "compress/codec_frame.h"
#include "compress/exceptions.h"
#include "platform/stream.h"
#include "platform/string_list.h"

namespace compress {

enum class TCompressionMethod : uint8_t { coNone = 0, coRLE = 1, coLZH = 2, coCustom = 3, coLZH5 = 4 };

// The operation in progress, handed to OnCheckFile; expansion passes cmExpand.
enum class TCProcessMode : uint8_t { cmCompress = 0, cmExpand = 1 };

constexpr size_t kCompressedHeaderSize = 21;
constexpr size_t kEntryRecordSize = 25;
constexpr uint8_t kArchiveTypeMulti = 1;  // caMulti

struct EntryRecord {
  int16_t NameLength = 0;
  uint32_t FileDate = 0;       // DOS date-time, local time
  uint16_t Attributes = 0;     // Windows attribute bits
  int32_t ExpandedSize = 0;
  int32_t CompressedSize = 0;
  uint8_t Method = 0;          // TCompressionMethod ordinal
  uint32_t Checksum = 0;
  int32_t LockState = 0;       // 0 open, 1 key in checksum, 2 key in checksum and data scrambled

  static EntryRecord Decode(const uint8_t bytes[kEntryRecordSize]);
  void Encode(uint8_t bytes[kEntryRecordSize]) const;
};

// Per-entry facts of a listing, attached to each listed name.
class TCompressedFileInfo : public platform::TObject {
 public:
  int32_t FileDate = 0;
  int16_t Attributes = 0;
  int32_t ExpandedSize = 0;
  int32_t CompressedSize = 0;
  TCompressionMethod Method = TCompressionMethod::coNone;
  int32_t Checksum = 0;
  int32_t RecordPosition = 0;  // stream position of the entry's EntryRecord
  bool Locked = false;
};

// filepath in and out: an empty path skips the entry, "*" stops the walk.
using TFilenameCheckEvent = std::function<void(std::string& filepath, TCProcessMode mode)>;
using TCompressEvent = std::function<void(platform::TStream& dest, platform::TStream& source,
                                          std::string& CompressID, int32_t& Outputsize,
                                          int32_t& checksum)>;
using TExpandEvent = std::function<void(platform::TStream& dest, platform::TStream& source,
                                        int32_t Sourcesize, int32_t Destsize,
                                        const std::string& CompressID, int32_t& checksum)>;
using TRecognizeEvent = std::function<void(const std::string& CompressID, bool& recognized)>;

class TCompress {
 public:
  TCompress();
  virtual ~TCompress();
  TCompress(const TCompress&) = delete;
  TCompress& operator=(const TCompress&) = delete;

  // --- published properties ---
  const std::string& TargetPath() const { return targetPath_; }
  // Stores path with a trailing backslash appended; an empty value stays empty.
  void SetTargetPath(const std::string& path);
  bool MakeDirectories = false;
  bool ExceptionOnFileError = false;
  int32_t Key = 0;
  bool CheckSpaceBeforeExpand = false;
  TCompressEvent OnCompress;
  TExpandEvent OnExpand;
  TFilenameCheckEvent OnCheckFile;
  TRecognizeEvent OnRecognize;
  TShowProgressEvent OnShowProgress;

  int32_t ElapsedMs = 0;  // time of the most recent entry expansion

  // --- header and listing ---
  // Fills 21 bytes: signature, method ID, total size, archive type, lock state.
  void BuildHeader(uint8_t header[kCompressedHeaderSize], const std::string& methodId,
                   uint8_t archiveType, int32_t totalSize) const;
  // Method of a three-character ID; raises EUnrecognizedCompressionMethod.
  TCompressionMethod MethodFromID(const std::string& id) const;
  // Reads and checks the header at the stream's position; gives the method ID.
  void ReadArchiveHeader(platform::TStream& stream, uint8_t header[kCompressedHeaderSize],
                         std::string& methodId) const;
  // Reads the next record and its name; false when either is cut short.
  bool ReadEntryRecord(platform::TStream& stream, EntryRecord& record, std::string& name) const;
  // Appends one line per entry with its TCompressedFileInfo attached.
  void ListArchiveStream(platform::TStream& stream, platform::TStringList& list) const;
  void ListArchiveFile(const std::string& fileName, platform::TStringList& list) const;

  // --- expansion ---
  // list: on entry the filter (null = all entries); on return the paths written.
  // When an entry fails, its file is deleted and the exception passes on;
  // the files written before it stay.
  void ExpandArchiveStream(platform::TStream& stream, platform::TStringList* list);
  void ExpandArchiveFile(const std::string& fileName, platform::TStringList* list);
  // Expands one entry from archive (positioned at its data) into dest, and checks it.
  void ExpandEntry(platform::TStream& dest, platform::TStream& archive, const EntryRecord& record,
                   const std::string& headerMethodId);
  int32_t SpaceAvailableFor(const std::string& path) const;
  // drive: a letter, or 0 for the current drive; -1 when the system cannot tell.
  int64_t DiskFreeBytes(char drive) const;
  void MakeDirectoryChain(const std::string& folder) const;
  bool IsDirectory(const std::string& path) const;

  // --- codec runs ---
  // Runs one codec; checksum is set to the output sum (expanding) or the input
  // sum (compressing). Returns the bytes written.
  int32_t RunCodec(platform::TStream& dest, platform::TStream& source, bool descramble,
                   CodecDirection direction, TCompressionMethod method, int32_t expandedSize,
                   int32_t sourceSize, uint32_t& checksum);

 private:
  // Reads the next record that belongs to the archive: once total has reached
  // TotalSize only empty entries follow; anything else is stepped back over.
  bool ReadArchiveEntry(platform::TStream& stream, bool pastTotal, EntryRecord& record,
                        std::string& name) const;
  // Expands one entry into the file at path; false when the file could not be
  // created and ExceptionOnFileError is off.
  bool ExpandEntryToFile(platform::TStream& archive, const EntryRecord& record,
                         const std::string& path, const std::string& headerMethodId);
  std::string OutputPathOf(const std::string& name) const;

  std::string targetPath_;
  std::unique_ptr<TCompThreadSafety> state_;
};

// The method ID of a built-in method ("NON", "RLE", "LZH", "CUS", "LH5").
const char* MethodID(TCompressionMethod method);
// TotalSize of a 21-byte CompressedHeader.
int32_t HeaderTotalSize(const uint8_t header[kCompressedHeaderSize]);
// Raises EInvalidEntry for negative sizes; with knownMethod also for a
// Method ordinal above coLZH5.
void CheckEntryRecord(const EntryRecord& record, const std::string& name, bool knownMethod);
// Raises EUnsafeEntryName when a folder level of name is "..".
void CheckEntryName(const std::string& name);

}  // namespace compress
