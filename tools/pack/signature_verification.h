// Whether a program's Authenticode signature holds for the file as it is:
// the signer's PKCS #7 signature over what it signs, and the program digest
// it signs against the file's own bytes. The native tolvane-pack verifies
// with libcrypto; its Windows build has no libcrypto and says that it did
// not verify. Whether the signer's certificate leads to a root that a
// machine trusts is not checked: Windows decides that where the program runs.
#pragma once

#include <string>

#include "bundle/program_signature.h"
#include "platform/stream.h"

namespace pack {

enum class SignatureState {
  NoProgram,
  Unsigned,
  CoversFile,   // verified, for every byte of the file as it is
  FileChanged,  // a sound signature, but of other bytes than the file's
  Invalid,      // no sound signature: see detail
  NotVerified,  // a signature is there; this build cannot verify it
};

struct SignatureVerdict {
  SignatureState state = SignatureState::NoProgram;
  std::string detail;  // Invalid: why
  std::string signer;  // CoversFile, FileChanged: the signer certificate's subject
};

// The verdict on the signature of the program in file.
SignatureVerdict VerifyProgramSignature(platform::TStream& file);

// The verdict on signature (found by bundle::ReadProgramSignature in file),
// from the verifier this build has.
SignatureVerdict VerifyFoundSignature(platform::TStream& file, const bundle::ProgramSignature& signature);

}  // namespace pack
