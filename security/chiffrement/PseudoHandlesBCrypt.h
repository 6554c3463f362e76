// Real CNG algorithm handles for systems that do not accept pseudo-handles: opened on demand,
// once per thread, and closed by that thread's finalizers.
#pragma once
#include "platform/base/ResourceString.h"
#include "platform/crypto/BCrypt.h"

DECLARE_RESOURCESTRING(PseudoHandlesBCrypt_RS_PseudoHandleNonGere_X);

class TCacheHandlesBCrypt {
 public:
  TCacheHandlesBCrypt() = default;
  TCacheHandlesBCrypt(const TCacheHandlesBCrypt &) = delete;
  TCacheHandlesBCrypt &operator=(const TCacheHandlesBCrypt &) = delete;
  ~TCacheHandlesBCrypt();

  // The real handle standing for a pseudo-handle, opened on first demand.
  BCRYPT_ALG_HANDLE Substituer(BCRYPT_ALG_HANDLE APseudoHandle);

 private:
  BCRYPT_ALG_HANDLE Ouvrir(BCRYPT_ALG_HANDLE &AHandle, LPCWSTR AAlgorithme, bool ACbc);

  BCRYPT_ALG_HANDLE FMd5 = nullptr;
  BCRYPT_ALG_HANDLE FSha1 = nullptr;
  BCRYPT_ALG_HANDLE FSha256 = nullptr;
  BCRYPT_ALG_HANDLE FSha384 = nullptr;
  BCRYPT_ALG_HANDLE FAesCbc = nullptr;
  BCRYPT_ALG_HANDLE F3DesCbc = nullptr;
};

class TSingletonCacheHandlesBCrypt {
 public:
  // The calling thread's cache, created on its first use there.
  static TCacheHandlesBCrypt &Instance();
  // Whether the calling thread has a cache now (for its finalizers and for tests).
  static bool Existe();
  // Frees the calling thread's cache: run by the thread's finalizers.
  static void Finaliser();
};

// The handle to pass to CNG: the calling thread's real handle for a pseudo-handle when the
// system lacks pseudo-handles, otherwise the value itself.
BCRYPT_ALG_HANDLE SubstituerPseudoHandleBCrypt(BCRYPT_ALG_HANDLE AHandle);
