/*
 * Gives the generic containers their error throws and their string comparison as ordinary
 * functions, so that the templates need neither the exception types nor the locale layer. Each
 * error function throws unconditionally, as its noreturn declaration requires.
 */
#include "core/texte/Generics_Commun.h"

#include "core/texte/ComparaisonLocale.h"
#include "platform/base/Exceptions.h"

RESOURCESTRING(Generics_Commun_RS_ErreurInitialisation, u"Initialisation manquante");
RESOURCESTRING(Generics_Commun_RS_ErreurNonReaffectable, u"Réaffectation double non autorisée");
RESOURCESTRING(Generics_Commun_RS_ErreurEtendue, u"Erreur de vérification d'étendue");
RESOURCESTRING(Generics_Commun_RS_ArgumentNonValide, u"Argument non valide");
RESOURCESTRING(Generics_Commun_RS_Doublon, u"Doublons non autorisés");

namespace generics_detail {
void ErreurInitialisation() {
  throw EListError(Generics_Commun_RS_ErreurInitialisation);
}
void ErreurNonReaffectable() {
  throw ENotSupportedException(Generics_Commun_RS_ErreurNonReaffectable);
}
void ErreurEtendue() {
  throw ERangeError(Generics_Commun_RS_ErreurEtendue);
}
void ErreurArgumentNonValide() {
  throw EArgumentException(Generics_Commun_RS_ArgumentNonValide);
}
void ErreurDoublon() {
  throw EListError(Generics_Commun_RS_Doublon);
}

int ComparerChainesConteneurs(const QString &A, const QString &B) {
  // Copies of a QString share their buffer, so the same address and length prove equality without
  // a collation. The length is needed too, as texts of different lengths can start at one address.
  if (A.size() == B.size() && A.constData() == B.constData()) return 0;
  return ComparerChainesLocale(A, B, 0);
}
}  // namespace generics_detail
