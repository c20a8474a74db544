// DLLs that are not KnownDLLs, loaded at run time from System32 by full
// path, never found by a search that could reach a copy planted beside
// setup.exe or in its current folder. The import table of setup.exe holds
// only KnownDLLs and comctl32 (scripts/check-imports.sh); whatever else the
// Win32 backend needs is loaded through this.
//
//   platform::win32::SystemLibrary bcrypt("bcrypt.dll");
//   auto* random = bcrypt.Function<LONG WINAPI(void*, UCHAR*, ULONG, ULONG)>("BCryptGenRandom");
//   if (random) random(nullptr, buffer, size, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
#pragma once

#include <windows.h>

#include <string>

namespace platform::win32 {

// The System32 folder (GetSystemDirectory), without a trailing backslash.
std::string SystemFolder();

// One DLL of System32, loaded for the object's lifetime.
class SystemLibrary {
 public:
  // name is a bare file name such as "bcrypt.dll".
  explicit SystemLibrary(const std::string& name);
  ~SystemLibrary();
  SystemLibrary(const SystemLibrary&) = delete;
  SystemLibrary& operator=(const SystemLibrary&) = delete;

  bool IsLoaded() const { return module_ != nullptr; }
  // The exported function of that name as a pointer of type Signature*; null
  // when the DLL did not load or lacks it.
  template <typename Signature>
  Signature* Function(const char* name) const {
    return module_ ? reinterpret_cast<Signature*>(reinterpret_cast<void*>(GetProcAddress(module_, name))) : nullptr;
  }

 private:
  HMODULE module_;
};

}  // namespace platform::win32
