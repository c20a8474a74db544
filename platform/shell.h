// The Windows shell: opening a file, and the system icons of files.
#pragma once

#include <string>

namespace platform {

// Asks the shell to open file with its default verb (ShellExecuteA) with the
// given parameters, working folder and show command; ownerWindow is the
// owning window's handle or null. True when the shell reports success.
// Emulated: the request is recorded (see platform/emulated/sandbox.h) and
// reported as a success; nothing is started.
bool ShellOpen(const std::string& file, const std::string& parameters, const std::string& folder,
               int showCommand, void* ownerWindow = nullptr);

// The index of the file's icon in the system's small-icon image list
// (SHGetFileInfoA with SHGFI_SYSICONINDEX | SHGFI_TYPENAME | SHGFI_SMALLICON
// on the real file); -1 when the shell cannot tell, e.g. for a missing file.
// Emulated: 3 for a folder; for a file a stable number from 10 up that depends
// only on its extension (case ignored); -1 for a missing path.
int FileIconIndex(const std::string& path);

// The system's small-icon image list (an HIMAGELIST); null when there is
// none, always on the emulated backend.
void* SystemSmallImageList();

}  // namespace platform
