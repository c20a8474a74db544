// The Windows build of tolvane-pack: Debian ships no libcrypto for
// mingw-w64, so a signature found is reported as present and not verified.
#include "tools/pack/signature_verification.h"

namespace pack {

SignatureVerdict VerifyFoundSignature(platform::TStream&, const bundle::ProgramSignature&) {
  return {SignatureState::NotVerified, "", ""};
}

}  // namespace pack
