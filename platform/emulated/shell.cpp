// The shell on the emulated platform: opens are recorded, icons are made up.
#include "platform/shell.h"

#include "platform/emulated/requests.h"
#include "platform/emulated/sandbox_state.h"
#include "platform/emulated/windows_paths.h"
#include "platform/files.h"

namespace platform {
namespace {

// Folders get this fixed index, and files get kFirstFileIcon plus 0 to 999, so the two ranges
// never meet.
constexpr int kFolderIcon = 3;
constexpr int kFirstFileIcon = 10;

// FNV-1a: a stable number for an extension.
uint32_t Fingerprint(const std::string& text) {
  uint32_t hash = 2166136261u;
  for (unsigned char c : text) hash = (hash ^ c) * 16777619u;
  return hash;
}

// Returns the folded text from the last dot on, e.g. "C:\A\b.Txt" gives ".TXT"; a dot before the
// last separator or colon, as in "C:\x.d\file", gives "", so all files without an extension share
// one icon.
std::string Extension(const std::string& path) {
  size_t nameStart = path.find_last_of("\\/:");
  size_t dot = path.rfind('.');
  if (dot == std::string::npos || (nameStart != std::string::npos && dot < nameStart)) return "";
  return emulated::FoldedName(path.substr(dot));
}

}  // namespace

bool ShellOpen(const std::string& file, const std::string& parameters, const std::string& folder,
               int showCommand) {
  // Nothing is opened; the request is only recorded, with false marking that it did not go through
  // the desktop shell, and it always reports success.
  emulated::RecordShell({file, parameters, folder, showCommand, false});
  return true;
}

DesktopShellOpen OpenThroughDesktopShell(const std::string& file, const std::string& parameters,
                                         const std::string& folder, int showCommand) {
  // Without a desktop shell in the sandbox nothing is recorded.
  if (!emulated::Sandbox().desktopShell) return DesktopShellOpen::kNoDesktopShell;
  emulated::RecordShell({file, parameters, folder, showCommand, true});
  return DesktopShellOpen::kOpened;
}

bool ProcessIsElevated() { return emulated::Sandbox().elevated; }

int FileIconIndex(const std::string& path) {
  uint32_t attributes = ReadAttributes(path);
  if (attributes == kInvalidAttributes) return -1;
  if (attributes & kAttrDirectory) return kFolderIcon;
  // The index depends only on the folded extension, so ".txt" and ".TXT" files always get the same
  // icon; a missing path gives -1.
  return kFirstFileIcon + static_cast<int>(Fingerprint(Extension(path)) % 1000);
}

void* SystemSmallImageList() { return nullptr; }

}  // namespace platform
