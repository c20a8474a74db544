// Random bytes from CNG's system generator.
#include "platform/random.h"

#include <limits>

#include "platform/exception.h"
#include "platform/win32/system_library.h"

namespace platform {

// Fills count bytes from the system-preferred generator and throws EInOutError when bcrypt.dll,
// its export or any call fails; bytes already written stay written.
void FillRandom(void* buffer, size_t count) {
  constexpr ULONG kSystemPreferredGenerator = 0x00000002;  // BCRYPT_USE_SYSTEM_PREFERRED_RNG
  using GenRandom = LONG WINAPI(void* algorithm, UCHAR* buffer, ULONG count, ULONG flags);
  // Loaded once, at the first call, and held until the program exits.
  static const win32::SystemLibrary bcrypt("bcrypt.dll");
  auto* generate = bcrypt.Function<GenRandom>("BCryptGenRandom");
  auto* bytes = static_cast<UCHAR*>(buffer);
  while (count > 0) {
    // Caps each call at ULONG's maximum, so a 64-bit count of 5 GiB takes two calls.
    const ULONG chunk = static_cast<ULONG>(count < std::numeric_limits<ULONG>::max() ? count : std::numeric_limits<ULONG>::max());
    // A negative status is a failure.
    if (!generate || generate(nullptr, bytes, chunk, kSystemPreferredGenerator) < 0)
      throw EInOutError("The system's random source is missing");
    bytes += chunk;
    count -= chunk;
  }
}

}  // namespace platform
