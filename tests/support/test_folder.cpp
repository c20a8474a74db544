#include "tests/support/test_folder.h"

#include <atomic>
#include <chrono>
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

std::string UniqueName() {
  static std::atomic<unsigned> counter{0};
  auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  return "tolvane-test-" + std::to_string(ticks % 1000000007) + "-" + std::to_string(counter++);
}

}  // namespace

TestFolder::TestFolder() {
  PrepareSystemDrive();
  const std::string temp = platform::WindowsFolder() + "\\Temp\\";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = temp + UniqueName() + "\\";
    if (platform::CreateFolder(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a test folder below " + temp);
}

TestFolder::~TestFolder() { RemoveTree(path_); }

void WriteWholeFile(const std::string& path, const std::string& bytes) {
  if (!platform::WriteFileBytes(path, bytes)) throw std::runtime_error("cannot write " + path);
}

std::string ReadWholeFile(const std::string& path) {
  auto bytes = platform::ReadFileBytes(path);
  if (!bytes) throw std::runtime_error("cannot read " + path);
  return *bytes;
}

void RemoveTree(const std::string& folder) {
  for (const auto& entry : platform::ListFolder(folder + "*.*")) {
    std::string path = folder + entry.name;
    if (entry.attributes & platform::kAttrDirectory) {
      RemoveTree(path + "\\");
    } else {
      platform::WriteAttributes(path, platform::kAttrNormal);
      platform::RemoveFile(path);
    }
  }
  platform::RemoveFolder(folder);
}

}  // namespace support
