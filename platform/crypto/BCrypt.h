// The CNG (BCrypt) functions the system calls, over OpenSSL 3 EVP: algorithm providers and their
// properties, hashes, symmetric keys in CBC or ECB mode with block padding, random bytes.
// Signatures, statuses and pseudo-handles are those of the Windows calls, so the checked
// wrappers above this layer keep their logic. Only what the system uses is offered.
#pragma once
#include <cstdint>

#include <QString>

#include "platform/base/Types.h"

using NTSTATUS = int32_t;
using ULONG = uint32_t;
using PUCHAR = uint8_t *;
using LPCWSTR = const char16_t *;

struct TObjetBCrypt;
using BCRYPT_HANDLE = TObjetBCrypt *;
using BCRYPT_ALG_HANDLE = TObjetBCrypt *;
using BCRYPT_HASH_HANDLE = TObjetBCrypt *;
using BCRYPT_KEY_HANDLE = TObjetBCrypt *;

constexpr bool BCRYPT_SUCCESS(NTSTATUS s) {
  return s >= 0;
}

constexpr NTSTATUS STATUS_SUCCESS = 0;
constexpr NTSTATUS STATUS_INVALID_HANDLE = static_cast<NTSTATUS>(0xC0000008u);
constexpr NTSTATUS STATUS_INVALID_PARAMETER = static_cast<NTSTATUS>(0xC000000Du);
constexpr NTSTATUS STATUS_NO_MEMORY = static_cast<NTSTATUS>(0xC0000017u);
constexpr NTSTATUS STATUS_BUFFER_TOO_SMALL = static_cast<NTSTATUS>(0xC0000023u);
constexpr NTSTATUS STATUS_DATA_ERROR = static_cast<NTSTATUS>(0xC000003Eu);
constexpr NTSTATUS STATUS_NOT_SUPPORTED = static_cast<NTSTATUS>(0xC00000BBu);
constexpr NTSTATUS STATUS_INVALID_BUFFER_SIZE = static_cast<NTSTATUS>(0xC0000206u);
constexpr NTSTATUS STATUS_NOT_FOUND = static_cast<NTSTATUS>(0xC0000225u);
constexpr NTSTATUS STATUS_INTERNAL_ERROR = static_cast<NTSTATUS>(0xC00000E5u);

// Clears memory that held a secret, in a way the compiler cannot leave out (a plain memset of a
// buffer about to be freed may be dropped as a dead store).
void *SecureZeroMemory(void *ptr, size_t cnt);

// Pseudo-handles: usable wherever an algorithm handle is expected, without opening a provider.
// Their low four bits are 1, which is how callers recognise them.
BCRYPT_ALG_HANDLE PseudoHandleBCrypt(uintptr_t valeur);
constexpr uintptr_t BCRYPT_MD5_ALG_HANDLE_VALEUR = 0x21;
constexpr uintptr_t BCRYPT_SHA1_ALG_HANDLE_VALEUR = 0x31;
constexpr uintptr_t BCRYPT_SHA256_ALG_HANDLE_VALEUR = 0x41;
constexpr uintptr_t BCRYPT_SHA384_ALG_HANDLE_VALEUR = 0x51;
constexpr uintptr_t BCRYPT_RNG_ALG_HANDLE_VALEUR = 0x81;
constexpr uintptr_t BCRYPT_3DES_CBC_ALG_HANDLE_VALEUR = 0x141;
constexpr uintptr_t BCRYPT_AES_CBC_ALG_HANDLE_VALEUR = 0x1A1;
#define BCRYPT_MD5_ALG_HANDLE PseudoHandleBCrypt(BCRYPT_MD5_ALG_HANDLE_VALEUR)
#define BCRYPT_SHA1_ALG_HANDLE PseudoHandleBCrypt(BCRYPT_SHA1_ALG_HANDLE_VALEUR)
#define BCRYPT_SHA256_ALG_HANDLE PseudoHandleBCrypt(BCRYPT_SHA256_ALG_HANDLE_VALEUR)
#define BCRYPT_SHA384_ALG_HANDLE PseudoHandleBCrypt(BCRYPT_SHA384_ALG_HANDLE_VALEUR)
#define BCRYPT_RNG_ALG_HANDLE PseudoHandleBCrypt(BCRYPT_RNG_ALG_HANDLE_VALEUR)
#define BCRYPT_3DES_CBC_ALG_HANDLE PseudoHandleBCrypt(BCRYPT_3DES_CBC_ALG_HANDLE_VALEUR)
#define BCRYPT_AES_CBC_ALG_HANDLE PseudoHandleBCrypt(BCRYPT_AES_CBC_ALG_HANDLE_VALEUR)

// Algorithm identifiers.
#define BCRYPT_MD5_ALGORITHM u"MD5"
#define BCRYPT_SHA1_ALGORITHM u"SHA1"
#define BCRYPT_SHA256_ALGORITHM u"SHA256"
#define BCRYPT_SHA384_ALGORITHM u"SHA384"
#define BCRYPT_AES_ALGORITHM u"AES"
#define BCRYPT_3DES_ALGORITHM u"3DES"
#define BCRYPT_RNG_ALGORITHM u"RNG"

// Properties.
#define BCRYPT_OBJECT_LENGTH u"ObjectLength"
#define BCRYPT_HASH_LENGTH u"HashDigestLength"
#define BCRYPT_BLOCK_LENGTH u"BlockLength"
#define BCRYPT_CHAINING_MODE u"ChainingMode"
#define BCRYPT_CHAIN_MODE_CBC u"ChainingModeCBC"
#define BCRYPT_CHAIN_MODE_ECB u"ChainingModeECB"

constexpr ULONG BCRYPT_BLOCK_PADDING = 0x00000001;
constexpr ULONG BCRYPT_USE_SYSTEM_PREFERRED_RNG = 0x00000002;

[[nodiscard]] NTSTATUS BCryptOpenAlgorithmProvider(BCRYPT_ALG_HANDLE *phAlgorithm, LPCWSTR pszAlgId,
                                                   LPCWSTR pszImplementation, ULONG dwFlags);
NTSTATUS BCryptCloseAlgorithmProvider(BCRYPT_ALG_HANDLE hAlgorithm, ULONG dwFlags);
// With pbOutput null, *pcbResult receives the size the property needs.
[[nodiscard]] NTSTATUS BCryptGetProperty(BCRYPT_HANDLE hObject, LPCWSTR pszProperty,
                                         PUCHAR pbOutput, ULONG cbOutput, ULONG *pcbResult,
                                         ULONG dwFlags);
[[nodiscard]] NTSTATUS BCryptSetProperty(BCRYPT_HANDLE hObject, LPCWSTR pszProperty, PUCHAR pbInput,
                                         ULONG cbInput, ULONG dwFlags);

// The hash object memory of the Windows call is accepted and unused: the state lives in the
// handle.
[[nodiscard]] NTSTATUS BCryptCreateHash(BCRYPT_ALG_HANDLE hAlgorithm, BCRYPT_HASH_HANDLE *phHash,
                                        PUCHAR pbHashObject, ULONG cbHashObject, PUCHAR pbSecret,
                                        ULONG cbSecret, ULONG dwFlags);
[[nodiscard]] NTSTATUS BCryptHashData(BCRYPT_HASH_HANDLE hHash, PUCHAR pbInput, ULONG cbInput,
                                      ULONG dwFlags);
[[nodiscard]] NTSTATUS BCryptFinishHash(BCRYPT_HASH_HANDLE hHash, PUCHAR pbOutput, ULONG cbOutput,
                                        ULONG dwFlags);
NTSTATUS BCryptDestroyHash(BCRYPT_HASH_HANDLE hHash);
[[nodiscard]] NTSTATUS BCryptHash(BCRYPT_ALG_HANDLE hAlgorithm, PUCHAR pbSecret, ULONG cbSecret,
                                  PUCHAR pbInput, ULONG cbInput, PUCHAR pbOutput, ULONG cbOutput);

[[nodiscard]] NTSTATUS BCryptGenerateSymmetricKey(BCRYPT_ALG_HANDLE hAlgorithm,
                                                  BCRYPT_KEY_HANDLE *phKey, PUCHAR pbKeyObject,
                                                  ULONG cbKeyObject, PUCHAR pbSecret,
                                                  ULONG cbSecret, ULONG dwFlags);
// pbIV, when given, must be one block long and is updated with the chaining value, as Windows
// does. With pbOutput null, *pcbResult receives the size the output needs.
[[nodiscard]] NTSTATUS BCryptEncrypt(BCRYPT_KEY_HANDLE hKey, PUCHAR pbInput, ULONG cbInput,
                                     void *pPaddingInfo, PUCHAR pbIV, ULONG cbIV, PUCHAR pbOutput,
                                     ULONG cbOutput, ULONG *pcbResult, ULONG dwFlags);
[[nodiscard]] NTSTATUS BCryptDecrypt(BCRYPT_KEY_HANDLE hKey, PUCHAR pbInput, ULONG cbInput,
                                     void *pPaddingInfo, PUCHAR pbIV, ULONG cbIV, PUCHAR pbOutput,
                                     ULONG cbOutput, ULONG *pcbResult, ULONG dwFlags);
NTSTATUS BCryptDestroyKey(BCRYPT_KEY_HANDLE hKey);

[[nodiscard]] NTSTATUS BCryptGenRandom(BCRYPT_ALG_HANDLE hAlgorithm, PUCHAR pbBuffer,
                                       ULONG cbBuffer, ULONG dwFlags);

// The system text of a status, as the messages of the checked wrappers show it.
QString MessageStatutNt(NTSTATUS status);
