// The Windows shell: opening a file, and the system icons of files.
#pragma once

#include <string>

namespace platform {

// Asks the shell to open file with its default verb (ShellExecuteA) with the
// given parameters, working folder and show command, from this process and
// with its rights. True when the shell reports success. Emulated: the
// request is recorded (see platform/emulated/sandbox.h) and reported as a
// success; nothing is started.
bool ShellOpen(const std::string& file, const std::string& parameters, const std::string& folder,
               int showCommand);

enum class DesktopShellOpen {
  kOpened,          // the desktop's shell took the request
  kFailed,          // it refused it (such as a missing file)
  kNoDesktopShell,  // there is no desktop shell to ask
};

// Asks the shell of the signed-in user's desktop to open file with its
// default verb, so that the program runs as that user with the shell's
// rights, not with this process's: the desktop window found through
// IShellWindows::FindWindowSW, its folder view's IShellDispatch2::ShellExecute.
// kNoDesktopShell when nobody's desktop shell runs in this session (a
// service's session, SYSTEM, wine without its desktop window). Emulated: the
// request is recorded as the desktop shell's; the answer is kOpened, or
// kNoDesktopShell when a test has taken the desktop shell away.
DesktopShellOpen OpenThroughDesktopShell(const std::string& file, const std::string& parameters,
                                         const std::string& folder, int showCommand);

// True when this process holds more rights than its user's programs have by
// default: an elevated administrator's token, or SYSTEM; also when Windows
// cannot tell. Emulated: true unless a test says otherwise.
bool ProcessIsElevated();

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
