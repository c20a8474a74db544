// Real files of the machine the tests run on, as sample data for codecs:
// licence texts and programs, read at test time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace support {

// The files of a few system folders joined together, up to about limit
// bytes (no single file above limit / 4); empty where none can be read.
inline std::vector<uint8_t> MachineFiles(size_t limit) {
  std::vector<uint8_t> all;
  for (const char* folder : {"/usr/share/common-licenses", "/usr/bin"}) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      if (all.size() >= limit) return all;
      if (!entry.is_regular_file(error) || entry.file_size(error) > limit / 4) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      all.insert(all.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  return all;
}

}  // namespace support
