// SHA-256 through CNG. bcrypt.dll is loaded from System32 at the first use
// and its functions looked up by name: the program's import table stays
// with the DLLs Windows always maps from System32.
#include <windows.h>
#include <bcrypt.h>

#include <vector>

#include "platform/exception.h"
#include "platform/sha256.h"

#ifndef LOAD_LIBRARY_SEARCH_SYSTEM32
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800
#endif

namespace platform {
namespace {

// The CNG functions the hash needs, with the SHA-256 provider opened once.
struct Cng {
  decltype(&BCryptOpenAlgorithmProvider) openProvider = nullptr;
  decltype(&BCryptGetProperty) getProperty = nullptr;
  decltype(&BCryptCreateHash) createHash = nullptr;
  decltype(&BCryptHashData) hashData = nullptr;
  decltype(&BCryptFinishHash) finishHash = nullptr;
  decltype(&BCryptDestroyHash) destroyHash = nullptr;
  BCRYPT_ALG_HANDLE sha256 = nullptr;
  DWORD objectLength = 0;
};

// Windows before the search flags (no KB2533623) refuses them; the full
// System32 path is as safe there.
HMODULE LoadFromSystem32(const wchar_t* name) {
  HMODULE module = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (module || GetLastError() != ERROR_INVALID_PARAMETER) return module;
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  return LoadLibraryW((std::wstring(folder, length) + L"\\" + name).c_str());
}

template <typename Function>
bool Find(HMODULE module, const char* name, Function& function) {
  function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  return function != nullptr;
}

// Null when CNG or its SHA-256 is missing (Windows before Vista).
const Cng* LoadCng() {
  static const Cng* loaded = [] () -> const Cng* {
    static Cng cng;
    HMODULE module = LoadFromSystem32(L"bcrypt.dll");
    if (!module) return nullptr;
    if (!Find(module, "BCryptOpenAlgorithmProvider", cng.openProvider) ||
        !Find(module, "BCryptGetProperty", cng.getProperty) || !Find(module, "BCryptCreateHash", cng.createHash) ||
        !Find(module, "BCryptHashData", cng.hashData) || !Find(module, "BCryptFinishHash", cng.finishHash) ||
        !Find(module, "BCryptDestroyHash", cng.destroyHash))
      return nullptr;
    if (cng.openProvider(&cng.sha256, BCRYPT_SHA256_ALGORITHM, nullptr, 0) < 0) return nullptr;
    ULONG written = 0;
    if (cng.getProperty(cng.sha256, BCRYPT_OBJECT_LENGTH, reinterpret_cast<PUCHAR>(&cng.objectLength),
                        sizeof cng.objectLength, &written, 0) < 0)
      return nullptr;
    return &cng;
  }();
  return loaded;
}

}  // namespace

struct Sha256::Impl {
  const Cng* cng = nullptr;
  std::vector<UCHAR> object;  // the hash's working memory, which CNG leaves to the caller
  BCRYPT_HASH_HANDLE hash = nullptr;
};

Sha256::Sha256() : impl_(std::make_unique<Impl>()) {
  impl_->cng = LoadCng();
  if (!impl_->cng) throw Exception("SHA-256 is not available: bcrypt.dll could not be loaded");
  impl_->object.resize(impl_->cng->objectLength);
  if (impl_->cng->createHash(impl_->cng->sha256, &impl_->hash, impl_->object.data(),
                             static_cast<ULONG>(impl_->object.size()), nullptr, 0, 0) < 0)
    throw Exception("SHA-256 is not available");
}

Sha256::~Sha256() {
  if (impl_->hash) impl_->cng->destroyHash(impl_->hash);
}

void Sha256::Update(const void* data, size_t count) {
  const auto* bytes = static_cast<const UCHAR*>(data);
  while (count > 0) {
    const ULONG chunk = count > 0x40000000 ? 0x40000000 : static_cast<ULONG>(count);
    if (impl_->cng->hashData(impl_->hash, const_cast<PUCHAR>(bytes), chunk, 0) < 0) throw Exception("SHA-256 failed");
    bytes += chunk;
    count -= chunk;
  }
}

Sha256Digest Sha256::Finish() {
  Sha256Digest digest{};
  if (impl_->cng->finishHash(impl_->hash, digest.data(), static_cast<ULONG>(digest.size()), 0) < 0)
    throw Exception("SHA-256 failed");
  return digest;
}

}  // namespace platform
