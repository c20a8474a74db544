// Segment sets: archives carried in one logical byte stream that is cut into
// numbered segment files (disk.001, disk.002, ...), and the components that
// expand them, TSegCompress and TSegCompEZ.
//
// Map of a set (all integers little-endian, records packed):
//   every segment file   TSegIdHeader 8 bytes "SSeg", -, SegmentNumber (u16),
//                        then the next slice of the logical stream
//   logical stream       TSegHeader 21 bytes "SHdr", -, ArchiveCount (u16), -
//                        ArchiveCount Scan entries:
//                          TSegScanHeader 17 bytes "Scan", -, TemplateLength (u16),
//                          Mode (u8), ListRecordWidth (i32), ListDataSize (i32),
//                          template name, compressed listing (a multi-file archive)
//                        ArchiveCount archive entries:
//                          TSegArcHeader 16 bytes "SArc", -, SeqNum (u16), -,
//                          DataSize (i32), archive data (a multi-file archive)
// "-" marks bytes the reader skips; the set writer puts zeros there.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "compress/Compress.h"
#include "platform/exception.h"
#include "platform/string_list.h"
#include "segment/segment_dialogs.h"
#include "segment/segment_store.h"

namespace segment {

// Every failure that the segment components detect themselves.
class ESegError : public platform::Exception {
 public:
  using Exception::Exception;
};

constexpr size_t kSegIdHeaderSize = 8;
constexpr size_t kSegHeaderSize = 21;
constexpr size_t kSegScanHeaderSize = 17;
constexpr size_t kSegArcHeaderSize = 16;
// The reader's work buffer; templates and listing records must fit with a NUL.
constexpr size_t kSegBufferSize = 8192;
constexpr int32_t kMaxTemplateOrRecordLength = static_cast<int32_t>(kSegBufferSize) - 1;

using RecordId = std::array<char, 4>;
constexpr RecordId kSegIdTag = {'S', 'S', 'e', 'g'};
constexpr RecordId kSegHeaderTag = {'S', 'H', 'd', 'r'};
constexpr RecordId kSegScanTag = {'S', 'c', 'a', 'n'};
constexpr RecordId kSegArcTag = {'S', 'A', 'r', 'c'};

struct TSegIdHeader {
  RecordId ID{};
  uint16_t SegmentNumber = 0;

  static TSegIdHeader Decode(const uint8_t bytes[kSegIdHeaderSize]);
  void Encode(uint8_t bytes[kSegIdHeaderSize]) const;
};

struct TSegHeader {
  RecordId ID{};
  uint16_t ArchiveCount = 0;

  static TSegHeader Decode(const uint8_t bytes[kSegHeaderSize]);
  void Encode(uint8_t bytes[kSegHeaderSize]) const;
};

struct TSegScanHeader {
  RecordId ID{};
  uint16_t TemplateLength = 0;
  uint8_t Mode = 0;
  int32_t ListRecordWidth = 0;
  int32_t ListDataSize = 0;

  static TSegScanHeader Decode(const uint8_t bytes[kSegScanHeaderSize]);
  void Encode(uint8_t bytes[kSegScanHeaderSize]) const;
};

struct TSegArcHeader {
  RecordId ID{};
  uint16_t SeqNum = 0;
  int32_t DataSize = 0;

  static TSegArcHeader Decode(const uint8_t bytes[kSegArcHeaderSize]);
  void Encode(uint8_t bytes[kSegArcHeaderSize]) const;
};

// "disk.001" ... "disk.999", "disk.1000" with ext empty; base + "." + ext otherwise.
std::string SegmentFileName(const std::string& baseName, const std::string& ext, uint32_t number);

// One archive of a set, as its Scan entry describes it.
class TSegArc {
 public:
  std::string Template;
  std::string Path;  // folder part of Template; the archive expands under it
  uint16_t SeqNum = 0;
  uint8_t Mode = 0;
  // The listing's names; after expansion the full paths of the files written.
  platform::TStringList Files;
};

// A list of archives that owns its items.
class TSegArcList {
 public:
  TSegArcList() = default;
  TSegArcList(TSegArcList&&) noexcept = default;
  TSegArcList& operator=(TSegArcList&&) noexcept = default;
  ~TSegArcList() { Clear(); }

  int Count() const { return static_cast<int>(items_.size()); }
  TSegArc& operator[](int index) { return *items_.at(index); }
  const TSegArc& operator[](int index) const { return *items_.at(index); }
  void Add(std::unique_ptr<TSegArc> arc) { items_.push_back(std::move(arc)); }
  void Delete(int index) { items_.erase(items_.begin() + index); }
  void Exchange(int a, int b) { std::swap(items_.at(a), items_.at(b)); }
  void Clear();

 private:
  std::vector<std::unique_ptr<TSegArc>> items_;
};

// Expansion always passes smExpand.
enum class TSegMode : uint8_t { smNone = 0, smExpand = 1 };
enum class TBuildMode : uint8_t { bmFlat = 0, bmRecursive = 1 };

using TSegBeforeEvent = std::function<void(TSegMode SegMode, const std::string& SegName, uint16_t SegNumber)>;
using TSegAfterEvent = std::function<void(TSegMode SegMode, const std::string& SegName, uint16_t SegNumber)>;
using TSegBeforeExpandEvent = std::function<void(TSegArcList& SegArcList)>;
using TSegAfterArchiveEvent = std::function<void(const TSegArcHeader& SegArcHdr, const std::string& Template)>;
using TSegShowProgressEvent = std::function<void(int32_t PercentageDone)>;

class TSegCompress : public compress::TCompress {
 public:
  // dialogs answers the mount prompts; null means every prompt is cancelled.
  explicit TSegCompress(SegmentDialogs* dialogs = nullptr);
  ~TSegCompress() override;

  // --- published properties ---
  const std::string& SegBaseName() const { return segBaseName_; }
  void SetSegBaseName(const std::string& value);  // file-name part, lower case; "" gives "SegData"
  const std::string& SegDir() const { return segDir_; }
  void SetSegDir(const std::string& value);       // full path, lower case; "" gives "a:\"
  const std::string& SegExt() const { return segExt_; }
  void SetSegExt(const std::string& value);       // first three characters
  bool SegPopUp() const { return segPopUp_; }
  void SetSegPopUp(bool value) { segPopUp_ = value; }
  int32_t SegSize() const { return segSize_; }
  void SetSegSize(int32_t value);                 // at least 16384; a builder setting
  const std::string& SegTmpDir() const { return segTmpDir_; }
  void SetSegTmpDir(const std::string& value);    // no trailing backslash, lower case; "" gives the current folder

  TSegBeforeEvent OnSegBefore;
  TSegAfterEvent OnSegAfter;
  TSegBeforeExpandEvent OnSegBeforeExpand;
  TSegAfterArchiveEvent OnSegAfterArchive;
  TSegShowProgressEvent OnSegShowProgress;

  void SetDialogs(SegmentDialogs* dialogs);
  // Where the segments are read from; null means the files at their paths.
  void SetSegmentStore(SegmentStore* store);
  bool Aborted() const { return aborted_; }

  // Reads the set named by SegBaseName, SegExt and SegDir into list, lets
  // OnSegBeforeExpand edit it, and expands the selected files of every
  // archive left in it. Raises ESegError or passes on the engine's and the
  // file system's exceptions.
  void ExpandSegments(TSegArcList& list);
  // The scratch file each carried archive is copied to before it is expanded
  // (SegTmpDir\SegBaseName.$A$); it is complete until OnSegAfterArchive returns.
  std::string TempArchivePath() const;

 private:
  class ParkedCallbacks;

  void MountSegment(uint16_t number);
  std::unique_ptr<platform::TStream> OpenSegmentFile();
  void BuildSegmentPath();
  bool PromptForSegmentDir(uint16_t number);
  void ReadSegmentIdHeader();
  void ReadSpanning(void* buffer, size_t count);
  void MountNextSegment();
  uint16_t ReadSetHeader();
  void ReadScanEntries(TSegArcList& list, uint16_t archiveCount);
  void ReadScanEntry(TSegArc& arc);
  std::string ExpandListingArchive(int32_t recordWidth);
  void ReadListingRecords(TSegArc& arc, const std::string& listingPath, int32_t recordWidth);
  void ExpandSetArchive(TSegArc& arc);
  void SkipStreamBytes(int32_t count);
  void CopyStreamToTempArchive(int32_t count, bool showProgress);
  std::string ListingPath() const;
  void CloseSegment();

  std::string segBaseName_ = "SegData";
  std::string segDir_ = "a:\\";
  std::string segExt_;
  bool segPopUp_ = true;
  int32_t segSize_ = 1440000;
  std::string segTmpDir_;

  SegmentDialogs* dialogs_;
  SegmentStore* store_;
  uint16_t currentSegment_ = 0;
  std::string segmentName_;
  std::string segmentPath_;
  std::unique_ptr<platform::TStream> segment_;
  int64_t segmentLeft_ = 0;
  bool aborted_ = false;
  TSegMode segMode_ = TSegMode::smNone;
  std::unique_ptr<uint8_t[]> buffer_;  // allocated for one expansion
};

class TSegCompEZ : public TSegCompress {
 public:
  explicit TSegCompEZ(SegmentDialogs* dialogs = nullptr);
  ~TSegCompEZ() override;

  TSegArcList& ArcList() { return arcList_; }
  // The Template of every archive of the list, filled by ExpandSet.
  const platform::TStringList& SegSource() const { return segSource_; }
  platform::TStringList& SegSource() { return segSource_; }
  void SetSegSource(const platform::TStringList& value);

  // Builder settings, without effect on expansion.
  TBuildMode SegBuildMode = TBuildMode::bmRecursive;
  compress::TCompressionMethod SegCompType = compress::TCompressionMethod::coLZH;
  bool SegMultiArc = false;

  // Expands the whole set into the component's own list; TargetPath is empty
  // afterwards, whether it succeeds or fails.
  void ExpandSet();

 private:
  TSegArcList arcList_;
  platform::TStringList segSource_;
};

}  // namespace segment
