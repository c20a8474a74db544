// The signature check of tolvane-pack inspect over a program file from the
// fuzz input: the PE layout, the certificate table and its first entry, the
// PKCS #7 message, the content it signs and the program digest that names.
// Besides sanitizer findings (and, under libFuzzer, an allocation past its
// malloc limit, which a declared size trusted before it is checked makes),
// a verdict of no valid signature that gives no reason is a failure.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/stream.h"
#include "tools/pack/signature_verification.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::TMemoryStream file(std::vector<uint8_t>(data, data + size));
  const pack::SignatureVerdict verdict = pack::VerifyProgramSignature(file);
  if (verdict.state == pack::SignatureState::Invalid && verdict.detail.empty()) std::abort();
  return 0;
}
