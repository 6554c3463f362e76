#include "listgrid/recherche/ClesRecherche.h"

const QString &TexteRechercheCellule(TypeInfosCell &ACellule) {
  if (ACellule.FToString.isEmpty()) (void)ACellule.ToString(iceParseur);
  return ACellule.FToString;
}

TClesRecherche::TClesRecherche(std::vector<TypeInfosCell> &ACellules) {
  genres_.reserve(ACellules.size());
  valeurs_.reserve(ACellules.size());
  textes_.reserve(ACellules.size());
  for (TypeInfosCell &c : ACellules) {
    genres_.push_back(c.FDrawCell);
    valeurs_.push_back(c.FValue);
    textes_.push_back(TexteRechercheCellule(c));
  }
}
