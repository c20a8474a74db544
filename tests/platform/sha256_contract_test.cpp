// SHA-256 of the system's library, on both backends: the published test
// vectors, whole and fed in uneven pieces.
#include <gtest/gtest.h>

#include <string>

#include "platform/sha256.h"

namespace {

// Feeds the bytes in pieces of size piece, with std::min shortening the last one. For example,
// 1000000 bytes in pieces of 65536 give 15 full pieces and one of 16960. Empty input makes no
// Update call before Finish, and a piece of 0 would never end the loop.
std::string DigestOf(const std::string& bytes, size_t piece) {
  platform::Sha256 hash;
  for (size_t at = 0; at < bytes.size(); at += piece) hash.Update(bytes.data() + at, std::min(piece, bytes.size() - at));
  return platform::HexText(hash.Finish());
}

TEST(Sha256Contract, PublishedVectorsWholeAndInPieces) {
  const struct {
    std::string bytes;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) {
    // A piece of 2^30 passes each input in one call. Pieces of 1 and 63 never line up with
    // SHA-256's 64-byte blocks.
    for (size_t piece : {size_t{1} << 30, size_t{1}, size_t{63}, size_t{65536}}) {
      // Byte-at-a-time feeding is kept for the short inputs only.
      if (piece == 1 && c.bytes.size() > 1000) continue;
      EXPECT_EQ(DigestOf(c.bytes, piece), c.digest) << c.bytes.size() << " bytes in pieces of " << piece;
    }
  }
}

}  // namespace
