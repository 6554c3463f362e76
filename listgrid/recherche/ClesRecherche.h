// The search keys of one column: each cell's kind, value and search text side by side, so that a
// search reads a few bytes a cell instead of a whole cell record. The grid makes them when the
// user starts typing in a column and keeps them while the user types; the search answers over
// them exactly as over the cells they were made from.
#pragma once
#include <cstdint>
#include <vector>

#include <QString>

#include "listgrid/types/cellules/InfosCellule.h"

// The cell's text for the search, kept in the cell once computed so that a second scan or the
// next keystroke does not write it again.
const QString &TexteRechercheCellule(TypeInfosCell &ACellule);

// What the search reads of one cell: its kind, value and search text, and whether the cell has
// a content that counts when the column's most common kind is chosen. A column that knows its
// texts or dates gives it without describing the whole cell; the answers are those of the cell.
struct TypeCleRecherche {
  TypeDrawCell Genre = dwDefault;
  double Valeur = 0;
  QString Texte;
  bool Compte = false;

  // The key of a described cell (its search text is written into it).
  static TypeCleRecherche DeCellule(TypeInfosCell &ACellule);
  // The key of TypeInfosCell::CreateStd's cell, of CreateDate's.
  static TypeCleRecherche Std(const QString &ATexte);
  static TypeCleRecherche Date(TDateTime ADate, TypeDateTimeFormat AFormat);
};

class TClesRecherche {
 public:
  TClesRecherche() = default;
  // The keys of every cell, in order; the cells' search texts are written into them as a search
  // over the cells would. Keys do not follow the cells: a changed cell needs new keys.
  explicit TClesRecherche(std::vector<TypeInfosCell> &ACellules);

  // Room for ANombre keys, so that adding them moves none.
  void Reserver(size_t ANombre);
  // The key of the next cell; its search text is written into the cell as by the constructor.
  void Ajouter(TypeInfosCell &ACellule);
  void Ajouter(const TypeCleRecherche &ACle);
  // The keys in the opposite order, the last AEnTete of them (the title rows' cells, reversed
  // with the rest) brought back to the front.
  void Inverser(size_t AEnTete);

  size_t Taille() const { return genres_.size(); }
  TypeDrawCell Genre(int32_t AIndex) const { return genres_[static_cast<size_t>(AIndex)]; }
  double Valeur(int32_t AIndex) const { return valeurs_[static_cast<size_t>(AIndex)]; }
  const QString &Texte(int32_t AIndex) const { return textes_[static_cast<size_t>(AIndex)]; }

 private:
  std::vector<TypeDrawCell> genres_;
  std::vector<double> valeurs_;
  std::vector<QString> textes_;  // share their characters with the cells' texts
};
