#include "admin/options/LectureSaisieDiverse.h"

#include <limits>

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
  qsizetype i = 0;
  bool negatif = false;
  if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) negatif = t[i++] == u'-';
  if (i >= t.size()) return refuser();
  // The magnitude is accumulated as unsigned, so that the smallest value, whose magnitude is one
  // more than the largest, reads without wrapping.
  const uint64_t limite = negatif ? uint64_t(std::numeric_limits<int64_t>::max()) + 1
                                  : uint64_t(std::numeric_limits<int64_t>::max());
  uint64_t magnitude = 0;
  for (; i < t.size(); ++i) {
    const char16_t c = t[i].unicode();
    if (c < u'0' || c > u'9') return refuser();
    const unsigned chiffre = c - u'0';
    if (magnitude > (limite - chiffre) / 10) return refuser();
    magnitude = magnitude * 10 + chiffre;
  }
  AValeur = negatif ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
  return true;
}

bool LireEntierBorneSaisi(const QString &ATexte, int64_t AMin, int64_t AMax, int64_t &AValeur,
                          QString &AErreur) {
  int64_t v = 0;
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
