// A folder of one's own for temporary files, on either backend.
#pragma once

#include <string>

namespace platform {

// A fresh, empty folder with a name of its own below parent (which ends in
// "\"), removed with everything in it (read-only files included) when the
// object goes. Throws EInOutError when none can be made.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& parent);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The folder as an absolute path ending in a backslash.
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// Removes a folder (path ending in "\") and everything below it, clearing
// read-only bits first. A junction or symbolic link met on the way (or given
// as folder) is removed as a link and never entered: its target, which may
// be anyone's files, stays as it is. Failures are ignored.
void RemoveTree(const std::string& folder);

}  // namespace platform
