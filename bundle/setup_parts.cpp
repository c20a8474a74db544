/*
 * Reads the part index appended to a setup program and serves the setup's parts from inside that
 * file or from the files beside it, checking each against its recorded size and SHA-256.
 * ReadAppendedIndex finds the trailer before any signature and decodes the index; SetupParts::Find
 * chooses between the running program's index and the one of the setup.exe in sourceDir. Parts in
 * the file are read through PartStream windows over one shared stream. CopyChecked sums the bytes
 * as it copies, removes a bad target, throws EDamagedSetup and marks each part that matched in
 * checked_.
 */
#include "bundle/setup_parts.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "bundle/part_sum.h"
#include "platform/exception.h"
#include "platform/files.h"
#include "platform/path_text.h"
#include "platform/string_list.h"

namespace bundle {
namespace {

// Part names are compared without case, so checked_ keys are upper-case ASCII.
std::string Key(const std::string& name) { return platform::UpperCaseAscii(name); }

}  // namespace

EDamagedSetup::EDamagedSetup(const std::string& part)
    : std::runtime_error("The setup files are damaged: " + part), part_(part) {}

std::optional<AppendedIndex> ReadAppendedIndex(platform::TStream& file, const std::string& displayName) {
  const std::optional<ProgramLayout> layout = ReadProgramLayout(file);
  if (!layout) return std::nullopt;
  const int64_t size = file.Size();
  // A signature is the file's last part; anything after it, or a table cut
  // short, is damage.
  if (layout->Signed() && int64_t{layout->certificateOffset} + layout->certificateSize != size)
    throw EDamagedSetup(displayName);
  const int64_t end = layout->UnsignedEnd(size);
  // The program's own bytes do not fit before the signature or the file's end.
  if (end < layout->imageEnd) throw EDamagedSetup(displayName);
  // Nothing lies between the program and the signature or the file's end: a plain program with no
  // index.
  if (end == layout->imageEnd) return std::nullopt;
  uint8_t trailer[kIndexTrailerSize];
  // The space after the program must hold at least a trailer; e.g. 40 bytes after imageEnd are
  // damage, not a missing index.
  if (end - layout->imageEnd < static_cast<int64_t>(kIndexTrailerSize) ||
      !ReadExactlyAt(file, end - static_cast<int64_t>(kIndexTrailerSize), trailer, sizeof trailer))
    throw EDamagedSetup(displayName);
  const std::optional<uint32_t> indexSize = IndexSizeFromTrailer(trailer);
  // The index may not reach back into the program's own bytes.
  if (!indexSize || *indexSize > end - layout->imageEnd) throw EDamagedSetup(displayName);
  std::string bytes(*indexSize, '\0');
  if (!ReadExactlyAt(file, end - *indexSize, bytes.data(), bytes.size())) throw EDamagedSetup(displayName);
  std::optional<PartIndex> index = DecodeIndex(bytes, end);
  if (!index) throw EDamagedSetup(displayName);
  return AppendedIndex{*layout, std::move(*index)};
}

std::optional<AppendedIndex> ReadAppendedIndexOf(const std::string& path) {
  std::unique_ptr<platform::TFileStream> file;
  try {
    // A file that cannot be opened counts as having no index, but a damaged one still throws from
    // ReadAppendedIndex.
    file = std::make_unique<platform::TFileStream>(path, platform::OpenMode::ReadDenyWrite);
  } catch (const platform::Exception&) {
    return std::nullopt;
  }
  return ReadAppendedIndex(*file, platform::FileNamePart(path));
}

bool CarriesOneFileSetup(const std::string& programPath) {
  if (programPath.empty()) return false;
  try {
    const std::optional<AppendedIndex> found = ReadAppendedIndexOf(programPath);
    return found && found->index.OneFile();
  } catch (const EDamagedSetup&) {
    return true;
  }
}

namespace {

// A part of the program file as a stream of its own. The program file is
// open once for all parts; each reads its own window of it.
class PartStream : public platform::TStream {
 public:
  PartStream(std::shared_ptr<platform::TFileStream> file, int64_t offset, int64_t size)
      : file_(std::move(file)), offset_(offset), size_(size) {}

  size_t Read(void* buffer, size_t count) override {
    // Reads are clamped to the window: e.g. size 100, position 90 and count 64 read 10 bytes; at
    // or past the end it returns 0.
    const int64_t wanted = std::min<int64_t>(static_cast<int64_t>(count), size_ - position_);
    if (wanted <= 0) return 0;
    // Each read seeks the shared file first, because other PartStreams over it move its position.
    file_->SetPosition(offset_ + position_);
    const size_t got = file_->Read(buffer, static_cast<size_t>(wanted));
    position_ += static_cast<int64_t>(got);
    return got;
  }
  size_t Write(const void*, size_t) override { return 0; }
  int64_t Seek(int64_t offset, platform::SeekOrigin origin) override {
    const int64_t base = origin == platform::SeekOrigin::Begin ? 0
                         : origin == platform::SeekOrigin::End ? size_
                                                               : position_;
    if (base + offset < 0) throw platform::EInOutError("Seek before the start of a setup part");
    position_ = base + offset;
    return position_;
  }
  int64_t Size() override { return size_; }

 private:
  std::shared_ptr<platform::TFileStream> file_;
  int64_t offset_;
  int64_t size_;
  int64_t position_ = 0;
};

}  // namespace

SetupParts::SetupParts(std::string sourceDir, std::optional<AppendedIndex> found, std::string programPath)
    : sourceDir_(std::move(sourceDir)) {
  if (!found) return;
  index_ = std::move(found->index);
  layout_ = found->layout;
  oneFile_ = index_->OneFile();
  // Only a one-file setup keeps the program open, for PartStream; beside-files are opened one by
  // one in OpenPart.
  if (oneFile_) program_ = std::make_shared<platform::TFileStream>(programPath, platform::OpenMode::ReadDenyWrite);
}

SetupParts::~SetupParts() = default;

std::unique_ptr<SetupParts> SetupParts::Find(const std::string& programPath, const std::string& sourceDir) {
  std::optional<AppendedIndex> own;
  if (!programPath.empty() && platform::FileExists(programPath)) {
    own = ReadAppendedIndexOf(programPath);
    // The running program's own one-file index wins over anything in sourceDir.
    if (own && own->index.OneFile()) return OfOneFile(programPath);
  }
  const std::string beside = sourceDir + kProgramPartName;
  // No setup.exe in sourceDir: an unchecked set that reads the folder's files as they are.
  if (!platform::FileExists(beside)) return std::unique_ptr<SetupParts>(new SetupParts(sourceDir, std::nullopt, ""));
  std::optional<AppendedIndex> found =
      !programPath.empty() && platform::SameFile(beside, programPath) ? std::move(own) : ReadAppendedIndexOf(beside);
  if (found && found->index.OneFile()) return OfOneFile(beside);
  return std::unique_ptr<SetupParts>(new SetupParts(sourceDir, std::move(found), ""));
}

std::unique_ptr<SetupParts> SetupParts::OfOneFile(const std::string& programPath) {
  std::optional<AppendedIndex> found = ReadAppendedIndexOf(programPath);
  // The index is read again; a missing or folder-form index here is damage.
  if (!found || !found->index.OneFile()) throw EDamagedSetup(platform::FileNamePart(programPath));
  return std::unique_ptr<SetupParts>(new SetupParts(platform::FolderPart(programPath), std::move(found), programPath));
}

const PartRecord& SetupParts::RecordOf(const std::string& name) const {
  const PartRecord* part = index_->Find(name);
  if (!part) throw EDamagedSetup(name);
  return *part;
}

std::unique_ptr<platform::TStream> SetupParts::OpenPart(const PartRecord& part) {
  if (part.place == PartPlace::Beside) {
    const std::string path = sourceDir_ + part.name;
    if (!platform::FileExists(path)) throw EDamagedSetup(part.name);
    return std::make_unique<platform::TFileStream>(path, platform::OpenMode::ReadDenyWrite);
  }
  return std::make_unique<PartStream>(program_, part.offset, part.size);
}

void SetupParts::CopyChecked(platform::TStream& source, const std::string& target, const PartRecord* part,
                             const std::vector<FilePatch>& patches) {
  std::unique_ptr<platform::TFileStream> out;
  if (!target.empty()) out = std::make_unique<platform::TFileStream>(target, platform::OpenMode::Create);
  const PartSum sum = SumStream(source, out.get(), patches);
  // The target is closed before the check, so a mismatching file can be removed.
  out.reset();
  // Without a record the copy goes unchecked and nothing is marked in checked_.
  if (!part) return;
  if (sum.size != part->size || sum.sha256 != part->sha256) {
    if (!target.empty()) platform::RemoveFile(target);
    throw EDamagedSetup(part->name);
  }
  checked_[Key(part->name)] = true;
}

void SetupParts::PlaceProgram(const std::string& target) {
  if (!oneFile_) {
    platform::TFileStream source(sourceDir_ + kProgramPartName, platform::OpenMode::ReadDenyWrite);
    return CopyChecked(source, target, nullptr);
  }
  const PartRecord& part = RecordOf(kProgramPartName);
  std::unique_ptr<platform::TStream> source = OpenPart(part);
  // The patches give back the checksum and security entry from before the parts were appended, so
  // the bytes can match the recorded program part.
  CopyChecked(*source, target, &part,
              SigningFieldPatches(*layout_, index_->programChecksum, index_->programCertificateOffset,
                                  index_->programCertificateSize));
}

void SetupParts::Place(const std::string& name, const std::string& target) {
  // Without an index the part is copied from sourceDir unchecked.
  if (!Checked()) {
    platform::TFileStream source(sourceDir_ + name, platform::OpenMode::ReadDenyWrite);
    return CopyChecked(source, target, nullptr);
  }
  const PartRecord& part = RecordOf(name);
  std::unique_ptr<platform::TStream> source = OpenPart(part);
  CopyChecked(*source, target, &part);
}

void SetupParts::CheckPart(const PartRecord& part) {
  // The program part goes through PlaceProgram with no target, which in a one-file setup checks it
  // with the signing-field patches.
  if (platform::SameTextAscii(part.name, kProgramPartName)) return PlaceProgram("");
  std::unique_ptr<platform::TStream> source = OpenPart(part);
  CopyChecked(*source, "", &part);
}

void SetupParts::CheckUnread() {
  if (!Checked()) return;
  // Parts already checked are skipped; the first damaged part throws EDamagedSetup.
  for (const PartRecord& part : index_->parts)
    if (!checked_.count(Key(part.name))) CheckPart(part);
}

std::vector<std::string> SetupParts::DamagedParts() {
  std::vector<std::string> damaged;
  if (!Checked()) return damaged;
  for (const PartRecord& part : index_->parts) {
    try {
      // Every part is checked again, even ones already read, and each failure is collected instead
      // of thrown.
      CheckPart(part);
    } catch (const EDamagedSetup&) {
      damaged.push_back(part.name);
    }
  }
  return damaged;
}

std::unique_ptr<platform::TStream> SetupParts::OpenSegment(const std::string& path) {
  // In a one-file setup segments are looked up by file name alone, so a path's folder does not
  // matter.
  if (!oneFile_) return SegmentStore::OpenSegment(path);
  return OpenPart(RecordOf(platform::FileNamePart(path)));
}

void SetupParts::AcceptSegment(const std::string& path, platform::TStream& segment) {
  if (!Checked()) return;
  // Sums segment from its current position to its end against the record of its file name,
  // throwing on a mismatch and marking it checked otherwise.
  CopyChecked(segment, "", &RecordOf(platform::FileNamePart(path)));
}

}  // namespace bundle
