// Shell links (.lnk files), written through IShellLinkA and IPersistFile.
// The emulated backend writes real files in the Windows shell link format, so
// that Windows and other readers of the format (such as lnkinfo) accept them.
#pragma once

#include <optional>
#include <string>

#include "platform/process.h"

namespace platform {

struct ShellLink {
  std::string target;         // full path of the file the link starts
  std::string arguments;      // command-line arguments; empty for none
  std::string workingFolder;  // empty for none
  std::string description;    // empty for none
  std::string iconPath;       // empty: the target's own icon
  int iconIndex = 0;
  int showCommand = kShowNormal;
};

// Saves link as linkPath, replacing an existing file. False when the system
// refuses (the folder is missing, access is denied).
bool SaveShellLink(const ShellLink& link, const std::string& linkPath);

// Reads a link file back; nullopt when it is missing or no link.
std::optional<ShellLink> LoadShellLink(const std::string& linkPath);

}  // namespace platform
