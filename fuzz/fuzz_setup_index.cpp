// The reader of the index appended to setup.exe, over a program file from
// the fuzz input: the PE layout, the signature's place, the trailer, the
// index's sum and its map. Besides sanitizer findings, an index accepted
// with a carried part outside the parts' room is a failure.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "bundle/setup_parts.h"
#include "platform/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::TMemoryStream file(std::vector<uint8_t>(data, data + size));
  try {
    const std::optional<bundle::AppendedIndex> found = bundle::ReadAppendedIndex(file, "setup.exe");
    if (!found) return 0;
    for (const bundle::PartRecord& part : found->index.parts) {
      if (part.place == bundle::PartPlace::InFile &&
          (part.offset < 0 || part.size < 0 || part.offset + part.size > found->index.indexOffset))
        std::abort();
    }
  } catch (const bundle::EDamagedSetup&) {
  }
  return 0;
}
