// The CryptoAPI calls the system makes, over the CNG stand-in: provider contexts, hashes and
// random bytes. Failures answer FALSE and leave the Windows error code as the thread's last
// error, as the Windows calls do.
#pragma once
#include <cstdint>

#include "platform/base/Types.h"
#include "platform/crypto/BCrypt.h"

using HCRYPTPROV = uintptr_t;
using HCRYPTHASH = uintptr_t;
using HCRYPTKEY = uintptr_t;
using ALG_ID = uint32_t;
using BOOL = int32_t;

constexpr DWORD PROV_RSA_AES = 24;
constexpr DWORD CRYPT_VERIFYCONTEXT = 0xF0000000u;
#define MS_ENH_RSA_AES_PROV u"Microsoft Enhanced RSA and AES Cryptographic Provider"

constexpr ALG_ID CALG_MD5 = 0x8003;
constexpr ALG_ID CALG_SHA1 = 0x8004;
constexpr ALG_ID CALG_SHA_256 = 0x800C;
constexpr ALG_ID CALG_SHA_384 = 0x800D;
constexpr ALG_ID CALG_3DES = 0x6603;
constexpr ALG_ID CALG_AES_128 = 0x660E;
constexpr ALG_ID CALG_AES_192 = 0x660F;
constexpr ALG_ID CALG_AES_256 = 0x6610;

constexpr DWORD HP_HASHVAL = 0x0002;
constexpr DWORD HP_HASHSIZE = 0x0004;

// Windows error numbers the CryptoAPI leaves as last error.
constexpr DWORD NTE_BAD_ALGID = 0x80090008u;
constexpr DWORD NTE_BAD_FLAGS = 0x80090009u;
constexpr DWORD NTE_BAD_HASH = 0x80090002u;
constexpr DWORD NTE_BAD_TYPE = 0x8009000Au;
constexpr DWORD NTE_BAD_UID = 0x80090001u;
constexpr DWORD NTE_KEYSET_NOT_DEF = 0x80090019u;

BOOL CryptAcquireContextW(HCRYPTPROV *phProv, LPCWSTR szContainer, LPCWSTR szProvider,
                          DWORD dwProvType, DWORD dwFlags);
BOOL CryptReleaseContext(HCRYPTPROV hProv, DWORD dwFlags);
BOOL CryptGenRandom(HCRYPTPROV hProv, DWORD dwLen, Byte *pbBuffer);
BOOL CryptCreateHash(HCRYPTPROV hProv, ALG_ID Algid, HCRYPTKEY hKey, DWORD dwFlags,
                     HCRYPTHASH *phHash);
BOOL CryptHashData(HCRYPTHASH hHash, const Byte *pbData, DWORD dwDataLen, DWORD dwFlags);
// HP_HASHVAL gives the digest (and ends the hash), HP_HASHSIZE its length; with pbData null,
// *pdwDataLen receives the size needed.
BOOL CryptGetHashParam(HCRYPTHASH hHash, DWORD dwParam, Byte *pbData, DWORD *pdwDataLen,
                       DWORD dwFlags);
BOOL CryptDestroyHash(HCRYPTHASH hHash);
