// Authenticode verification with libcrypto. The signature is a PKCS #7
// SignedData whose content is an SpcIndirectDataContent:
//
//   SEQUENCE {
//     SEQUENCE { type OBJECT IDENTIFIER (a PE image's), value ANY }
//     DigestInfo { digestAlgorithm AlgorithmIdentifier, digest OCTET STRING }
//   }
//
// The signer signs that content (through the message digest among its
// signed attributes: over the content's octets without its own tag and
// length, as PKCS #7 digests content), and the content names the digest of
// the program. Both must hold: the signature over the content, and the
// digest against the file's bytes.
#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>

#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include "tools/pack/signature_verification.h"

namespace pack {
namespace {

constexpr const char* kIndirectDataType = "1.3.6.1.4.1.311.2.1.4";  // SPC_INDIRECT_DATA_OBJID
constexpr const char* kPeImageDataType = "1.3.6.1.4.1.311.2.1.15";  // SPC_PE_IMAGE_DATAOBJ

template <auto Free>
struct Freer {
  template <typename T>
  void operator()(T* object) const { Free(object); }
};
using OwnedPkcs7 = std::unique_ptr<PKCS7, Freer<PKCS7_free>>;
using OwnedBio = std::unique_ptr<BIO, Freer<BIO_free>>;
using OwnedDigestInfo = std::unique_ptr<X509_SIG, Freer<X509_SIG_free>>;
using OwnedDigestContext = std::unique_ptr<EVP_MD_CTX, Freer<EVP_MD_CTX_free>>;
void FreeElements(ASN1_SEQUENCE_ANY* elements) { sk_ASN1_TYPE_pop_free(elements, ASN1_TYPE_free); }
using OwnedElements = std::unique_ptr<ASN1_SEQUENCE_ANY, Freer<FreeElements>>;
void FreeSignerList(STACK_OF(X509)* signers) { sk_X509_free(signers); }  // the certificates stay the message's
using OwnedSignerList = std::unique_ptr<STACK_OF(X509), Freer<FreeSignerList>>;

SignatureVerdict Invalid(std::string why) { return {SignatureState::Invalid, std::move(why), ""}; }

// What libcrypto first said went wrong, emptying its error queue.
std::string LibcryptoReason() {
  const unsigned long error = ERR_peek_error();
  const char* reason = error ? ERR_reason_error_string(error) : nullptr;
  ERR_clear_error();
  return reason ? std::string(" (libcrypto: ") + reason + ")" : "";
}

std::string ObjectText(const ASN1_OBJECT* object) {
  char text[128];
  const int length = OBJ_obj2txt(text, sizeof text, object, 1);
  return length > 0 && length < static_cast<int>(sizeof text) ? std::string(text, static_cast<size_t>(length)) : "";
}

// The digest algorithms a SignedData message declares for its signers.
std::vector<const X509_ALGOR*> DigestAlgorithmsOf(const PKCS7& message) {
  std::vector<const X509_ALGOR*> algorithms;
  const STACK_OF(X509_ALGOR)* declared = message.d.sign->md_algs;
  for (int i = 0; i < sk_X509_ALGOR_num(declared); ++i) algorithms.push_back(sk_X509_ALGOR_value(declared, i));
  return algorithms;
}

// The elements of the DER SEQUENCE in encoded; null when it is none.
OwnedElements ElementsOf(const ASN1_STRING* encoded) {
  const unsigned char* cursor = encoded->data;
  return OwnedElements(d2i_ASN1_SEQUENCE_ANY(nullptr, &cursor, encoded->length));
}

// The program digest that an SpcIndirectDataContent names.
struct SignedDigest {
  const EVP_MD* algorithm = nullptr;
  std::vector<uint8_t> digest;
  std::string error;  // why there is none
};

SignedDigest NoDigest(std::string why) {
  SignedDigest none;
  none.error = std::move(why);
  return none;
}

SignedDigest ProgramDigestOf(const ASN1_STRING* content) {
  const OwnedElements fields = ElementsOf(content);
  if (!fields || sk_ASN1_TYPE_num(fields.get()) != 2) return NoDigest("its content is no program digest");
  const ASN1_TYPE* data = sk_ASN1_TYPE_value(fields.get(), 0);
  const ASN1_TYPE* messageDigest = sk_ASN1_TYPE_value(fields.get(), 1);
  if (data->type != V_ASN1_SEQUENCE || messageDigest->type != V_ASN1_SEQUENCE)
    return NoDigest("its content is no program digest");
  const OwnedElements dataFields = ElementsOf(data->value.sequence);
  const ASN1_TYPE* dataType = dataFields && sk_ASN1_TYPE_num(dataFields.get()) > 0
                                  ? sk_ASN1_TYPE_value(dataFields.get(), 0)
                                  : nullptr;
  if (!dataType || dataType->type != V_ASN1_OBJECT || ObjectText(dataType->value.object) != kPeImageDataType)
    return NoDigest("it signs something other than a program image");
  const unsigned char* cursor = messageDigest->value.sequence->data;
  const OwnedDigestInfo info(d2i_X509_SIG(nullptr, &cursor, messageDigest->value.sequence->length));
  if (!info) return NoDigest("its program digest cannot be read");
  const X509_ALGOR* algorithm = nullptr;
  const ASN1_OCTET_STRING* digest = nullptr;
  X509_SIG_get0(info.get(), &algorithm, &digest);
  const EVP_MD* known = EVP_get_digestbyobj(algorithm->algorithm);
  if (!known) return NoDigest("its digest algorithm " + ObjectText(algorithm->algorithm) + " is not known");
  return {known, std::vector<uint8_t>(digest->data, digest->data + digest->length), ""};
}

// The file's own digest with algorithm: the bytes its signature signs.
std::vector<uint8_t> DigestOfFile(platform::TStream& file, const bundle::ProgramLayout& layout,
                                  const EVP_MD* algorithm) {
  const OwnedDigestContext context(EVP_MD_CTX_new());
  if (!context || EVP_DigestInit_ex(context.get(), algorithm, nullptr) != 1) return {};
  bool updated = true;
  const bool read = bundle::FeedSignedBytes(file, layout, [&](const uint8_t* bytes, size_t count) {
    updated = updated && EVP_DigestUpdate(context.get(), bytes, count) == 1;
  });
  std::vector<uint8_t> digest(EVP_MAX_MD_SIZE);
  unsigned int length = 0;
  if (!read || !updated || EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1) return {};
  digest.resize(length);
  return digest;
}

// The subject of the certificate that signed message, as RFC 2253 writes
// it (control characters escaped, so that it stays on one report line).
std::string SignerSubject(PKCS7* message) {
  const OwnedSignerList signers(PKCS7_get0_signers(message, nullptr, 0));
  if (!signers || sk_X509_num(signers.get()) == 0) return "";
  const OwnedBio text(BIO_new(BIO_s_mem()));
  if (!text) return "";
  X509_NAME_print_ex(text.get(), X509_get_subject_name(sk_X509_value(signers.get(), 0)), 0,
                     XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB);
  char* bytes = nullptr;
  const long length = BIO_get_mem_data(text.get(), &bytes);
  return length > 0 ? std::string(bytes, static_cast<size_t>(length)) : "";
}

}  // namespace

SignatureVerdict VerifyFoundSignature(platform::TStream& file, const bundle::ProgramSignature& signature) {
  if (signature.signedData.size() > LONG_MAX) return Invalid("the signature is too large to read");
  const unsigned char* cursor = signature.signedData.data();
  const OwnedPkcs7 message(d2i_PKCS7(nullptr, &cursor, static_cast<long>(signature.signedData.size())));
  if (!message || !PKCS7_type_is_signed(message.get()) || !message->d.sign || !message->d.sign->contents) {
    ERR_clear_error();
    return Invalid("the certificate table holds no PKCS #7 signature");
  }
  const PKCS7* contents = message->d.sign->contents;
  if (ObjectText(contents->type) != kIndirectDataType || !contents->d.other ||
      contents->d.other->type != V_ASN1_SEQUENCE)
    return Invalid("its PKCS #7 signature signs no Authenticode content");
  const ASN1_STRING* content = contents->d.other->value.sequence;

  // The signed bytes are the content's octets, after its tag and length.
  const unsigned char* octets = content->data;
  long octetCount = 0;
  int tag = 0, tagClass = 0;
  const int header = ASN1_get_object(&octets, &octetCount, &tag, &tagClass, content->length);
  constexpr int kHeaderError = 0x80, kIndefiniteLength = 0x01;
  if (header & (kHeaderError | kIndefiniteLength)) {
    ERR_clear_error();
    return Invalid("its signed content cannot be read");
  }
  // libcrypto 3.0's PKCS7_verify loses a buffer when it meets a digest it
  // does not know; such a signature cannot be verified anyway.
  for (const X509_ALGOR* algorithm : DigestAlgorithmsOf(*message)) {
    if (!EVP_get_digestbyobj(algorithm->algorithm))
      return Invalid("its digest algorithm " + ObjectText(algorithm->algorithm) + " is not known");
  }
  const OwnedBio signedBytes(BIO_new_mem_buf(octets, static_cast<int>(octetCount)));
  // PKCS7_NOVERIFY: the signer's certificate is not checked against trusted
  // roots; its signature over the content is.
  if (!signedBytes || PKCS7_verify(message.get(), nullptr, nullptr, signedBytes.get(), nullptr, PKCS7_NOVERIFY) != 1)
    return Invalid("the signer's signature does not hold for what it signs" + LibcryptoReason());

  const SignedDigest signedDigest = ProgramDigestOf(content);
  if (!signedDigest.algorithm) return Invalid(signedDigest.error);
  const std::vector<uint8_t> fileDigest = DigestOfFile(file, signature.layout, signedDigest.algorithm);
  if (fileDigest.empty()) return Invalid("the file's digest cannot be computed" + LibcryptoReason());
  const bool covers = fileDigest == signedDigest.digest && signature.bytesAfterTable == 0;
  return {covers ? SignatureState::CoversFile : SignatureState::FileChanged, "", SignerSubject(message.get())};
}

}  // namespace pack
