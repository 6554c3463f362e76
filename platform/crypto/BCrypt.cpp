/*
 * Answers the CNG calls for hashes, symmetric ciphers and random bytes, with OpenSSL doing the
 * work except for AES-CBC keys that TAesProcesseur accepts. A handle is either the address of an
 * object derived from TObjetBCrypt or a small pseudo-handle number standing for a static algorithm
 * object. The public functions resolve handles through Objet and its typed wrappers before
 * touching them. An algorithm object carries the chaining mode, which a key copies when it is
 * generated. Encryption and decryption then meet in Transformer, which validates, answers size
 * queries and picks the processor or the library. Objects made here belong to the caller until the
 * matching close or destroy call.
 */
#include "platform/crypto/BCrypt.h"

#include <cstring>
#include <string_view>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"
#include "platform/crypto/AesProcesseur.h"
#include "platform/crypto/PointeursOpenSsl.h"

// Fallback of MessageStatutNt for a status without a text of its own; the placeholder takes the
// status as an unsigned 32-bit number.
RESOURCESTRING(BCrypt_RS_StatutInconnu_X, u"Erreur de chiffrement inconnue (0x%.8x).");
RESOURCESTRING(BCrypt_RS_HandleInvalide, u"Le handle spécifié n'est pas valide.");
RESOURCESTRING(BCrypt_RS_ParametreInvalide, u"Un paramètre non valide a été passé à une fonction.");
RESOURCESTRING(BCrypt_RS_MemoireInsuffisante, u"Mémoire insuffisante pour terminer l'opération.");
RESOURCESTRING(BCrypt_RS_TamponTropPetit,
               u"La mémoire tampon est trop petite pour contenir le résultat.");
RESOURCESTRING(BCrypt_RS_ErreurDonnees, u"Une erreur de données s'est produite.");
RESOURCESTRING(BCrypt_RS_NonPrisEnCharge, u"La demande n'est pas prise en charge.");
RESOURCESTRING(BCrypt_RS_TailleTamponInvalide, u"La taille de la mémoire tampon n'est pas valide.");
RESOURCESTRING(BCrypt_RS_Introuvable, u"L'objet est introuvable.");
RESOURCESTRING(BCrypt_RS_ErreurInterne, u"Une erreur interne s'est produite.");

namespace {

// Tag that tells which derived type an object is, so that a handle can be downcast with
// static_cast once the tag is checked.
enum class TypeGenre : uint8_t { Algorithme, Hachage, Cle };
// The order matters: EstHachage takes everything up to Sha384 as a hash, so a new hash has to go
// before it, and a cipher after it.
enum class TypeAlgo : uint8_t { Md5, Sha1, Sha256, Sha384, Aes, TripleDes, Rng };

// Objet accepts an address as a handle only if the object's Signature holds this value.
constexpr uint32_t SignatureObjet = 0x56424352u;

bool EstHachage(TypeAlgo a) {
  return a <= TypeAlgo::Sha384;
}
bool EstChiffre(TypeAlgo a) {
  return a == TypeAlgo::Aes || a == TypeAlgo::TripleDes;
}

// Null for an algorithm that is not a hash; callers check EstHachage first, so they can use the
// result directly.
const EVP_MD *Empreinte(TypeAlgo a) {
  switch (a) {
    case TypeAlgo::Md5:
      return EVP_md5();
    case TypeAlgo::Sha1:
      return EVP_sha1();
    case TypeAlgo::Sha256:
      return EVP_sha256();
    case TypeAlgo::Sha384:
      return EVP_sha384();
    default:
      return nullptr;
  }
}

}  // namespace

// Common head of all objects behind handles. Objet reads Signature and the typed wrappers read
// Genre, so both must be set before a handle is given out; the constructor does it.
struct TObjetBCrypt {
  explicit TObjetBCrypt(TypeGenre g) : Genre(g) {}
  virtual ~TObjetBCrypt() { Signature = 0; }
  uint32_t Signature = SignatureObjet;
  TypeGenre Genre;
};

namespace {

struct TAlgorithme final : TObjetBCrypt {
  TAlgorithme(TypeAlgo a, bool cbc) : TObjetBCrypt(TypeGenre::Algorithme), Algo(a), Cbc(cbc) {}
  TypeAlgo Algo;
  bool Cbc;  // chaining mode of the keys generated from it
};

// A running digest. The context is initialised by BCryptCreateHash before the handle is handed
// over, so the other functions use it without a null check.
struct THachage final : TObjetBCrypt {
  THachage() : TObjetBCrypt(TypeGenre::Hachage) {}
  openssl::PtrEvpMdCtx Ctx;
  // Set once the digest has been taken; from then on more data or a second finish is answered with
  // STATUS_INVALID_HANDLE.
  bool Fini = false;
};

// A key takes one of two forms, chosen in BCryptGenerateSymmetricKey. Either Aes is defined and
// Chiffre, Materiel, Enc and Dec stay at their defaults, or Aes is undefined and Chiffre and
// Materiel feed the library contexts.
struct TCle final : TObjetBCrypt {
  TCle() : TObjetBCrypt(TypeGenre::Cle) {}
  // Both places that can hold key data are wiped, since Aes contains the expanded round keys. The
  // library contexts are released afterwards by their own pointers.
  ~TCle() override {
    OPENSSL_cleanse(Materiel, sizeof Materiel);
    OPENSSL_cleanse(&Aes, sizeof Aes);
  }
  // An AES key in CBC mode that the processor's instructions cipher: then neither the library
  // nor its contexts are ever used for it (see AesProcesseur.h).
  TAesProcesseur Aes;
  const EVP_CIPHER *Chiffre = nullptr;
  // Block size in bytes, set for both forms of key; Transformer divides by it, so it must not stay
  // 0 in a key that is handed out.
  int Bloc = 0;
  // The processor form relies on this default, because only CBC keys are given to Aes.
  bool Cbc = true;
  // Room for the longest key that ChiffreOpenSsl accepts, 32 bytes; shorter keys leave the end at
  // zero.
  uint8_t Materiel[32] = {};
  // One context per direction, keyed once: each call only resets the vector, so a message
  // costs no key schedule.
  openssl::PtrEvpCipherCtx Enc;
  openssl::PtrEvpCipherCtx Dec;
};

// The pseudo-handles, answered without opening anything.
TAlgorithme GPseudoMd5(TypeAlgo::Md5, false), GPseudoSha1(TypeAlgo::Sha1, false),
    GPseudoSha256(TypeAlgo::Sha256, false), GPseudoSha384(TypeAlgo::Sha384, false),
    GPseudoRng(TypeAlgo::Rng, false), GPseudo3Des(TypeAlgo::TripleDes, true),
    GPseudoAes(TypeAlgo::Aes, true);

// Null for a number that names no known algorithm, which the callers then report as an invalid
// handle.
TAlgorithme *AlgorithmePseudo(uintptr_t v) {
  switch (v) {
    case BCRYPT_MD5_ALG_HANDLE_VALEUR:
      return &GPseudoMd5;
    case BCRYPT_SHA1_ALG_HANDLE_VALEUR:
      return &GPseudoSha1;
    case BCRYPT_SHA256_ALG_HANDLE_VALEUR:
      return &GPseudoSha256;
    case BCRYPT_SHA384_ALG_HANDLE_VALEUR:
      return &GPseudoSha384;
    case BCRYPT_RNG_ALG_HANDLE_VALEUR:
      return &GPseudoRng;
    case BCRYPT_3DES_CBC_ALG_HANDLE_VALEUR:
      return &GPseudo3Des;
    case BCRYPT_AES_CBC_ALG_HANDLE_VALEUR:
      return &GPseudoAes;
    default:
      return nullptr;
  }
}

// Recognises the shape only: below 0x1000 with a low hex digit of 1. For example 0x21 has the
// shape and 0x20 does not; whether the number is a known one is for AlgorithmePseudo to say.
bool EstValeurPseudo(const void *h) {
  const auto v = reinterpret_cast<uintptr_t>(h);
  return v < 0x1000 && (v & 0xF) == 1;
}

// Turns a handle into its object, or null. The numeric tests come before the read of Signature, so
// that a small number is never dereferenced as an address.
TObjetBCrypt *Objet(BCRYPT_HANDLE h) {
  if (!h) return nullptr;
  if (EstValeurPseudo(h)) return AlgorithmePseudo(reinterpret_cast<uintptr_t>(h));
  if (reinterpret_cast<uintptr_t>(h) < 0x1000 || h->Signature != SignatureObjet) return nullptr;
  return h;
}

// Accepts real and pseudo-handles alike; a function that deletes or changes the object must tell
// them apart with EstValeurPseudo.
TAlgorithme *Algorithme(BCRYPT_ALG_HANDLE h) {
  TObjetBCrypt *o = Objet(h);
  return o && o->Genre == TypeGenre::Algorithme ? static_cast<TAlgorithme *>(o) : nullptr;
}
THachage *Hachage(BCRYPT_HASH_HANDLE h) {
  TObjetBCrypt *o = Objet(h);
  return o && o->Genre == TypeGenre::Hachage ? static_cast<THachage *>(o) : nullptr;
}
TCle *Cle(BCRYPT_KEY_HANDLE h) {
  TObjetBCrypt *o = Objet(h);
  return o && o->Genre == TypeGenre::Cle ? static_cast<TCle *>(o) : nullptr;
}

// Exact, case-sensitive comparison; a null first argument equals nothing.
bool Egal(LPCWSTR a, const char16_t *b) {
  return a && std::u16string_view(a) == std::u16string_view(b);
}

// Follows the CNG two-call habit: the size needed is stored first, so the caller learns it both
// from a query with a null buffer and from a buffer that is too small.
NTSTATUS RepondreUlong(ULONG valeur, PUCHAR out, ULONG cb, ULONG *res) {
  if (!res) return STATUS_INVALID_PARAMETER;
  *res = sizeof(ULONG);
  if (!out) return STATUS_SUCCESS;
  if (cb < sizeof(ULONG)) return STATUS_BUFFER_TOO_SMALL;
  // Copied as bytes because the caller's buffer need not be aligned for a ULONG.
  std::memcpy(out, &valeur, sizeof valeur);
  return STATUS_SUCCESS;
}

NTSTATUS RepondreTexte(const char16_t *texte, PUCHAR out, ULONG cb, ULONG *res) {
  if (!res) return STATUS_INVALID_PARAMETER;
  // Size in bytes with the terminator: a text of three characters needs (3 + 1) * 2 = 8.
  const ULONG taille =
      static_cast<ULONG>((std::u16string_view(texte).size() + 1) * sizeof(char16_t));
  *res = taille;
  if (!out) return STATUS_SUCCESS;
  if (cb < taille) return STATUS_BUFFER_TOO_SMALL;
  std::memcpy(out, texte, taille);
  return STATUS_SUCCESS;
}

// The key length, in bytes, selects the AES variant; null means the length is not supported.
// Triple DES takes 24 bytes only, so a two-key form of 16 bytes is refused.
const EVP_CIPHER *ChiffreOpenSsl(TypeAlgo a, bool cbc, ULONG longueurCle) {
  if (a == TypeAlgo::Aes) {
    switch (longueurCle) {
      case 16:
        return cbc ? EVP_aes_128_cbc() : EVP_aes_128_ecb();
      case 24:
        return cbc ? EVP_aes_192_cbc() : EVP_aes_192_ecb();
      case 32:
        return cbc ? EVP_aes_256_cbc() : EVP_aes_256_ecb();
      default:
        return nullptr;
    }
  }
  if (a == TypeAlgo::TripleDes && longueurCle == 24)
    return cbc ? EVP_des_ede3_cbc() : EVP_des_ede3_ecb();
  return nullptr;
}

// The library's block padding, done here for the processor's AES: the last block ends with as
// many bytes of that count as the text lacked, a whole block of 16 when it lacked none. Answers
// the bytes written (ACbEntree rounded up to the next whole block).
ULONG ChiffrerParProcesseur(const TAesProcesseur &AAes, const uint8_t *AEntree, ULONG ACbEntree,
                            bool ARemplir, uint8_t *ASortie, uint8_t AVecteur[16]) {
  // With 20 bytes and padding, entiers is 1 and reste is 4: the first block is ciphered directly,
  // the second is 4 bytes of text and twelve bytes of value 12, and 32 is returned.
  const ULONG entiers = ACbEntree / 16;
  AAes.ChiffrerCbc(AEntree, ASortie, entiers, AVecteur);
  // Without padding nothing may remain after the whole blocks; Transformer has already refused
  // other lengths.
  if (!ARemplir) return entiers * 16;
  const ULONG reste = ACbEntree - entiers * 16;
  // The padded block is built aside, so the caller's input is neither read past its end nor
  // modified to hold padding.
  uint8_t dernier[16];
  if (reste) std::memcpy(dernier, AEntree + entiers * 16, reste);
  std::memset(dernier + reste, static_cast<int>(16 - reste), 16 - reste);
  // AVecteur now holds the last cipher block of the first call, or still the initial vector if
  // there was no whole block, so the chain continues unbroken.
  AAes.ChiffrerCbc(dernier, ASortie + entiers * 16, 1, AVecteur);
  return entiers * 16 + 16;
}

// Deciphers whole blocks (the output may be the input) and, when asked, checks and removes the
// padding as the library does: a count from 1 to 16, every byte of it that count. -1 when the
// padding is not that.
int64_t DechiffrerParProcesseur(const TAesProcesseur &AAes, const uint8_t *AEntree, ULONG ACbEntree,
                                bool ARemplissage, uint8_t *ASortie, uint8_t AVecteur[16]) {
  AAes.DechiffrerCbc(AEntree, ASortie, ACbEntree / 16, AVecteur);
  if (!ARemplissage) return ACbEntree;
  // An empty input has no last byte to read the count from, and padded text always has at least
  // one block.
  if (ACbEntree == 0) return -1;
  const unsigned compte = ASortie[ACbEntree - 1];
  // The bound also keeps the loop below inside the buffer, since the input is at least one block
  // of 16 here.
  if (compte == 0 || compte > 16) return -1;
  unsigned ecart = 0;
  // Differences are gathered over the whole padding and judged once at the end, instead of
  // stopping at the first wrong byte.
  for (unsigned i = 1; i <= compte; ++i) ecart |= ASortie[ACbEntree - i] ^ compte;
  return ecart ? -1 : static_cast<int64_t>(ACbEntree - compte);
}

// Common body of BCryptEncrypt and BCryptDecrypt. Arguments are checked before the size query is
// answered, so a query with a bad length or vector fails as the real call would.
NTSTATUS Transformer(bool chiffrer, BCRYPT_KEY_HANDLE hKey, PUCHAR pbInput, ULONG cbInput,
                     PUCHAR pbIV, ULONG cbIV, PUCHAR pbOutput, ULONG cbOutput, ULONG *pcbResult,
                     ULONG dwFlags) {
  TCle *cle = Cle(hKey);
  if (!cle) return STATUS_INVALID_HANDLE;
  if (!pcbResult || (cbInput && !pbInput)) return STATUS_INVALID_PARAMETER;
  if (dwFlags & ~BCRYPT_BLOCK_PADDING) return STATUS_INVALID_PARAMETER;
  const bool remplissage = dwFlags & BCRYPT_BLOCK_PADDING;
  const ULONG bloc = static_cast<ULONG>(cle->Bloc);
  // A vector must be exactly one block long and makes sense only with chaining, so an ECB key
  // refuses it.
  if (pbIV && (cbIV != bloc || !cle->Cbc)) return STATUS_INVALID_PARAMETER;
  // Only padded encryption can take a partial last block; ciphertext is made of whole blocks in
  // every case.
  if ((!remplissage || !chiffrer) && cbInput % bloc != 0) return STATUS_INVALID_BUFFER_SIZE;

  // Padding always adds something: with blocks of 16, 15 bytes need 16 and 16 bytes need 32.
  // Decryption asks for the full input length, even if removing the padding later makes the result
  // shorter.
  const ULONG requis = chiffrer && remplissage ? (cbInput / bloc + 1) * bloc : cbInput;
  if (!pbOutput) {
    *pcbResult = requis;
    return STATUS_SUCCESS;
  }
  if (cbOutput < requis) {
    *pcbResult = requis;
    return STATUS_BUFFER_TOO_SMALL;
  }

  // Starting vector when the caller gives none, and a non-null source for the library when the
  // input is empty.
  static const uint8_t zero[16] = {};
  if (cle->Aes.EstDefini()) {
    // The vector the call chains from; the caller's is written back only with the chaining
    // value, as the library path does.
    uint8_t vecteur[16];
    // Copying 16 bytes is in range: the checks above made cbIV equal to the block size, which is
    // 16 for these keys.
    std::memcpy(vecteur, pbIV ? pbIV : zero, sizeof vecteur);
    if (chiffrer) {
      *pcbResult =
          ChiffrerParProcesseur(cle->Aes, pbInput, cbInput, remplissage, pbOutput, vecteur);
    } else {
      const int64_t clair =
          DechiffrerParProcesseur(cle->Aes, pbInput, cbInput, remplissage, pbOutput, vecteur);
      // By now the output buffer has been written, but the result size is 0 and the caller's
      // vector is left as it was.
      if (clair < 0) {
        *pcbResult = 0;
        return STATUS_DATA_ERROR;
      }
      *pcbResult = static_cast<ULONG>(clair);
    }
    // Decryption tests the input length, not the clear length: one block of 16 that yields 5 clear
    // bytes still moves the vector on. An empty unpadded call leaves it unchanged.
    if (pbIV && (chiffrer ? *pcbResult : cbInput) >= bloc) std::memcpy(pbIV, vecteur, bloc);
    return STATUS_SUCCESS;
  }

  // A reference, so that a context made below stays in the key for the next call in the same
  // direction.
  openssl::PtrEvpCipherCtx &possede = chiffrer ? cle->Enc : cle->Dec;
  const uint8_t *iv = pbIV ? pbIV : zero;
  // The first call sets cipher, key and direction. Later ones pass null for cipher and key and -1
  // for the direction, which keeps them and replaces the vector only.
  if (!possede) {
    openssl::PtrEvpCipherCtx nouveau(EVP_CIPHER_CTX_new());
    if (!nouveau) return STATUS_NO_MEMORY;
    // Kept only once keyed: a context whose set-up failed is never reused.
    if (EVP_CipherInit_ex(nouveau.get(), cle->Chiffre, nullptr, cle->Materiel, iv,
                          chiffrer ? 1 : 0) != 1)
      return STATUS_INTERNAL_ERROR;
    possede = std::move(nouveau);
  } else if (EVP_CipherInit_ex(possede.get(), nullptr, nullptr, nullptr, iv, -1) != 1) {
    return STATUS_INTERNAL_ERROR;
  }
  EVP_CIPHER_CTX *ctx = possede.get();
  // Set on each call because the context is kept and the previous call may have used the other
  // setting; it must precede the update, which holds back the last block when decrypting with
  // padding.
  if (EVP_CIPHER_CTX_set_padding(ctx, remplissage ? 1 : 0) != 1) return STATUS_INTERNAL_ERROR;

  // The input may overlap the output (Windows allows ciphering in place); EVP does too as long
  // as both start at the same address, which is the only overlap Windows callers use.
  int n1 = 0, n2 = 0;
  // The last ciphertext block, kept before the output may overwrite the input.
  uint8_t chainage[16];
  // Needed for decryption only, where the next vector comes from the input; for encryption it is
  // read from the output afterwards.
  if (pbIV && !chiffrer && cbInput >= bloc) std::memcpy(chainage, pbInput + cbInput - bloc, bloc);
  if (EVP_CipherUpdate(ctx, pbOutput, &n1, pbInput ? pbInput : zero, static_cast<int>(cbInput)) !=
      1)
    return STATUS_INTERNAL_ERROR;
  // Writes what the update held back. Decrypting 32 bytes that carry 20 of text gives n1 = 16 and
  // n2 = 4; bad padding makes this call fail.
  if (EVP_CipherFinal_ex(ctx, pbOutput + n1, &n2) != 1) {
    *pcbResult = 0;
    return STATUS_DATA_ERROR;
  }
  *pcbResult = static_cast<ULONG>(n1 + n2);
  if (pbIV) {
    // The last cipher block written, padding block included, becomes the vector for a call that
    // goes on.
    if (chiffrer && *pcbResult >= bloc) std::memcpy(pbIV, pbOutput + *pcbResult - bloc, bloc);
    if (!chiffrer && cbInput >= bloc) std::memcpy(pbIV, chainage, bloc);
  }
  return STATUS_SUCCESS;
}

}  // namespace

// Only a cast: the number is checked when the handle is used, in Objet.
BCRYPT_ALG_HANDLE PseudoHandleBCrypt(uintptr_t valeur) {
  return reinterpret_cast<BCRYPT_ALG_HANDLE>(valeur);
}

// Creates an object that the caller must release with BCryptCloseAlgorithmProvider. The output
// handle is null on any failure after the first check.
NTSTATUS BCryptOpenAlgorithmProvider(BCRYPT_ALG_HANDLE *phAlgorithm, LPCWSTR pszAlgId,
                                     LPCWSTR pszImplementation, ULONG dwFlags) {
  if (!phAlgorithm || !pszAlgId) return STATUS_INVALID_PARAMETER;
  *phAlgorithm = nullptr;
  if (dwFlags != 0) return STATUS_NOT_SUPPORTED;
  // A null or empty provider name means the default one; otherwise only this name is known.
  if (pszImplementation && *pszImplementation &&
      !Egal(pszImplementation, u"Microsoft Primitive Provider"))
    return STATUS_NOT_FOUND;
  TypeAlgo a;
  // AES and triple DES start in CBC mode; BCryptSetProperty can change that before keys are
  // generated.
  bool cbc = false;
  if (Egal(pszAlgId, BCRYPT_MD5_ALGORITHM))
    a = TypeAlgo::Md5;
  else if (Egal(pszAlgId, BCRYPT_SHA1_ALGORITHM))
    a = TypeAlgo::Sha1;
  else if (Egal(pszAlgId, BCRYPT_SHA256_ALGORITHM))
    a = TypeAlgo::Sha256;
  else if (Egal(pszAlgId, BCRYPT_SHA384_ALGORITHM))
    a = TypeAlgo::Sha384;
  else if (Egal(pszAlgId, BCRYPT_RNG_ALGORITHM))
    a = TypeAlgo::Rng;
  else if (Egal(pszAlgId, BCRYPT_AES_ALGORITHM))
    a = TypeAlgo::Aes, cbc = true;
  else if (Egal(pszAlgId, BCRYPT_3DES_ALGORITHM))
    a = TypeAlgo::TripleDes, cbc = true;
  else
    return STATUS_NOT_FOUND;
  *phAlgorithm = new TAlgorithme(a, cbc);
  return STATUS_SUCCESS;
}

NTSTATUS BCryptCloseAlgorithmProvider(BCRYPT_ALG_HANDLE hAlgorithm, ULONG) {
  TAlgorithme *alg = Algorithme(hAlgorithm);
  // The pseudo-handles' objects are static, so they must never reach the delete below.
  if (!alg || EstValeurPseudo(hAlgorithm)) return STATUS_INVALID_HANDLE;
  delete alg;
  return STATUS_SUCCESS;
}

// The kind of object decides which properties exist; the two Repondre helpers handle the size
// query and the buffer check.
NTSTATUS BCryptGetProperty(BCRYPT_HANDLE hObject, LPCWSTR pszProperty, PUCHAR pbOutput,
                           ULONG cbOutput, ULONG *pcbResult, ULONG) {
  TObjetBCrypt *o = Objet(hObject);
  if (!o) return STATUS_INVALID_HANDLE;
  if (!pszProperty) return STATUS_INVALID_PARAMETER;
  if (o->Genre == TypeGenre::Cle) {
    auto *cle = static_cast<TCle *>(o);
    if (Egal(pszProperty, BCRYPT_BLOCK_LENGTH))
      return RepondreUlong(static_cast<ULONG>(cle->Bloc), pbOutput, cbOutput, pcbResult);
    if (Egal(pszProperty, BCRYPT_CHAINING_MODE))
      return RepondreTexte(cle->Cbc ? BCRYPT_CHAIN_MODE_CBC : BCRYPT_CHAIN_MODE_ECB, pbOutput,
                           cbOutput, pcbResult);
    return STATUS_NOT_SUPPORTED;
  }
  if (o->Genre == TypeGenre::Hachage) {
    auto *h = static_cast<THachage *>(o);
    if (Egal(pszProperty, BCRYPT_HASH_LENGTH))
      return RepondreUlong(static_cast<ULONG>(EVP_MD_CTX_get_size(h->Ctx.get())), pbOutput,
                           cbOutput, pcbResult);
    return STATUS_NOT_SUPPORTED;
  }
  // Keys and hashes have returned above, so only an algorithm remains and the cast holds. A random
  // generator matches neither branch and ends at STATUS_NOT_SUPPORTED.
  auto *alg = static_cast<TAlgorithme *>(o);
  if (EstHachage(alg->Algo)) {
    if (Egal(pszProperty, BCRYPT_HASH_LENGTH))
      return RepondreUlong(static_cast<ULONG>(EVP_MD_get_size(Empreinte(alg->Algo))), pbOutput,
                           cbOutput, pcbResult);
    // Callers use this to size a working buffer, but BCryptCreateHash ignores the one it is given
    // and allocates its own object.
    if (Egal(pszProperty, BCRYPT_OBJECT_LENGTH))
      return RepondreUlong(sizeof(THachage), pbOutput, cbOutput, pcbResult);
    return STATUS_NOT_SUPPORTED;
  }
  if (EstChiffre(alg->Algo)) {
    if (Egal(pszProperty, BCRYPT_BLOCK_LENGTH))
      return RepondreUlong(alg->Algo == TypeAlgo::Aes ? 16 : 8, pbOutput, cbOutput, pcbResult);
    if (Egal(pszProperty, BCRYPT_OBJECT_LENGTH))
      return RepondreUlong(sizeof(TCle), pbOutput, cbOutput, pcbResult);
    if (Egal(pszProperty, BCRYPT_CHAINING_MODE))
      return RepondreTexte(alg->Cbc ? BCRYPT_CHAIN_MODE_CBC : BCRYPT_CHAIN_MODE_ECB, pbOutput,
                           cbOutput, pcbResult);
  }
  return STATUS_NOT_SUPPORTED;
}

// Changes the chaining mode of an opened cipher algorithm. Keys already generated keep the mode
// they copied.
NTSTATUS BCryptSetProperty(BCRYPT_HANDLE hObject, LPCWSTR pszProperty, PUCHAR pbInput,
                           ULONG cbInput, ULONG) {
  TAlgorithme *alg = Algorithme(hObject);
  // Tells a valid handle of another kind, which has no settable property, from a handle that is
  // not valid at all.
  if (!alg) return Objet(hObject) ? STATUS_NOT_SUPPORTED : STATUS_INVALID_HANDLE;
  if (!pszProperty || !pbInput) return STATUS_INVALID_PARAMETER;
  if (!Egal(pszProperty, BCRYPT_CHAINING_MODE) || !EstChiffre(alg->Algo))
    return STATUS_NOT_SUPPORTED;
  // Pseudo-handles are fixed to their mode: changing them would change every caller's.
  if (EstValeurPseudo(hObject)) return STATUS_INVALID_HANDLE;
  // The length is given in bytes; an odd last byte is dropped by the division.
  const std::u16string_view valeur(reinterpret_cast<const char16_t *>(pbInput),
                                   cbInput / sizeof(char16_t));
  // Stops at the first terminator; when there is none, find returns npos and the whole value is
  // kept.
  const std::u16string_view texte = valeur.substr(0, valeur.find(u'\0'));
  if (texte == BCRYPT_CHAIN_MODE_CBC)
    alg->Cbc = true;
  else if (texte == BCRYPT_CHAIN_MODE_ECB)
    alg->Cbc = false;
  else
    return STATUS_NOT_SUPPORTED;
  return STATUS_SUCCESS;
}

NTSTATUS BCryptCreateHash(BCRYPT_ALG_HANDLE hAlgorithm, BCRYPT_HASH_HANDLE *phHash, PUCHAR, ULONG,
                          PUCHAR pbSecret, ULONG cbSecret, ULONG dwFlags) {
  TAlgorithme *alg = Algorithme(hAlgorithm);
  if (!alg || !EstHachage(alg->Algo)) return STATUS_INVALID_HANDLE;
  if (!phHash) return STATUS_INVALID_PARAMETER;
  *phHash = nullptr;
  // A secret pointer with a zero length passes as no secret.
  if ((pbSecret && cbSecret) || dwFlags) return STATUS_NOT_SUPPORTED;  // no HMAC is used
  // Owned here until release, so each failure below frees the object and leaves the output handle
  // null.
  auto h = std::make_unique<THachage>();
  h->Ctx.reset(EVP_MD_CTX_new());
  if (!h->Ctx.get()) return STATUS_NO_MEMORY;
  if (EVP_DigestInit_ex(h->Ctx.get(), Empreinte(alg->Algo), nullptr) != 1)
    return STATUS_INTERNAL_ERROR;
  *phHash = h.release();
  return STATUS_SUCCESS;
}

NTSTATUS BCryptHashData(BCRYPT_HASH_HANDLE hHash, PUCHAR pbInput, ULONG cbInput, ULONG) {
  THachage *h = Hachage(hHash);
  if (!h) return STATUS_INVALID_HANDLE;
  if (h->Fini) return STATUS_INVALID_HANDLE;
  if (cbInput && !pbInput) return STATUS_INVALID_PARAMETER;
  // An empty piece is accepted without calling the library and leaves the digest unchanged.
  if (cbInput && EVP_DigestUpdate(h->Ctx.get(), pbInput, cbInput) != 1)
    return STATUS_INTERNAL_ERROR;
  return STATUS_SUCCESS;
}

NTSTATUS BCryptFinishHash(BCRYPT_HASH_HANDLE hHash, PUCHAR pbOutput, ULONG cbOutput, ULONG) {
  THachage *h = Hachage(hHash);
  if (!h || h->Fini) return STATUS_INVALID_HANDLE;
  // The length must match the digest exactly, for example 32 for SHA-256; a larger buffer is
  // refused too.
  if (!pbOutput || cbOutput != static_cast<ULONG>(EVP_MD_CTX_get_size(h->Ctx.get())))
    return STATUS_INVALID_PARAMETER;
  if (EVP_DigestFinal_ex(h->Ctx.get(), pbOutput, nullptr) != 1) return STATUS_INTERNAL_ERROR;
  h->Fini = true;
  return STATUS_SUCCESS;
}

NTSTATUS BCryptDestroyHash(BCRYPT_HASH_HANDLE hHash) {
  THachage *h = Hachage(hHash);
  if (!h) return STATUS_INVALID_HANDLE;
  // Allowed whether or not the digest was finished.
  delete h;
  return STATUS_SUCCESS;
}

// Digest in one call, without a hash object; the same exact output length is required as in
// BCryptFinishHash.
NTSTATUS BCryptHash(BCRYPT_ALG_HANDLE hAlgorithm, PUCHAR pbSecret, ULONG cbSecret, PUCHAR pbInput,
                    ULONG cbInput, PUCHAR pbOutput, ULONG cbOutput) {
  TAlgorithme *alg = Algorithme(hAlgorithm);
  if (!alg || !EstHachage(alg->Algo)) return STATUS_INVALID_HANDLE;
  if (pbSecret && cbSecret) return STATUS_NOT_SUPPORTED;
  const EVP_MD *md = Empreinte(alg->Algo);
  if (!pbOutput || cbOutput != static_cast<ULONG>(EVP_MD_get_size(md)) || (cbInput && !pbInput))
    return STATUS_INVALID_PARAMETER;
  // Gives the library a valid address when the input is empty; its length is then 0, so the byte
  // is not read.
  static const uint8_t vide = 0;
  if (EVP_Digest(cbInput ? pbInput : &vide, cbInput, pbOutput, nullptr, md, nullptr) != 1)
    return STATUS_INTERNAL_ERROR;
  return STATUS_SUCCESS;
}

NTSTATUS BCryptGenerateSymmetricKey(BCRYPT_ALG_HANDLE hAlgorithm, BCRYPT_KEY_HANDLE *phKey, PUCHAR,
                                    ULONG, PUCHAR pbSecret, ULONG cbSecret, ULONG) {
  TAlgorithme *alg = Algorithme(hAlgorithm);
  if (!alg || !EstChiffre(alg->Algo)) return STATUS_INVALID_HANDLE;
  if (!phKey || !pbSecret) return STATUS_INVALID_PARAMETER;
  *phKey = nullptr;
  // The processor is tried first. Definir refuses a 24-byte key, another length or a processor
  // without the instructions, and the code then falls through to the library.
  if (alg->Algo == TypeAlgo::Aes && alg->Cbc) {
    auto cle = std::make_unique<TCle>();
    if (cle->Aes.Definir(pbSecret, cbSecret)) {
      // Cbc keeps its default, and the raw key is not copied into Materiel, because the round keys
      // suffice.
      cle->Bloc = 16;
      *phKey = cle.release();
      return STATUS_SUCCESS;
    }
  }
  // Reached by ECB and triple DES keys and by AES keys the processor path declined; an unsupported
  // length is rejected here.
  const EVP_CIPHER *c = ChiffreOpenSsl(alg->Algo, alg->Cbc, cbSecret);
  if (!c) return STATUS_INVALID_PARAMETER;
  auto cle = std::make_unique<TCle>();
  cle->Chiffre = c;
  cle->Bloc = EVP_CIPHER_get_block_size(c);
  cle->Cbc = alg->Cbc;
  // The copy fits: a non-null cipher means the length is 16, 24 or 32. The library context is
  // keyed from it at the first use in each direction.
  std::memcpy(cle->Materiel, pbSecret, cbSecret);
  *phKey = cle.release();
  return STATUS_SUCCESS;
}

NTSTATUS BCryptEncrypt(BCRYPT_KEY_HANDLE hKey, PUCHAR pbInput, ULONG cbInput, void *, PUCHAR pbIV,
                       ULONG cbIV, PUCHAR pbOutput, ULONG cbOutput, ULONG *pcbResult,
                       ULONG dwFlags) {
  return Transformer(true, hKey, pbInput, cbInput, pbIV, cbIV, pbOutput, cbOutput, pcbResult,
                     dwFlags);
}

// The unnamed pointer, like the one in BCryptEncrypt, is ignored.
NTSTATUS BCryptDecrypt(BCRYPT_KEY_HANDLE hKey, PUCHAR pbInput, ULONG cbInput, void *, PUCHAR pbIV,
                       ULONG cbIV, PUCHAR pbOutput, ULONG cbOutput, ULONG *pcbResult,
                       ULONG dwFlags) {
  return Transformer(false, hKey, pbInput, cbInput, pbIV, cbIV, pbOutput, cbOutput, pcbResult,
                     dwFlags);
}

NTSTATUS BCryptDestroyKey(BCRYPT_KEY_HANDLE hKey) {
  TCle *cle = Cle(hKey);
  if (!cle) return STATUS_INVALID_HANDLE;
  // The destructor wipes the key data before the memory is returned.
  delete cle;
  return STATUS_SUCCESS;
}

NTSTATUS BCryptGenRandom(BCRYPT_ALG_HANDLE hAlgorithm, PUCHAR pbBuffer, ULONG cbBuffer,
                         ULONG dwFlags) {
  // Two ways to ask: the system generator with a null handle, or a handle that must be a random
  // generator. Mixing them is an error.
  if (dwFlags & BCRYPT_USE_SYSTEM_PREFERRED_RNG) {
    if (hAlgorithm) return STATUS_INVALID_PARAMETER;
  } else {
    TAlgorithme *alg = Algorithme(hAlgorithm);
    if (!alg || alg->Algo != TypeAlgo::Rng) return STATUS_INVALID_HANDLE;
  }
  if (cbBuffer && !pbBuffer) return STATUS_INVALID_PARAMETER;
  if (cbBuffer && RAND_bytes(pbBuffer, static_cast<int>(cbBuffer)) != 1)
    return STATUS_INTERNAL_ERROR;
  return STATUS_SUCCESS;
}

QString MessageStatutNt(NTSTATUS status) {
  // Compared as unsigned, since error statuses have the top bit set and are negative as a signed
  // 32-bit NTSTATUS.
  switch (static_cast<uint32_t>(status)) {
    case 0xC0000008u:
      return BCrypt_RS_HandleInvalide;
    case 0xC000000Du:
      return BCrypt_RS_ParametreInvalide;
    case 0xC0000017u:
      return BCrypt_RS_MemoireInsuffisante;
    case 0xC0000023u:
      return BCrypt_RS_TamponTropPetit;
    case 0xC000003Eu:
      return BCrypt_RS_ErreurDonnees;
    case 0xC00000BBu:
      return BCrypt_RS_NonPrisEnCharge;
    case 0xC0000206u:
      return BCrypt_RS_TailleTamponInvalide;
    case 0xC0000225u:
      return BCrypt_RS_Introuvable;
    case 0xC00000E5u:
      return BCrypt_RS_ErreurInterne;
    default:
      return Format(BCrypt_RS_StatutInconnu_X, static_cast<uint32_t>(status));
  }
}

void *SecureZeroMemory(void *ptr, size_t cnt) {
  // OPENSSL_cleanse is used because a plain memset on memory no longer read may be removed by the
  // compiler.
  if (ptr && cnt) OPENSSL_cleanse(ptr, cnt);
  return ptr;
}
