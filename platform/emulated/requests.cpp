/*
 * Keeps one process-wide record per kind of request, each a vector in arrival order, and returns
 * each record by reference through the matching getter. All the functions share the single
 * Requests object that Recorded returns, and ClearRequests empties it.
 */
#include "platform/emulated/requests.h"

namespace platform::emulated {
namespace {

struct Requests {
  std::vector<ProcessRequest> processes;
  std::vector<ShellRequest> shell;
  std::vector<ExitRequest> exits;
  std::vector<SecurityRequest> security;
  std::vector<std::string> removalsAtRestart;
  std::vector<std::pair<std::string, std::string>> replacementsAtRestart;
};

// The record is a function-local static, so it is built on first use, whatever order other files'
// statics start up in.
Requests& Recorded() {
  static Requests requests;
  return requests;
}

}  // namespace

void RecordProcess(ProcessRequest request) { Recorded().processes.push_back(std::move(request)); }
void RecordShell(ShellRequest request) { Recorded().shell.push_back(std::move(request)); }
void RecordExit(ExitRequest request) { Recorded().exits.push_back(request); }
void RecordSecurity(SecurityRequest request) { Recorded().security.push_back(std::move(request)); }
void RecordRemovalAtRestart(std::string path) { Recorded().removalsAtRestart.push_back(std::move(path)); }
void RecordReplacementAtRestart(std::string source, std::string target) {
  Recorded().replacementsAtRestart.emplace_back(std::move(source), std::move(target));
}

const std::vector<ProcessRequest>& ProcessRequests() { return Recorded().processes; }
const std::vector<ShellRequest>& ShellRequests() { return Recorded().shell; }
const std::vector<ExitRequest>& ExitRequests() { return Recorded().exits; }
const std::vector<SecurityRequest>& SecurityRequests() { return Recorded().security; }
const std::vector<std::string>& RemovalsAtRestart() { return Recorded().removalsAtRestart; }
const std::vector<std::pair<std::string, std::string>>& ReplacementsAtRestart() {
  return Recorded().replacementsAtRestart;
}

// Assigning a fresh Requests empties all six lists at once, and references the getters handed out
// now see empty vectors.
void ClearRequests() { Recorded() = Requests{}; }

}  // namespace platform::emulated
