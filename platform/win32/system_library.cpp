// Loading DLLs from System32 only.
#include "platform/win32/system_library.h"

#include "platform/process.h"
#include "platform/win32/wide_text.h"

namespace platform {
namespace win32 {

std::string SystemFolder() {
  wchar_t buffer[MAX_PATH];
  UINT length = GetSystemDirectoryW(buffer, MAX_PATH);
  return Utf8FromWide(std::wstring_view(buffer, length < MAX_PATH ? length : 0));
}

// A full path loads that very file; what it needs in turn is found by the
// process's default search, which LoadDllsOnlyFromSystem32 has narrowed.
SystemLibrary::SystemLibrary(const std::string& name)
    : module_(LoadLibraryExW(WideFromUtf8(SystemFolder() + "\\" + name).c_str(), nullptr, 0)) {}

SystemLibrary::~SystemLibrary() {
  if (module_) FreeLibrary(module_);
}

}  // namespace win32

void LoadDllsOnlyFromSystem32() {
  // Looked up, not imported: Windows 7 has it only with update KB2533623.
  using SetDefaultDllDirectoriesFunction = BOOL WINAPI(DWORD);
  const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  auto* setDefault = reinterpret_cast<SetDefaultDllDirectoriesFunction*>(
      reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
  if (setDefault && setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32)) return;
  // Without it, at least the current folder leaves the search.
  SetDllDirectoryW(L"");
}

}  // namespace platform
