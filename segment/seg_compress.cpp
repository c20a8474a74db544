// TSegCompress: finds and mounts the segments of a set, follows its logical
// stream across segment boundaries and expands every archive it carries
// through the base class.
#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/code_page.h"
#include "platform/files.h"
#include "platform/path_text.h"
#include "platform/stream.h"
#include "segment/Segment.h"

namespace segment {
namespace {

const char kAbortedByUser[] = "(TSegCompress) Operation aborted by user";
const char kStreamOpenFailed[] = "(TSegCompress) Stream open failed";
const char kStreamReadFailed[] = "(TSegCompress) Stream read failed";
const char kInvalidSegmentId[] = "(TSegCompress) Invalid Segment ID Header";
const char kInvalidSegmentHeader[] = "(TSegCompress) Invalid Segment Header ID";
const char kInvalidScanId[] = "(TSegCompress) Invalid Scan ID Header";
const char kInvalidTemplateLength[] = "(TSegCompress) Invalid Scan template length";
const char kInvalidRecordWidth[] = "(TSegCompress) Invalid Scan listing record width";
const char kListingNotWritten[] = "(TSegCompress) Scan listing wrote no file";
const char kInvalidListingSize[] = "(TSegCompress) Invalid Scan listing size";
const char kInvalidArchiveId[] = "(TSegCompress) Invalid Archive ID Header";
const char kInvalidSequence[] = "(TSegCompress) Invalid Archive sequence number";
// Appended to each mount problem shown through AskRetry, so every retry box tells the user how to
// go on or stop.
const char kRetryHint[] = "\n\rCorrect and then press OK, or Cancel to abort";

// Folds only ASCII A to Z; every other byte, including each byte of a multi-byte UTF-8 character,
// is kept as it is.
std::string LowerCase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Removes at most one backslash, so "a:\\" becomes "a:" and BuildSegmentPath can add its own
// separator to get "a:\\setdata.001".
std::string WithoutTrailingBackslash(std::string path) {
  if (!path.empty() && path.back() == '\\') path.pop_back();
  return path;
}

// Runs a clean-up when the scope is left, by return or by exception.
template <typename F>
class ScopeExit {
 public:
  explicit ScopeExit(F f) : f_(std::move(f)) {}
  // The clean-up runs from the destructor, so it also runs while an exception unwinds the scope.
  ~ScopeExit() { f_(); }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

 private:
  F f_;
};

// A listing holds one record per entry of its archive, and an archive entry
// takes at least its record and one name byte of an archive of at most 2 GiB.
constexpr int64_t kMaxListingRecords =
    std::numeric_limits<int32_t>::max() / static_cast<int64_t>(compress::kEntryRecordSize + 1);

// The listing entry's declared size, checked before it is expanded: more
// records than an archive can hold entries is no listing.
void CheckListingSize(const platform::TStringList& listed, int32_t recordWidth) {
  // With no listed entry there is nothing to check; ExpandListingArchive then fails with
  // kListingNotWritten.
  if (listed.Count() == 0) return;
  // Only the first entry is checked, because it is the one ExpandListingArchive places at the
  // listing path.
  const auto& info = static_cast<const compress::TCompressedFileInfo&>(*listed.Objects(0));
  // Rounds up in 64 bits: an expanded size of 100 with width 30 gives 4 records, the last one
  // short.
  const int64_t records = (static_cast<int64_t>(info.ExpandedSize) + recordWidth - 1) / recordWidth;
  if (records > kMaxListingRecords) throw ESegError(kInvalidListingSize);
}

// Reads until count bytes arrived or the stream ends; returns the bytes read.
size_t ReadFully(platform::TStream& stream, uint8_t* buffer, size_t count) {
  size_t total = 0;
  while (total < count) {
    // Read may return fewer bytes than asked, so it is called again until count is reached; 0
    // means the stream has ended.
    size_t got = stream.Read(buffer + total, count - total);
    if (got == 0) break;
    total += got;
  }
  return total;
}

// Deletes a temporary file even when an expansion made it read-only.
void DeleteTempFile(const std::string& path) {
  // A missing file is not an error. Resetting the attributes first lets a read-only file be
  // removed.
  if (!platform::FileExists(path)) return;
  platform::WriteAttributes(path, platform::kAttrNormal);
  platform::RemoveFile(path);
}

// Callers see only ESegError: any platform failure to open or create becomes kStreamOpenFailed.
std::unique_ptr<platform::TFileStream> OpenOrFail(const std::string& path, platform::OpenMode mode) {
  try {
    return std::make_unique<platform::TFileStream>(path, mode);
  } catch (const platform::Exception&) {
    throw ESegError(kStreamOpenFailed);
  }
}

// The segment number in the ID header at the start of file.
uint16_t ReadSegmentNumber(platform::TStream& file) {
  uint8_t bytes[kSegIdHeaderSize];
  size_t got = 0;
  try {
    got = ReadFully(file, bytes, sizeof bytes);
  } catch (const platform::Exception&) {
    throw ESegError(kStreamOpenFailed);
  }
  TSegIdHeader header = TSegIdHeader::Decode(bytes);
  // A short file or a foreign tag is reported as an open failure, and this exception leaves
  // MountSegment without offering a retry.
  if (got != sizeof bytes || header.ID != kSegIdTag) throw ESegError(kStreamOpenFailed);
  return header.SegmentNumber;
}

// A listing record's name: its text up to the first NUL, less trailing
// spaces, stored in the ANSI code page and held in UTF-8.
std::string RecordName(const uint8_t* record, size_t length) {
  // A record is cut at its first NUL and stripped of trailing spaces, so a record "ab  " gives
  // "ab". A record made only of spaces gives an empty name, because find_last_not_of returns npos
  // and npos + 1 is 0.
  const auto* text = reinterpret_cast<const char*>(record);
  std::string name(text, std::find(text, text + length, '\0'));
  name.erase(name.find_last_not_of(' ') + 1);
  return platform::Utf8FromAnsi(name);
}

// Shared by every component given no dialogs; the cancelling dialogs hold no state.
CancellingSegmentDialogs& NoDialogs() {
  static CancellingSegmentDialogs dialogs;
  return dialogs;
}

// Shared by every component given no store; it opens segment files at their own paths.
SegmentStore& FilesAtTheirPaths() {
  static SegmentStore store;
  return store;
}

}  // namespace

// Parks the caller's base-class callbacks while the listings are expanded,
// puts do-nothing ones in their place, and gives the caller's back on exit.
class TSegCompress::ParkedCallbacks {
 public:
  // Moves the caller's callbacks out so that expanding a listing never reaches them.
  // ExpandListingArchive still installs its own OnCheckFile inside this scope.
  explicit ParkedCallbacks(TSegCompress& owner)
      : owner_(owner),
        onCompress_(std::move(owner.OnCompress)),
        onExpand_(std::move(owner.OnExpand)),
        onRecognize_(std::move(owner.OnRecognize)),
        onCheckFile_(std::move(owner.OnCheckFile)),
        onShowProgress_(std::move(owner.OnShowProgress)) {
    owner.OnCompress = [](platform::TStream&, platform::TStream&, std::string&, int32_t&, int32_t&) {};
    owner.OnExpand = [](platform::TStream&, platform::TStream&, int32_t, int32_t, const std::string&, int32_t&) {};
    owner.OnRecognize = [](const std::string&, bool&) {};
    owner.OnCheckFile = [](std::string&, compress::TCProcessMode) {};
    owner.OnShowProgress = [](int32_t&) {};
  }
  // Runs after ExpandListingArchive has reset OnCheckFile to a do-nothing handler, so the caller's
  // handler is the one left in place. It also runs when reading a scan entry throws.
  ~ParkedCallbacks() {
    owner_.OnCompress = std::move(onCompress_);
    owner_.OnExpand = std::move(onExpand_);
    owner_.OnRecognize = std::move(onRecognize_);
    owner_.OnCheckFile = std::move(onCheckFile_);
    owner_.OnShowProgress = std::move(onShowProgress_);
  }
  ParkedCallbacks(const ParkedCallbacks&) = delete;
  ParkedCallbacks& operator=(const ParkedCallbacks&) = delete;

 private:
  TSegCompress& owner_;
  compress::TCompressEvent onCompress_;
  compress::TExpandEvent onExpand_;
  compress::TRecognizeEvent onRecognize_;
  compress::TFilenameCheckEvent onCheckFile_;
  compress::TShowProgressEvent onShowProgress_;
};

std::unique_ptr<platform::TStream> SegmentStore::OpenSegment(const std::string& path) {
  // Returning nullptr for a missing file makes MountSegment ask for the segment again instead of
  // failing.
  if (!platform::FileExists(path)) return nullptr;
  return std::make_unique<platform::TFileStream>(path, platform::OpenMode::ReadExclusive);
}

TSegCompress::TSegCompress(SegmentDialogs* dialogs)
    : dialogs_(dialogs ? dialogs : &NoDialogs()), store_(&FilesAtTheirPaths()) {
  SetSegTmpDir("");
}

TSegCompress::~TSegCompress() = default;

void TSegCompress::SetSegBaseName(const std::string& value) {
  // Only the file-name part is kept, folded to lower case; an empty result falls back to
  // "SegData".
  std::string name = LowerCase(platform::FileNamePart(value));
  segBaseName_ = name.empty() ? "SegData" : name;
}

void TSegCompress::SetSegDir(const std::string& value) {
  // The empty default "a:\\" is kept as written; any other value is made a full path and folded to
  // lower case.
  segDir_ = value.empty() ? "a:\\" : LowerCase(platform::FullPath(value));
}

// A value such as "abcd" is cut to "abc". A non-empty extension makes SegmentFileName give every
// segment the same name.
void TSegCompress::SetSegExt(const std::string& value) { segExt_ = value.substr(0, 3); }

// Values below 16384 are raised to 16384.
void TSegCompress::SetSegSize(int32_t value) { segSize_ = std::max<int32_t>(value, 16384); }

void TSegCompress::SetSegTmpDir(const std::string& value) {
  std::string folder = value.empty() ? platform::CurrentFolder() : value;
  // The trailing backslash is dropped because TempArchivePath and ListingPath add their own.
  segTmpDir_ = LowerCase(WithoutTrailingBackslash(folder));
}

void TSegCompress::SetDialogs(SegmentDialogs* dialogs) { dialogs_ = dialogs ? dialogs : &NoDialogs(); }

void TSegCompress::SetSegmentStore(SegmentStore* store) { store_ = store ? store : &FilesAtTheirPaths(); }

void TSegCompress::ExpandSegments(TSegArcList& list) {
  // The sequence is: mount segment 1, read its ID header, read the set header, read one scan entry
  // per archive, then expand the archives in list order. If a step fails, list keeps the entries
  // read up to that point.
  aborted_ = false;
  segMode_ = TSegMode::smExpand;
  // The shared scratch buffer used by every read below; the ScopeExit frees it however the call
  // ends.
  buffer_ = std::make_unique<uint8_t[]>(kSegBufferSize);
  ScopeExit releaseBuffer([this] { buffer_.reset(); });
  // The scratch folder must exist before any temporary archive is written into it.
  MakeDirectoryChain(segTmpDir_);
  list.Clear();
  try {
    MountSegment(1);
    ReadSegmentIdHeader();
    uint16_t archiveCount = ReadSetHeader();
    ReadScanEntries(list, archiveCount);
    // The loop below reads list.Count() only after this callback has run. It may drop entries,
    // because ExpandSetArchive skips those it does not want. It may not put a later archive before
    // an earlier one: the stream has already passed the earlier one, so its search throws
    // kInvalidSequence.
    if (OnSegBeforeExpand) OnSegBeforeExpand(list);
    for (int i = 0; i < list.Count(); ++i) ExpandSetArchive(list[i]);
  } catch (...) {
    CloseSegment();
    throw;
  }
  CloseSegment();
}

// --- mounting ---

void TSegCompress::BuildSegmentPath() {
  // With base "setdata" and no extension, segment 2 is named "setdata.002" and, in folder "a:\\",
  // its path is "a:\\setdata.002".
  segmentName_ = SegmentFileName(segBaseName_, segExt_, currentSegment_);
  segmentPath_ = WithoutTrailingBackslash(segDir_) + "\\" + segmentName_;
}

bool TSegCompress::PromptForSegmentDir(uint16_t number) {
  std::string text;
  bool confirmed;
  // The box is shown again while the user confirms an empty path. Cancelling sets aborted_.
  do {
    text = segDir_;
    confirmed = dialogs_->InputDirectory("Mount Segment #" + std::to_string(number), "Directory Path:", text);
  } while (confirmed && text.empty());
  if (confirmed) {
    // Unlike SetSegDir, the typed path is not made full or folded to lower case.
    segDir_ = text;  // as typed
  } else {
    aborted_ = true;
  }
  dialogs_->RepaintOwner();
  return confirmed;
}

void TSegCompress::MountSegment(uint16_t number) {
  currentSegment_ = number;
  BuildSegmentPath();
  // Tries until the segment with the wanted number opens or the user cancels. Without segPopUp_,
  // every try uses the same path, so each retry waits for the user to change what lies there.
  for (;;) {
    if (segPopUp_) {
      if (!PromptForSegmentDir(number)) throw ESegError(kAbortedByUser);
      BuildSegmentPath();
    }
    // OnSegBefore fires before every attempt, including retries.
    if (OnSegBefore) OnSegBefore(segMode_, segmentName_, number);
    std::string problem;
    std::unique_ptr<platform::TStream> file = OpenSegmentFile();
    if (!file) {
      problem = "Unable to locate \"" + segmentName_ + "\" on this segment!";
    } else if (ReadSegmentNumber(*file) != number) {
      problem = "Incorrect segmented mounted!";
    } else {
      // One open file from the check to the last byte read: nothing can
      // change it in between.
      file->SetPosition(0);
      // The position is reset to 0 before AcceptSegment reads, and again after it, so that
      // ReadSegmentIdHeader reads the ID header from the start of the file.
      store_->AcceptSegment(segmentPath_, *file);
      file->SetPosition(0);
      segment_ = std::move(file);
      // Counts the whole file, ID header included; ReadSegmentIdHeader then subtracts the header.
      segmentLeft_ = segment_->Size();
      return;
    }
    // OK loops for another try; Cancel marks the run aborted and stops it.
    if (!dialogs_->AskRetry(problem + kRetryHint)) {
      aborted_ = true;
      throw ESegError(kAbortedByUser);
    }
  }
}

std::unique_ptr<platform::TStream> TSegCompress::OpenSegmentFile() {
  try {
    return store_->OpenSegment(segmentPath_);
  } catch (const platform::Exception&) {
    throw ESegError(kStreamOpenFailed);
  }
}

void TSegCompress::ReadSegmentIdHeader() {
  uint8_t bytes[kSegIdHeaderSize];
  if (ReadFully(*segment_, bytes, sizeof bytes) != sizeof bytes ||
      TSegIdHeader::Decode(bytes).ID != kSegIdTag) {
    // Only the tag is checked here; MountSegment has already compared the number.
    throw ESegError(kInvalidSegmentId);
  }
  // What is left is stream data: a 16384-byte file with an 8-byte header leaves 16376 bytes.
  segmentLeft_ -= static_cast<int64_t>(kSegIdHeaderSize);
}

void TSegCompress::MountNextSegment() {
  // The number and name are saved because MountSegment overwrites them; OnSegAfter must report the
  // segment just closed.
  uint16_t usedNumber = currentSegment_;
  std::string usedName = segmentName_;
  CloseSegment();
  if (OnSegAfter) OnSegAfter(segMode_, usedName, usedNumber);
  MountSegment(static_cast<uint16_t>(usedNumber + 1));
  ReadSegmentIdHeader();
}

// Reads count bytes of the logical stream and crosses segment boundaries as needed. No read goes
// past segmentLeft_, so the next segment's ID header never becomes data. For example, wanting 10
// bytes with 4 left reads 4, mounts the next segment, then reads 6.
void TSegCompress::ReadSpanning(void* buffer, size_t count) {
  auto* out = static_cast<uint8_t*>(buffer);
  while (count > 0) {
    while (segmentLeft_ <= 0) MountNextSegment();  // a segment may carry an empty slice
    // Each read is also limited to kSegBufferSize, even though out may be any buffer of the
    // caller's.
    size_t chunk = std::min({kSegBufferSize, count, static_cast<size_t>(segmentLeft_)});
    size_t got = segment_->Read(out, chunk);
    // A segment that ends before its size said it would.
    if (got == 0) throw ESegError(kStreamReadFailed);
    out += got;
    count -= got;
    segmentLeft_ -= static_cast<int64_t>(got);
    // Lets the window system handle pending messages after each chunk during long copies.
    dialogs_->ProcessMessages();
  }
}

void TSegCompress::CloseSegment() {
  segment_.reset();
  // Zero left means the next ReadSpanning mounts the following segment.
  segmentLeft_ = 0;
}

// --- the set's records ---

uint16_t TSegCompress::ReadSetHeader() {
  uint8_t bytes[kSegHeaderSize] = {};
  ReadSpanning(bytes, sizeof bytes);
  TSegHeader header = TSegHeader::Decode(bytes);
  if (header.ID != kSegHeaderTag) throw ESegError(kInvalidSegmentHeader);
  // Only the tag is checked. An archive count of 0 gives an empty list, and nothing is expanded.
  return header.ArchiveCount;
}

void TSegCompress::ReadScanEntries(TSegArcList& list, uint16_t archiveCount) {
  ParkedCallbacks parked(*this);
  for (uint16_t n = 0; n < archiveCount; ++n) {
    auto arc = std::make_unique<TSegArc>();
    ReadScanEntry(*arc);
    // Numbers are given by position, 0 to archiveCount - 1, and ExpandSetArchive matches them
    // against each archive header's SeqNum.
    arc->SeqNum = n;
    list.Add(std::move(arc));
  }
}

void TSegCompress::ReadScanEntry(TSegArc& arc) {
  uint8_t bytes[kSegScanHeaderSize] = {};
  ReadSpanning(bytes, sizeof bytes);
  TSegScanHeader header = TSegScanHeader::Decode(bytes);
  if (header.ID != kSegScanTag) throw ESegError(kInvalidScanId);
  if (header.TemplateLength > kMaxTemplateOrRecordLength) throw ESegError(kInvalidTemplateLength);
  // Zeroing first leaves a NUL after the template bytes, as long as the buffer is longer than
  // kMaxTemplateOrRecordLength; a template with an embedded NUL is cut there.
  std::memset(buffer_.get(), 0, kSegBufferSize);
  ReadSpanning(buffer_.get(), header.TemplateLength);
  arc.Template = reinterpret_cast<const char*>(buffer_.get());
  // ExpandSetArchive later uses this folder as the archive's target path.
  arc.Path = platform::FolderPart(arc.Template);
  arc.Mode = header.Mode;
  arc.Files.Clear();
  // A zero or negative listing size means no names are listed, and Files stays empty.
  if (header.ListDataSize <= 0) return;
  // The width is checked before use because it is both the record length and the divisor in
  // CheckListingSize.
  if (header.ListRecordWidth <= 0 || header.ListRecordWidth > kMaxTemplateOrRecordLength) {
    throw ESegError(kInvalidRecordWidth);
  }
  CopyStreamToTempArchive(header.ListDataSize, false);
  std::string listingPath = ExpandListingArchive(header.ListRecordWidth);
  ReadListingRecords(arc, listingPath, header.ListRecordWidth);
}

// Expands the listing archive's first entry into the scratch folder, under a
// name of the component's own so that a set cannot place it anywhere else.
std::string TSegCompress::ExpandListingArchive(int32_t recordWidth) {
  const std::string archivePath = TempArchivePath();
  const std::string listingPath = ListingPath();
  const std::string savedTarget = TargetPath();
  bool placed = false;
  // The first file the archive presents is placed at listingPath; each later one gets "*".
  OnCheckFile = [&](std::string& path, compress::TCProcessMode) {
    path = placed ? "*" : listingPath;
    placed = true;
  };
  // OnCheckFile is replaced before placed and listingPath go out of scope, so the handler left
  // behind refers to none of them. The temporary archive is deleted on every exit; the listing
  // file is deleted only on failure, and otherwise by ReadListingRecords.
  ScopeExit restore([&] {
    OnCheckFile = [](std::string&, compress::TCProcessMode) {};
    SetTargetPath(savedTarget);
    DeleteTempFile(archivePath);
  });
  SetTargetPath(segTmpDir_ + "\\");
  platform::TStringList written;
  try {
    // The archive is listed first so that its declared size is checked before any bytes are
    // expanded.
    ListArchiveFile(archivePath, written);
    CheckListingSize(written, recordWidth);
    ExpandArchiveFile(archivePath, &written);
  } catch (...) {
    DeleteTempFile(listingPath);
    throw;
  }
  // An archive with no entries leaves written empty.
  if (written.Count() == 0) throw ESegError(kListingNotWritten);
  return written[0];
}

void TSegCompress::ReadListingRecords(TSegArc& arc, const std::string& listingPath, int32_t recordWidth) {
  std::unique_ptr<platform::TFileStream> file;
  try {
    file = std::make_unique<platform::TFileStream>(listingPath, platform::OpenMode::ReadExclusive);
  } catch (const platform::Exception&) {
    DeleteTempFile(listingPath);
    throw ESegError(kStreamOpenFailed);
  }
  ScopeExit remove([&] {
    // The file is closed before it is deleted, on every exit.
    file.reset();
    DeleteTempFile(listingPath);
  });
  try {
    int64_t left = file->Size();
    while (left > 0) {
      // The file is cut into records of recordWidth bytes, and the last one may be shorter: 70
      // bytes at width 30 give 30, 30 and 10.
      size_t length = static_cast<size_t>(std::min<int64_t>(recordWidth, left));
      std::memset(buffer_.get(), 0, kSegBufferSize);
      if (ReadFully(*file, buffer_.get(), length) != length) throw ESegError(kStreamReadFailed);
      arc.Files.Add(RecordName(buffer_.get(), length));
      left -= static_cast<int64_t>(length);
    }
  } catch (const ESegError&) {
    // ESegError passes through unchanged; platform read errors become kStreamReadFailed.
    throw;
  } catch (const platform::Exception&) {
    throw ESegError(kStreamReadFailed);
  }
}

// --- archive entries ---

void TSegCompress::ExpandSetArchive(TSegArc& arc) {
  TSegArcHeader header;
  // Walks forward through archive entries: lower numbers are skipped, the equal one is taken, and
  // a higher one means the wanted entry is absent or already passed. When wanting 2, entries 0 and
  // 1 are skipped.
  for (;;) {
    uint8_t bytes[kSegArcHeaderSize] = {};
    ReadSpanning(bytes, sizeof bytes);
    header = TSegArcHeader::Decode(bytes);
    if (header.ID != kSegArcTag) throw ESegError(kInvalidArchiveId);
    if (header.SeqNum > arc.SeqNum) throw ESegError(kInvalidSequence);
    if (header.SeqNum == arc.SeqNum) break;
    // Skipping reads through ReadSpanning, so a skipped entry may cover several segments.
    SkipStreamBytes(header.DataSize);
  }
  CopyStreamToTempArchive(header.DataSize, true);
  const std::string archivePath = TempArchivePath();
  // The temporary archive is deleted whether expansion succeeds or throws.
  ScopeExit remove([&] { DeleteTempFile(archivePath); });
  // Both settings stay in effect after this archive.
  MakeDirectories = true;
  SetTargetPath(arc.Path);
  ExpandArchiveFile(archivePath, &arc.Files);
  // This is reached only after the archive expanded without throwing.
  if (OnSegAfterArchive) OnSegAfterArchive(header, arc.Template);
}

void TSegCompress::SkipStreamBytes(int32_t count) {
  // A zero or negative count skips nothing.
  while (count > 0) {
    size_t chunk = std::min(kSegBufferSize, static_cast<size_t>(count));
    ReadSpanning(buffer_.get(), chunk);
    count -= static_cast<int32_t>(chunk);
  }
}

void TSegCompress::CopyStreamToTempArchive(int32_t count, bool showProgress) {
  const std::string path = TempArchivePath();
  // Clears the previous listing or archive, since all of them share this one path.
  DeleteTempFile(path);
  auto file = OpenOrFail(path, platform::OpenMode::Create);
  try {
    int64_t copied = 0;
    // A count of zero or less leaves an empty file.
    while (copied < count) {
      size_t chunk = static_cast<size_t>(std::min<int64_t>(kSegBufferSize, count - copied));
      std::memset(buffer_.get(), 0, kSegBufferSize);
      ReadSpanning(buffer_.get(), chunk);
      file->WriteBuffer(buffer_.get(), chunk);
      copied += static_cast<int64_t>(chunk);
      // The percentage is computed in 64 bits: 32768 copied of 65536 reports 50.
      if (showProgress && OnSegShowProgress) OnSegShowProgress(static_cast<int32_t>(copied * 100 / count));
    }
  } catch (...) {
    // The partial file is closed before it is deleted.
    file.reset();
    DeleteTempFile(path);
    throw;
  }
}

// The scratch folder and base name fix this path, so only one temporary archive exists at a time.
std::string TSegCompress::TempArchivePath() const { return segTmpDir_ + "\\" + segBaseName_ + ".$A$"; }

std::string TSegCompress::ListingPath() const { return segTmpDir_ + "\\" + segBaseName_ + ".$L$"; }

}  // namespace segment
