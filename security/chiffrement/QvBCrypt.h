// The CNG calls the system makes, checked: each raises on a failed status with the call's name,
// the status as 8 hexadecimal digits and its system text.
#pragma once
#include "platform/base/ResourceString.h"
#include "platform/crypto/BCrypt.h"

DECLARE_RESOURCESTRING(QvBCryptExcept_RS_EchecChiffrement_DSS);
DECLARE_RESOURCESTRING(QvBCryptExcept_RS_EchecHachage_DSS);

namespace QvBCrypt {

// Exception "Erreur interne (%2:s, 0x%0:.8x) : %1:s" when the status is a failure.
void VerifierStatut(NTSTATUS AStatut, const QString &AFonction);

void BCryptOpenAlgorithmProvider(BCRYPT_ALG_HANDLE *phAlgorithm, LPCWSTR pszAlgId,
                                 LPCWSTR pszImplementation, ULONG dwFlags);
void BCryptSetProperty(BCRYPT_HANDLE hObject, LPCWSTR pszProperty, PUCHAR pbInput, ULONG cbInput,
                       ULONG dwFlags);
void BCryptCloseAlgorithmProvider(BCRYPT_ALG_HANDLE hAlgorithm, ULONG dwFlags);
void BCryptGenerateSymmetricKey(BCRYPT_ALG_HANDLE hAlgorithm, BCRYPT_KEY_HANDLE *phKey,
                                PUCHAR pbKeyObject, ULONG cbKeyObject, PUCHAR pbSecret,
                                ULONG cbSecret, ULONG dwFlags);
// A size query (no output buffer) may answer the more-data status without raising.
void BCryptGetProperty(BCRYPT_HANDLE hObject, LPCWSTR pszProperty, PUCHAR pbOutput, ULONG cbOutput,
                       ULONG *pcbResult, ULONG dwFlags);
// EExceptionChiffrement "Chiffrement impossible ..."; an empty input is passed as a valid
// address of length 0.
void BCryptEncrypt(BCRYPT_KEY_HANDLE hKey, PUCHAR pbInput, ULONG cbInput, void *pPaddingInfo,
                   PUCHAR pbIV, ULONG cbIV, PUCHAR pbOutput, ULONG cbOutput, ULONG *pcbResult,
                   ULONG dwFlags);
// Exception "Échec de l'opération de hachage ...".
void BCryptCreateHash(BCRYPT_ALG_HANDLE hAlgorithm, BCRYPT_HASH_HANDLE *phHash, PUCHAR pbHashObject,
                      ULONG cbHashObject, PUCHAR pbSecret, ULONG cbSecret, ULONG dwFlags);
void BCryptHashData(BCRYPT_HASH_HANDLE hHash, PUCHAR pbInput, ULONG cbInput, ULONG dwFlags);
void BCryptFinishHash(BCRYPT_HASH_HANDLE hHash, PUCHAR pbOutput, ULONG cbOutput, ULONG dwFlags);
void BCryptHash(BCRYPT_ALG_HANDLE hAlgorithm, PUCHAR pbSecret, ULONG cbSecret, PUCHAR pbInput,
                ULONG cbInput, PUCHAR pbOutput, ULONG cbOutput);

}  // namespace QvBCrypt
