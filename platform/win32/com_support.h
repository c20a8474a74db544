// COM pieces the Win32 backend's shell calls share.
#pragma once

#include <windows.h>
#include <objbase.h>

#include <memory>
#include <string>

namespace platform::win32 {

// COM for the duration of one call.
class ComScope {
 public:
  ComScope() : result_(CoInitialize(nullptr)) {}
  ~ComScope() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  HRESULT result_;
};

struct ReleaseInterface {
  void operator()(IUnknown* object) const { object->Release(); }
};
// An interface pointer that is released once.
template <class T>
using ComRef = std::unique_ptr<T, ReleaseInterface>;

// text (ANSI code page) as UTF-16.
inline std::wstring Wide(const std::string& text) {
  int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
  std::wstring wide(length > 0 ? length : 1, L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, wide.data(), length);
  wide.resize(wide.size() - 1);
  return wide;
}

}  // namespace platform::win32
