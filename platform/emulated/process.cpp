// Processes on the emulated platform: the program is found in the sandbox by
// CreateProcess' rules and started on the host when it is a host executable.
#include "platform/process.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>

#include "platform/emulated/command_line.h"
#include "platform/emulated/requests.h"
#include "platform/emulated/sandbox.h"
#include "platform/emulated/sandbox_state.h"
#include "platform/files.h"

extern char** environ;

namespace platform {
namespace {

using emulated::ProgramCandidate;

// The exit code of a Windows program ended by an unhandled exception.
constexpr uint32_t kEndedBySignal = 0xC0000005u;

// Where a program named without a folder is looked for.
std::vector<std::string> SearchFolders() {
  const std::string windows = WindowsFolder();
  return {CurrentFolder(), windows + "\\System32", windows + "\\System", windows};
}

std::optional<std::string> HostProgram(const std::string& program) {
  std::vector<std::string> paths;
  if (program.find_first_of("\\/:") != std::string::npos)
    paths.push_back(program);
  else
    for (const auto& folder : SearchFolders()) paths.push_back(folder + "\\" + program);
  for (const auto& path : paths)
    if (FileExists(path)) return emulated::HostPath(path);
  return std::nullopt;
}

// Starts words[0] with words as its argv in folder (a Windows path; the
// host's current directory when it is not in the sandbox) and waits;
// searchPath looks a bare name up on the PATH.
std::optional<int> Spawn(std::vector<std::string> words, const std::string& folder, bool searchPath) {
  std::vector<char*> argv;
  for (auto& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (auto host = emulated::HostPath(folder)) posix_spawn_file_actions_addchdir_np(&actions, host->c_str());
  pid_t child;
  int error = searchPath ? posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ)
                         : posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return std::nullopt;
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A program ended by a signal reads as Windows reads a crashed one: not 0.
  return WIFEXITED(status) ? WEXITSTATUS(status) : static_cast<int>(kEndedBySignal);
}

std::optional<uint32_t> SpawnAndWait(const std::string& hostProgram, const std::string& arguments,
                                     const std::string& folder) {
  std::vector<std::string> words = emulated::SplitArguments(arguments);
  words.insert(words.begin(), hostProgram);
  const std::optional<int> exitCode = Spawn(std::move(words), folder, false);
  if (!exitCode) return std::nullopt;
  return static_cast<uint32_t>(*exitCode);
}

}  // namespace

std::optional<uint32_t> RunProcessForExitCode(const std::string& commandLine, int showCommand,
                                              const std::string& folder) {
  const std::string startFolder = folder.empty() ? CurrentFolder() : FullPath(folder);
  std::optional<uint32_t> exitCode;
  for (const ProgramCandidate& candidate : emulated::ProgramCandidates(commandLine)) {
    // Host programs have no ".exe", so the name as written is tried as well.
    auto host = HostProgram(candidate.program);
    if (!host && candidate.written != candidate.program) host = HostProgram(candidate.written);
    if (host) {
      if (emulated::Sandbox().startHostPrograms) exitCode = SpawnAndWait(*host, candidate.arguments, startFolder);
      break;
    }
  }
  emulated::RecordProcess({commandLine, showCommand, exitCode.has_value(), startFolder});
  return exitCode;
}

bool RunProcessAndWait(const std::string& commandLine, int showCommand, const std::string& folder) {
  return RunProcessForExitCode(commandLine, showCommand, folder).has_value();
}

void LoadDllsOnlyFromSystem32() {}

std::optional<int> RunHostProgram(const std::vector<std::string>& words) {
  if (words.empty()) return std::nullopt;
  return Spawn(words, CurrentFolder(), true);
}

std::vector<std::string> ProgramArguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

std::string RunningProgramPath() { return emulated::Sandbox().runningProgram; }

}  // namespace platform
