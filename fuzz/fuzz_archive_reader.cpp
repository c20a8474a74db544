// Fuzz target: an arbitrary byte string read as a multi-file archive. It is
// listed, every listed entry is expanded into memory with its own method's
// decoder, and the whole archive is walked by ExpandArchiveStream with every
// file refused by OnCheckFile, so that nothing is written to disk.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "compress/Compress.h"

namespace {

constexpr int32_t kLargestExpansion = 1 << 20;  // keeps each run short

void ExpandListedEntries(compress::TCompress& engine, platform::TMemoryStream& stream,
                         const platform::TStringList& listing) {
  for (int i = 0; i < listing.Count(); ++i) {
    const auto& info = static_cast<const compress::TCompressedFileInfo&>(*listing.Objects(i));
    if (info.ExpandedSize > kLargestExpansion) continue;
    stream.SetPosition(info.RecordPosition);
    compress::EntryRecord record;
    std::string name;
    if (!engine.ReadEntryRecord(stream, record, name)) continue;
    platform::TMemoryStream out;
    try {
      engine.ExpandEntry(out, stream, record, "LH5");
    } catch (const platform::Exception&) {
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::TMemoryStream stream(std::vector<uint8_t>(data, data + size));
  compress::TCompress engine;
  engine.Key = 0x2A5F13C7;
  engine.OnRecognize = [](const std::string&, bool& recognized) { recognized = true; };

  platform::TStringList listing;
  try {
    engine.ListArchiveStream(stream, listing);
  } catch (const platform::Exception&) {
  }
  ExpandListedEntries(engine, stream, listing);

  engine.OnCheckFile = [](std::string& path, compress::TCProcessMode) { path.clear(); };
  stream.SetPosition(0);
  try {
    engine.ExpandArchiveStream(stream, nullptr);
  } catch (const platform::Exception&) {
  }
  return 0;
}
