/*
 * Ciphers and deciphers byte buffers with AES or triple DES in CBC mode, through CNG or through
 * CryptoAPI. TChiffreur builds the array, checked and verifying forms on the buffer operations its
 * two subclasses supply. The creation functions choose the subclass: without a vector the choice
 * follows a flag that TesterChiffreurs sets, with one it is CNG. Each message starts again from
 * the cipher's own vector, so messages can be deciphered independently of one another.
 */
#include "serialisation/chiffrement/ChiffreurSymetrique.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>

#include "platform/base/ALaSortie.h"
#include "platform/base/Exceptions.h"
#include "platform/crypto/BCrypt.h"
#include "security/chiffrement/ExceptionChiffrement.h"
#include "security/chiffrement/Hachage.h"
#include "security/chiffrement/PseudoHandlesBCrypt.h"
#include "security/chiffrement/QvBCrypt.h"
#include "security/chiffrement/QvWinCrypt.h"

RESOURCESTRING(Chiffreur_RS_DechiffrementImpossible,
               u"Ce chiffreur ne permet pas le déchiffrement.");

namespace {

// The system key: both ends of a channel hold it.
const uint8_t CleSysteme[16] = {0x3B, 0xC1, 0x7E, 0x52, 0x94, 0x0D, 0xE8, 0x26,
                                0x5F, 0xA3, 0x61, 0xBC, 0x08, 0xD7, 0x4A, 0x9E};
// The self-test key and block.
const uint8_t CleTest[16] = {0xA0, 0x13, 0x5C, 0xE7, 0x29, 0x8B, 0x46, 0xF2,
                             0x71, 0x0E, 0xD5, 0x3A, 0xB8, 0x64, 0x1F, 0xC9};
// 24 bytes make one and a half AES blocks, so the self-test covers both chaining and padding.
const char BlocTest[24] = {'V', 'e', 'l', 'm', 'o', '-', 'a', 'u', 't', 'o', 't', 'e',
                           's', 't', '-', 'c', 'h', 'i', 'f', 'f', 'r', 'e', '0', '1'};

// Set once by the self-test, before any channel exists; read by every thread afterwards.
std::atomic<bool> GSansVecteurParCng{true};

TBytes Octets(const uint8_t *p, int n) {
  return TBytes(reinterpret_cast<const char *>(p), n);
}

// The cipher text length of ALongueur bytes, or -1 when it passes the int lengths of this
// interface: such a text could never come back through DechiffrerTampon.
int LongueurChiffree(int ALongueur, int ABloc) {
  // Padding adds from one byte to a whole block, hence the + 1 even for exact multiples: with
  // 16-byte blocks, 0 bytes give 16, 16 give 32 and 24 give 32. The sum is done in 64 bits because
  // 2147483647 bytes would need 2147483648, one more than an int holds.
  const qint64 n = qint64{ABloc} * (ALongueur / ABloc + 1);
  return n > std::numeric_limits<int>::max() ? -1 : static_cast<int>(n);
}

// The length the byte-array forms give the buffer forms. An array longer than an int is given
// -1, which the buffer forms refuse, rather than a length cut to its low bits that would cipher
// or decipher only part of it.
int LongueurTampon(const TBytes &AOctets) {
  return AOctets.size() > std::numeric_limits<int>::max() ? -1 : static_cast<int>(AOctets.size());
}

// Lengths are in bytes. A 16-byte key is accepted for AES but refused for triple DES, which takes
// the full 24.
bool LongueurCleValide(int AAlgorithme, qsizetype ALongueur) {
  if (AAlgorithme == AlgorithmeAesCbc) return ALongueur == 16 || ALongueur == 24 || ALongueur == 32;
  if (AAlgorithme == AlgorithmeTripleDesCbc) return ALongueur == 24;
  return false;
}

}  // namespace

// ---- TChiffreur ----

void TChiffreur::Chiffrer(const TBytes &ADonnees, TBytes &ARes) {
  ChiffrerTampon(ADonnees.constData(), LongueurTampon(ADonnees), ARes);
}

bool TChiffreur::EssayerDechiffrer(const TBytes &ADonnees, TBytes &ARes) {
  return DechiffrerTampon(ADonnees.constData(), LongueurTampon(ADonnees), ARes);
}

// Two failures are told apart: a cipher that cannot decipher at all raises the resource message,
// while data that does not decipher raises ExceptionEchecChiffrement.
void TChiffreur::DechiffrerTamponVerifie(const void *ATampon, int ALongueur, TBytes &ARes) {
  if (!PeutDechiffrer()) throw Exception(LoadResString(Chiffreur_RS_DechiffrementImpossible));
  if (!DechiffrerTampon(ATampon, ALongueur, ARes)) throw ExceptionEchecChiffrement();
}

void TChiffreur::Dechiffrer(const TBytes &ADonnees, TBytes &ARes) {
  DechiffrerTamponVerifie(ADonnees.constData(), LongueurTampon(ADonnees), ARes);
}

// Deciphers and compares instead of ciphering again. Data that does not decipher gives false, as
// does a cipher unable to decipher; VerifierOuErreur is the form that throws.
bool TChiffreur::Verifier(const TBytes &AClair, const TBytes &AChiffre) {
  if (!PeutDechiffrer()) return false;
  TBytes clair;
  return EssayerDechiffrer(AChiffre, clair) && clair == AClair;
}

void TChiffreur::VerifierOuErreur(const TBytes &AClair, const TBytes &AChiffre) {
  TBytes clair;
  Dechiffrer(AChiffre, clair);
  if (clair != AClair) throw ExceptionEchecChiffrement();
}

// ---- TChiffreurSymetriqueCng ----

TChiffreurSymetriqueCng::TChiffreurSymetriqueCng(int AAlgorithme, const TBytes &ACle,
                                                 const TBytes &AIV) {
  if (!LongueurCleValide(AAlgorithme, ACle.size())) throw ExceptionEchecChiffrement();
  BCRYPT_ALG_HANDLE alg =
      SubstituerPseudoHandleBCrypt(PseudoHandleBCrypt(static_cast<uintptr_t>(AAlgorithme)));
  ULONG bloc = 0, lu = 0;
  QvBCrypt::BCryptGetProperty(alg, BCRYPT_BLOCK_LENGTH, reinterpret_cast<PUCHAR>(&bloc),
                              sizeof bloc, &lu, 0);
  // The block length must have been written in full and must fit FIV: every later copy of the
  // vector relies on this bound of 16 bytes.
  if (lu != sizeof bloc || bloc == 0 || bloc > sizeof FIV) throw ExceptionEchecChiffrement();
  FLongueurBloc = static_cast<int>(bloc);
  if (!AIV.isEmpty()) {
    if (AIV.size() != FLongueurBloc) throw ExceptionEchecChiffrement();
    std::memcpy(FIV, AIV.constData(), static_cast<size_t>(FLongueurBloc));
  }
  // The key is made last, so an exception from the checks above leaves no handle behind, which
  // matters because the destructor does not run when a constructor throws.
  QvBCrypt::BCryptGenerateSymmetricKey(
      alg, &FCle, nullptr, 0, reinterpret_cast<PUCHAR>(const_cast<char *>(ACle.constData())),
      static_cast<ULONG>(ACle.size()), 0);
}

TChiffreurSymetriqueCng::~TChiffreurSymetriqueCng() {
  if (FCle) ::BCryptDestroyKey(FCle);
}

void TChiffreurSymetriqueCng::ChiffrerTampon(const void *ATampon, int ALongueur, TBytes &ARes) {
  // An empty message is valid, even with a null pointer, and becomes one block of padding.
  if (ALongueur < 0 || (ALongueur > 0 && !ATampon)) throw ExceptionEchecChiffrement();
  const int attendu = LongueurChiffree(ALongueur, FLongueurBloc);
  if (attendu < 0) throw ExceptionEchecChiffrement();
  ARes.resize(attendu);
  // Each message from the same vector: the call gets a fresh copy, which it may change.
  uint8_t iv[16];
  std::memcpy(iv, FIV, static_cast<size_t>(FLongueurBloc));
  ULONG obtenu = 0;
  QvBCrypt::BCryptEncrypt(FCle, static_cast<PUCHAR>(const_cast<void *>(ATampon)),
                          static_cast<ULONG>(ALongueur), nullptr, iv,
                          static_cast<ULONG>(FLongueurBloc), reinterpret_cast<PUCHAR>(ARes.data()),
                          static_cast<ULONG>(attendu), &obtenu, BCRYPT_BLOCK_PADDING);
  // A length other than the one computed would leave unwritten bytes in ARes, so it counts as a
  // failure.
  if (obtenu != static_cast<ULONG>(attendu)) throw ExceptionEchecChiffrement();
}

void TChiffreurSymetriqueCng::ChiffrerALaSuite(std::span<const QByteArrayView> AMorceaux,
                                               TBytes &ARes) {
  qsizetype total = 0;
  for (const QByteArrayView &m : AMorceaux) total += m.size();
  // The total is summed in qsizetype and checked before it is narrowed to int, and the next test
  // keeps the length already in ARes plus the new part within range.
  if (total > std::numeric_limits<int>::max()) throw ExceptionEchecChiffrement();
  const int attendu = LongueurChiffree(static_cast<int>(total), FLongueurBloc);
  if (attendu < 0 || ARes.size() > std::numeric_limits<qsizetype>::max() - attendu)
    throw ExceptionEchecChiffrement();
  const qsizetype debut = ARes.size();
  // Exactly what it takes: growing by resize alone would double a megabyte's allocation.
  ARes.reserve(debut + attendu);
  ARes.resize(debut + attendu);
  // Taken only after the resize, which may move the array.
  auto *sortie = reinterpret_cast<PUCHAR>(ARes.data() + debut);
  const auto bloc = static_cast<qsizetype>(FLongueurBloc);
  // The vector carries the chaining from one call to the next, as one call over it all would.
  uint8_t iv[16];
  std::memcpy(iv, FIV, static_cast<size_t>(bloc));
  ULONG ecrits = 0;
  // Calls must come in message order, since each takes up the vector and the output position the
  // previous one left. Only the last may pad: padding in the middle would add bytes and break the
  // equality with ChiffrerTampon.
  auto chiffrer = [&](const void *AEntree, qsizetype ALongueur, bool ADernier) {
    ULONG obtenu = 0;
    QvBCrypt::BCryptEncrypt(FCle, static_cast<PUCHAR>(const_cast<void *>(AEntree)),
                            static_cast<ULONG>(ALongueur), nullptr, iv, static_cast<ULONG>(bloc),
                            sortie + ecrits, static_cast<ULONG>(attendu) - ecrits, &obtenu,
                            ADernier ? BCRYPT_BLOCK_PADDING : 0);
    ecrits += obtenu;
  };
  // Whole blocks straight from their piece; what is left of a piece waits in one block.
  uint8_t reste[16];
  qsizetype enReste = 0;
  // With 16-byte blocks, pieces of 10 and 30 bytes go as follows: the 10 wait in reste, 6 bytes of
  // the second piece complete that block, 16 more are ciphered straight from the piece, and 8 are
  // left. The final padded call turns those 8 into 16, for 48 bytes in all.
  for (const QByteArrayView &m : AMorceaux) {
    const char *p = m.data();
    qsizetype n = m.size();
    if (enReste > 0) {
      const qsizetype pris = std::min(n, bloc - enReste);
      if (pris > 0) std::memcpy(reste + enReste, p, static_cast<size_t>(pris));
      enReste += pris;
      p += pris;
      n -= pris;
      // The piece ran out before the block was full. Falling through would set enReste to 0 and
      // lose the bytes waiting.
      if (enReste < bloc) continue;
      chiffrer(reste, bloc, false);
      enReste = 0;
    }
    const qsizetype entiers = n / bloc * bloc;
    if (entiers > 0) chiffrer(p, entiers, false);
    if (n > entiers) std::memcpy(reste, p + entiers, static_cast<size_t>(n - entiers));
    enReste = n - entiers;
  }
  // Made even when nothing is left, because a message of whole blocks still ends with a full block
  // of padding.
  chiffrer(reste, enReste, true);
  if (ecrits != static_cast<ULONG>(attendu)) throw ExceptionEchecChiffrement();
}

// ARes is emptied first and filled only on success, so a failure never leaves partial clear text
// in it.
bool TChiffreurSymetriqueCng::DechiffrerTampon(const void *ATampon, int ALongueur, TBytes &ARes) {
  ARes.clear();
  if (ALongueur <= 0 || !ATampon) return false;
  TBytes res(ALongueur, Qt::Uninitialized);
  uint8_t iv[16];
  std::memcpy(iv, FIV, static_cast<size_t>(FLongueurBloc));
  ULONG obtenu = 0;
  // Called directly and its status tested: data that does not decipher is an ordinary false here,
  // not an exception.
  const NTSTATUS s = ::BCryptDecrypt(
      FCle, static_cast<PUCHAR>(const_cast<void *>(ATampon)), static_cast<ULONG>(ALongueur),
      nullptr, iv, static_cast<ULONG>(FLongueurBloc), reinterpret_cast<PUCHAR>(res.data()),
      static_cast<ULONG>(ALongueur), &obtenu, BCRYPT_BLOCK_PADDING);
  if (!BCRYPT_SUCCESS(s) || obtenu > static_cast<ULONG>(ALongueur)) return false;
  res.truncate(obtenu);
  ARes = std::move(res);
  return true;
}

// 0 is a valid result, that of an empty message, so callers must test for -1 and not for a zero
// length.
int TChiffreurSymetriqueCng::DechiffrerEnPlace(char *ATampon, int ALongueur) {
  if (ALongueur <= 0 || !ATampon) return -1;
  uint8_t iv[16];
  std::memcpy(iv, FIV, static_cast<size_t>(FLongueurBloc));
  ULONG obtenu = 0;
  auto *octets = reinterpret_cast<PUCHAR>(ATampon);
  const NTSTATUS s = ::BCryptDecrypt(FCle, octets, static_cast<ULONG>(ALongueur), nullptr, iv,
                                     static_cast<ULONG>(FLongueurBloc), octets,
                                     static_cast<ULONG>(ALongueur), &obtenu, BCRYPT_BLOCK_PADDING);
  if (!BCRYPT_SUCCESS(s) || obtenu > static_cast<ULONG>(ALongueur)) return -1;
  return static_cast<int>(obtenu);
}

// ---- TChiffreurSymetriqueCapi ----

TChiffreurSymetriqueCapi::TChiffreurSymetriqueCapi(int AAlgorithme, const TBytes &ACle)
    : TChiffreur() {
  ALG_ID alg;
  if (AAlgorithme == AlgorithmeAesCbc && ACle.size() == 16)
    alg = CALG_AES_128;
  else if (AAlgorithme == AlgorithmeAesCbc && ACle.size() == 24)
    alg = CALG_AES_192;
  else if (AAlgorithme == AlgorithmeAesCbc && ACle.size() == 32)
    alg = CALG_AES_256;
  else if (AAlgorithme == AlgorithmeTripleDesCbc && ACle.size() == 24)
    alg = CALG_3DES;
  else
    throw ExceptionEchecChiffrement();
  // Triple DES works on 8-byte blocks and AES on 16; LongueurChiffree needs this to size the
  // output.
  FLongueurBloc = alg == CALG_3DES ? 8 : 16;

  // CryptoAPI expects header, key length and key bytes end to end: 8 + 4 + 16 = 28 bytes for a
  // 128-bit AES key.
  const BLOBHEADER entete{PLAINTEXTKEYBLOB, CUR_BLOB_VERSION, 0, alg};
  const DWORD longueur = static_cast<DWORD>(ACle.size());
  TBytes blob(reinterpret_cast<const char *>(&entete), sizeof entete);
  blob.append(reinterpret_cast<const char *>(&longueur), sizeof longueur);
  blob.append(ACle);
  // Destroys the imported key if setting the mode throws, since the destructor would not run then.
  // The release at the end hands the key over to the destructor.
  auto detruire = ALaSortie([this] {
    if (FCle) ::CryptDestroyKey(FCle);
    FCle = 0;
  });
  {
    // The key's bytes leave memory once the key is imported, or failed to be.
    const auto effacer =
        ALaSortie([&blob] { SecureZeroMemory(blob.data(), static_cast<size_t>(blob.size())); });
    QvWinCrypt::CryptImportKey(TSingletonFournisseurCryptoMS::GetContexte(),
                               reinterpret_cast<const Byte *>(blob.constData()),
                               static_cast<DWORD>(blob.size()), 0, CRYPT_EXPORTABLE, &FCle);
  }
  const DWORD mode = CRYPT_MODE_CBC;
  QvWinCrypt::CryptSetKeyParam(FCle, KP_MODE, reinterpret_cast<const Byte *>(&mode), 0);
  detruire.release();
}

TChiffreurSymetriqueCapi::~TChiffreurSymetriqueCapi() {
  if (FCle) ::CryptDestroyKey(FCle);
}

void TChiffreurSymetriqueCapi::ChiffrerTampon(const void *ATampon, int ALongueur, TBytes &ARes) {
  if (ALongueur < 0 || (ALongueur > 0 && !ATampon)) throw ExceptionEchecChiffrement();
  const int attendu = LongueurChiffree(ALongueur, FLongueurBloc);
  if (attendu < 0) throw ExceptionEchecChiffrement();
  ARes.resize(attendu);
  // CryptEncrypt works in place: the clear text goes at the front of a buffer already sized for
  // the padding. longueur enters as the clear length and comes back as the ciphered one.
  if (ALongueur) std::memcpy(ARes.data(), ATampon, static_cast<size_t>(ALongueur));
  DWORD longueur = static_cast<DWORD>(ALongueur);
  // The third argument marks the message as final, which adds the padding and puts the key back to
  // its starting vector for the next message.
  QvWinCrypt::CryptEncrypt(FCle, 0, 1, 0, reinterpret_cast<Byte *>(ARes.data()), &longueur,
                           static_cast<DWORD>(attendu));
  if (longueur != static_cast<DWORD>(attendu)) throw ExceptionEchecChiffrement();
}

bool TChiffreurSymetriqueCapi::DechiffrerTampon(const void *ATampon, int ALongueur, TBytes &ARes) {
  ARes.clear();
  if (ALongueur <= 0 || !ATampon) return false;
  // CryptDecrypt overwrites its buffer, so it is given a copy and the caller's bytes stay as they
  // were.
  TBytes res(static_cast<const char *>(ATampon), ALongueur);
  DWORD longueur = static_cast<DWORD>(ALongueur);
  if (!::CryptDecrypt(FCle, 0, 1, 0, reinterpret_cast<Byte *>(res.data()), &longueur) ||
      longueur > static_cast<DWORD>(ALongueur))
    return false;
  res.truncate(longueur);
  ARes = std::move(res);
  return true;
}

// ---- Creation ----

ComPtr<IChiffreur> CreerChiffreurSymetrique(int AAlgorithme, const TBytes &ACle,
                                            const TBytes &AIV) {
  // The CryptoAPI class takes no vector, so a call that gives one goes to CNG whatever the
  // self-test found.
  if (AIV.isEmpty() && !GSansVecteurParCng.load())
    return CreerInterface<IChiffreur, TChiffreurSymetriqueCapi>(AAlgorithme, ACle);
  return CreerInterface<IChiffreur, TChiffreurSymetriqueCng>(AAlgorithme, ACle, AIV);
}

ComPtr<IChiffreur> CreerChiffreurAes(const TBytes &ACle, const TBytes &AIV) {
  return CreerChiffreurSymetrique(AlgorithmeAesCbc, ACle, AIV);
}

ComPtr<IChiffreur> CreerChiffreurSession(const TBytes &AMateriel) {
  if (AMateriel.isEmpty()) return nullptr;
  TBytes empreinte = CalculerEmpreinte(PseudoHandleBCrypt(AlgorithmeSha384), AMateriel);
  // The digest is 48 bytes long: bytes 0 to 31 form the key and 32 to 47 the vector, with no
  // overlap.
  TBytes cle = empreinte.left(32);
  // Key and digest are wiped when the function exits, after the cipher has been built from them or
  // has failed to be.
  const auto effacer = ALaSortie([&] {
    SecureZeroMemory(cle.data(), static_cast<size_t>(cle.size()));
    SecureZeroMemory(empreinte.data(), static_cast<size_t>(empreinte.size()));
  });
  return CreerInterface<IChiffreur, TChiffreurSymetriqueCng>(AlgorithmeAesCbc, cle,
                                                             empreinte.right(16));
}

ComPtr<IChiffreur> CreerChiffreurSysteme() {
  return CreerChiffreurAes(Octets(CleSysteme, sizeof CleSysteme), TBytes());
}

void TesterChiffreurs() {
  bool reussi = false;
  try {
    // Set before the cipher is created, so that CreerChiffreurAes gives the CNG cipher under test
    // and not the other one.
    GSansVecteurParCng.store(true);
    ComPtr<IChiffreur> c = CreerChiffreurAes(Octets(CleTest, sizeof CleTest), TBytes());
    const TBytes bloc(BlocTest, sizeof BlocTest);
    TBytes chiffre;
    c->Chiffrer(bloc, chiffre);
    // The second check passes only if the first deciphering left the key and vector fit for use
    // again.
    reussi = c->Verifier(bloc, chiffre) && c->Verifier(bloc, chiffre);
  } catch (const std::exception &) {
    reussi = false;
  }
  GSansVecteurParCng.store(reussi);
}

bool ChiffreursSansVecteurParCng() {
  return GSansVecteurParCng.load();
}
