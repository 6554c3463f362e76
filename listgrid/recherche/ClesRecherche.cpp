#include "listgrid/recherche/ClesRecherche.h"

#include <algorithm>

const QString &TexteRechercheCellule(TypeInfosCell &ACellule) {
  if (ACellule.FToString.isEmpty()) (void)ACellule.ToString(iceParseur);
  return ACellule.FToString;
}

TClesRecherche::TClesRecherche(std::vector<TypeInfosCell> &ACellules) {
  Reserver(ACellules.size());
  for (TypeInfosCell &c : ACellules) Ajouter(c);
}

void TClesRecherche::Reserver(size_t ANombre) {
  genres_.reserve(ANombre);
  valeurs_.reserve(ANombre);
  textes_.reserve(ANombre);
}

void TClesRecherche::Ajouter(TypeInfosCell &ACellule) {
  genres_.push_back(ACellule.FDrawCell);
  valeurs_.push_back(ACellule.FValue);
  textes_.push_back(TexteRechercheCellule(ACellule));
}

void TClesRecherche::Inverser(size_t AEnTete) {
  const auto inverser = [AEnTete](auto &AListe) {
    std::reverse(AListe.begin(), AListe.end());
    const auto n = static_cast<std::ptrdiff_t>(std::min(AEnTete, AListe.size()));
    std::rotate(AListe.begin(), AListe.end() - n, AListe.end());
  };
  inverser(genres_);
  inverser(valeurs_);
  inverser(textes_);
}
