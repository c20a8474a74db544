// Shared test fixtures over the platform layer, the same on both backends.
//
//   support::TestFolder folder;                  // fresh, empty, removed at the end
//   support::WriteWholeFile(folder.Path() + "a.txt", "bytes");
//   EXPECT_EQ(support::ReadWholeFile(folder.Path() + "a.txt"), "bytes");
//
// Natively, folders lie on a scratch drive C: of the emulated platform (a
// fresh host temp folder for the test program, deleted when it ends) whose
// Windows folder is C:\WINDOWS, with C:\WINDOWS\Temp present. Under Windows
// (wine) they lie below the real Windows folder's Temp folder.
#pragma once

#include <string>

#include "platform/scratch_folder.h"

namespace support {

// A fresh empty folder below the Windows folder's Temp folder, removed with
// everything in it (read-only files included) when the object goes.
class TestFolder : public platform::ScratchFolder {
 public:
  TestFolder();
};

// Writes bytes as the whole content of a file (created or overwritten);
// throws std::runtime_error on failure.
void WriteWholeFile(const std::string& path, const std::string& bytes);
// The whole content of a file; throws std::runtime_error on failure.
std::string ReadWholeFile(const std::string& path);

// Makes link a junction to a folder, given as relativeTarget from link's own
// folder ("..\\target"); natively a host symbolic link, which the emulation
// shows as a junction. False when none can be made. Under Windows through
// "mklink /J"; wine makes no junction through its API (CreateSymbolicLink
// reports success and makes nothing, FSCTL_SET_REPARSE_POINT is not
// supported) but shows a host symbolic link to a folder as one, so there
// the host's ln makes it.
bool MakeFolderLink(const std::string& link, const std::string& relativeTarget);

}  // namespace support
