#include "app/setup.h"

#include <cstdio>

#include "app/command_lines.h"
#include "platform/exception.h"
#include "platform/files.h"
#include "platform/registry.h"

namespace setup {

namespace {

// Two setups started in the same second would otherwise share a folder.
constexpr int kMaxFolderSuffix = 1000;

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

std::string TimeStamp(const platform::LocalTime& time) {
  char text[12];
  std::snprintf(text, sizeof text, "%02d%02d%02d", time.hour % 100, time.minute % 100, time.second % 100);
  return text;
}

void InitSetupState(TSetupState& state, const std::vector<std::string>& args, const std::string& windowsDir) {
  const std::string stamp = TimeStamp(platform::CurrentLocalTime());
  std::string sourceDir = WithTrailingBackslash(platform::CurrentFolder());
  if (!args.empty()) {
    const std::string joined = JoinArguments(args);
    if (FileNamePart(joined).empty()) {
      if (!platform::ChangeFolder(joined)) throw platform::EInOutError("Cannot enter folder " + joined);
      sourceDir = joined;
    }
  }
  state.SourceDir = sourceDir;
  state.ExtractDir = windowsDir + "\\Temp\\tolvane_" + stamp + "\\";
  state.SegTempDir = state.UninstallMode ? state.SourceDir : windowsDir + "\\Temp\\";
  ClearLists(state);
}

std::string CreateFreshFolder(const std::string& folder) {
  const std::string base = folder.substr(0, folder.size() - 1);
  platform::CreateFolderChain(FolderPart(base));
  for (int suffix = 1; suffix <= kMaxFolderSuffix; ++suffix) {
    const std::string candidate = suffix == 1 ? base : base + "_" + std::to_string(suffix);
    if (platform::CreateFolder(candidate)) return candidate + "\\";
    if (!platform::FolderExists(candidate) && !platform::FileExists(candidate)) break;
  }
  throw platform::EInOutError("Cannot create folder " + folder);
}

void ReleaseSetupLists(TSetupState& state) { ClearLists(state); }

}  // namespace setup
