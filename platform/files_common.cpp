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

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The length of path's root, which no folder level can make: "X:\", "X:",
// "\\server\share\", a leading "\", or nothing for a relative path.
size_t RootLength(const std::string& path) {
  if (path.size() >= 2 && path[1] == ':') return path.size() >= 3 && IsSeparator(path[2]) ? 3 : 2;
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    size_t end = 2;
    for (int names = 0; names < 2 && end < path.size(); ++names) {
      while (end < path.size() && !IsSeparator(path[end])) ++end;
      if (end < path.size()) ++end;
    }
    return end;
  }
  return !path.empty() && IsSeparator(path[0]) ? 1 : 0;
}

}  // namespace

bool CreateFolderChain(const std::string& path) {
  // Made from the root down, one level per step, so every path comes to an end.
  const size_t root = RootLength(path);
  for (size_t end = root; end < path.size(); ++end) {
    const bool levelEnds = end + 1 == path.size() || IsSeparator(path[end + 1]);
    if (IsSeparator(path[end]) || !levelEnds) continue;
    const std::string folder = path.substr(0, end + 1);
    if (!FolderExists(folder) && !CreateFolder(folder) && !FolderExists(folder)) return false;
  }
  return !path.empty() && FolderExists(path);
}

}  // namespace platform
