// Where the extracting commands write. Whatever names an archive stores,
// every entry lands below one output folder; an entry that cannot be written
// is named at the end, after the others are written, and leaves no partial
// file behind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "compress/Compress.h"
#include "platform/string_list.h"
#include "tools/pack/progress_meter.h"

namespace pack {

// The path below folder (which ends in "\") for an entry stored under name.
// A drive, a leading "\" or "/", a UNC server and share, and empty or "."
// levels are taken off; "/" separates levels as "\" does. Throws an error
// naming the entry when a level climbs up (compress::CheckEntryName), holds
// a ":", or no name is left.
std::string PathBelow(const std::string& folder, const std::string& name);

class OutputFolder {
 public:
  // folder: a system path, made with its parents here; throws naming it when
  // it cannot be made. flat: every entry goes directly into the folder under
  // its file name.
  OutputFolder(const std::string& folder, bool flat);

  // The folder, ending in "\".
  const std::string& Path() const { return path_; }
  int FilesWritten() const { return written_; }

  // Writes the entries of the archive file (all, or those named in filter)
  // with engine, which brings the key. An entry is refused when its declared
  // size exceeds the free space of the folder's drive. A failed entry's file
  // is deleted and the walk goes on with the next entry.
  void ExpandArchive(compress::TCompress& engine, const std::string& archivePath,
                     const platform::TStringList* filter, ProgressMeter* meter = nullptr);
  // Throws one error naming every entry that could not be written.
  void ThrowIfFailures() const;

 private:
  // The file for an entry, or empty when it is refused (and noted).
  std::string Admit(const std::string& name, int64_t size);
  void Fail(const std::string& what, const std::string& why);

  std::string path_;
  std::string volumeRoot_;
  bool flat_;
  int written_ = 0;
  std::vector<std::string> failures_;
};

}  // namespace pack
