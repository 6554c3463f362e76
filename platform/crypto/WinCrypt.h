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

// Key blobs, key parameters and flags.
constexpr Byte PLAINTEXTKEYBLOB = 0x8;
constexpr Byte CUR_BLOB_VERSION = 2;
constexpr DWORD CRYPT_EXPORTABLE = 0x00000001;
constexpr DWORD KP_IV = 1;
constexpr DWORD KP_MODE = 4;
constexpr DWORD CRYPT_MODE_CBC = 1;
constexpr DWORD CRYPT_MODE_ECB = 2;

// The header of a key blob; a plain-text key blob follows it with the key length (4 bytes) and
// the key.
#pragma pack(push, 1)
struct BLOBHEADER {
  Byte bType;
  Byte bVersion;
  Word reserved;
  ALG_ID aiKeyAlg;
};
#pragma pack(pop)

// Windows error numbers the CryptoAPI leaves as last error.
constexpr DWORD NTE_BAD_ALGID = 0x80090008u;
constexpr DWORD NTE_BAD_FLAGS = 0x80090009u;
constexpr DWORD NTE_BAD_HASH = 0x80090002u;
constexpr DWORD NTE_BAD_TYPE = 0x8009000Au;
constexpr DWORD NTE_BAD_UID = 0x80090001u;
constexpr DWORD NTE_KEYSET_NOT_DEF = 0x80090019u;
constexpr DWORD NTE_BAD_DATA = 0x80090005u;
constexpr DWORD NTE_BAD_LEN = 0x80090004u;
constexpr DWORD NTE_BAD_KEY = 0x80090003u;
constexpr DWORD NTE_BAD_VER = 0x80090007u;

[[nodiscard]] BOOL CryptAcquireContextW(HCRYPTPROV *phProv, LPCWSTR szContainer, LPCWSTR szProvider,
                                        DWORD dwProvType, DWORD dwFlags);
BOOL CryptReleaseContext(HCRYPTPROV hProv, DWORD dwFlags);
[[nodiscard]] BOOL CryptGenRandom(HCRYPTPROV hProv, DWORD dwLen, Byte *pbBuffer);
[[nodiscard]] BOOL CryptCreateHash(HCRYPTPROV hProv, ALG_ID Algid, HCRYPTKEY hKey, DWORD dwFlags,
                                   HCRYPTHASH *phHash);
[[nodiscard]] BOOL CryptHashData(HCRYPTHASH hHash, const Byte *pbData, DWORD dwDataLen,
                                 DWORD dwFlags);
// HP_HASHVAL gives the digest (and ends the hash), HP_HASHSIZE its length; with pbData null,
// *pdwDataLen receives the size needed.
[[nodiscard]] BOOL CryptGetHashParam(HCRYPTHASH hHash, DWORD dwParam, Byte *pbData,
                                     DWORD *pdwDataLen, DWORD dwFlags);
BOOL CryptDestroyHash(HCRYPTHASH hHash);

// Symmetric keys: AES (128, 192, 256) and triple DES from a plain-text key blob. A key ciphers
// in CBC mode from a zero vector unless KP_MODE or KP_IV say otherwise; calls without Final
// carry the chaining on to the next call, a Final call pads (PKCS#5) and starts over.
[[nodiscard]] BOOL CryptImportKey(HCRYPTPROV hProv, const Byte *pbData, DWORD dwDataLen,
                                  HCRYPTKEY hPubKey, DWORD dwFlags, HCRYPTKEY *phKey);
[[nodiscard]] BOOL CryptSetKeyParam(HCRYPTKEY hKey, DWORD dwParam, const Byte *pbData,
                                    DWORD dwFlags);
// In place: *pdwDataLen bytes in, the ciphertext length out; pbData null asks for that length;
// a buffer (dwBufLen) too small answers ERROR_MORE_DATA with the length needed.
[[nodiscard]] BOOL CryptEncrypt(HCRYPTKEY hKey, HCRYPTHASH hHash, BOOL Final, DWORD dwFlags,
                                Byte *pbData, DWORD *pdwDataLen, DWORD dwBufLen);
// In place; bytes that are not a padded message answer NTE_BAD_DATA.
[[nodiscard]] BOOL CryptDecrypt(HCRYPTKEY hKey, HCRYPTHASH hHash, BOOL Final, DWORD dwFlags,
                                Byte *pbData, DWORD *pdwDataLen);
BOOL CryptDestroyKey(HCRYPTKEY hKey);
