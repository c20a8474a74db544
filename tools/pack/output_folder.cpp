/*
 * Maps archive entry names to paths kept inside an output folder and writes the entries there.
 * PathBelow strips drives, UNC prefixes and empty or dot-only levels, and refuses any level
 * holding a colon. OutputFolder::Admit applies PathBelow, the flat option, a free-space check and
 * folder creation; ExpandArchive then writes each admitted entry, sets its date and attributes,
 * and counts it. Failures collect in failures_ instead of stopping the walk, so ThrowIfFailures is
 * needed afterwards to report them.
 */
#include "tools/pack/output_folder.h"

#include <optional>
#include <stdexcept>

#include "platform/files.h"
#include "platform/path_text.h"
#include "platform/stream.h"
#include "tools/pack/archive_entries.h"

namespace pack {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Splits on either separator and keeps empty levels: "\a//b" gives "", "a", "", "b".
std::vector<std::string> Levels(const std::string& path) {
  std::vector<std::string> levels(1);
  for (char c : path) {
    if (IsSeparator(c)) {
      levels.emplace_back();
    } else {
      levels.back() += c;
    }
  }
  return levels;
}

bool HasDrive(const std::string& path) { return path.size() >= 2 && path[1] == ':'; }

bool IsUnc(const std::string& path) { return path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]); }

}  // namespace

std::string PathBelow(const std::string& folder, const std::string& name) {
  compress::CheckEntryName(name);
  // Only the two-character prefix goes: "C:x" keeps "x", while "C:\x" leaves "\x", whose empty
  // first level is skipped below.
  std::string rest = HasDrive(name) ? name.substr(2) : name;
  std::vector<std::string> levels = Levels(rest);
  // \\server\share\...: the two levels after the leading pair are no folders of ours.
  if (IsUnc(rest)) levels.erase(levels.begin(), levels.begin() + std::min<size_t>(levels.size(), 4));
  std::string inside;
  for (const std::string& level : levels) {
    // This also catches a second drive left after the first came off, as in "C:D:\x", and names
    // such as "a.txt:s".
    if (level.find(':') != std::string::npos)
      throw std::runtime_error("refusing entry " + name + ": it would leave the output folder");
    // Levels made only of dots and blanks, such as "." or "...", are skipped rather than joined.
    if (level.empty() || level.find_first_not_of(". ") == std::string::npos) continue;
    inside += (inside.empty() ? "" : "\\") + level;
  }
  if (inside.empty()) throw std::runtime_error("refusing entry " + name + ": it names no file");
  return folder + inside;
}

OutputFolder::OutputFolder(const std::string& folder, bool flat)
    : path_(platform::WithTrailingBackslash(platform::FullPath(folder))), flat_(flat) {
  if (!platform::CreateFolderChain(path_)) throw std::runtime_error("cannot create folder " + path_);
  // The volume root is worked out once here and used by every later free-space check.
  volumeRoot_ = platform::VolumeRoot(path_);
}

void OutputFolder::Fail(const std::string& what, const std::string& why) { failures_.push_back(what + ": " + why); }

std::string OutputFolder::Admit(const std::string& name, int64_t size) {
  std::string path;
  try {
    path = PathBelow(path_, name);
  } catch (const std::exception& refusal) {
    failures_.push_back(refusal.what());
    return "";
  }
  // In flat mode, entries with the same file name in different folders land on the same path.
  if (flat_) path = path_ + platform::FileNamePart(path);
  const int64_t free = platform::FreeBytes(volumeRoot_);
  // A negative count is taken as unknown and skips the check; each entry is checked against the
  // current free space alone, not against the sizes still to come.
  if (free >= 0 && size > free) {
    Fail(path, "not enough free space (" + std::to_string(size) + " bytes needed, " + std::to_string(free) +
                   " free on " + volumeRoot_ + ")");
    return "";
  }
  if (!platform::CreateFolderChain(platform::FolderPart(path))) {
    Fail(path, "cannot create its folder");
    return "";
  }
  return path;
}

void OutputFolder::ExpandArchive(compress::TCompress& engine, const std::string& archivePath,
                                 const platform::TStringList* filter, ProgressMeter* meter) {
  ListedArchive archive(engine, archivePath);
  const platform::TStringList& listing = archive.Listing();
  for (int i = 0; i < listing.Count(); ++i) {
    // The filter is matched against the stored entry name, not against the output path.
    if (filter && filter->IndexOf(listing[i]) < 0) continue;
    const compress::TCompressedFileInfo& info = InfoAt(listing, i);
    if (meter) meter->StartItem(listing[i], info.ExpandedSize);
    const std::string path = Admit(listing[i], info.ExpandedSize);
    if (path.empty()) continue;
    // Only a file this command created is ever deleted again.
    std::optional<platform::TFileStream> file;
    try {
      file.emplace(path, platform::OpenMode::Create);
      archive.ExpandEntry(engine, i, *file);
      file->Handle().SetLastWriteDosTime(static_cast<uint32_t>(info.FileDate));
    } catch (const std::exception& error) {
      // has_value tells a failure to open, which must not delete whatever file was already there,
      // from a failure while expanding or dating.
      const bool created = file.has_value();
      // The stream is closed before RemoveFile, so the file is no longer held open when it is
      // removed.
      file.reset();
      if (created) platform::RemoveFile(path);
      Fail(path, error.what());
      continue;
    }
    file.reset();
    platform::WriteAttributes(path, static_cast<uint16_t>(info.Attributes));
    ++written_;
  }
}

void OutputFolder::ThrowIfFailures() const {
  if (failures_.empty()) return;
  // Example: two failures give "2 of the files could not be written:" followed by one indented
  // line for each.
  std::string message = std::to_string(failures_.size()) + " of the files could not be written:";
  for (const std::string& failure : failures_) message += "\n  " + failure;
  throw std::runtime_error(message);
}

}  // namespace pack
