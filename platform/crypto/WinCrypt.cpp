#include "platform/crypto/WinCrypt.h"

#include <cstring>
#include <string_view>

#include "platform/base/ErreursSysteme.h"

namespace {

constexpr uint32_t SignatureContexte = 0x43415049u;
constexpr uint32_t SignatureHachage = 0x48415348u;

struct TContexte {
  uint32_t Signature = SignatureContexte;
};

struct THachageCapi {
  uint32_t Signature = SignatureHachage;
  BCRYPT_HASH_HANDLE Hachage = nullptr;
  DWORD Taille = 0;
  bool Fini = false;
  uint8_t Valeur[64] = {};
};

TContexte *Contexte(HCRYPTPROV h) {
  auto *c = reinterpret_cast<TContexte *>(h);
  return c && c->Signature == SignatureContexte ? c : nullptr;
}
THachageCapi *HachageCapi(HCRYPTHASH h) {
  auto *c = reinterpret_cast<THachageCapi *>(h);
  return c && c->Signature == SignatureHachage ? c : nullptr;
}

BOOL Echec(DWORD code) {
  SetLastError(code);
  return 0;
}

}  // namespace

BOOL CryptAcquireContextW(HCRYPTPROV *phProv, LPCWSTR szContainer, LPCWSTR szProvider,
                          DWORD dwProvType, DWORD dwFlags) {
  if (!phProv) return Echec(ERROR_INVALID_PARAMETER);
  *phProv = 0;
  // Only ephemeral contexts exist: there are no key containers here.
  if (!(dwFlags & CRYPT_VERIFYCONTEXT) || (szContainer && *szContainer))
    return Echec(NTE_KEYSET_NOT_DEF);
  if (dwFlags & ~CRYPT_VERIFYCONTEXT) return Echec(NTE_BAD_FLAGS);
  if (dwProvType != PROV_RSA_AES) return Echec(NTE_BAD_TYPE);
  if (szProvider && std::u16string_view(szProvider) != std::u16string_view(MS_ENH_RSA_AES_PROV))
    return Echec(NTE_KEYSET_NOT_DEF);
  *phProv = reinterpret_cast<HCRYPTPROV>(new TContexte);
  return 1;
}

BOOL CryptReleaseContext(HCRYPTPROV hProv, DWORD dwFlags) {
  TContexte *c = Contexte(hProv);
  if (!c) return Echec(ERROR_INVALID_HANDLE);
  if (dwFlags) return Echec(NTE_BAD_FLAGS);
  c->Signature = 0;
  delete c;
  return 1;
}

BOOL CryptGenRandom(HCRYPTPROV hProv, DWORD dwLen, Byte *pbBuffer) {
  if (!Contexte(hProv)) return Echec(ERROR_INVALID_HANDLE);
  if (dwLen && !pbBuffer) return Echec(ERROR_INVALID_PARAMETER);
  if (!BCRYPT_SUCCESS(BCryptGenRandom(nullptr, pbBuffer, dwLen, BCRYPT_USE_SYSTEM_PREFERRED_RNG)))
    return Echec(ERROR_NOT_ENOUGH_MEMORY);
  return 1;
}

BOOL CryptCreateHash(HCRYPTPROV hProv, ALG_ID Algid, HCRYPTKEY hKey, DWORD dwFlags,
                     HCRYPTHASH *phHash) {
  if (!phHash) return Echec(ERROR_INVALID_PARAMETER);
  *phHash = 0;
  if (!Contexte(hProv)) return Echec(ERROR_INVALID_HANDLE);
  if (dwFlags) return Echec(NTE_BAD_FLAGS);
  if (hKey) return Echec(NTE_BAD_ALGID);  // keyed hashes are not used
  BCRYPT_ALG_HANDLE alg;
  switch (Algid) {
    case CALG_MD5: alg = BCRYPT_MD5_ALG_HANDLE; break;
    case CALG_SHA1: alg = BCRYPT_SHA1_ALG_HANDLE; break;
    case CALG_SHA_256: alg = BCRYPT_SHA256_ALG_HANDLE; break;
    case CALG_SHA_384: alg = BCRYPT_SHA384_ALG_HANDLE; break;
    default: return Echec(NTE_BAD_ALGID);
  }
  auto h = std::make_unique<THachageCapi>();
  ULONG taille = 0, lu = 0;
  if (!BCRYPT_SUCCESS(BCryptGetProperty(alg, BCRYPT_HASH_LENGTH, reinterpret_cast<PUCHAR>(&taille),
                                        sizeof taille, &lu, 0)) ||
      !BCRYPT_SUCCESS(BCryptCreateHash(alg, &h->Hachage, nullptr, 0, nullptr, 0, 0)))
    return Echec(NTE_BAD_ALGID);
  h->Taille = taille;
  *phHash = reinterpret_cast<HCRYPTHASH>(h.release());
  return 1;
}

BOOL CryptHashData(HCRYPTHASH hHash, const Byte *pbData, DWORD dwDataLen, DWORD dwFlags) {
  THachageCapi *h = HachageCapi(hHash);
  if (!h) return Echec(ERROR_INVALID_HANDLE);
  if (dwFlags) return Echec(NTE_BAD_FLAGS);
  if (h->Fini) return Echec(NTE_BAD_HASH);
  if (dwDataLen && !pbData) return Echec(ERROR_INVALID_PARAMETER);
  if (!BCRYPT_SUCCESS(BCryptHashData(h->Hachage, const_cast<Byte *>(pbData), dwDataLen, 0)))
    return Echec(NTE_BAD_HASH);
  return 1;
}

BOOL CryptGetHashParam(HCRYPTHASH hHash, DWORD dwParam, Byte *pbData, DWORD *pdwDataLen,
                       DWORD dwFlags) {
  THachageCapi *h = HachageCapi(hHash);
  if (!h) return Echec(ERROR_INVALID_HANDLE);
  if (dwFlags) return Echec(NTE_BAD_FLAGS);
  if (!pdwDataLen) return Echec(ERROR_INVALID_PARAMETER);
  const Byte *source;
  DWORD taille;
  if (dwParam == HP_HASHSIZE) {
    source = reinterpret_cast<const Byte *>(&h->Taille);
    taille = sizeof h->Taille;
  } else if (dwParam == HP_HASHVAL) {
    source = h->Valeur;
    taille = h->Taille;
  } else {
    return Echec(NTE_BAD_TYPE);
  }
  if (!pbData) {
    *pdwDataLen = taille;
    return 1;
  }
  if (*pdwDataLen < taille) {
    *pdwDataLen = taille;
    return Echec(ERROR_MORE_DATA);
  }
  if (dwParam == HP_HASHVAL && !h->Fini) {
    if (!BCRYPT_SUCCESS(BCryptFinishHash(h->Hachage, h->Valeur, h->Taille, 0)))
      return Echec(NTE_BAD_HASH);
    h->Fini = true;
  }
  std::memcpy(pbData, source, taille);
  *pdwDataLen = taille;
  return 1;
}

BOOL CryptDestroyHash(HCRYPTHASH hHash) {
  THachageCapi *h = HachageCapi(hHash);
  if (!h) return Echec(ERROR_INVALID_HANDLE);
  BCryptDestroyHash(h->Hachage);
  h->Signature = 0;
  delete h;
  return 1;
}
