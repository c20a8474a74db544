// The set writer: packs files into multi-file archives, describes each by a
// Scan entry with a listing of its files, and cuts the logical stream into
// segment files (see Segment.h for the layout).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "compress/Compress.h"
#include "platform/code_page.h"

namespace segment {

struct SetFile {
  std::string sourcePath;  // the file to pack
  std::string storedName;  // the entry's name in its archive
  std::optional<uint32_t> fileDate = std::nullopt;  // the entry's DOS date-time; the file's own when unset
};

struct SetArchive {
  std::string Template;    // its folder part is where the reader expands the files
  uint8_t Mode = 0;
  std::vector<SetFile> files;
};

struct SetWriteOptions {
  std::string folder;      // where the segment files go; must exist
  std::string baseName = "disk";
  std::string ext;         // empty: numbered names disk.001, disk.002, ...; else one segment only
                           // (disk.seg): a set that needs a second one is refused
  int64_t segmentSize = 1440000;  // bytes per segment file, its 8-byte ID header included
  compress::TCompressionMethod method = compress::TCompressionMethod::coLZH5;
  // Files encoded side by side; 0: one per core. The set is the same
  // whatever the count.
  int threads = 1;
  // The code page the files' names are stored in (the setup reads them in
  // its ANSI code page).
  unsigned nameCodePage = platform::kWesternCodePage;
};

struct SetWriteReport {
  int files = 0;
  int64_t bytesIn = 0;     // the packed files' sizes
  int64_t bytesOut = 0;    // the segment files' sizes
  std::vector<std::string> segmentPaths;
};

// Writes the set. On any failure the segment files and the scratch archive
// written so far are deleted before the exception passes on.
SetWriteReport WriteSegmentSet(const std::vector<SetArchive>& archives, const SetWriteOptions& options);

// The listing text of names cut into records of width bytes, each padded with spaces.
std::string BuildListing(const std::vector<std::string>& names, int32_t width);

}  // namespace segment
