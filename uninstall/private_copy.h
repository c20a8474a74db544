// Uninstalling through a private copy of the setup program. Windows keeps a
// running program's file, and a folder some process works in, from being
// deleted; so the installed setup program starts a copy of itself from a
// fresh folder below the temp folder, and that copy removes the installation
// with its setup program and folder. What neither can delete while it runs
// is deleted at the next restart.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace uninstall {

// The start of the private folders' names below the temp folder; an
// unguessable part follows (setup::UnguessableFolderName).
constexpr const char* kPrivateCopyFolderName = "tolvane_uninstall_";

struct HandOverResult {
  std::optional<uint32_t> exitCode;  // the copy's, when it ran
  std::string failure;               // why the uninstall stays here; empty when there was no program to copy
};

// True when the running program is the setup program of the installation in
// installFolder (ending in "\"); never on the emulated platform, which knows
// no program path.
bool RunsInstalledSetupProgram(const std::string& installFolder);

// Run by the setup program in uninstall mode for the installation in
// installFolder (ending in "\"). When RunsInstalledSetupProgram, it copies
// itself into a new private folder (setup::CreatePrivateWorkFolder, below
// the user's temporary folder), makes that folder current, runs the copy with
// setup::PrivateCopyCommandLine (args passed on as given) and waits for it.
// Afterwards the copy's file and whatever else can go of the private folder
// are deleted; the installed program's file, which the copy moved there,
// stays until restart. Nothing is handed over otherwise; nor when the copy
// cannot be made or started, and then the current folder is installFolder
// again, nothing of the private folder is left and failure says why.
HandOverResult HandOverToPrivateCopy(const std::string& installFolder, const std::vector<std::string>& args);

// The private folder (ending in "\") the running program was copied into;
// empty when it runs from anywhere else.
std::string PrivateCopyFolder();

// Run by the private copy as it ends: its own file and its folder are
// scheduled for deletion at restart, in case the program that started it
// cannot delete them. Nothing happens outside a private folder.
void ScheduleOwnRemoval();

}  // namespace uninstall
