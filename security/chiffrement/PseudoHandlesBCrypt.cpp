/*
 * Gives callers real CNG algorithm handles where the system restrictions rule out pseudo-handles.
 * SubstituerPseudoHandleBCrypt is the way in: it returns other values untouched and sends
 * pseudo-handles to the calling thread's cache, which opens the matching provider once and keeps
 * it. The cache pointer is per thread, so no lock is needed. The cache owns its handles, so a
 * caller must not close them.
 */
#include "security/chiffrement/PseudoHandlesBCrypt.h"

#include "core/objets/ClasseFinalisable.h"
#include "core/objets/RestrictionsApiWindows.h"
#include "platform/base/ALaSortie.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "security/chiffrement/QvBCrypt.h"

RESOURCESTRING(PseudoHandlesBCrypt_RS_PseudoHandleNonGere_X,
               u"Le pseudo-handle cryptographique %x n'est pas géré sur ce système");

namespace {

thread_local TCacheHandlesBCrypt *GCache = nullptr;

// A thread that ends without running its finalizers still closes its handles.
struct TFilet {
  ~TFilet() { TSingletonCacheHandlesBCrypt::Finaliser(); }
};
thread_local TFilet GFilet;

bool SansSupportPseudoHandles() {
  return RestrictionsApiWindows().SansSupportPseudoHandlesBCrypt;
}

}  // namespace

TCacheHandlesBCrypt::~TCacheHandlesBCrypt() {
  for (BCRYPT_ALG_HANDLE *h : {&FMd5, &FSha1, &FSha256, &FSha384, &FAesCbc, &F3DesCbc}) {
    // The system call is used directly, not the checked wrapper, because an exception leaving a
    // destructor would end the program.
    if (*h) ::BCryptCloseAlgorithmProvider(*h, 0);
    *h = nullptr;
  }
}

BCRYPT_ALG_HANDLE TCacheHandlesBCrypt::Ouvrir(BCRYPT_ALG_HANDLE &AHandle, LPCWSTR AAlgorithme,
                                              bool ACbc) {
  if (AHandle) return AHandle;
  // The handle stays in a local until it is fully set up: if a step raises, the field remains null
  // and the next demand tries again.
  BCRYPT_ALG_HANDLE h = nullptr;
  QvBCrypt::BCryptOpenAlgorithmProvider(&h, AAlgorithme, nullptr, 0);
  if (ACbc) {
    auto fermer = ALaSortie([h] { ::BCryptCloseAlgorithmProvider(h, 0); });
    // The size passed counts the terminating zero: ChainingModeCBC has 15 characters, so 16 x 2 =
    // 32 bytes.
    static const char16_t mode[] = BCRYPT_CHAIN_MODE_CBC;
    QvBCrypt::BCryptSetProperty(h, BCRYPT_CHAINING_MODE,
                                reinterpret_cast<PUCHAR>(const_cast<char16_t *>(mode)), sizeof mode,
                                0);
    fermer.release();
  }
  AHandle = h;
  return h;
}

BCRYPT_ALG_HANDLE TCacheHandlesBCrypt::Substituer(BCRYPT_ALG_HANDLE APseudoHandle) {
  switch (reinterpret_cast<uintptr_t>(APseudoHandle)) {
    case BCRYPT_MD5_ALG_HANDLE_VALEUR:
      return Ouvrir(FMd5, BCRYPT_MD5_ALGORITHM, false);
    case BCRYPT_SHA1_ALG_HANDLE_VALEUR:
      return Ouvrir(FSha1, BCRYPT_SHA1_ALGORITHM, false);
    case BCRYPT_SHA256_ALG_HANDLE_VALEUR:
      return Ouvrir(FSha256, BCRYPT_SHA256_ALGORITHM, false);
    case BCRYPT_SHA384_ALG_HANDLE_VALEUR:
      return Ouvrir(FSha384, BCRYPT_SHA384_ALGORITHM, false);
    case BCRYPT_AES_CBC_ALG_HANDLE_VALEUR:
      return Ouvrir(FAesCbc, BCRYPT_AES_ALGORITHM, true);
    case BCRYPT_3DES_CBC_ALG_HANDLE_VALEUR:
      return Ouvrir(F3DesCbc, BCRYPT_3DES_ALGORITHM, true);
    default:
      throw Exception(Format(PseudoHandlesBCrypt_RS_PseudoHandleNonGere_X,
                             static_cast<uint32_t>(reinterpret_cast<uintptr_t>(APseudoHandle))));
  }
}

TCacheHandlesBCrypt &TSingletonCacheHandlesBCrypt::Instance() {
  if (!GCache) {
    (void)&GFilet;  // makes the thread's safety net exist
    GCache = new TCacheHandlesBCrypt;
    TClasseFinalisable::EnregistrerFinalisation(&TSingletonCacheHandlesBCrypt::Finaliser,
                                                cfFinalisationThread);
  }
  return *GCache;
}

bool TSingletonCacheHandlesBCrypt::Existe() {
  return GCache != nullptr;
}

void TSingletonCacheHandlesBCrypt::Finaliser() {
  delete GCache;
  // Clearing the pointer lets the guard's later run do nothing after the finalizers', and lets
  // Instance build a new cache.
  GCache = nullptr;
}

BCRYPT_ALG_HANDLE SubstituerPseudoHandleBCrypt(BCRYPT_ALG_HANDLE AHandle) {
  const auto v = reinterpret_cast<uintptr_t>(AHandle);
  // A low hexadecimal digit of 1 marks a pseudo-handle: 0x41 & 0xF = 1 is substituted, while an
  // aligned address ending in 0 is returned as is.
  if (SansSupportPseudoHandles() && (v & 0xF) == 1)
    return TSingletonCacheHandlesBCrypt::Instance().Substituer(AHandle);
  return AHandle;
}
