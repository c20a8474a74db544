// The set reader over a set built from the fuzz input: byte 0 chooses the
// number of segments (1 to 3) and whether they are numbered out of order,
// bytes 1 and 2 where the logical stream is cut; the rest is the stream.
// Segments get valid ID headers so that the reader gets past mounting.
// Besides sanitizer findings, a temporary file left in the scratch folder
// after any expansion is a failure.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/emulated/sandbox.h"
#include "platform/files.h"
#include "platform/stream.h"
#include "platform/path_text.h"
#include "segment/Segment.h"

namespace {

const std::string kSetDir = "C:\\set\\";
const std::string kOutDir = "C:\\out\\";
const std::string kTmpDir = "C:\\tmp";

void RemoveFilesIn(const std::string& folder) {
  for (const auto& entry : platform::ListFolder(folder + "*")) {
    if (entry.attributes & platform::kAttrDirectory) continue;
    platform::WriteAttributes(folder + entry.name, platform::kAttrNormal);
    platform::RemoveFile(folder + entry.name);
  }
}

void WriteSegment(uint16_t number, const uint8_t* slice, size_t length) {
  uint8_t header[segment::kSegIdHeaderSize];
  segment::TSegIdHeader{segment::kSegIdTag, number}.Encode(header);
  platform::TFileStream file(kSetDir + segment::SegmentFileName("disk", "", number), platform::OpenMode::Create);
  file.WriteBuffer(header, sizeof header);
  file.WriteBuffer(slice, length);
}

void WriteSet(const uint8_t* data, size_t size) {
  const int segments = 1 + data[0] % 3;
  const bool outOfOrder = (data[0] & 0x80) != 0;
  const uint8_t* stream = data + 3;
  const size_t length = size - 3;
  size_t cuts[3] = {data[1] % (length + 1), 0, length};
  cuts[1] = cuts[0] + data[2] % (length - cuts[0] + 1);
  size_t start = 0;
  for (int i = 0; i < segments; ++i) {
    size_t end = i + 1 == segments ? length : cuts[i];
    uint16_t number = static_cast<uint16_t>(outOfOrder && segments > 1 ? segments - i : i + 1);
    WriteSegment(number, stream + start, end - start);
    start = end;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static platform::emulated::ScratchDrive drive('C');
  static bool prepared = platform::CreateFolder(kSetDir) && platform::CreateFolder(kOutDir);
  (void)prepared;
  // Entries claiming huge sizes fail the space check instead of filling the disk.
  platform::emulated::SetFreeBytes('C', 1 << 20);
  if (size < 3) return 0;
  RemoveFilesIn(kSetDir);
  WriteSet(data, size);

  segment::TSegCompEZ reader;
  reader.SetSegPopUp(false);
  reader.SetSegBaseName("disk");
  reader.SetSegDir(kSetDir);
  reader.SetSegTmpDir(kTmpDir);
  reader.CheckSpaceBeforeExpand = true;
  reader.OnCheckFile = [](std::string& path, compress::TCProcessMode) {
    path = kOutDir + platform::FileNamePart(path);
  };
  try {
    reader.ExpandSet();
  } catch (const platform::Exception&) {
  }
  if (!platform::ListFolder(kTmpDir + "\\*").empty()) std::abort();
  RemoveFilesIn(kOutDir);
  return 0;
}
