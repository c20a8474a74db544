#include "tests/support/minimal_program.h"

#include <cstdint>
#include <stdexcept>

namespace support {
namespace {

constexpr size_t kFileAlignment = 0x200;
constexpr size_t kPeOffset = 0x40;
constexpr size_t kOptionalHeaderSize = 240;

void Put(std::string& bytes, size_t at, uint64_t value, size_t width) {
  for (size_t i = 0; i < width; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

}  // namespace

std::string MinimalProgram(const std::string& marker) {
  if (marker.size() >= kFileAlignment) throw std::invalid_argument("the marker fills one section");
  std::string bytes(2 * kFileAlignment, '\0');
  bytes[0] = 'M';
  bytes[1] = 'Z';
  Put(bytes, 0x3C, kPeOffset, 4);
  bytes.replace(kPeOffset, 4, std::string("PE\0\0", 4));
  const size_t coff = kPeOffset + 4;
  Put(bytes, coff, 0x8664, 2);                 // x64
  Put(bytes, coff + 2, 1, 2);                  // one section
  Put(bytes, coff + 16, kOptionalHeaderSize, 2);
  Put(bytes, coff + 18, 0x0022, 2);            // executable, large addresses
  const size_t optional = coff + 20;
  Put(bytes, optional, 0x20B, 2);              // PE32+
  Put(bytes, optional + 4, kFileAlignment, 4);  // size of code
  Put(bytes, optional + 16, 0x1000, 4);        // entry point
  Put(bytes, optional + 20, 0x1000, 4);        // base of code
  Put(bytes, optional + 24, 0x140000000, 8);   // image base
  Put(bytes, optional + 32, 0x1000, 4);        // section alignment
  Put(bytes, optional + 36, kFileAlignment, 4);
  Put(bytes, optional + 40, 6, 2);             // Windows Vista and later
  Put(bytes, optional + 48, 6, 2);
  Put(bytes, optional + 56, 0x2000, 4);        // size of image
  Put(bytes, optional + 60, kFileAlignment, 4);  // size of headers
  Put(bytes, optional + 68, 2, 2);             // GUI
  Put(bytes, optional + 72, 0x100000, 8);
  Put(bytes, optional + 80, 0x1000, 8);
  Put(bytes, optional + 88, 0x100000, 8);
  Put(bytes, optional + 96, 0x1000, 8);
  Put(bytes, optional + 108, 16, 4);           // data directories
  const size_t section = optional + kOptionalHeaderSize;
  bytes.replace(section, 5, ".text");
  Put(bytes, section + 8, kFileAlignment, 4);   // virtual size
  Put(bytes, section + 12, 0x1000, 4);          // virtual address
  Put(bytes, section + 16, kFileAlignment, 4);  // raw size
  Put(bytes, section + 20, kFileAlignment, 4);  // raw data
  Put(bytes, section + 36, 0x60000020, 4);      // code, execute, read
  bytes[kFileAlignment] = static_cast<char>(0xC3);  // ret
  bytes.replace(kFileAlignment + 1, marker.size(), marker);
  return bytes;
}

}  // namespace support
