/*
 * Carries out the CryptoAPI calls on top of CNG. The handles given out are addresses of small heap
 * objects, which the lookup functions turn back into pointers by checking a signature before any
 * CNG call is made. A context is needed to create a hash, import a key or draw random bytes, but
 * hashes and keys keep no link to it afterwards. A key carries its mode, vector and chaining value
 * from one call to the next, so the order of parameter, encrypt and decrypt calls changes the
 * result. The caller ends each object with its own release or destroy call.
 */
#include "platform/crypto/WinCrypt.h"

#include <cstring>
#include <string_view>

#include "platform/base/ErreursSysteme.h"

namespace {

// Each handle kind has its own tag. The tag must stay the first member of all three structs,
// because the lookups read it at offset 0 before they know what the handle points to.
constexpr uint32_t SignatureContexte = 0x43415049u;
constexpr uint32_t SignatureHachage = 0x48415348u;
constexpr uint32_t SignatureCle = 0x4B455943u;

struct TContexte {
  uint32_t Signature = SignatureContexte;
};

// Has no destructor, so the CNG hash must be destroyed explicitly, as CryptDestroyHash does.
struct THachageCapi {
  uint32_t Signature = SignatureHachage;
  BCRYPT_HASH_HANDLE Hachage = nullptr;
  // Must stay a DWORD: HP_HASHSIZE hands its raw four bytes to the caller.
  DWORD Taille = 0;
  bool Fini = false;
  // Keeps the digest once finished, so it can be read again. The longest one offered, SHA-384,
  // takes 48 of the 64 bytes.
  uint8_t Valeur[64] = {};
};

struct TCleCapi {
  uint32_t Signature = SignatureCle;
  ALG_ID Algorithme = 0;
  // The raw key is kept after import because a change of mode has to generate the CNG key again
  // from it.
  QByteArray Materiel;
  bool Cbc = true;
  DWORD Bloc = 0;
  BCRYPT_KEY_HANDLE Cle = nullptr;
  // The vector a message starts from. Triple DES uses only the first 8 bytes, AES all 16.
  uint8_t IV[16] = {};
  uint8_t Chainage[16] = {};  // where a call without Final left the chaining

  ~TCleCapi() {
    if (Cle) BCryptDestroyKey(Cle);
    Materiel.fill('\0');
    Signature = 0;
  }
  // The CNG key for the current mode (a key is generated again when the mode changes).
  bool Preparer() {
    if (Cle) return true;
    BCRYPT_ALG_HANDLE alg = nullptr;
    // One AES provider serves the three AES identifiers; the length of Materiel (16, 24 or 32
    // bytes) selects the variant.
    const bool aes = Algorithme != CALG_3DES;
    if (!BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(
            &alg, aes ? BCRYPT_AES_ALGORITHM : BCRYPT_3DES_ALGORITHM, nullptr, 0)))
      return false;
    static const char16_t ecb[] = BCRYPT_CHAIN_MODE_ECB;
    // CNG providers start in CBC mode, so only ECB has to be set. It is set before the key is
    // generated because the key takes its mode from the provider at that moment.
    bool ok = Cbc || BCRYPT_SUCCESS(BCryptSetProperty(
                         alg, BCRYPT_CHAINING_MODE,
                         reinterpret_cast<PUCHAR>(const_cast<char16_t *>(ecb)), sizeof ecb, 0));
    // Failures are gathered in ok instead of returning early, so the provider is closed on each
    // path from here.
    ok = ok && BCRYPT_SUCCESS(BCryptGenerateSymmetricKey(alg, &Cle, nullptr, 0,
                                                         reinterpret_cast<PUCHAR>(Materiel.data()),
                                                         static_cast<ULONG>(Materiel.size()), 0));
    BCryptCloseAlgorithmProvider(alg, 0);
    return ok;
  }
};

TContexte *Contexte(HCRYPTPROV h) {
  auto *c = reinterpret_cast<TContexte *>(h);
  return c && c->Signature == SignatureContexte ? c : nullptr;
}
TCleCapi *CleCapi(HCRYPTKEY h) {
  auto *c = reinterpret_cast<TCleCapi *>(h);
  return c && c->Signature == SignatureCle ? c : nullptr;
}
THachageCapi *HachageCapi(HCRYPTHASH h) {
  auto *c = reinterpret_cast<THachageCapi *>(h);
  return c && c->Signature == SignatureHachage ? c : nullptr;
}

// Returns FALSE so that callers can set the error and leave in a single return statement.
BOOL Echec(DWORD code) {
  SetLastError(code);
  return 0;
}

}  // namespace

BOOL CryptAcquireContextW(HCRYPTPROV *phProv, LPCWSTR szContainer, LPCWSTR szProvider,
                          DWORD dwProvType, DWORD dwFlags) {
  // The output is cleared right after this check, so a later failure leaves the caller a zero
  // handle, which the lookups reject.
  if (!phProv) return Echec(ERROR_INVALID_PARAMETER);
  *phProv = 0;
  // Only ephemeral contexts exist: there are no key containers here.
  if (!(dwFlags & CRYPT_VERIFYCONTEXT) || (szContainer && *szContainer))
    return Echec(NTE_KEYSET_NOT_DEF);
  if (dwFlags & ~CRYPT_VERIFYCONTEXT) return Echec(NTE_BAD_FLAGS);
  if (dwProvType != PROV_RSA_AES) return Echec(NTE_BAD_TYPE);
  // A null provider name is accepted; any other must match exactly, including case.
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
  // The null algorithm handle is valid only together with BCRYPT_USE_SYSTEM_PREFERRED_RNG.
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
  // These are CNG pseudo-handles, so no provider is opened here and none has to be closed.
  switch (Algid) {
    case CALG_MD5:
      alg = BCRYPT_MD5_ALG_HANDLE;
      break;
    case CALG_SHA1:
      alg = BCRYPT_SHA1_ALG_HANDLE;
      break;
    case CALG_SHA_256:
      alg = BCRYPT_SHA256_ALG_HANDLE;
      break;
    case CALG_SHA_384:
      alg = BCRYPT_SHA384_ALG_HANDLE;
      break;
    default:
      return Echec(NTE_BAD_ALGID);
  }
  auto h = std::make_unique<THachageCapi>();
  ULONG taille = 0, lu = 0;
  // The CNG hash is created last, so when either call fails there is only the wrapper to free,
  // which the unique_ptr does.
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
  // Once the digest has been read, the hash takes no more data; a new message needs a new hash
  // object.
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
    // Valeur may still be unfilled at this point; it is completed further down, before the copy.
    source = h->Valeur;
    taille = h->Taille;
  } else {
    return Echec(NTE_BAD_TYPE);
  }
  // Both a size query and a buffer that is too small return before the hash is finished, so the
  // caller can still add data or retry. For SHA-256, a 20-byte buffer gives ERROR_MORE_DATA and a
  // length of 32.
  if (!pbData) {
    *pdwDataLen = taille;
    return 1;
  }
  if (*pdwDataLen < taille) {
    *pdwDataLen = taille;
    return Echec(ERROR_MORE_DATA);
  }
  // CNG can finish a hash only once, so Fini makes later reads use the stored digest.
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

BOOL CryptImportKey(HCRYPTPROV hProv, const Byte *pbData, DWORD dwDataLen, HCRYPTKEY hPubKey,
                    DWORD dwFlags, HCRYPTKEY *phKey) {
  if (!phKey) return Echec(ERROR_INVALID_PARAMETER);
  *phKey = 0;
  if (!Contexte(hProv)) return Echec(ERROR_INVALID_HANDLE);
  if (hPubKey) return Echec(NTE_BAD_KEY);  // only plain-text blobs are imported
  if (dwFlags & ~CRYPT_EXPORTABLE) return Echec(NTE_BAD_FLAGS);
  // The packed header is 8 bytes and the length field 4, so at least 12 are required. This also
  // keeps the unsigned subtraction below from wrapping.
  if (!pbData || dwDataLen < sizeof(BLOBHEADER) + 4) return Echec(NTE_BAD_DATA);
  BLOBHEADER entete;
  std::memcpy(&entete, pbData, sizeof entete);
  if (entete.bType != PLAINTEXTKEYBLOB) return Echec(NTE_BAD_TYPE);
  if (entete.bVersion != CUR_BLOB_VERSION) return Echec(NTE_BAD_VER);
  DWORD longueur;
  std::memcpy(&longueur, pbData + sizeof entete, 4);
  // The declared length must account for the whole blob: an AES-256 blob is 44 bytes, and 44 - 8 -
  // 4 = 32.
  if (longueur != dwDataLen - sizeof(BLOBHEADER) - 4) return Echec(NTE_BAD_DATA);
  DWORD attendue, bloc = 16;
  switch (entete.aiKeyAlg) {
    case CALG_AES_128:
      attendue = 16;
      break;
    case CALG_AES_192:
      attendue = 24;
      break;
    case CALG_AES_256:
      attendue = 32;
      break;
    case CALG_3DES:
      attendue = 24, bloc = 8;
      break;
    default:
      return Echec(NTE_BAD_ALGID);
  }
  if (longueur != attendue) return Echec(NTE_BAD_LEN);
  auto cle = std::make_unique<TCleCapi>();
  cle->Algorithme = entete.aiKeyAlg;
  cle->Bloc = bloc;
  // QByteArray copies the bytes, so the caller may reuse or wipe its blob after the call.
  cle->Materiel = QByteArray(reinterpret_cast<const char *>(pbData) + sizeof entete + 4,
                             static_cast<qsizetype>(longueur));
  // The CNG key is generated now because CryptEncrypt and CryptDecrypt use Cle directly without
  // calling Preparer.
  if (!cle->Preparer()) return Echec(NTE_BAD_KEY);
  *phKey = reinterpret_cast<HCRYPTKEY>(cle.release());
  return 1;
}

BOOL CryptSetKeyParam(HCRYPTKEY hKey, DWORD dwParam, const Byte *pbData, DWORD dwFlags) {
  TCleCapi *cle = CleCapi(hKey);
  if (!cle) return Echec(ERROR_INVALID_HANDLE);
  if (dwFlags) return Echec(NTE_BAD_FLAGS);
  if (!pbData) return Echec(ERROR_INVALID_PARAMETER);
  if (dwParam == KP_IV) {
    // No length is passed, so pbData must hold a full block: 16 bytes for AES, 8 for triple DES.
    // Writing Chainage too makes the next call start from this vector, even in the middle of a
    // message.
    std::memcpy(cle->IV, pbData, cle->Bloc);
    std::memcpy(cle->Chainage, pbData, cle->Bloc);
    return 1;
  }
  if (dwParam == KP_MODE) {
    DWORD mode;
    std::memcpy(&mode, pbData, sizeof mode);
    if (mode != CRYPT_MODE_CBC && mode != CRYPT_MODE_ECB) return Echec(NTE_BAD_DATA);
    const bool cbc = mode == CRYPT_MODE_CBC;
    // Setting the current mode again does nothing. A real change replaces only the CNG key; the
    // vector and chaining value stay as they were.
    if (cbc != cle->Cbc) {
      cle->Cbc = cbc;
      BCryptDestroyKey(cle->Cle);
      cle->Cle = nullptr;
      if (!cle->Preparer()) return Echec(NTE_BAD_KEY);
    }
    return 1;
  }
  return Echec(NTE_BAD_TYPE);
}

BOOL CryptEncrypt(HCRYPTKEY hKey, HCRYPTHASH hHash, BOOL Final, DWORD dwFlags, Byte *pbData,
                  DWORD *pdwDataLen, DWORD dwBufLen) {
  TCleCapi *cle = CleCapi(hKey);
  if (!cle) return Echec(ERROR_INVALID_HANDLE);
  if (hHash) return Echec(NTE_BAD_HASH);
  if (dwFlags) return Echec(NTE_BAD_FLAGS);
  if (!pdwDataLen) return Echec(ERROR_INVALID_PARAMETER);
  const DWORD n = *pdwDataLen;
  if (!Final && n % cle->Bloc) return Echec(NTE_BAD_LEN);
  // Padding always adds 1 to Bloc bytes, so a full last block gains another one: with AES, 20
  // bytes need 32, 16 also need 32, and 0 need 16.
  const DWORD requis = Final ? (n / cle->Bloc + 1) * cle->Bloc : n;
  *pdwDataLen = requis;
  if (!pbData) return 1;
  if (dwBufLen < requis) return Echec(ERROR_MORE_DATA);
  ULONG obtenu = 0;
  // CNG updates the vector buffer it is given, so passing Chainage is what carries CBC from one
  // call to the next. ECB takes no vector.
  const NTSTATUS s = BCryptEncrypt(cle->Cle, pbData, n, nullptr, cle->Cbc ? cle->Chainage : nullptr,
                                   cle->Cbc ? cle->Bloc : 0, pbData, dwBufLen, &obtenu,
                                   Final ? BCRYPT_BLOCK_PADDING : 0);
  // Done before the status is tested, so a failed Final call also leaves the key ready for a new
  // message.
  if (Final) std::memcpy(cle->Chainage, cle->IV, cle->Bloc);
  if (!BCRYPT_SUCCESS(s)) return Echec(NTE_BAD_DATA);
  *pdwDataLen = obtenu;
  return 1;
}

BOOL CryptDecrypt(HCRYPTKEY hKey, HCRYPTHASH hHash, BOOL Final, DWORD dwFlags, Byte *pbData,
                  DWORD *pdwDataLen) {
  TCleCapi *cle = CleCapi(hKey);
  if (!cle) return Echec(ERROR_INVALID_HANDLE);
  if (hHash) return Echec(NTE_BAD_HASH);
  if (dwFlags) return Echec(NTE_BAD_FLAGS);
  if (!pdwDataLen || (*pdwDataLen && !pbData)) return Echec(ERROR_INVALID_PARAMETER);
  const DWORD n = *pdwDataLen;
  // Ciphertext comes in whole blocks, and a padded message has at least one, so an empty Final
  // call is refused while an empty intermediate one is allowed.
  if (n % cle->Bloc || (Final && n == 0)) return Echec(NTE_BAD_DATA);
  ULONG obtenu = 0;
  const NTSTATUS s =
      BCryptDecrypt(cle->Cle, pbData, n, nullptr, cle->Cbc ? cle->Chainage : nullptr,
                    cle->Cbc ? cle->Bloc : 0, pbData, n, &obtenu, Final ? BCRYPT_BLOCK_PADDING : 0);
  if (Final) std::memcpy(cle->Chainage, cle->IV, cle->Bloc);
  if (!BCRYPT_SUCCESS(s)) return Echec(NTE_BAD_DATA);
  *pdwDataLen = obtenu;
  return 1;
}

BOOL CryptDestroyKey(HCRYPTKEY hKey) {
  TCleCapi *cle = CleCapi(hKey);
  if (!cle) return Echec(ERROR_INVALID_HANDLE);
  // The destructor destroys the CNG key, overwrites the key bytes and clears the signature.
  delete cle;
  return 1;
}
