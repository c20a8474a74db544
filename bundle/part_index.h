// The index of a setup's parts that `tolvane-pack build` appends to
// setup.exe: where each part lies and its SHA-256. A one-file setup carries
// its parts (setup.exe's own program, install.cfg, finstall.cfg, disk.001,
// ...) in the same file, after the program; a setup.exe of the folder form
// carries only the index, naming the files beside it.
//
// Map of a setup file (integers little-endian, records packed):
//   [0, ProgramSize)            setup.exe's program, as it is unpacked
//   [ProgramSize, IndexOffset)  the parts carried in the file (one-file only)
//   [IndexOffset, FileSize)     the index; FileSize is a multiple of 8
//   [FileSize, ...)             an Authenticode signature, when signed
// The index:
//   header 64 bytes    "TolvIdx" 0x1A, Version (u16) 1, HeaderSize (u16) 64,
//                      RecordSize (u16) 72, 2 bytes 0, PartCount (u32),
//                      setup.exe's own CheckSum (u32),
//                      the map: ProgramSize (u64), IndexOffset (u64), FileSize (u64),
//                      setup.exe's own certificate table offset (u32) and
//                      size (u32), 8 bytes 0
//   PartCount records  Name (16 bytes, NUL-padded), Place (u32: 1 in this file,
//   of 72 bytes        2 a file beside it), 4 bytes 0, Offset (u64; 0 beside),
//                      Size (u64), SHA-256 (32 bytes)
//   zeros              up to 8 bytes before FileSize - 48
//   trailer 48 bytes   SHA-256 of everything from the header to here,
//                      IndexSize (u32, header to trailer's end), 4 bytes 0,
//                      "TolvEnd" 0x1A
// A reader finds the trailer at the file's end, or where the security
// directory's certificate table begins.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/sha256.h"

namespace bundle {

// The part that is setup.exe's own program.
constexpr const char* kProgramPartName = "setup.exe";

constexpr size_t kIndexHeaderSize = 64;
constexpr size_t kPartRecordSize = 72;
constexpr size_t kIndexTrailerSize = 48;
constexpr size_t kPartNameSize = 16;
constexpr int64_t kFileAlignment = 8;

enum class PartPlace : uint32_t { InFile = 1, Beside = 2 };

struct PartRecord {
  std::string name;  // at most 15 characters
  PartPlace place = PartPlace::InFile;
  int64_t offset = 0;
  int64_t size = 0;
  platform::Sha256Digest sha256{};
};

struct PartIndex {
  int64_t programSize = 0;
  int64_t indexOffset = 0;
  int64_t fileSize = 0;
  // setup.exe's header fields as they were before anything was appended.
  uint32_t programChecksum = 0;
  uint32_t programCertificateOffset = 0;
  uint32_t programCertificateSize = 0;
  std::vector<PartRecord> parts;

  // The record of the part named (case ignored); null when there is none.
  const PartRecord* Find(const std::string& name) const;
  bool OneFile() const;  // some part lies in the file
};

// The index's bytes for a file in which they start at index.indexOffset;
// sets index.fileSize.
std::string EncodeIndex(PartIndex& index);

// The size of the index whose trailer are the last kIndexTrailerSize bytes
// given; nullopt when they are no trailer.
std::optional<uint32_t> IndexSizeFromTrailer(const uint8_t* trailer);

// The index from its bytes, found ending at unsignedEnd; nullopt when they
// are damaged: a wrong sum, signature or size, a map that disagrees with
// where it was found, or a part outside the file's parts.
std::optional<PartIndex> DecodeIndex(const std::string& bytes, int64_t unsignedEnd);

}  // namespace bundle
