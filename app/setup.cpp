/*
 * Prepares the setup state at program start and finds an installation's folder through its
 * Uninstall registry entry. InitSetupState names the unpack folder with UnguessableFolderName,
 * which CreatePrivateWorkFolder later makes.
 */
#include "app/setup.h"

#include <cstdio>

#include "app/command_lines.h"
#include "platform/exception.h"
#include "platform/files.h"
#include "platform/random.h"
#include "platform/registry.h"

namespace setup {

namespace {

// 128 bits: no one guesses them, nor do two runs meet.
constexpr size_t kUnguessableBytes = 16;

// The six lists of TSetupState that InitSetupState and ReleaseSetupLists empty together.
void ClearLists(TSetupState& state) {
  for (platform::TStringList* list : {&state.InstallFiles, &state.AutoexecLines, &state.IniRegEntries,
                                      &state.DesktopEntries, &state.DestPaths, &state.LaunchApps}) {
    list->Clear();
  }
}

}  // namespace

std::string JoinArguments(const std::vector<std::string>& args) {
  std::string joined;
  for (size_t i = 0; i < args.size(); ++i) joined += (i > 0 ? " " : "") + args[i];
  return joined;
}

std::string UninstallKeyPath(const std::string& title) { return std::string(kUninstallKey) + "\\" + title; }

std::string RegisteredInstallFolder(const std::string& title) {
  const std::string command = platform::ReadRegistryPathText(platform::RegistryRoot::LocalMachine,
                                                             UninstallKeyPath(title), kUninstallStringName);
  return UninstallFolderFromCommand(command);
}

void EnterUninstallFolder(const std::vector<std::string>& args) {
  if (args.empty()) return;
  const std::string folder = RegisteredInstallFolder(JoinArguments(args));
  if (!folder.empty()) platform::ChangeFolder(folder);
}

void InitSetupState(TSetupState& state, const std::vector<std::string>& args) {
  // Named first since it can throw; every throwing step runs before state is touched, so a failure
  // leaves state unchanged.
  const std::string extractDir = UnguessableFolderName(platform::TempFolder(), kExtractFolderPrefix);
  std::string sourceDir = WithTrailingBackslash(platform::CurrentFolder());
  if (!args.empty()) {
    const std::string joined = JoinArguments(args);
    // An empty file-name part means the joined text ends in "\" or ":", so it names a folder
    // rather than a title.
    if (FileNamePart(joined).empty()) {
      if (!platform::ChangeFolder(joined)) throw platform::EInOutError("Cannot enter folder " + joined);
      // Kept as typed, so a text ending in ":" gets no "\" added.
      sourceDir = joined;
    }
  }
  state.SourceDir = sourceDir;
  state.ExtractDir = extractDir;
  // Depends on UninstallMode, so that flag must be set before this call.
  state.SegTempDir = state.UninstallMode ? state.SourceDir : state.ExtractDir;
  ClearLists(state);
}

std::string UnguessableFolderName(const std::string& parent, const std::string& prefix) {
  unsigned char bytes[kUnguessableBytes];
  platform::FillRandom(bytes, sizeof bytes);
  std::string name = parent + prefix;
  for (unsigned char byte : bytes) {
    char digits[3];
    // Two hex digits per byte, and three chars hold them and the terminator: 16 bytes give 32
    // digits.
    std::snprintf(digits, sizeof digits, "%02x", byte);
    name += digits;
  }
  return name + "\\";
}

void CreatePrivateWorkFolder(const std::string& folder) {
  // Drops the closing "\" so FolderPart yields the parent and the private folder is created under
  // its own name.
  const std::string path = folder.substr(0, folder.size() - 1);
  platform::CreateFolderChain(FolderPart(path));
  if (!platform::CreatePrivateFolder(path)) throw platform::EInOutError("Cannot create folder " + folder);
}

void ReleaseSetupLists(TSetupState& state) { ClearLists(state); }

}  // namespace setup
