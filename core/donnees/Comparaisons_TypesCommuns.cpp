/*
 * Reduces pairs of common values to a sign: numbers are compared here or by ComparerDoubles, texts
 * by ComparerChainesLocale, whose flags decide what is ignored.
 */
#include "core/donnees/Comparaisons_TypesCommuns.h"

#include "core/donnees/QvDouble.h"
#include "core/texte/ComparaisonLocale.h"

namespace {
template <class T>
int Signe(T a, T b) {
  // Comparing instead of subtracting avoids an overflow, as with INT32_MIN and 1.
  return a < b ? -1 : (b < a ? 1 : 0);
}
}  // namespace

bool ComparerEntiers(int32_t gauche, int32_t droite, int &resultat) {
  resultat = Signe(gauche, droite);
  return resultat != 0;
}

bool ComparerCardinaux(uint32_t gauche, uint32_t droite, int &resultat) {
  resultat = Signe(gauche, droite);
  return resultat != 0;
}

bool ComparerBooleens(uint8_t gauche, uint8_t droite, int &resultat) {
  // The mask makes 0x01 and 0x81 equal, while 0x01 against 0x7F gives 1 - 127 = -126, hence -1.
  const int d = int(gauche & 0x7F) - int(droite & 0x7F);
  resultat = d < 0 ? -1 : (d > 0 ? 1 : 0);
  return resultat != 0;
}

bool ComparerTextes(const QString &gauche, const QString &droite, int &resultat) {
  resultat = ComparerChainesLocale(gauche, droite, NORM_IGNORECASE);
  return resultat != 0;
}

bool ComparerReels(double gauche, double droite, int &resultat) {
  resultat = gauche < droite ? -1 : (gauche == droite ? 0 : 1);
  return resultat != 0;
}

bool ComparerDoublesOrdreTotal(double gauche, double droite, int &resultat) {
  resultat = ComparerDoubles(gauche, droite);
  return resultat != 0;
}

int ComparerTextesSansAccents(const QString &gauche, const QString &droite) {
  return ComparerChainesLocale(gauche, droite, NORM_IGNORECASE | NORM_IGNORENONSPACE);
}
