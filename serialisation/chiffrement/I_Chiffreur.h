// The symmetric cipher behind which the channels of the peer protocol cipher their frames.
#pragma once
#include "platform/base/Interface.h"
#include "platform/base/Types.h"

struct IChiffreur : IInterface {
  DECLARE_IID(IInterface, "{AEFB2AB8-A4F1-437F-9E91-6694BBEFD430}");
  virtual void ChiffrerTampon(const void *ATampon, int ALongueur, TBytes &ARes) = 0;
  virtual void Chiffrer(const TBytes &ADonnees, TBytes &ARes) = 0;
  virtual bool PeutDechiffrer() = 0;
  // False when the bytes do not decipher.
  virtual bool DechiffrerTampon(const void *ATampon, int ALongueur, TBytes &ARes) = 0;
  virtual bool EssayerDechiffrer(const TBytes &ADonnees, TBytes &ARes) = 0;
  // Raise "Ce chiffreur ne permet pas le déchiffrement." on a cipher that cannot decipher and
  // EExceptionChiffrement when the bytes do not decipher.
  virtual void DechiffrerTamponVerifie(const void *ATampon, int ALongueur, TBytes &ARes) = 0;
  virtual void Dechiffrer(const TBytes &ADonnees, TBytes &ARes) = 0;
  // Whether AChiffre deciphers to exactly AClair.
  virtual bool Verifier(const TBytes &AClair, const TBytes &AChiffre) = 0;
  virtual void VerifierOuErreur(const TBytes &AClair, const TBytes &AChiffre) = 0;
};
