// Symmetric ciphers of the peer protocol's channels: AES (128, 192, 256) and triple DES, in CBC
// mode with block padding, every message ciphered on its own from the same vector.
//
// The system cipher (fixed key, no vector) ciphers system frames; the session cipher is derived
// from the key material a session-key frame delivers. TChiffreurSymetriqueCapi ciphers through
// the CryptoAPI stand-in, TChiffreurSymetriqueCng through the CNG one (AES with a 128- or
// 256-bit key by the processor's instructions when it has them); all give the same bytes for the
// same key and vector.
#pragma once
#include <initializer_list>
#include <span>

#include <QByteArrayView>

#include "core/objets/ObjetInterfacable.h"
#include "platform/base/ResourceString.h"
#include "platform/crypto/BCrypt.h"
#include "platform/crypto/WinCrypt.h"
#include "serialisation/chiffrement/I_Chiffreur.h"

DECLARE_RESOURCESTRING(Chiffreur_RS_DechiffrementImpossible);

// Algorithm identifiers (the CNG pseudo-handles).
constexpr int AlgorithmeAesCbc = 0x1A1;
constexpr int AlgorithmeTripleDesCbc = 0x141;
constexpr int AlgorithmeSha384 = 0x51;

class TChiffreur : public TObjetInterfacable, public IChiffreur {
  INTERFACES_OBJET(TChiffreur, TObjetInterfacable, IChiffreur);

 public:
  TChiffreur() : TObjetInterfacable(true) {}

  void ChiffrerTampon(const void *ATampon, int ALongueur, TBytes &ARes) override = 0;
  bool PeutDechiffrer() override = 0;
  bool DechiffrerTampon(const void *ATampon, int ALongueur, TBytes &ARes) override = 0;

  void Chiffrer(const TBytes &ADonnees, TBytes &ARes) override;
  bool EssayerDechiffrer(const TBytes &ADonnees, TBytes &ARes) override;
  void DechiffrerTamponVerifie(const void *ATampon, int ALongueur, TBytes &ARes) override;
  void Dechiffrer(const TBytes &ADonnees, TBytes &ARes) override;
  bool Verifier(const TBytes &AClair, const TBytes &AChiffre) override;
  void VerifierOuErreur(const TBytes &AClair, const TBytes &AChiffre) override;
};

class TChiffreurSymetriqueCng : public TChiffreur {
 public:
  // AAlgorithme: AlgorithmeAesCbc or AlgorithmeTripleDesCbc. AIV empty: a zero vector; otherwise
  // exactly one block. EExceptionChiffrement for anything else or a key of the wrong length.
  TChiffreurSymetriqueCng(int AAlgorithme, const TBytes &ACle, const TBytes &AIV = TBytes());
  ~TChiffreurSymetriqueCng() override;

  void ChiffrerTampon(const void *ATampon, int ALongueur, TBytes &ARes) override;
  bool PeutDechiffrer() override { return true; }
  bool DechiffrerTampon(const void *ATampon, int ALongueur, TBytes &ARes) override;

  int GetLongueurBloc() const { return FLongueurBloc; }
  // The bytes ChiffrerTampon gives for the pieces put end to end, appended to ARes (what it holds
  // stays in front): a large message is ciphered where it lies, neither gathered first nor
  // copied behind its envelope's header afterwards.
  void ChiffrerALaSuite(std::span<const QByteArrayView> AMorceaux, TBytes &ARes);
  void ChiffrerALaSuite(std::initializer_list<QByteArrayView> AMorceaux, TBytes &ARes) {
    ChiffrerALaSuite(std::span<const QByteArrayView>(AMorceaux.begin(), AMorceaux.size()), ARes);
  }
  // Deciphers ALongueur bytes where they lie (the clear text is never longer than the cipher
  // text), as DechiffrerTampon does into a new array: the clear length, or -1 when they do not
  // decipher (the bytes are then spoilt). A received message is read without a second megabyte.
  int DechiffrerEnPlace(char *ATampon, int ALongueur);

 private:
  int FLongueurBloc = 0;
  uint8_t FIV[16] = {};
  BCRYPT_KEY_HANDLE FCle = nullptr;
};

// Through the calling thread's CryptoAPI provider: the key imported as a plain-text blob, CBC
// mode, the provider's zero vector.
class TChiffreurSymetriqueCapi : public TChiffreur {
 public:
  // AES with a key of 16, 24 or 32 bytes, or triple DES with 24; EExceptionChiffrement otherwise.
  TChiffreurSymetriqueCapi(int AAlgorithme, const TBytes &ACle);
  ~TChiffreurSymetriqueCapi() override;

  void ChiffrerTampon(const void *ATampon, int ALongueur, TBytes &ARes) override;
  bool PeutDechiffrer() override { return true; }
  bool DechiffrerTampon(const void *ATampon, int ALongueur, TBytes &ARes) override;

  int GetLongueurBloc() const { return FLongueurBloc; }

 private:
  int FLongueurBloc = 0;
  HCRYPTKEY FCle = 0;
};

// CryptoAPI rules when no vector is given and the start-up self-test chose them, CNG otherwise.
ComPtr<IChiffreur> CreerChiffreurSymetrique(int AAlgorithme, const TBytes &ACle, const TBytes &AIV);
ComPtr<IChiffreur> CreerChiffreurAes(const TBytes &ACle, const TBytes &AIV);
// Empty material gives no cipher; otherwise AES-256 keyed by the first 32 bytes of the
// material's SHA-384 digest, with its last 16 bytes as vector.
ComPtr<IChiffreur> CreerChiffreurSession(const TBytes &AMateriel);
// AES-128 with the system key, no vector. The same on both ends of a channel.
ComPtr<IChiffreur> CreerChiffreurSysteme();

// The start-up self-test: ciphers the test block with the self-test key and checks it twice.
// Ciphers without vector keep the CNG rules when it succeeds, and take the CryptoAPI rules
// from then on otherwise. Run once by the main thread while the application initialises.
void TesterChiffreurs();
bool ChiffreursSansVecteurParCng();
