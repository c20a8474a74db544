// The profile-file reader over arbitrary bytes: lookups, key lists and a
// rewrite must neither crash nor hang, and a rewrite must keep the entry.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/emulated/profile_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  platform::emulated::ProfileText text(bytes);
  // Names taken from the input itself, so that lookups also hit.
  const std::string section(bytes.substr(0, size < 8 ? size : 8));
  const std::string key(bytes.substr(size / 2, 6));
  text.Value(section, key);
  text.Keys(section);
  text.Keys("Setup Screen");
  text.Set("Fuzz", "Key", "Value");
  platform::emulated::ProfileText reread(text.Bytes());
  if (reread.Value("fuzz", "key") != std::string("Value")) __builtin_trap();
  return 0;
}
