// Finding the index appended to a program: behind the program's own bytes
// (its sections and, in a program linked with them, its symbols), before a
// signature the security directory places; anything else after the program
// is damage.
#include <gtest/gtest.h>

#include <string>

#include "bundle/setup_parts.h"
#include "bundle/setup_writer.h"
#include "platform/files.h"
#include "platform/little_endian.h"
#include "tests/support/minimal_program.h"
#include "tests/support/test_folder.h"

namespace bundle {
namespace {

constexpr size_t kCoffHeader = 0x44;        // where the stand-in program's COFF header starts
constexpr size_t kSecurityEntry = support::kMinimalProgramSecurityEntry;

void Put32(std::string& bytes, size_t at, uint32_t value) {
  platform::PutLittleEndian(reinterpret_cast<uint8_t*>(bytes.data() + at), value, 4);
}

// The program with a COFF symbol table of two symbols and a string table
// after its sections, as a program linked with its symbols has them.
std::string WithSymbols(std::string program) {
  Put32(program, kCoffHeader + 8, static_cast<uint32_t>(program.size()));
  Put32(program, kCoffHeader + 12, 2);
  program += std::string(2 * 18, 's');
  program += std::string("\x0C\0\0\0strings\0", 12);
  return program;
}

// bytes with a signature of 16 bytes laid after them (8-aligned, as signing
// tools place it), named by the security directory.
std::string Signed(std::string bytes) {
  bytes.resize((bytes.size() + 7) / 8 * 8, '\0');
  Put32(bytes, kSecurityEntry, static_cast<uint32_t>(bytes.size()));
  Put32(bytes, kSecurityEntry + 4, 16);
  return bytes + std::string(16, 'c');
}

TEST(AppendedIndex, IsFoundBehindTheProgramAndBeforeItsSignatureOnly) {
  support::TestFolder folder;
  const std::string program = support::MinimalProgram();
  support::WriteWholeFile(folder.Path() + "install.cfg", "[Setup Screen]\r\n");
  support::WriteWholeFile(folder.Path() + "program.exe", WithSymbols(program));
  WriteFolderProgram(*ReadBareProgram(folder.Path() + "program.exe"), folder.Path(), {"install.cfg"},
                     folder.Path() + "with-index.exe");
  const std::string withIndex = support::ReadWholeFile(folder.Path() + "with-index.exe");
  const std::string x86 = support::MinimalProgram("x86", support::ProgramMachine::x86);

  enum class Found { Nothing, Index, Damage };
  const struct {
    const char* what;
    std::string bytes;
    Found found;
  } cases[] = {
      {"a program", program, Found::Nothing},
      {"a program with its symbols", WithSymbols(program), Found::Nothing},
      {"no program", "MZ stand-in", Found::Nothing},
      {"a signed program", Signed(program), Found::Nothing},
      {"bytes after the program", program + "appended", Found::Damage},
      {"bytes after the symbols", WithSymbols(program) + "appended", Found::Damage},
      {"a program cut short", program.substr(0, program.size() - 1), Found::Damage},
      {"an index", withIndex, Found::Index},
      {"a signed index", Signed(withIndex), Found::Index},
      {"bytes after the signature", Signed(withIndex) + "tail", Found::Damage},
      {"a signature cut short", Signed(withIndex).substr(0, withIndex.size() + 8), Found::Damage},
      {"bytes between the index and the signature", Signed(withIndex + "12345678"), Found::Damage},
      {"an x86 program", x86, Found::Nothing},
      {"bytes after an x86 program", x86 + "appended", Found::Damage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    platform::TMemoryStream file(std::vector<uint8_t>(c.bytes.begin(), c.bytes.end()));
    try {
      const std::optional<AppendedIndex> found = ReadAppendedIndex(file, "setup.exe");
      EXPECT_EQ(found ? Found::Index : Found::Nothing, c.found);
      if (found) {
        ASSERT_EQ(found->index.parts.size(), 1u);
        EXPECT_EQ(found->index.parts[0].name, "install.cfg");
        EXPECT_EQ(found->index.programSize, static_cast<int64_t>(WithSymbols(program).size()));
      }
    } catch (const EDamagedSetup& damage) {
      EXPECT_EQ(c.found, Found::Damage);
      EXPECT_STREQ(damage.what(), "The setup files are damaged: setup.exe");
    }
  }
}

}  // namespace
}  // namespace bundle
