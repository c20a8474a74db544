// The system's random source, for names no one can guess.
#pragma once

#include <cstddef>

namespace platform {

// Fills buffer with count bytes from the system's random source
// (BCryptGenRandom from System32's bcrypt.dll; emulated: getrandom). Throws
// EInOutError when there is none, as nothing unguessable could be made
// without it.
void FillRandom(void* buffer, size_t count);

}  // namespace platform
