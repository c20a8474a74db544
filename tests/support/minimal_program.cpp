#include "tests/support/minimal_program.h"

#include <cstdint>
#include <stdexcept>

namespace support {
namespace {

constexpr size_t kFileAlignment = 0x200;
constexpr size_t kPeOffset = 0x40;

void Put(std::string& bytes, size_t at, uint64_t value, size_t width) {
  for (size_t i = 0; i < width; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

}  // namespace

std::string MinimalProgram(const std::string& marker, ProgramMachine machine) {
  if (marker.size() >= kFileAlignment) throw std::invalid_argument("the marker fills one section");
  const bool x64 = machine == ProgramMachine::x64;
  const size_t optionalSize = x64 ? 240 : 224;
  std::string bytes(2 * kFileAlignment, '\0');
  bytes[0] = 'M';
  bytes[1] = 'Z';
  Put(bytes, 0x3C, kPeOffset, 4);
  bytes.replace(kPeOffset, 4, std::string("PE\0\0", 4));
  const size_t coff = kPeOffset + 4;
  Put(bytes, coff, x64 ? 0x8664 : 0x14C, 2);
  Put(bytes, coff + 2, 1, 2);                   // one section
  Put(bytes, coff + 16, optionalSize, 2);
  Put(bytes, coff + 18, x64 ? 0x0022 : 0x0102, 2);  // executable; large addresses or 32-bit words
  const size_t optional = coff + 20;
  Put(bytes, optional, x64 ? 0x20B : 0x10B, 2);
  Put(bytes, optional + 4, kFileAlignment, 4);  // size of code
  Put(bytes, optional + 16, 0x1000, 4);         // entry point
  Put(bytes, optional + 20, 0x1000, 4);         // base of code
  Put(bytes, optional + 24 + (x64 ? 0 : 4), x64 ? 0x140000000 : 0x400000, x64 ? 8 : 4);  // image base
  Put(bytes, optional + 32, 0x1000, 4);         // section alignment
  Put(bytes, optional + 36, kFileAlignment, 4);
  Put(bytes, optional + 40, 6, 2);              // Windows Vista and later
  Put(bytes, optional + 48, 6, 2);
  Put(bytes, optional + 56, 0x2000, 4);         // size of image
  Put(bytes, optional + 60, kFileAlignment, 4);  // size of headers
  Put(bytes, optional + 68, 2, 2);              // GUI
  const size_t reserves = x64 ? 8 : 4;           // stack and heap, reserved and committed
  for (size_t i = 0; i < 4; ++i) Put(bytes, optional + 72 + i * reserves, i % 2 ? 0x1000 : 0x100000, reserves);
  Put(bytes, optional + (x64 ? 108 : 92), 16, 4);  // data directories
  const size_t section = optional + optionalSize;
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
