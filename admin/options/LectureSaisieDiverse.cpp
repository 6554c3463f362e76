/*
 * Typed text is read in two stages, its syntax first and then its range, into a local that reaches
 * the caller's variable at the very end. The bounded reader builds on the 64-bit one and puts its
 * own message over the one it got, so that its refusals name the bounds.
 */
#include "admin/options/LectureSaisieDiverse.h"

#include "platform/base/Format.h"

RESOURCESTRING(LectureSaisieDiverse_RS_EntierInvalide, u"« %s » n'est pas un entier de 64 bits");
RESOURCESTRING(LectureSaisieDiverse_RS_EntierHorsBornes, u"« %s » n'est pas un entier de %d à %d");
RESOURCESTRING(LectureSaisieDiverse_RS_EnsembleInvalide,
               u"« %s » n'est pas un ensemble : [1,3..5] par exemple");
RESOURCESTRING(LectureSaisieDiverse_RS_ElementHorsEnsemble,
               u"L'élément %d dépasse l'ensemble de %d octet(s) (éléments 0 à %d)");
RESOURCESTRING(LectureSaisieDiverse_RS_TailleInvalide, u"Taille d'ensemble invalide : %d octet(s)");

bool LireEntier64Saisi(const QString &ATexte, int64_t &AValeur, QString &AErreur) {
  const QString t = ATexte.trimmed();
  const auto refuser = [&] {
    AErreur = Format(LectureSaisieDiverse_RS_EntierInvalide, ATexte);
    return false;
  };
  // A sign and decimal digits only: the toolkit's reading would take other forms too.
  qsizetype i = t.startsWith(u'-') || t.startsWith(u'+') ? 1 : 0;
  // Refuses an empty text and a lone sign: for "-", i and the size are both 1.
  if (i >= t.size()) return refuser();
  for (; i < t.size(); ++i)
    if (t[i] < u'0' || t[i] > u'9') return refuser();
  bool ok = false;
  const qlonglong v = t.toLongLong(&ok, 10);
  // Digits alone can still overflow: 9223372036854775808 passes the loop above and is refused
  // here.
  if (!ok) return refuser();
  AValeur = v;
  return true;
}

bool LireEntierBorneSaisi(const QString &ATexte, int64_t AMin, int64_t AMax, int64_t &AValeur,
                          QString &AErreur) {
  int64_t v = 0;
  // v is compared only once the reading has succeeded; a syntax error and a value out of range end
  // in the same message.
  if (!LireEntier64Saisi(ATexte, v, AErreur) || v < AMin || v > AMax) {
    AErreur = Format(LectureSaisieDiverse_RS_EntierHorsBornes, ATexte, AMin, AMax);
    return false;
  }
  AValeur = v;
  return true;
}

bool LireSetSaisi(const QString &ATexte, int ATaille, TypeSetOctets &ASet, QString &AErreur) {
  if (ATaille < 1 || ATaille > TailleMaxSaisieSet) {
    AErreur = Format(LectureSaisieDiverse_RS_TailleInvalide, ATaille);
    return false;
  }
  TypeSetOctets lu{};
  if (!TEncodageSetOf::DecoderChaineEnSetOf(ATexte, lu)) {
    AErreur = Format(LectureSaisieDiverse_RS_EnsembleInvalide, ATexte);
    return false;
  }
  // Elements number the bits from 0: with ATaille = 2, elements is 16, so 0 to 15 are accepted and
  // the loop looks for 16 to 255, naming the first one it finds.
  const int elements = ATaille * 8;
  for (int e = elements; e < TailleMaxSaisieSet * 8; ++e) {
    if (DansSetOctets(lu, e)) {
      AErreur = Format(LectureSaisieDiverse_RS_ElementHorsEnsemble, e, ATaille, elements - 1);
      return false;
    }
  }
  ASet = lu;
  return true;
}
