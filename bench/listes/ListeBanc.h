// The generated list the list benchmarks share: 10^5 rows x 8 columns, columns 0 to 2 texts,
// 3 to 5 numbers and 6 and 7 dates, each cell a fixed function of its row and column, and the
// column descriptor that describes them to a grid; the same cells as a program holds them, and the
// column that describes them from there.
#pragma once
#include <QString>
#include <vector>

#include "listgrid/grille/colonnes/InfoColonne.h"

namespace banc {
constexpr int LignesListe = 100000;
constexpr int ColonnesListe = 8;

inline QString TitreColonne(int ACol) {
  return QStringLiteral("Colonne %1").arg(ACol);
}

// The number of a numeric cell.
inline double ValeurNombre(int ALigne, int ACol) {
  return 1000 + (ALigne * 37 + ACol * 11) % 8999 + 0.25;
}

inline TypeInfosCell CelluleListe(int ALigne, int ACol) {
  if (ACol < 3)
    return TypeInfosCell::CreateStd(QStringLiteral("Article %1").arg(ALigne * 8 + ACol),
                                    taLeftJustify, {});
  if (ACol < 6) return TypeInfosCell::CreateNombre(ValeurNombre(ALigne, ACol), 2);
  return TypeInfosCell::CreateDate(44000 + ALigne % 3000 + ACol, {});
}

// Data row n shows row n - 1 of the generated list.
class TColonneListeBanc : public TInfoColonne {
 public:
  explicit TColonneListeBanc(int ACol)
      : TInfoColonne(QStringLiteral("C%1").arg(ACol), TitreColonne(ACol), TitreColonne(ACol), 80,
                     QString(), false, nullptr),
        col_(ACol) {}
  bool GetInfosCell(uint32_t ANumero, TListEdTDrawState &, TypeInfosCell &ACell) override {
    ACell = CelluleListe(static_cast<int>(ANumero) - 1, col_);
    return true;
  }

 private:
  int col_;
};
// What a program holds of the generated list, as the articles of a store hold it: the texts of
// columns 0 to 2 as stored strings, the numbers and dates of columns 3 to 7 as values, row by row.
struct TDonneesTenues {
  TDonneesTenues() {
    textes.resize(static_cast<size_t>(LignesListe) * ColonnesListe);
    valeurs.resize(static_cast<size_t>(LignesListe) * ColonnesListe);
    for (int r = 0; r < LignesListe; ++r)
      for (int c = 0; c < ColonnesListe; ++c) {
        const TypeInfosCell cellule = CelluleListe(r, c);
        textes[Place(r, c)] = cellule.FTexte;
        valeurs[Place(r, c)] = cellule.FValue;
      }
  }
  static size_t Place(int ALigne, int ACol) {
    return static_cast<size_t>(ALigne) * ColonnesListe + static_cast<size_t>(ACol);
  }
  std::vector<QString> textes;
  std::vector<double> valeurs;
};

inline TDonneesTenues &Donnees() {
  static TDonneesTenues donnees;
  return donnees;
}

// The description of a held cell: a text cell with its stored text, a number or a date with its
// value, written in place into the record it is given, as a column over a store writes it.
inline void DecrireCelluleTenue(const TDonneesTenues &d, int ALigne, int ACol,
                                TypeInfosCell &ACell) {
  const size_t i = TDonneesTenues::Place(ALigne, ACol);
  if (ACol < 3)
    ACell.RemplirStd(d.textes[i], taLeftJustify, {});
  else if (ACol < 6)
    ACell.RemplirNombre(d.valeurs[i], 2);
  else
    ACell.RemplirDate(d.valeurs[i], {});
}

inline TypeInfosCell CelluleTenue(int ALigne, int ACol) {
  TypeInfosCell cellule;
  DecrireCelluleTenue(Donnees(), ALigne, ACol, cellule);
  return cellule;
}

// A column over the held data, as a column over a store's articles describes its cells from the
// table it holds: the same cells as TColonneListeBanc's, their texts not made again at each
// reading.
class TColonneTenue : public TColonneListeBanc {
 public:
  explicit TColonneTenue(int ACol) : TColonneListeBanc(ACol), col_(ACol), donnees_(Donnees()) {}
  bool GetInfosCell(uint32_t ANumero, TListEdTDrawState &, TypeInfosCell &ACell) override {
    DecrireCelluleTenue(donnees_, static_cast<int>(ANumero) - 1, col_, ACell);
    return true;
  }

 private:
  int col_;
  const TDonneesTenues &donnees_;
};
}  // namespace banc
