/*
 * Computes digests with Windows CNG. The text, byte array and fixed-type forms all lead to
 * CalculerEmpreinteTampon, which hashes in one call or, when that is not possible, through a hash
 * object fed in pieces. Streams other than memory buffers feed such an object directly as they are
 * read. On both routes the algorithm handle goes through SubstituerPseudoHandleBCrypt and the
 * caller's digest length is checked before any hashing, so a wrong length leaves the destination
 * untouched.
 */
#include "security/chiffrement/Hachage.h"

#include <QBuffer>
#include <QIODevice>

#include "core/objets/RestrictionsApiWindows.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "security/chiffrement/Hexa.h"
#include "security/chiffrement/PseudoHandlesBCrypt.h"
#include "security/chiffrement/QvBCrypt.h"

RESOURCESTRING(Hachage_RS_MauvaiseTaille, u"La valeur de hachage n'a pas la taille attendue");
RESOURCESTRING(Hachage_RS_LectureFluxImpossible_S, u"Lecture du flux impossible : %s");

namespace {

constexpr qint64 TaillePiece = 16384;

bool SansBCryptHash() {
  return RestrictionsApiWindows().SansBCryptHash;
}

[[noreturn]] void ErreurTaille() {
  throw Exception(LoadResString(Hachage_RS_MauvaiseTaille));
}

// A destination of the wrong size is refused here, before CNG writes to it.
void VerifierLongueur(BCRYPT_ALG_HANDLE AAlgorithme, int ALongueur) {
  if (ALongueur != LongueurEmpreinte(AAlgorithme)) ErreurTaille();
}

// A hash object: created, fed, finished, always destroyed.
class THachageEnCours {
 public:
  // The hash object gets the memory the algorithm's "ObjectLength" asks for.
  explicit THachageEnCours(BCRYPT_ALG_HANDLE AAlgorithme) {
    ULONG taille = 0, lu = 0;
    QvBCrypt::BCryptGetProperty(AAlgorithme, BCRYPT_OBJECT_LENGTH,
                                reinterpret_cast<PUCHAR>(&taille), sizeof taille, &lu, 0);
    // The property must fill the whole variable, otherwise the size used for the allocation below
    // would mean nothing.
    if (lu != sizeof taille) ErreurTaille();
    FObjet.resize(taille);
    // CNG works inside FObjet for as long as the handle lives, so this array must not be resized
    // or released before the hash is destroyed. The null secret and zero length ask for a plain
    // hash, without a key.
    QvBCrypt::BCryptCreateHash(AAlgorithme, &FHandle, reinterpret_cast<PUCHAR>(FObjet.data()),
                               taille, nullptr, 0, 0);
  }
  ~THachageEnCours() {
    // The destructor's body runs before the members are destroyed, so the handle goes while its
    // memory still exists.
    if (FHandle) ::BCryptDestroyHash(FHandle);
  }
  // A copy would hold the same handle and destroy it a second time.
  THachageEnCours(const THachageEnCours &) = delete;
  THachageEnCours &operator=(const THachageEnCours &) = delete;

  void Ajouter(const void *AAdresse, qsizetype ATaille) {
    // The CNG signature takes a non-const pointer, but the input is only read.
    auto *p = static_cast<PUCHAR>(const_cast<void *>(AAdresse));
    while (ATaille > 0) {
      // CNG takes a 32-bit size, so larger inputs are split into pieces of at most 1 GiB: 2.5 GiB
      // is fed as 1, 1 and 0.5. A size of zero feeds nothing, which leaves the digest of empty
      // data.
      const ULONG n = static_cast<ULONG>(std::min<qsizetype>(ATaille, 0x40000000));
      QvBCrypt::BCryptHashData(FHandle, p, n, 0);
      p += n;
      ATaille -= n;
    }
  }
  // Ends the calculation: after this the object accepts no more data, so each digest needs a new
  // instance.
  void Terminer(void *ADestination, int ALongueur) {
    QvBCrypt::BCryptFinishHash(FHandle, static_cast<PUCHAR>(ADestination),
                               static_cast<ULONG>(ALongueur), 0);
  }

 private:
  QByteArray FObjet;
  BCRYPT_HASH_HANDLE FHandle = nullptr;
};

}  // namespace

// The length is in bytes, for example 32 for SHA-256. An answer of unexpected size raises the same
// error as a wrong digest length.
int LongueurEmpreinte(BCRYPT_ALG_HANDLE AAlgorithme) {
  ULONG valeur = 0, lu = 0;
  QvBCrypt::BCryptGetProperty(SubstituerPseudoHandleBCrypt(AAlgorithme), BCRYPT_HASH_LENGTH,
                              reinterpret_cast<PUCHAR>(&valeur), sizeof valeur, &lu, 0);
  if (lu != sizeof valeur) ErreurTaille();
  return static_cast<int>(valeur);
}

void CalculerEmpreinteTampon(BCRYPT_ALG_HANDLE AAlgorithme, const void *AAdresse, qsizetype ATaille,
                             int ALongueurEmpreinte, void *ADestination) {
  BCRYPT_ALG_HANDLE alg = SubstituerPseudoHandleBCrypt(AAlgorithme);
  VerifierLongueur(alg, ALongueurEmpreinte);
  // A size of exactly 0xFFFFFFFF still fits one call. One byte more would become 0 when cast to
  // ULONG, and the digest would be that of empty data.
  if (SansBCryptHash() || ATaille > 0xFFFFFFFF) {
    // Systems without the one-call hash, and sizes beyond what one call takes: a hash object
    // fed in pieces.
    THachageEnCours h(alg);
    h.Ajouter(AAdresse, ATaille);
    h.Terminer(ADestination, ALongueurEmpreinte);
    return;
  }
  // Gives empty input a valid address, since its own pointer may be null; with a size of zero the
  // byte is not read.
  static uint8_t vide = 0;
  QvBCrypt::BCryptHash(alg, nullptr, 0,
                       ATaille ? static_cast<PUCHAR>(const_cast<void *>(AAdresse)) : &vide,
                       static_cast<ULONG>(ATaille), static_cast<PUCHAR>(ADestination),
                       static_cast<ULONG>(ALongueurEmpreinte));
}

void CalculerEmpreinte(BCRYPT_ALG_HANDLE AAlgorithme, const QByteArray &AOctets, void *ADestination,
                       int ALongueurEmpreinte) {
  CalculerEmpreinteTampon(AAlgorithme, AOctets.constData(), AOctets.size(), ALongueurEmpreinte,
                          ADestination);
}

// Takes the length from the algorithm itself, so the caller has no size to supply.
QByteArray CalculerEmpreinte(BCRYPT_ALG_HANDLE AAlgorithme, const QByteArray &AOctets) {
  QByteArray res(LongueurEmpreinte(AAlgorithme), '\0');
  CalculerEmpreinte(AAlgorithme, AOctets, res.data(), static_cast<int>(res.size()));
  return res;
}

void CalculerEmpreinteTexte(BCRYPT_ALG_HANDLE AAlgorithme, const QString &ATexte,
                            void *ADestination, int ALongueurEmpreinte) {
  CalculerEmpreinte(AAlgorithme, ATexte.toUtf8(), ADestination, ALongueurEmpreinte);
}

void CalculerEmpreinteFlux(BCRYPT_ALG_HANDLE AAlgorithme, QIODevice &AFlux, void *ADestination,
                           int ALongueurEmpreinte) {
  // A memory buffer is hashed whole, whatever its current position, and that position does not
  // move.
  if (auto *memoire = qobject_cast<QBuffer *>(&AFlux)) {
    CalculerEmpreinte(AAlgorithme, memoire->data(), ADestination, ALongueurEmpreinte);
    return;
  }
  BCRYPT_ALG_HANDLE alg = SubstituerPseudoHandleBCrypt(AAlgorithme);
  VerifierLongueur(alg, ALongueurEmpreinte);
  // A sequential device cannot seek: it is read from where it stands to its end, and its position
  // is not restored.
  const bool sequentiel = AFlux.isSequential();
  // Must be noted before the seek to the start, which would lose it.
  const qint64 position = AFlux.pos();
  if (!sequentiel && !AFlux.seek(0))
    throw EReadError(Format(Hachage_RS_LectureFluxImpossible_S, AFlux.errorString()));
  THachageEnCours h(alg);
  QByteArray piece(TaillePiece, Qt::Uninitialized);
  for (;;) {
    // A read may return less than asked, so only the n bytes received are hashed. A file of 40,000
    // bytes gives 16,384, 16,384 and 7,232, then 0, which ends the loop.
    const qint64 n = AFlux.read(piece.data(), TaillePiece);
    if (n < 0) {
      // The text is saved first because the seek that follows may replace the device's error.
      const QString erreur = AFlux.errorString();
      if (!sequentiel) AFlux.seek(position);
      throw EReadError(Format(Hachage_RS_LectureFluxImpossible_S, erreur));
    }
    if (n == 0) break;
    h.Ajouter(piece.constData(), n);
  }
  if (!sequentiel) AFlux.seek(position);
  h.Terminer(ADestination, ALongueurEmpreinte);
}

TypeEmpreinteMd5 CalculerMd5Texte(const QString &ATexte) {
  TypeEmpreinteMd5 res;
  // The array's own size is passed as the digest length, which ties the result type to the
  // algorithm: a type of another size would be refused.
  CalculerEmpreinteTexte(BCRYPT_MD5_ALG_HANDLE, ATexte, res.data(), static_cast<int>(res.size()));
  return res;
}

TypeEmpreinteMd5 CalculerMd5Flux(QIODevice &AFlux) {
  TypeEmpreinteMd5 res;
  CalculerEmpreinteFlux(BCRYPT_MD5_ALG_HANDLE, AFlux, res.data(), static_cast<int>(res.size()));
  return res;
}

TypeEmpreinteSha256 CalculerSha256(const QByteArray &AOctets) {
  TypeEmpreinteSha256 res;
  CalculerEmpreinte(BCRYPT_SHA256_ALG_HANDLE, AOctets, res.data(), static_cast<int>(res.size()));
  return res;
}

QString EmpreinteMd5EnChaine(const TypeEmpreinteMd5 &AEmpreinte) {
  return OctetsEnHexa(AEmpreinte.data(), static_cast<int>(AEmpreinte.size()), true);
}

QString EmpreinteSha1EnChaine(const TypeEmpreinteSha1 &AEmpreinte) {
  return OctetsEnHexa(AEmpreinte.data(), static_cast<int>(AEmpreinte.size()), true);
}

TypeEmpreinteSha1 EmpreinteSha1DepuisChaine(QStringView ATexte) {
  // Bad text throws inside HexaEnOctets, so a partly filled digest is not returned.
  TypeEmpreinteSha1 res{};
  HexaEnOctets(ATexte, res.data(), static_cast<int>(res.size()));
  return res;
}

// Compares the contents of all 32 bytes.
bool EmpreintesSha256Egales(const TypeEmpreinteSha256 &A, const TypeEmpreinteSha256 &B) {
  return A == B;
}
