// The shell's folders on the emulated platform, where wine puts them.
#include "platform/known_folders.h"

#include "platform/emulated/sandbox_state.h"

namespace platform {

std::optional<std::string> KnownFolderPath(KnownFolder folder) {
  const std::string users = emulated::Sandbox().windowsFolder.substr(0, 3) + "users\\";
  const std::string profile = users + emulated::Sandbox().userName + "\\";
  const std::string roaming = profile + "AppData\\Roaming\\Microsoft\\";
  // Takes the same three-character drive prefix back out of users, so the example above gives
  // "C:\ProgramData".
  const std::string programData = users.substr(0, 3) + "ProgramData";
  const std::string commonStartMenu = programData + "\\Microsoft\\Windows\\Start Menu";
  switch (folder) {
    case KnownFolder::kDesktop: return profile + "Desktop";
    case KnownFolder::kPrograms: return roaming + "Windows\\Start Menu\\Programs";
    case KnownFolder::kStartMenu: return roaming + "Windows\\Start Menu";
    case KnownFolder::kQuickLaunch: return roaming + "Internet Explorer\\Quick Launch";
    case KnownFolder::kPublicDesktop: return users + "Public\\Desktop";
    case KnownFolder::kCommonPrograms: return commonStartMenu + "\\Programs";
    case KnownFolder::kCommonStartMenu: return commonStartMenu;
    case KnownFolder::kProgramData: return programData;
  }
  // Reached only for a folder value that none of the cases covers.
  return std::nullopt;
}

}  // namespace platform
