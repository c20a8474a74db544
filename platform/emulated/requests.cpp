#include "platform/emulated/requests.h"

namespace platform::emulated {
namespace {

struct Requests {
  std::vector<ProcessRequest> processes;
  std::vector<ShellRequest> shell;
  std::vector<ExitRequest> exits;
  std::vector<SecurityRequest> security;
  std::vector<std::string> removalsAtRestart;
};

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

const std::vector<ProcessRequest>& ProcessRequests() { return Recorded().processes; }
const std::vector<ShellRequest>& ShellRequests() { return Recorded().shell; }
const std::vector<ExitRequest>& ExitRequests() { return Recorded().exits; }
const std::vector<SecurityRequest>& SecurityRequests() { return Recorded().security; }
const std::vector<std::string>& RemovalsAtRestart() { return Recorded().removalsAtRestart; }

void ClearRequests() { Recorded() = Requests{}; }

}  // namespace platform::emulated
