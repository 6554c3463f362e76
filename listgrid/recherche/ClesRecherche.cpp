/*
 * Turns grid cells, or bare texts and dates, into search keys held in three parallel arrays. One
 * index must name the same cell in all three, so every addition or reversal touches each array.
 * Text comes from the cell's cached string, filled on first use.
 */
#include "listgrid/recherche/ClesRecherche.h"

#include <algorithm>

const QString &TexteRechercheCellule(TypeInfosCell &ACellule) {
  // An empty result is not remembered as computed: such a cell calls ToString again at each read.
  if (ACellule.FToString.isEmpty()) (void)ACellule.ToString(iceParseur);
  return ACellule.FToString;
}

TypeCleRecherche TypeCleRecherche::DeCellule(TypeInfosCell &ACellule) {
  TypeCleRecherche cle;
  cle.Genre = ACellule.FDrawCell;
  cle.Valeur = ACellule.FValue;
  cle.Texte = TexteRechercheCellule(ACellule);
  cle.Compte = ACellule.FDrawCell != dwDefault &&
               !(ACellule.FDrawCell == dwTexte && ACellule.FTexte.isEmpty());
  return cle;
}

TypeCleRecherche TypeCleRecherche::Std(const QString &ATexte) {
  return TypeCleRecherche{dwTexte, 0, ATexte, !ATexte.isEmpty()};
}

TypeCleRecherche TypeCleRecherche::Date(TDateTime ADate, TypeDateTimeFormat AFormat) {
  // A date without text still counts, unlike an empty text in Std.
  TypeCleRecherche cle{dwDate, ADate, QString(), true};
  // As the cell's own text: none for a date the formatters cannot write.
  if (ADate > 0 && EstDateHeureRepresentable(ADate)) cle.Texte = FormaterDateHeure(AFormat, ADate);
  return cle;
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

// Compte is not stored; a caller needing it must read it from ACle.
void TClesRecherche::Ajouter(const TypeCleRecherche &ACle) {
  genres_.push_back(ACle.Genre);
  valeurs_.push_back(ACle.Valeur);
  textes_.push_back(ACle.Texte);
}

void TClesRecherche::Inverser(size_t AEnTete) {
  const auto inverser = [AEnTete](auto &AListe) {
    std::reverse(AListe.begin(), AListe.end());
    const auto n = static_cast<std::ptrdiff_t>(std::min(AEnTete, AListe.size()));
    // With AEnTete 2, T1 T2 a b c reverses to c b a T2 T1, then rotates to T2 T1 c b a.
    std::rotate(AListe.begin(), AListe.end() - n, AListe.end());
  };
  inverser(genres_);
  inverser(valeurs_);
  inverser(textes_);
}
