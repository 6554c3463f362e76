/*
 * Wraps CNG calls in functions of the same names that turn a failed status into an exception, so
 * callers need not test results. The wrappers hand their arguments to the system call and pass its
 * status to a checker, which picks the message: internal error for providers, properties and keys,
 * a hashing error for the hash calls. BCryptEncrypt alone raises EExceptionChiffrement, so that
 * callers can tell a failed encryption apart. The leading :: on the inner calls is essential:
 * without it a wrapper would call itself.
 */
#include "security/chiffrement/QvBCrypt.h"

#include "platform/base/ErreursSysteme.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "security/chiffrement/ExceptionChiffrement.h"

RESOURCESTRING(QvBCryptExcept_RS_EchecChiffrement_DSS,
               u"Chiffrement impossible (%2:s, 0x%0:.8x) : %1:s");
RESOURCESTRING(QvBCryptExcept_RS_EchecHachage_DSS,
               u"Échec de l'opération de hachage (%2:s, 0x%0:.8x) : %1:s");

namespace {

// The arguments are taken by index, so their order here must stay status, text, function, although
// the name is shown first. The unsigned cast keeps the bit pattern: status -1073741811 prints as
// C000000D.
QString Message(const TResourceString &AFormat, NTSTATUS AStatut, const char *AFonction) {
  return Format(AFormat, static_cast<uint32_t>(AStatut), MessageStatutNt(AStatut),
                QString::fromLatin1(AFonction));
}

void Verifier(NTSTATUS s, const char *f) {
  // BCRYPT_SUCCESS accepts any status that is zero or positive, so informational statuses do not
  // raise.
  if (!BCRYPT_SUCCESS(s)) throw Exception(Message(Chaine_RS_ErreurInterne, s, f));
}

void VerifierHachage(NTSTATUS s, const char *f) {
  if (!BCRYPT_SUCCESS(s)) throw Exception(Message(QvBCryptExcept_RS_EchecHachage_DSS, s, f));
}

}  // namespace

namespace QvBCrypt {

void VerifierStatut(NTSTATUS AStatut, const QString &AFonction) {
  if (!BCRYPT_SUCCESS(AStatut))
    throw Exception(Format(Chaine_RS_ErreurInterne, static_cast<uint32_t>(AStatut),
                           MessageStatutNt(AStatut), AFonction));
}

void BCryptOpenAlgorithmProvider(BCRYPT_ALG_HANDLE *phAlgorithm, LPCWSTR pszAlgId,
                                 LPCWSTR pszImplementation, ULONG dwFlags) {
  Verifier(::BCryptOpenAlgorithmProvider(phAlgorithm, pszAlgId, pszImplementation, dwFlags),
           "BCryptOpenAlgorithmProvider");
}

void BCryptSetProperty(BCRYPT_HANDLE hObject, LPCWSTR pszProperty, PUCHAR pbInput, ULONG cbInput,
                       ULONG dwFlags) {
  Verifier(::BCryptSetProperty(hObject, pszProperty, pbInput, cbInput, dwFlags),
           "BCryptSetProperty");
}

// Raises on failure, so it does not suit destructors or clean-up that runs while another exception
// is in flight.
void BCryptCloseAlgorithmProvider(BCRYPT_ALG_HANDLE hAlgorithm, ULONG dwFlags) {
  Verifier(::BCryptCloseAlgorithmProvider(hAlgorithm, dwFlags), "BCryptCloseAlgorithmProvider");
}

// If the caller supplies pbKeyObject, that memory must outlive the key.
void BCryptGenerateSymmetricKey(BCRYPT_ALG_HANDLE hAlgorithm, BCRYPT_KEY_HANDLE *phKey,
                                PUCHAR pbKeyObject, ULONG cbKeyObject, PUCHAR pbSecret,
                                ULONG cbSecret, ULONG dwFlags) {
  Verifier(::BCryptGenerateSymmetricKey(hAlgorithm, phKey, pbKeyObject, cbKeyObject, pbSecret,
                                        cbSecret, dwFlags),
           "BCryptGenerateSymmetricKey");
}

void BCryptGetProperty(BCRYPT_HANDLE hObject, LPCWSTR pszProperty, PUCHAR pbOutput, ULONG cbOutput,
                       ULONG *pcbResult, ULONG dwFlags) {
  const NTSTATUS s =
      ::BCryptGetProperty(hObject, pszProperty, pbOutput, cbOutput, pcbResult, dwFlags);
  if (!pbOutput && static_cast<DWORD>(s) == ERROR_MORE_DATA) return;
  Verifier(s, "BCryptGetProperty");
}

void BCryptEncrypt(BCRYPT_KEY_HANDLE hKey, PUCHAR pbInput, ULONG cbInput, void *pPaddingInfo,
                   PUCHAR pbIV, ULONG cbIV, PUCHAR pbOutput, ULONG cbOutput, ULONG *pcbResult,
                   ULONG dwFlags) {
  // An empty message may come without a buffer; a null buffer with a length is the caller's
  // fault and is left for CNG to refuse.
  static uint8_t vide = 0;
  // With a length of 0 nothing is read from the substitute byte. The call is still made because,
  // with block padding, an empty message encrypts to one full block, 16 bytes for AES.
  if (cbInput == 0) pbInput = &vide;
  // CNG updates the buffer at pbIV while it encrypts, so a caller that needs the initial vector
  // afterwards must pass a copy.
  const NTSTATUS s = ::BCryptEncrypt(hKey, pbInput, cbInput, pPaddingInfo, pbIV, cbIV, pbOutput,
                                     cbOutput, pcbResult, dwFlags);
  if (!BCRYPT_SUCCESS(s))
    throw EExceptionChiffrement(
        Message(QvBCryptExcept_RS_EchecChiffrement_DSS, s, "BCryptEncrypt"));
}

// First of three steps: create, feed with BCryptHashData as often as needed, then finish. On
// success the caller owns the hash handle and must destroy it, even if a later step raises.
void BCryptCreateHash(BCRYPT_ALG_HANDLE hAlgorithm, BCRYPT_HASH_HANDLE *phHash, PUCHAR pbHashObject,
                      ULONG cbHashObject, PUCHAR pbSecret, ULONG cbSecret, ULONG dwFlags) {
  VerifierHachage(::BCryptCreateHash(hAlgorithm, phHash, pbHashObject, cbHashObject, pbSecret,
                                     cbSecret, dwFlags),
                  "BCryptCreateHash");
}

void BCryptHashData(BCRYPT_HASH_HANDLE hHash, PUCHAR pbInput, ULONG cbInput, ULONG dwFlags) {
  VerifierHachage(::BCryptHashData(hHash, pbInput, cbInput, dwFlags), "BCryptHashData");
}

// cbOutput must be exactly the digest length, for example 32 for SHA-256.
void BCryptFinishHash(BCRYPT_HASH_HANDLE hHash, PUCHAR pbOutput, ULONG cbOutput, ULONG dwFlags) {
  VerifierHachage(::BCryptFinishHash(hHash, pbOutput, cbOutput, dwFlags), "BCryptFinishHash");
}

// Does the three steps in one call, which leaves no hash handle to release if it fails.
void BCryptHash(BCRYPT_ALG_HANDLE hAlgorithm, PUCHAR pbSecret, ULONG cbSecret, PUCHAR pbInput,
                ULONG cbInput, PUCHAR pbOutput, ULONG cbOutput) {
  VerifierHachage(
      ::BCryptHash(hAlgorithm, pbSecret, cbSecret, pbInput, cbInput, pbOutput, cbOutput),
      "BCryptHash");
}

}  // namespace QvBCrypt
