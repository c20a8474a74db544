// What the setup needs of a Windows program file's layout (PE/COFF): where
// the program's own bytes end, so that anything appended can be told from
// it, and the two header fields that signing the file changes: the
// checksum and the security directory, which says where the Authenticode
// signature (the certificate table) lies.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/stream.h"

namespace bundle {

struct ProgramLayout {
  int64_t imageEnd = 0;              // end of the headers, the sections' data and a COFF symbol table
  int64_t checksumOffset = 0;        // file offset of the optional header's 4-byte CheckSum
  int64_t securityEntryOffset = 0;   // file offset of the 8-byte security directory entry
  uint32_t checksum = 0;
  uint32_t certificateOffset = 0;    // the certificate table's file offset; 0 when unsigned
  uint32_t certificateSize = 0;

  bool Signed() const { return certificateOffset != 0 && certificateSize != 0; }
  // Where the bytes that are not the signature end: the certificate table's
  // start when signed, else fileSize.
  int64_t UnsignedEnd(int64_t fileSize) const { return Signed() ? certificateOffset : fileSize; }
};

// Reads count bytes at offset of file into buffer; false when the file ends
// before them.
bool ReadExactlyAt(platform::TStream& file, int64_t offset, void* buffer, size_t count);

// The count bytes at offset of file; nullopt when the file ends before them.
// The range is checked against the file's size before anything is
// allocated, so a size the file declares cannot make a huge buffer.
std::optional<std::vector<uint8_t>> ReadBytesAt(platform::TStream& file, int64_t offset, size_t count);

// The layout of the program in file (read from its start); nullopt when
// the file is no PE program. The position of file is left anywhere.
std::optional<ProgramLayout> ReadProgramLayout(platform::TStream& file);

// Bytes to put at a place of a file, over what is there.
struct FilePatch {
  int64_t offset = 0;
  std::vector<uint8_t> bytes;
};

// The two patches that give the program of layout the checksum and
// security directory entry named.
std::vector<FilePatch> SigningFieldPatches(const ProgramLayout& layout, uint32_t checksum,
                                           uint32_t certificateOffset, uint32_t certificateSize);

// Lays the parts of patches that fall into the count bytes read from file
// offset start over chunk.
void ApplyPatches(const std::vector<FilePatch>& patches, int64_t start, uint8_t* chunk, size_t count);

}  // namespace bundle
