// What ciphered logins and ciphered passwords share: the ciphertext, the comparison mode, the
// text form and the comparison. The two records differ only in the mode a plain text gets.
#pragma once
#include <QByteArray>
#include <QString>

#include "security/chiffrement/OptionsComparaison.h"

class TypeValeurChiffree {
 public:
  // The plain value, produced only for the moment it is handed over. Exception
  // "Erreur de déchiffrement." when the bytes do not decipher.
  QString GetEnClair() const;

  // Upper-case hexadecimal of the ciphertext followed by the 8 digits of the mode code
  // (little-endian): a login ends "01000000", a password "00000000".
  QString GetValeurHexa() const;
  // EConvertError "Valeur héxadécimale incorrecte" for a malformed text.
  void SetValeurHexa(const QString &ATexte);

  const QByteArray &GetValeurChiffree() const { return FValeurChiffree; }
  const TCompareOptions &GetModeComparaison() const { return FModeComparaison; }
  // For a value compared otherwise than its kind's default (a login compared exactly).
  void SetModeComparaison(const TCompareOptions &AMode) { FModeComparaison = AMode; }

  // -1, 0 or 1 under the union of both modes, with the locale comparison. Equal ciphertexts are
  // equal without deciphering; otherwise "Erreur de déchiffrement." when one does not decipher.
  static int Comparer(const TypeValeurChiffree &A, const TypeValeurChiffree &B);

 protected:
  TypeValeurChiffree() = default;
  // ARogner drops the blanks at both ends first: a login's, never a password's, whose blanks
  // are as much a part of it as its letters.
  void Chiffrer(const QString &AClair, const TCompareOptions &AMode, bool ARogner);
  void CopierProfondement(const TypeValeurChiffree &ASource);

  QByteArray FValeurChiffree;
  TCompareOptions FModeComparaison;
};
