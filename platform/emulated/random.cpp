// Random bytes from the host's generator.
#include "platform/random.h"

#include <sys/random.h>

#include <cerrno>

#include "platform/exception.h"

namespace platform {

void FillRandom(void* buffer, size_t count) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  while (count > 0) {
    const ssize_t got = getrandom(bytes, count, 0);
    // An interrupted call is retried. A zero or negative result throws, since retrying on 0 could
    // loop forever.
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) throw EInOutError("The system's random source is missing");
    // A short read advances past the bytes received and asks for the rest.
    bytes += got;
    count -= static_cast<size_t>(got);
  }
}

}  // namespace platform
