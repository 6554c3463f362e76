// The CryptoAPI calls the system makes, checked: each raises the internal error
// "Erreur interne (%2:s, 0x%0:.8x) : %1:s" with the thread's last error and the call's name.
// And the calling thread's CryptoAPI provider.
#pragma once
#include "platform/crypto/WinCrypt.h"

namespace QvWinCrypt {

void CryptAcquireContextW(HCRYPTPROV *phProv, LPCWSTR szContainer, LPCWSTR szProvider,
                          DWORD dwProvType, DWORD dwFlags);
void CryptCreateHash(HCRYPTPROV hProv, ALG_ID Algid, HCRYPTKEY hKey, DWORD dwFlags,
                     HCRYPTHASH *phHash);
void CryptHashData(HCRYPTHASH hHash, const Byte *pbData, DWORD dwDataLen, DWORD dwFlags);
void CryptImportKey(HCRYPTPROV hProv, const Byte *pbData, DWORD dwDataLen, HCRYPTKEY hPubKey,
                    DWORD dwFlags, HCRYPTKEY *phKey);
void CryptSetKeyParam(HCRYPTKEY hKey, DWORD dwParam, const Byte *pbData, DWORD dwFlags);
void CryptEncrypt(HCRYPTKEY hKey, HCRYPTHASH hHash, BOOL Final, DWORD dwFlags, Byte *pbData,
                  DWORD *pdwDataLen, DWORD dwBufLen);

}  // namespace QvWinCrypt

class TSingletonFournisseurCryptoMS {
 public:
  // The calling thread's provider ("Microsoft Enhanced RSA and AES Cryptographic Provider",
  // PROV_RSA_AES, no container, CRYPT_VERIFYCONTEXT), acquired on first use there and released
  // by the thread's finalizers.
  static HCRYPTPROV GetContexte();
  static void Finaliser();
};
