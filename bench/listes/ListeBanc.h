// The generated list the list benchmarks share: 10^5 rows x 8 columns, columns 0 to 2 texts,
// 3 to 5 numbers and 6 and 7 dates, each cell a fixed function of its row and column, and the
// column descriptor that describes them to a grid.
#pragma once
#include <QString>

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
}  // namespace banc
