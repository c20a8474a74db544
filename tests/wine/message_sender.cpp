// A program the wizard walk's setup launches from its Finished button, as a
// helper program of a real setup might be: it sends the setup's window a
// message and waits for the answer, broadcasts a changed setting to every
// window, then stays a few seconds so that the walk can see the setup
// answer while it waits. It writes what happened into the file that
// TOLVANE_MESSAGE_REPORT names (the walk sets it; the setup hands its
// environment on), or message-sender.txt in its current folder.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main() {
  std::string report;
  HWND setup = FindWindowA("TolvaneWindow", "Tolvane");
  if (!setup) {
    report = "no setup window\n";
  } else {
    // Unbounded on purpose: a setup that does not handle messages while it
    // waits for this program never answers (the walk's own limits end it).
    SendMessageA(setup, WM_NULL, 0, 0);
    report += "setup window answered\n";
    DWORD_PTR result = 0;
    const bool all = SendMessageTimeoutA(HWND_BROADCAST, WM_SETTINGCHANGE, 0,
                                         reinterpret_cast<LPARAM>("Environment"), SMTO_ABORTIFHUNG, 10000, &result);
    report += all ? "broadcast answered\n" : "broadcast timed out\n";
  }
  const char* reportPath = std::getenv("TOLVANE_MESSAGE_REPORT");
  if (FILE* file = std::fopen(reportPath ? reportPath : "message-sender.txt", "w")) {
    std::fputs(report.c_str(), file);
    std::fclose(file);
  }
  Sleep(3000);
  return setup ? 0 : 1;
}
