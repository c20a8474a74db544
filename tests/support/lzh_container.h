// A minimal .lzh container (one member, level-0 header) around raw -lh5-
// or -lh1- data, so that independent LHA tools can check our streams and we can read
// theirs. Header-only: the engine benchmark uses it too.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/little_endian.h"

namespace lzh_container {

using Bytes = std::vector<uint8_t>;

// CRC-16 of LHA archives (polynomial 0xA001 reflected, initial value 0).
inline uint16_t Crc16(const Bytes& data) {
  uint16_t crc = 0;
  for (uint8_t b : data) {
    crc ^= b;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
  }
  return crc;
}

// An archive of one member: the method (such as "-lh1-"), the packed data,
// and the CRC of the original bytes, followed by the end-of-archive byte.
inline Bytes Wrap(const std::string& method, const std::string& name, const Bytes& packed,
                  const Bytes& original) {
  Bytes header;
  for (char c : method) header.push_back(static_cast<uint8_t>(c));
  platform::AppendLittleEndian(header, static_cast<uint32_t>(packed.size()), 4);
  platform::AppendLittleEndian(header, static_cast<uint32_t>(original.size()), 4);
  platform::AppendLittleEndian(header, 0x5A210000, 4);  // 1 Jan 2025, 00:00 (DOS date and time)
  header.push_back(0x20);                  // archive attribute
  header.push_back(0);                     // header level
  header.push_back(static_cast<uint8_t>(name.size()));
  header.insert(header.end(), name.begin(), name.end());
  platform::AppendLittleEndian(header, Crc16(original), 2);

  uint8_t headerSum = 0;
  for (uint8_t b : header) headerSum = static_cast<uint8_t>(headerSum + b);
  Bytes archive;
  archive.reserve(2 + header.size() + packed.size() + 1);
  archive.push_back(static_cast<uint8_t>(header.size()));
  archive.push_back(headerSum);
  archive.insert(archive.end(), header.begin(), header.end());
  archive.insert(archive.end(), packed.begin(), packed.end());
  archive.push_back(0);
  return archive;
}

inline Bytes WrapLh5(const std::string& name, const Bytes& packed, const Bytes& original) {
  return Wrap("-lh5-", name, packed, original);
}

struct Member {
  std::string method;  // such as "-lh5-"
  Bytes packed;
  uint32_t originalSize = 0;
};

// The first member of a level-0 archive; nothing when the header is cut
// short or of another level.
inline std::optional<Member> FirstMember(const Bytes& archive) {
  if (archive.size() < 24 || archive[20] != 0) return std::nullopt;
  size_t dataAt = 2 + static_cast<size_t>(archive[0]);
  Member member;
  member.method.assign(archive.begin() + 2, archive.begin() + 7);
  uint32_t packedSize = platform::GetLittleEndian(archive.data() + 7, 4);
  member.originalSize = platform::GetLittleEndian(archive.data() + 11, 4);
  if (dataAt + packedSize > archive.size()) return std::nullopt;
  member.packed.assign(archive.begin() + dataAt, archive.begin() + dataAt + packedSize);
  return member;
}

inline Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline bool ToolAvailable(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace lzh_container
