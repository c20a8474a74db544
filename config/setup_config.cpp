/*
 * Reads install.cfg into a SetupConfig and copies it into the setup state. ReadSetupConfig gathers
 * the heading lines, screen options, uninstall entry and section lists. LoadSetupConfig then
 * stores the options, proposes the install folder (which may read the registry), stores the lists,
 * reads finstall.cfg and rebuilds the destination paths. That order matters because BuildDestPaths
 * needs both the proposed MainDirText and the freshly read InstallFiles.
 */
#include "config/setup_config.h"

#include <algorithm>

#include "app/command_lines.h"
#include "config/install_list.h"
#include "config/profile_view.h"
#include "platform/registry.h"

namespace config {

// Index i is the fallback text for "Text Line i+1".
const std::array<const char*, kHeadingLineCount> kDefaultHeadingTexts = {
    "Tolvane Setup",
    "Dunmoor, Inc",
    "www.dunmoor.example  support@dunmoor.example",
    "Copyright (c) Dunmoor, Inc. All rights reserved.",
};

namespace {

constexpr const char* kScreenSection = "Setup Screen";
constexpr const char* kIniRegSection = "INI\\Registry";
constexpr const char* kIniRegKeyPrefix = "INIREG ";
// A larger "Count" is junk (a builder writes one key per entry): reading
// billions of missing keys would hang the setup.
constexpr int32_t kMaxIniRegEntries = 16384;

HeadingLineConfig ReadHeadingLine(const ProfileView& ini, size_t index) {
  const std::string line = "Text Line " + std::to_string(index + 1);
  HeadingLineConfig heading;
  heading.Text = ini.ReadString(kScreenSection, line, kDefaultHeadingTexts[index]);
  heading.FontName = ini.ReadValue(kScreenSection, line + " Font Name");
  heading.FontSize = ini.ReadInteger(kScreenSection, line + " Font Size");
  heading.FontPitch = ini.ReadInteger(kScreenSection, line + " Font Pitch");
  heading.FontColor = ini.ReadInteger(kScreenSection, line + " Font Color");
  heading.FontHeight = ini.ReadInteger(kScreenSection, line + " Font Height");
  heading.FontStyle = setup::ParseFontStyles(ini.ReadString(kScreenSection, line + " Font Style", ""));
  heading.ShadowColor = ini.ReadInteger(kScreenSection, line + " Shadow Color");
  return heading;
}

void ReadScreenOptions(const ProfileView& ini, SetupConfig& config) {
  // Each value_or keeps the SetupConfig default when a key is missing or holds no number.
  config.FromColor = ini.ReadInteger(kScreenSection, "From Color").value_or(config.FromColor);
  config.ToColor = ini.ReadInteger(kScreenSection, "To Color").value_or(config.ToColor);
  config.DisplayStyle = ini.ReadString(kScreenSection, "Display Style", config.DisplayStyle);
  config.LogoPos = ini.ReadString(kScreenSection, "Logo Pos", config.LogoPos);
  // Logo File and BitMap keep only their file-name part, and a missing key gives an empty name.
  // Launch Application also defaults to empty rather than to the member's value.
  config.LogoFile = setup::FileNamePart(ini.ReadString(kScreenSection, "Logo File", ""));
  config.ImageBorderColor = ini.ReadInteger(kScreenSection, "Image Border Color").value_or(config.ImageBorderColor);
  config.BitmapFile = setup::FileNamePart(ini.ReadString(kScreenSection, "BitMap", ""));
  config.RebootOption = ini.ReadBool(kScreenSection, "ReBoot Option", config.RebootOption);
  config.RestartOption = ini.ReadBool(kScreenSection, "ReStart Option", config.RestartOption);
  config.LaunchApplication = ini.ReadString(kScreenSection, "Launch Application", "");
  config.MainDirectory = ini.ReadString(kScreenSection, "Main Directory", config.MainDirectory);
  config.Is16BitApp = ini.ReadBool(kScreenSection, "16Bit App", config.Is16BitApp);
  config.Is32BitApp = ini.ReadBool(kScreenSection, "32Bit App", config.Is32BitApp);
  config.UnderProgramFiles = ini.ReadBool(kScreenSection, "Under Program Files", config.UnderProgramFiles);
  config.DesktopFolder = ini.ReadString(kScreenSection, "Desktop Folder", config.DesktopFolder);
}

setup::UninstallEntryDetails ReadUninstallEntry(const ProfileView& ini) {
  return {ini.ReadString(kUninstallEntrySection, "Publisher", ""),
          ini.ReadString(kUninstallEntrySection, "Display Version", ""),
          ini.ReadString(kUninstallEntrySection, "Help Link", "")};
}

std::vector<std::string> ReadIniRegEntries(const ProfileView& ini) {
  // A missing or non-numeric Count becomes -1, and any count below 1 reads nothing. Example:
  // Count=3 reads "INIREG 0" to "INIREG 2", with a missing key giving "".
  const int32_t count = std::min(ini.ReadInteger(kIniRegSection, "Count").value_or(-1), kMaxIniRegEntries);
  std::vector<std::string> entries;
  for (int32_t i = 0; i < count; ++i) {
    entries.push_back(ini.ReadString(kIniRegSection, kIniRegKeyPrefix + std::to_string(i), ""));
  }
  return entries;
}

// The vector is taken by value, so the caller's list is left untouched and the rewritten copy is
// returned.
std::vector<std::string> FileNameParts(std::vector<std::string> paths) {
  for (auto& path : paths) path = setup::FileNamePart(path);
  return paths;
}

// Clearing first ensures nothing from an earlier load survives.
void Assign(platform::TStringList& list, const std::vector<std::string>& lines) {
  list.Clear();
  for (const auto& line : lines) list.Add(line);
}

// MainDirectory copied here is overwritten after the folder proposal in LoadSetupConfig.
void StoreOptions(const SetupConfig& config, setup::TSetupState& state) {
  state.LaunchApplication = config.LaunchApplication;
  state.DisplayStyle = config.DisplayStyle;
  state.DesktopFolder = config.DesktopFolder;
  state.MainDirectory = config.MainDirectory;
  state.LogoPos = config.LogoPos;
  state.LogoFile = config.LogoFile;
  state.BitmapFile = config.BitmapFile;
  state.Is16BitApp = config.Is16BitApp;
  state.Is32BitApp = config.Is32BitApp;
  state.UnderProgramFiles = config.UnderProgramFiles;
  state.RebootOption = config.RebootOption;
  state.RestartOption = config.RestartOption;
  state.UninstallEntry = config.UninstallEntry;
}

void StoreLists(const SetupConfig& config, setup::TSetupState& state) {
  Assign(state.AutoexecLines, config.AutoexecLines);
  Assign(state.IniRegEntries, config.IniRegEntries);
  Assign(state.LaunchApps, config.LaunchApps);
  Assign(state.DesktopEntries, config.DesktopEntries);
}

}  // namespace

SetupConfig ReadSetupConfig(const std::string& path) {
  const ProfileView ini(path);
  SetupConfig config;
  for (size_t i = 0; i < kHeadingLineCount; ++i) config.HeadingLines[i] = ReadHeadingLine(ini, i);
  ReadScreenOptions(ini, config);
  config.UninstallEntry = ReadUninstallEntry(ini);
  config.AutoexecLines = ini.ReadSection("Autoexec.bat");
  config.IniRegEntries = ReadIniRegEntries(ini);
  config.LaunchApps = FileNameParts(ini.ReadSection("Launch Applications"));
  config.DesktopEntries = ini.ReadSection("Desktop");
  return config;
}

ProposedFolder ProposeInstallFolder(const std::string& mainDirectory, bool underProgramFiles,
                                    const std::string& windowsDir) {
  const std::string systemDrive = setup::SystemDriveOf(windowsDir);
  const auto reference = ParseMainDirectoryReference(mainDirectory);
  // Example: for the plain name "App", with a system drive of "C:\" and underProgramFiles,
  // MainDirectory stays "App" and the edit text becomes "C:\Program Files\App".
  if (!reference) return {mainDirectory, PlainInstallFolder(systemDrive, underProgramFiles, mainDirectory)};
  // The fallback is built before the lookup, even when the registry value is then used.
  const std::string fallback = PlainInstallFolder(systemDrive, underProgramFiles, reference->fallbackFolder);
  const auto root = reference->localMachine ? platform::RegistryRoot::LocalMachine : platform::RegistryRoot::CurrentUser;
  std::string registered = platform::ReadRegistryString(root, reference->keyPath, reference->valueName);
  // An empty registry result uses the fallback. In the registry form, both fields of the result
  // get the same folder.
  const std::string folder = registered.empty() ? fallback : registered;
  return {folder, folder};
}

SetupConfig LoadSetupConfig(const std::string& folder, setup::TSetupState& state, const std::string& windowsDir) {
  // folder is prefixed directly to the name, so it must end in a backslash or be empty.
  SetupConfig config = ReadSetupConfig(folder + kInstallConfigName);
  StoreOptions(config, state);
  const ProposedFolder proposed = ProposeInstallFolder(config.MainDirectory, config.UnderProgramFiles, windowsDir);
  // This replaces the MainDirectory that StoreOptions copied, for example with the folder found in
  // the registry.
  state.MainDirectory = proposed.mainDirectory;
  state.MainDirText = proposed.mainDirText;
  StoreLists(config, state);
  // The result is ignored. When the list cannot be read, InstallFiles keeps its earlier lines and
  // DestPaths is built from them.
  ReadInstallList(folder + kInstallListName, state.InstallFiles);
  setup::BuildDestPaths(state.MainDirText, state.InstallFiles, windowsDir, state.DestPaths);
  return config;
}

}  // namespace config
