#include "tests/support/test_folder.h"

#include <memory>
#include <stdexcept>

#include "platform/files.h"
#ifndef _WIN32
#include "platform/emulated/sandbox.h"
#endif

namespace support {
namespace {

// Natively: one scratch system drive for the whole test program. Mapped
// again for every folder, in case a test has rearranged the sandbox.
void PrepareSystemDrive() {
#ifndef _WIN32
  static auto drive = std::make_unique<platform::emulated::ScratchDrive>('C');
  platform::emulated::MapDrive('C', drive->HostFolder());
  platform::emulated::SetWindowsFolder("C:\\WINDOWS");
#endif
}

// The system drive is prepared before the base class makes the folder.
std::string TempFolder() {
  PrepareSystemDrive();
  return platform::WindowsFolder() + "\\Temp\\";
}

}  // namespace

TestFolder::TestFolder() : platform::ScratchFolder(TempFolder()) {}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
  if (!platform::WriteFileBytes(path, bytes)) throw std::runtime_error("cannot write " + path);
}

std::string ReadWholeFile(const std::string& path) {
  auto bytes = platform::ReadFileBytes(path);
  if (!bytes) throw std::runtime_error("cannot read " + path);
  return *bytes;
}

}  // namespace support
