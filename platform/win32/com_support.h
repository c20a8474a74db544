// COM pieces the Win32 backend's shell calls share.
#pragma once

#include <windows.h>
#include <objbase.h>

#include <memory>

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

}  // namespace platform::win32
