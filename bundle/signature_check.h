// Whether a program's Authenticode signature still covers the file as it is.
// The signed digest (SHA-256 over the file but its checksum, its security
// directory entry and the signature itself, as signing tools hash a program
// whose sections follow one another) is looked for in the signature: a file
// changed after signing no longer has it there. Who signed it, and whether
// the certificate is trusted, is for the system's (or osslsigncode's)
// verification to say.
#pragma once

#include <optional>

#include "platform/stream.h"

namespace bundle {

enum class SignatureState { Unsigned, CoversFile, FileChanged };

// The state of file's signature; nullopt when file is no PE program.
std::optional<SignatureState> CheckSignature(platform::TStream& file);

}  // namespace bundle
