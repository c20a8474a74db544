#include "tests/support/test_folder.h"

#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

#include "platform/files.h"
#include "platform/path_text.h"
#include "platform/process.h"
#ifndef _WIN32
#include <filesystem>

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

namespace {

bool IsFolderLink(const std::string& path) {
  const uint32_t attributes = platform::ReadAttributes(path);
  return attributes != platform::kInvalidAttributes && (attributes & platform::kAttrReparsePoint) &&
         (attributes & platform::kAttrDirectory);
}

std::string WithSlashes(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

}  // namespace

bool MakeFolderLink(const std::string& link, const std::string& relativeTarget) {
  const std::string folder = platform::FolderPart(link);
#ifdef _WIN32
  const std::string target = platform::FullPath(folder + relativeTarget);
  platform::RunProcessAndWait("cmd /c mklink /J \"" + link + "\" \"" + target + "\"", platform::kShowHide);
  if (IsFolderLink(link)) return true;
  const std::string current = platform::CurrentFolder();
  platform::ChangeFolder(folder);
  platform::RunProcessAndWait("Z:\\bin\\ln -s " + WithSlashes(relativeTarget) + " " + platform::FileNamePart(link),
                              platform::kShowHide);
  platform::ChangeFolder(current);
  // wine does not wait for a host program to end: the link comes a moment later.
  for (int wait = 0; wait < 50 && !IsFolderLink(link); ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
#else
  auto host = platform::emulated::HostPath(link);
  std::error_code error;
  if (host) std::filesystem::create_directory_symlink(WithSlashes(relativeTarget), *host, error);
  if (!host || error) return false;
#endif
  return IsFolderLink(link);
}

}  // namespace support
