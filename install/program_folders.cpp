#include "install/program_folders.h"

#include "app/Routines.h"
#include "app/command_lines.h"
#include "platform/files.h"

namespace install {
namespace {

constexpr size_t kDesktopFieldCount = 8;
constexpr int kRowsPerEntry = 3;

void LogPlaces(const TShortcuts& shortcuts, const ShellFolders& shell, const config::TUninstallLogWriter& log) {
  for (const LinkPlace& place : shortcuts.Places(shell)) {
    for (const std::string& folder : place.createdFolders) log.WriteProgramFolder(folder);
    log.WriteShortcut(place.linkPath);
  }
}

// Links that could not be saved were skipped; the log tells which.
void LogLinksMade(const TShortcuts& shortcuts, const ShellFolders& shell, InstallScreen& screen) {
  for (const LinkPlace& place : shortcuts.Places(shell)) {
    if (platform::FileExists(place.linkPath))
      screen.LogAction("Link " + place.linkPath + " -> " + shortcuts.RunProgram);
    else
      screen.LogFailure("Cannot save link " + place.linkPath);
  }
}

}  // namespace

DesktopEntry ParseDesktopEntry(const std::string& line) {
  const auto fields = setup::SplitFields(line, ',', kDesktopFieldCount);
  return {fields[0], fields[1], fields[6], setup::FileNamePart(fields[7])};
}

void LoadShortcutEntry(const setup::TSetupState& state, const std::string& windowsDir, int i,
                       const InstallScreen& screen, TShortcuts& shortcuts) {
  const DesktopEntry entry = ParseDesktopEntry(state.DesktopEntries[i]);
  shortcuts.FolderDesktop = screen.AddFolderToDesktop();
  shortcuts.FolderStartMenu = screen.AddFolderToStartMenu();
  shortcuts.ProgramName = entry.programName;
  shortcuts.RunProgram = setup::ExpandPathMacros(entry.program, state.MainDirText, windowsDir);
  shortcuts.StartMenu = screen.ShortcutRowChecked(kRowsPerEntry * i);
  shortcuts.Desktop = screen.ShortcutRowChecked(kRowsPerEntry * i + 1);
  shortcuts.QuickLaunch = screen.ShortcutRowChecked(kRowsPerEntry * i + 2);
  shortcuts.Folder = entry.folder;
  shortcuts.IconFile = entry.iconFile.empty() ? "" : state.MainDirText + entry.iconFile;
}

void CreateProgramFolders(const setup::TSetupState& state, const std::string& windowsDir,
                          const config::TUninstallLogWriter& log, InstallScreen& screen) {
  TShortcuts shortcuts;
  const ShellFolders shell = ShellFolders::OfThisUser(windowsDir);
  for (int i = 0; i < state.DesktopEntries.Count(); ++i) {
    screen.StepProgress();
    screen.Repaint();
    LoadShortcutEntry(state, windowsDir, i, screen, shortcuts);
    LogPlaces(shortcuts, shell, log);
    screen.SetFoldersLine("Folders: " + shortcuts.ProgramName);
    shortcuts.CreateShortcuts();
    LogLinksMade(shortcuts, shell, screen);
    screen.Repaint();
  }
}

}  // namespace install
