// Processes, shell, restart and clock through the Win32 API.
#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "platform/clock.h"
#include "platform/command_words.h"
#include "platform/process.h"
#include "platform/restart.h"
#include "platform/shell.h"
#include "platform/win32/wide_text.h"

namespace platform {

namespace {

// Waits for process to end while this thread's windows keep working: their
// messages are handled meanwhile, so that the screen repaints and answers,
// and a program that sends them a message (such as a broadcast of a changed
// setting) is not left waiting for a thread that waits for it.
void WaitHandlingMessages(HANDLE process) {
  for (;;) {
    if (MsgWaitForMultipleObjects(1, &process, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0 + 1) return;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // The program is asked to end: the loop that owns the request hears
        // it once the program waited for has ended.
        WaitForSingleObject(process, INFINITE);
        PostQuitMessage(static_cast<int>(msg.wParam));
        return;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

// Starts commandLine in folder (the caller's current folder when empty) and
// waits for its end; its exit code, or nullopt when it cannot be started.
std::optional<uint32_t> StartAndWait(const std::string& commandLine, DWORD creationFlags, STARTUPINFOW& startup,
                                     const std::string& folder = "") {
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::wstring line = WideFromUtf8(commandLine);  // CreateProcessW may write into the command line
  const std::wstring wideFolder = WideFromUtf8(folder);
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, creationFlags, nullptr,
                      folder.empty() ? nullptr : wideFolder.c_str(), &startup, &process))
    return std::nullopt;
  WaitHandlingMessages(process.hProcess);
  DWORD exitCode = 0;
  GetExitCodeProcess(process.hProcess, &exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return exitCode;
}

}  // namespace

std::optional<uint32_t> RunProcessForExitCode(const std::string& commandLine, int showCommand,
                                              const std::string& folder) {
  STARTUPINFOW startup{};
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(showCommand);
  return StartAndWait(commandLine, CREATE_NEW_CONSOLE | NORMAL_PRIORITY_CLASS, startup, folder);
}

bool RunProcessAndWait(const std::string& commandLine, int showCommand, const std::string& folder) {
  return RunProcessForExitCode(commandLine, showCommand, folder).has_value();
}

std::optional<int> RunHostProgram(const std::vector<std::string>& words) {
  if (words.empty()) return std::nullopt;
  std::string commandLine;
  for (const std::string& word : words) {
    if (!commandLine.empty()) commandLine += ' ';
    commandLine += QuoteArgument(word);
  }
  STARTUPINFOW startup{};
  const std::optional<uint32_t> exitCode = StartAndWait(commandLine, 0, startup);
  if (!exitCode) return std::nullopt;
  return static_cast<int>(*exitCode);
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!words) return {argv + 1, argv + argc};
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Utf8FromWide(words[i]));
  LocalFree(words);
  return arguments;
}

std::string RunningProgramPath() {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return "";
    if (length < path.size()) return Utf8FromWide(std::wstring_view(path.data(), length));
    path.resize(path.size() * 2);  // the name was cut to the buffer
  }
}

bool ShellOpen(const std::string& file, const std::string& parameters, const std::string& folder,
               int showCommand) {
  const std::wstring wideFile = WideFromUtf8(file), wideParameters = WideFromUtf8(parameters),
                     wideFolder = WideFromUtf8(folder);
  HINSTANCE result = ShellExecuteW(nullptr, nullptr, wideFile.c_str(),
                                   parameters.empty() ? nullptr : wideParameters.c_str(),
                                   folder.empty() ? nullptr : wideFolder.c_str(), showCommand);
  return reinterpret_cast<INT_PTR>(result) > 32;
}

int FileIconIndex(const std::string& path) {
  SHFILEINFOW info{};
  if (!SHGetFileInfoW(WideFromUtf8(path).c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_TYPENAME | SHGFI_SMALLICON))
    return -1;
  return info.iIcon;
}

void* SystemSmallImageList() {
  SHFILEINFOW info{};
  wchar_t windows[MAX_PATH];
  UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
  std::wstring root = length >= 3 && length < MAX_PATH ? std::wstring(windows, 3) : L"C:\\";
  return reinterpret_cast<void*>(
      SHGetFileInfoW(root.c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
}

bool SetProcessPrivilege(const std::string& privilege, bool enable) {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return false;
  TOKEN_PRIVILEGES wanted{};
  wanted.PrivilegeCount = 1;
  wanted.Privileges[0].Attributes = enable ? SE_PRIVILEGE_ENABLED : 0;
  BOOL adjusted = FALSE;
  if (LookupPrivilegeValueW(nullptr, WideFromUtf8(privilege).c_str(), &wanted.Privileges[0].Luid)) {
    TOKEN_PRIVILEGES previous{};
    DWORD previousSize = sizeof previous;
    adjusted = AdjustTokenPrivileges(token, FALSE, &wanted, sizeof previous, &previous, &previousSize);
  }
  CloseHandle(token);
  return adjusted != FALSE;
}

bool RequestExitWindows(uint32_t flags) { return ExitWindowsEx(flags, 0) != FALSE; }

LocalTime CurrentLocalTime() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return {now.wYear, now.wMonth, now.wDay, now.wDayOfWeek, now.wHour, now.wMinute, now.wSecond, now.wMilliseconds};
}

uint32_t TickCount() { return GetTickCount(); }

}  // namespace platform
