/*
 * Maps what bundle::ReadProgramSignature finds to a verdict; only a found signature goes on to
 * VerifyFoundSignature, the verifier this build has.
 */
#include "tools/pack/signature_verification.h"

namespace pack {

SignatureVerdict VerifyProgramSignature(platform::TStream& file) {
  const bundle::ProgramSignature signature = bundle::ReadProgramSignature(file);
  switch (signature.kind) {
    case bundle::ProgramSignature::Kind::NoProgram:
      return {SignatureState::NoProgram, "", ""};
    case bundle::ProgramSignature::Kind::Unsigned:
      return {SignatureState::Unsigned, "", ""};
    case bundle::ProgramSignature::Kind::DamagedTable:
      // A damaged table is reported as Invalid, with the reader's damage text as its detail.
      return {SignatureState::Invalid, signature.damage, ""};
    case bundle::ProgramSignature::Kind::Found:
      break;
  }
  return VerifyFoundSignature(file, signature);
}

}  // namespace pack
