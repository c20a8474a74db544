#include "platform/scratch_folder.h"

#include <atomic>
#include <chrono>

#include "platform/exception.h"
#include "platform/files.h"

namespace platform {
namespace {

constexpr int kAttempts = 100;

// Unique within the process; the clock keeps processes apart, and a name
// that is taken anyway is passed over by the next attempt.
std::string UniqueName() {
  static std::atomic<unsigned> counter{0};
  const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  return "tolvane-" + std::to_string(ticks % 1000000007) + "-" + std::to_string(counter++);
}

}  // namespace

ScratchFolder::ScratchFolder(const std::string& parent) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    std::string candidate = FullPath(parent + UniqueName()) + "\\";
    if (CreateFolder(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw EInOutError("Cannot create a scratch folder below " + parent);
}

ScratchFolder::~ScratchFolder() { RemoveTree(path_); }

namespace {

// Removes a junction or symbolic link itself, never what it leads to.
void RemoveLink(const std::string& path, uint32_t attributes) {
  if (attributes & kAttrDirectory)
    RemoveFolder(path);
  else
    RemoveFile(path);
}

}  // namespace

void RemoveTree(const std::string& folder) {
  // Asked without its "\", as the name then means the link, not its target.
  const std::string self = folder.substr(0, folder.size() - 1);
  const uint32_t attributes = ReadAttributes(self);
  if (attributes != kInvalidAttributes && (attributes & kAttrReparsePoint)) return RemoveLink(self, attributes);
  for (const auto& entry : ListFolder(folder + "*.*")) {
    std::string path = folder + entry.name;
    if (entry.attributes & kAttrReparsePoint) {
      RemoveLink(path, entry.attributes);
    } else if (entry.attributes & kAttrDirectory) {
      RemoveTree(path + "\\");
    } else {
      WriteAttributes(path, kAttrNormal);
      RemoveFile(path);
    }
  }
  RemoveFolder(folder);
}

}  // namespace platform
