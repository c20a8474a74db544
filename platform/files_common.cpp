// File operations built on the backend's primitives, the same on both.
#include "platform/files.h"

#include <utility>

namespace platform {

File::File(File&& other) noexcept : impl_(std::exchange(other.impl_, nullptr)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    impl_ = std::exchange(other.impl_, nullptr);
  }
  return *this;
}

File::~File() { Close(); }

std::optional<std::string> ReadFileBytes(const std::string& path) {
  File file = File::Open(path, OpenMode::ReadDenyWrite);
  if (!file.IsOpen()) return std::nullopt;
  std::string bytes;
  char chunk[65536];
  int64_t n;
  while ((n = file.Read(chunk, sizeof chunk)) > 0) bytes.append(chunk, static_cast<size_t>(n));
  if (n < 0) return std::nullopt;
  return bytes;
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  File file = File::Open(path, OpenMode::Create);
  return file.IsOpen() && file.Write(bytes.data(), bytes.size()) == static_cast<int64_t>(bytes.size());
}

bool CreateFolderChain(const std::string& path) {
  std::string folder = path;
  while (folder.size() > 3 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  if (folder.empty() || FolderExists(folder)) return !folder.empty();
  size_t cut = folder.find_last_of("\\/");
  if (cut != std::string::npos && cut > 0 && !CreateFolderChain(folder.substr(0, cut + 1))) return false;
  return CreateFolder(folder) || FolderExists(folder);
}

}  // namespace platform
