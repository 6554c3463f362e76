/*
 * Keeps a text as ciphertext plus a comparison mode, and converts the pair to and from one
 * hexadecimal string. Chiffrer and SetValeurHexa fill both fields; reading the plain text or
 * comparing deciphers on demand and stores no plain copy in the object.
 */
#include "security/chiffrement/Type_ValeurChiffree.h"

#include "core/texte/Chaine.h"
#include "core/texte/ComparaisonLocale.h"
#include "platform/base/Exceptions.h"
#include "security/chiffrement/ChiffrementVelmo.h"
#include "security/chiffrement/Hexa.h"

namespace {

// The mode code takes 4 bytes, hence 8 hexadecimal digits at the end of the text.
constexpr int ChiffresMode = 8;

QString Dechiffrer(const QByteArray &AChiffre) {
  QString clair;
  if (!DechiffrerTexte(AChiffre, clair))
    throw Exception(LoadResString(ChiffrementVelmo_RS_ErreurDechiffrement));
  return clair;
}

}  // namespace

uint32_t CodeModeComparaison(const TCompareOptions &AMode) {
  // Both options together give 1 | 2 = 3; any other option is lost when the value goes through its
  // text form.
  return (AMode.Contains(coIgnoreCase) ? 1u : 0u) | (AMode.Contains(coIgnoreNonSpace) ? 2u : 0u);
}

TCompareOptions ModeComparaisonDepuisCode(uint32_t ACode) {
  TCompareOptions mode;
  if (ACode & 1u) mode.Include(coIgnoreCase);
  if (ACode & 2u) mode.Include(coIgnoreNonSpace);
  return mode;
}

void TypeValeurChiffree::Chiffrer(const QString &AClair, const TCompareOptions &AMode,
                                  bool ARogner) {
  // The mode is set after the ciphering, so if that raises, the old value and mode remain paired.
  FValeurChiffree = ChiffrerTexte(ARogner ? Trim(AClair) : AClair);
  FModeComparaison = AMode;
}

void TypeValeurChiffree::CopierProfondement(const TypeValeurChiffree &ASource) {
  // A plain assignment would share the buffer through QByteArray's reference count; building from
  // pointer and size allocates a new one and keeps zero bytes inside the ciphertext.
  FValeurChiffree = QByteArray(ASource.FValeurChiffree.constData(), ASource.FValeurChiffree.size());
  FModeComparaison = ASource.FModeComparaison;
}

QString TypeValeurChiffree::GetEnClair() const {
  return Dechiffrer(FValeurChiffree);
}

QString TypeValeurChiffree::GetValeurHexa() const {
  const uint32_t code = CodeModeComparaison(FModeComparaison);
  const uint8_t octetsCode[4] = {static_cast<uint8_t>(code), static_cast<uint8_t>(code >> 8),
                                 static_cast<uint8_t>(code >> 16),
                                 static_cast<uint8_t>(code >> 24)};
  return OctetsEnHexa(FValeurChiffree, true) + OctetsEnHexa(octetsCode, 4, true);
}

void TypeValeurChiffree::SetValeurHexa(const QString &ATexte) {
  if (ATexte.size() < ChiffresMode)
    throw EConvertError(LoadResString(Hexa_RS_ValeurHexaIncorrecte));
  const QStringView texte(ATexte);
  // For A1B203000000, the first 4 digits give the bytes A1 B2 and the last 8 give code 3, so both
  // options. Both parts are converted before either field changes, so a malformed text leaves the
  // object as it was.
  const QStringView partieOctets = texte.left(texte.size() - ChiffresMode);
  uint8_t octetsCode[4];
  HexaEnOctets(texte.right(ChiffresMode), octetsCode, 4);
  // A record never given a value writes only its mode: that text reads back as such.
  QByteArray octets;
  if (!partieOctets.isEmpty()) octets = HexaEnOctets(partieOctets);
  FValeurChiffree = std::move(octets);
  FModeComparaison = ModeComparaisonDepuisCode(
      static_cast<uint32_t>(octetsCode[0]) | static_cast<uint32_t>(octetsCode[1]) << 8 |
      static_cast<uint32_t>(octetsCode[2]) << 16 | static_cast<uint32_t>(octetsCode[3]) << 24);
}

int TypeValeurChiffree::Comparer(const TypeValeurChiffree &A, const TypeValeurChiffree &B) {
  if (A.FValeurChiffree == B.FValeurChiffree) return 0;
  // The union means the laxer side wins: a value ignoring case finds Admin equal to ADMIN even if
  // the other asks for an exact match.
  const TCompareOptions mode = A.FModeComparaison + B.FModeComparaison;
  DWORD options = 0;
  if (mode.Contains(coIgnoreCase)) options |= NORM_IGNORECASE;
  if (mode.Contains(coIgnoreNonSpace)) options |= NORM_IGNORENONSPACE;
  return ComparerChainesLocale(Dechiffrer(A.FValeurChiffree), Dechiffrer(B.FValeurChiffree),
                               options);
}
