// SHA-256 from the system's own library: CNG (bcrypt.dll, loaded from
// System32 when first needed, never through the import table) on Windows,
// libcrypto natively. Nothing here computes a hash by itself.
//
//   platform::Sha256 hash;
//   hash.Update(bytes, count);            // as often as needed
//   platform::Sha256Digest sum = hash.Finish();
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

using Sha256Digest = std::array<uint8_t, 32>;

class Sha256 {
 public:
  // Throws platform::Exception when the system offers no SHA-256.
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void Update(const void* data, size_t count);
  // The digest of everything given to Update; the object is done with then.
  Sha256Digest Finish();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The digest in lower-case hexadecimal, as sha256sum prints it.
std::string HexText(const Sha256Digest& digest);

}  // namespace platform
