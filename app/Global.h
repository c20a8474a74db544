// The process-wide setup state and the symbolic destinations of the setup
// files: destination keywords (finstall.cfg) and path macros (install.cfg).
// The path routines are pure: the Windows folder and the installation folder
// text (the destination folder edit's text) are parameters.
#pragma once

#include <array>
#include <string>

#include "app/action_log.h"
#include "platform/string_list.h"

namespace setup {

// What the installation's Uninstall entry tells about the application
// besides its name (install.cfg section "Uninstall Entry"); an empty value is
// not written.
struct UninstallEntryDetails {
  std::string Publisher;
  std::string DisplayVersion;
  std::string HelpLink;
};

struct TSetupState {
  bool UninstallMode = false;
  bool ExtractFailed = false;
  std::string SourceDir;   // ends in "\" (or is exactly the folder named on the command line)
  std::string ExtractDir;  // ends in "\"
  std::string SegTempDir;
  // Set when this process is the private copy of an installed setup program
  // that uninstalls it: the folder the copy runs from, ending in "\".
  std::string PrivateCopyDir;

  // Options read from install.cfg.
  std::string LaunchApplication;
  std::string DisplayStyle;
  std::string DesktopFolder;
  std::string MainDirectory;
  std::string LogoPos;
  std::string LogoFile;    // file name only
  std::string BitmapFile;  // file name only
  bool Is16BitApp = false;
  bool Is32BitApp = false;
  bool UnderProgramFiles = false;
  bool RebootOption = false;
  bool RestartOption = false;
  UninstallEntryDetails UninstallEntry;

  // The text of the destination folder edit (Main_Dir): the installation
  // folder proposed by the configuration or chosen by the user.
  std::string MainDirText;
  // Set by the install run when a file in use is replaced at the next
  // restart: the Finished page then offers the restart.
  bool RestartNeeded = false;

  platform::TStringList InstallFiles;
  platform::TStringList AutoexecLines;
  platform::TStringList IniRegEntries;
  platform::TStringList DesktopEntries;
  platform::TStringList DestPaths;  // one per non-empty InstallFiles line, same order
  platform::TStringList LaunchApps;
  // The run's log: every action and failure, when /LOG names a file.
  ActionLog Log;
};

constexpr size_t kDestinationCount = 7;

// Destination keywords of finstall.cfg lines, in the order they are compared.
constexpr std::array<const char*, kDestinationCount> DirKeywords = {
    "Installation Directory", "Program Files", "Windows", "System", "System32", "Fonts", "Root",
};

// Path macros of install.cfg program paths, in the order they are compared;
// entry i stands for the same folder as DirKeywords[i]. "<Windows>\Fonts"
// alone has no trailing backslash.
constexpr std::array<const char*, kDestinationCount> PathMacros = {
    "<InstallDir>\\", "<ProgramFiles>\\", "<Windows>\\", "<Windows>\\System\\",
    "<Windows>\\System32\\", "<Windows>\\Fonts", "<Root>\\",
};

// The folder each keyword and macro stands for, index for index: mainDirText,
// then Program Files, the Windows folder, System, System32, Fonts and the
// system drive's root, all but the first ending in "\".
std::array<std::string, kDestinationCount> DestinationFolders(const std::string& mainDirText,
                                                              const std::string& windowsDir);

// Ends mainDirText in "\" (an empty text becomes "\") and rebuilds destPaths
// from installFiles: one full destination per non-empty line, a folder line
// (empty file-name part) giving the folder ending in "\".
void BuildDestPaths(std::string& mainDirText, const platform::TStringList& installFiles,
                    const std::string& windowsDir, platform::TStringList& destPaths);

// The source field of a finstall.cfg line: the text after its last TAB or
// comma (the whole line when it has neither).
std::string InstallSourceOf(const std::string& installLine);
// The name a source path's file is packed and installed under: the text
// after its last "\", "/" or ":" (empty for a folder line).
std::string SourceFileName(const std::string& sourcePath);

// The destination of one finstall.cfg line (empty for an empty line): its
// destination folder and the SourceFileName of its source field.
std::string DestinationOf(const std::string& installLine,
                          const std::array<std::string, kDestinationCount>& folders);

// The full path a program path with a leading path macro stands for. A path
// without a macro is taken relative to the installation folder when it is
// relative, and unchanged when it is absolute or empty. mainDirText may end
// in "\" or not.
std::string ExpandPathMacros(const std::string& path, const std::string& mainDirText,
                             const std::string& windowsDir);

}  // namespace setup
