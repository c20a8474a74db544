// A fresh test folder that is also the current folder while it lives, for
// the expansion rules that depend on the current folder and drive.
#pragma once

#include <string>

#include "platform/files.h"
#include "tests/support/test_folder.h"

namespace compress::testing {

class ScratchFolder {
 public:
  ScratchFolder() : previous_(platform::CurrentFolder()) { platform::ChangeFolder(folder_.Path()); }
  ~ScratchFolder() { platform::ChangeFolder(previous_); }

  // The folder's path with a trailing backslash.
  const std::string& Root() const { return folder_.Path(); }
  std::string operator/(const std::string& name) const { return Root() + name; }

 private:
  std::string previous_;
  support::TestFolder folder_;
};

using support::ReadWholeFile;
using support::WriteWholeFile;

}  // namespace compress::testing
