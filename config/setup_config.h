// The setup configuration "install.cfg" as plain data, and the loader that
// puts a folder's install.cfg and finstall.cfg into the setup state. What is
// read is kept apart from what shows it: the wizard applies the heading
// lines and colours of SetupConfig to its screen.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/Global.h"
#include "app/Routines.h"
#include "config/config_values.h"

namespace config {

constexpr const char* kInstallConfigName = "install.cfg";
constexpr const char* kInstallListName = "finstall.cfg";
constexpr size_t kHeadingLineCount = 4;
constexpr const char* kUninstallEntrySection = "Uninstall Entry";

// The eight keys of one heading line ("Text Line N ..."). A key given as
// optional keeps the line's current value when it is missing or no number.
struct HeadingLineConfig {
  std::string Text;
  std::optional<std::string> FontName;
  std::optional<int32_t> FontSize;   // points
  std::optional<int32_t> FontPitch;  // pixels per inch for later size conversions
  std::optional<TColor> FontColor;
  std::optional<int32_t> FontHeight;  // pixels; wins over FontSize
  setup::TFontStyles FontStyle = 0;   // an empty or missing list clears every style
  std::optional<TColor> ShadowColor;
};

// Every key of install.cfg, with its default when missing.
struct SetupConfig {
  std::array<HeadingLineConfig, kHeadingLineCount> HeadingLines;
  TColor FromColor = 0xFF0000;
  TColor ToColor = 0;
  std::string DisplayStyle = "Horiz In";
  std::string LogoPos = "Upper Right";
  std::string LogoFile;  // file-name part
  TColor ImageBorderColor = static_cast<TColor>(0x8000000Fu);
  std::string BitmapFile;  // file-name part
  bool RebootOption = false;
  bool RestartOption = false;
  std::string LaunchApplication;
  std::string MainDirectory = "Tolvane";
  bool Is16BitApp = false;
  bool Is32BitApp = true;
  bool UnderProgramFiles = true;
  std::string DesktopFolder = "Applications";
  setup::UninstallEntryDetails UninstallEntry;  // section "Uninstall Entry"

  std::vector<std::string> AutoexecLines;
  std::vector<std::string> IniRegEntries;   // "INIREG 0" .. "INIREG Count-1", missing ones empty; at most 16384
  std::vector<std::string> LaunchApps;      // file-name parts
  std::vector<std::string> DesktopEntries;
};

// The heading texts a configuration without them shows.
extern const std::array<const char*, kHeadingLineCount> kDefaultHeadingTexts;

// Reads the install.cfg at path through the profile functions; a missing
// file gives every default and empty lists.
SetupConfig ReadSetupConfig(const std::string& path);

// The proposed installation folder: mainDirectory is the folder name, or
// the registry form (see ParseMainDirectoryReference), which is looked up
// and replaced by the registered folder or the fallback.
struct ProposedFolder {
  std::string mainDirectory;  // MainDirectory after the lookup
  std::string mainDirText;    // the destination folder edit's text
};
// Throws platform::Exception "Invalid data type for '%s'" when the
// referenced value exists but is no string.
ProposedFolder ProposeInstallFolder(const std::string& mainDirectory, bool underProgramFiles,
                                    const std::string& windowsDir);

// Loads folder's install.cfg and finstall.cfg (folder ends in "\" or is
// empty) into state: every option and list anew, MainDirText proposed, and
// DestPaths rebuilt. An unreadable finstall.cfg keeps the earlier
// InstallFiles. Returns what the screen shows. Throws as ProposeInstallFolder,
// after the options are stored and before the lists are.
SetupConfig LoadSetupConfig(const std::string& folder, setup::TSetupState& state, const std::string& windowsDir);

}  // namespace config
