/*
 * Wraps CryptoAPI calls so that a FALSE result raises an exception, and keeps one provider context
 * per thread. GetContexte acquires that context on first use and registers Finaliser with the
 * thread's finalizers, while a thread_local guard releases it if they do not run. Hashes and keys
 * made from the context must be destroyed before the thread's finalizers run.
 */
#include "security/chiffrement/QvWinCrypt.h"

#include "core/objets/ClasseFinalisable.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/base/Exceptions.h"

namespace {

void VerifierWinCrypt(BOOL AResultat, const char *AFonction) {
  // The exception reads the thread's last error, so the check must directly follow the failed
  // call, before another call can change it.
  if (!AResultat)
    throw ExceptionDerniereErreurRes(Chaine_RS_ErreurInterne, QString::fromLatin1(AFonction));
}

thread_local HCRYPTPROV GFournisseur = 0;

struct TFiletWinCrypt {
  ~TFiletWinCrypt() { TSingletonFournisseurCryptoMS::Finaliser(); }
};
thread_local TFiletWinCrypt GFiletWinCrypt;

}  // namespace

namespace QvWinCrypt {

void CryptAcquireContextW(HCRYPTPROV *phProv, LPCWSTR szContainer, LPCWSTR szProvider,
                          DWORD dwProvType, DWORD dwFlags) {
  VerifierWinCrypt(::CryptAcquireContextW(phProv, szContainer, szProvider, dwProvType, dwFlags),
                   "CryptAcquireContext");
}

void CryptCreateHash(HCRYPTPROV hProv, ALG_ID Algid, HCRYPTKEY hKey, DWORD dwFlags,
                     HCRYPTHASH *phHash) {
  VerifierWinCrypt(::CryptCreateHash(hProv, Algid, hKey, dwFlags, phHash), "CryptCreateHash");
}

void CryptHashData(HCRYPTHASH hHash, const Byte *pbData, DWORD dwDataLen, DWORD dwFlags) {
  VerifierWinCrypt(::CryptHashData(hHash, pbData, dwDataLen, dwFlags), "CryptHashData");
}

void CryptImportKey(HCRYPTPROV hProv, const Byte *pbData, DWORD dwDataLen, HCRYPTKEY hPubKey,
                    DWORD dwFlags, HCRYPTKEY *phKey) {
  VerifierWinCrypt(::CryptImportKey(hProv, pbData, dwDataLen, hPubKey, dwFlags, phKey),
                   "CryptImportKey");
}

// No length is passed: CryptoAPI infers it from dwParam, so for KP_IV with AES pbData must hold 16
// bytes.
void CryptSetKeyParam(HCRYPTKEY hKey, DWORD dwParam, const Byte *pbData, DWORD dwFlags) {
  VerifierWinCrypt(::CryptSetKeyParam(hKey, dwParam, pbData, dwFlags), "CryptSetKeyParam");
}

// Encrypts in place: pdwDataLen goes in as the plain length and comes back as the ciphered length,
// while dwBufLen is the room available. With AES-CBC and Final set, 20 bytes become 32, and 16
// also become 32.
void CryptEncrypt(HCRYPTKEY hKey, HCRYPTHASH hHash, BOOL Final, DWORD dwFlags, Byte *pbData,
                  DWORD *pdwDataLen, DWORD dwBufLen) {
  VerifierWinCrypt(::CryptEncrypt(hKey, hHash, Final, dwFlags, pbData, pdwDataLen, dwBufLen),
                   "CryptEncrypt");
}

}  // namespace QvWinCrypt

HCRYPTPROV TSingletonFournisseurCryptoMS::GetContexte() {
  if (!GFournisseur) {
    (void)&GFiletWinCrypt;
    // Acquired into a local, so a failure leaves GFournisseur at 0 and the next call tries again.
    HCRYPTPROV h = 0;
    QvWinCrypt::CryptAcquireContextW(&h, nullptr, MS_ENH_RSA_AES_PROV, PROV_RSA_AES,
                                     CRYPT_VERIFYCONTEXT);
    GFournisseur = h;
    TClasseFinalisable::EnregistrerFinalisation(&TSingletonFournisseurCryptoMS::Finaliser,
                                                cfFinalisationThread);
  }
  return GFournisseur;
}

void TSingletonFournisseurCryptoMS::Finaliser() {
  if (GFournisseur) ::CryptReleaseContext(GFournisseur, 0);
  // Zero marks the context as released, so the guard's later run does not release it twice.
  GFournisseur = 0;
}
