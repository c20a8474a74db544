/*
 * Hands an uninstall from the installed setup program to a copy of itself in a fresh folder below
 * the temp folder, and lets that copy recognise the folder it runs from. HandOverToPrivateCopy
 * checks RunsInstalledSetupProgram, makes and fills the folder, runs the copy, waits for it and
 * then removes the folder. PrivateCopyFolder works only from the running program's path, and
 * ScheduleOwnRemoval relies on it.
 */
#include "uninstall/private_copy.h"

#include "app/Routines.h"
#include "app/command_lines.h"
#include "app/setup.h"
#include "install/uninstall_entry.h"
#include "platform/exception.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/scratch_folder.h"
#include "platform/string_list.h"

namespace uninstall {

bool RunsInstalledSetupProgram(const std::string& installFolder) {
  const std::string program = platform::RunningProgramPath();
  // An empty program path never matches, so no hand-over happens where the platform knows no path.
  return !program.empty() && platform::SameFile(program, installFolder + install::kSetupProgramName);
}

HandOverResult HandOverToPrivateCopy(const std::string& installFolder, const std::vector<std::string>& args) {
  if (!RunsInstalledSetupProgram(installFolder)) return {};
  const std::string program = platform::RunningProgramPath();
  std::string folder;
  bool created = false;
  try {
    folder = setup::UnguessableFolderName(platform::TempFolder(), kPrivateCopyFolderName);
    setup::CreatePrivateWorkFolder(folder);
    created = true;
    setup::CopyFileOnto(program, folder + install::kSetupProgramName);
  } catch (const platform::Exception& error) {
    // Only a folder this call made is removed; a failure before CreatePrivateWorkFolder succeeded
    // leaves nothing to clean.
    if (created) platform::RemoveTree(folder);
    return {std::nullopt, "The uninstall runs in place: " + error.Message()};
  }
  const std::string copy = folder + install::kSetupProgramName;
  platform::ChangeFolder(folder);
  const auto exitCode = platform::RunProcessForExitCode(setup::PrivateCopyCommandLine(copy, installFolder, args),
                                                        platform::kShowNormal);
  // The private folder can only go once no one works in it.
  platform::ChangeFolder(exitCode ? platform::TempFolder() : installFolder);
  platform::RemoveTree(folder);
  if (!exitCode) return {std::nullopt, "The uninstall runs in place: cannot start " + copy};
  return {exitCode, ""};
}

std::string PrivateCopyFolder() {
  const std::string program = platform::RunningProgramPath();
  if (program.empty()) return "";
  const std::string folder = setup::FolderPart(program);
  // Drops the trailing "\" so FileNamePart yields the folder's own name: for
  // C:\Temp\tolvane_uninstall_ab12\setup.exe the name is TOLVANE_UNINSTALL_AB12, and the folder
  // above it, C:\Temp\, must be the temp folder.
  const std::string folderPath = folder.substr(0, folder.size() - 1);
  const std::string name = platform::UpperCaseAscii(setup::FileNamePart(folderPath));
  const bool isPrivate = name.rfind(platform::UpperCaseAscii(kPrivateCopyFolderName), 0) == 0 &&
                         platform::SameFile(setup::FolderPart(folderPath), platform::TempFolder());
  return isPrivate ? folder : "";
}

void ScheduleOwnRemoval() {
  const std::string folder = PrivateCopyFolder();
  if (folder.empty()) return;
  platform::RemoveAtRestart(platform::RunningProgramPath());
  platform::RemoveAtRestart(folder.substr(0, folder.size() - 1));
}

}  // namespace uninstall
