// The shell's folders through SHGetKnownFolderPath, which came with Windows
// Vista, the oldest Windows that setup.exe's manifest names.
#undef _WIN32_WINNT
#define _WIN32_WINNT 0x0600
#include "platform/known_folders.h"

#include <windows.h>
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include "platform/win32/wide_text.h"

namespace platform {
namespace {

const KNOWNFOLDERID& FolderId(KnownFolder folder) {
  switch (folder) {
    case KnownFolder::kDesktop: return FOLDERID_Desktop;
    case KnownFolder::kPrograms: return FOLDERID_Programs;
    case KnownFolder::kStartMenu: return FOLDERID_StartMenu;
    case KnownFolder::kQuickLaunch: return FOLDERID_QuickLaunch;
    case KnownFolder::kPublicDesktop: return FOLDERID_PublicDesktop;
    case KnownFolder::kCommonPrograms: return FOLDERID_CommonPrograms;
    case KnownFolder::kCommonStartMenu: return FOLDERID_CommonStartMenu;
    case KnownFolder::kProgramData: return FOLDERID_ProgramData;
  }
  return FOLDERID_Desktop;
}

// The path Windows names for id, missing or not; empty when it names none.
std::wstring ShellPath(const KNOWNFOLDERID& id) {
  PWSTR path = nullptr;
  const HRESULT result = SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path);
  std::wstring text = SUCCEEDED(result) && path ? path : L"";
  CoTaskMemFree(path);
  return text;
}

}  // namespace

std::optional<std::string> KnownFolderPath(KnownFolder folder) {
  std::wstring path = ShellPath(FolderId(folder));
  // Wine knows no Quick Launch folder; Windows keeps it here.
  if (path.empty() && folder == KnownFolder::kQuickLaunch) {
    path = ShellPath(FOLDERID_RoamingAppData);
    if (!path.empty()) path += L"\\Microsoft\\Internet Explorer\\Quick Launch";
  }
  if (path.empty()) return std::nullopt;
  return Utf8FromWide(path);
}

}  // namespace platform
