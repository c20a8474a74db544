// SHA-256 natively: libcrypto's digest interface.
#include "platform/sha256.h"

#include <openssl/evp.h>

#include "platform/exception.h"

namespace platform {

struct Sha256::Impl {
  EVP_MD_CTX* context = nullptr;
};

// If creating the context or setting it to SHA-256 fails, the context (possibly null) is freed
// before the throw, because a constructor that throws gets no destructor call.
Sha256::Sha256() : impl_(std::make_unique<Impl>()) {
  impl_->context = EVP_MD_CTX_new();
  if (!impl_->context || EVP_DigestInit_ex(impl_->context, EVP_sha256(), nullptr) != 1) {
    EVP_MD_CTX_free(impl_->context);
    throw Exception("SHA-256 is not available");
  }
}

Sha256::~Sha256() { EVP_MD_CTX_free(impl_->context); }

void Sha256::Update(const void* data, size_t count) {
  if (EVP_DigestUpdate(impl_->context, data, count) != 1) throw Exception("SHA-256 failed");
}

Sha256Digest Sha256::Finish() {
  Sha256Digest digest{};
  unsigned int length = 0;
  // A final step that fails, or a digest whose length differs from the array's size, raises the
  // same error.
  if (EVP_DigestFinal_ex(impl_->context, digest.data(), &length) != 1 || length != digest.size())
    throw Exception("SHA-256 failed");
  return digest;
}

}  // namespace platform
