// The base's answers to the copy's and the statistics' direct reads of a cell: no text alone,
// and the kind and value read from the cell's description.
#include "listgrid/grille/colonnes/TypeInfoColonne.h"
#include "listgrid/types/cellules/ReinitialisationCellule.h"

namespace {
// The record the base describes a cell into for its kind and value, one per thread and brought
// back fresh after each cell: a selected column of described cells otherwise builds and drops a
// 280-byte record per cell, most of the statistics' time. It is lent, not shared: a column whose
// reading reads another cell inside its own (another column of its row, another row) reaches
// this reading again while its own record is being filled, and that inner reading describes
// into a record of its own. Only DecrireCelluleStat reaches it.
struct TCelluleStatPretee {
  TypeInfosCell Cellule;
  bool Pretee = false;
};
thread_local TCelluleStatPretee GCelluleStat;

// ADecrire(TypeInfosCell &) given the thread's record while it is free, lent for the call and
// given back fresh (so that it holds nothing of a cell, a text or a tool, between two readings,
// even when the description throws); given a fresh record of its own while the record is lent.
template <class Decrire>
bool DecrireCelluleStat(const Decrire &ADecrire) {
  TCelluleStatPretee &p = GCelluleStat;
  if (p.Pretee) [[unlikely]] {
    TypeInfosCell propre;
    return ADecrire(propre);
  }
  // Not ALaSortie: the guard's std::uncaught_exceptions() at each cell is a measurable share of
  // a reading that costs a few dozen instructions; the reset only frees what the cell owns.
  class TEmprunt {
   public:
    explicit TEmprunt(TCelluleStatPretee &APretee) : FPretee(APretee) { FPretee.Pretee = true; }
    ~TEmprunt() {
      ReinitialiserCellule(FPretee.Cellule);
      FPretee.Pretee = false;
    }
    TEmprunt(const TEmprunt &) = delete;
    TEmprunt &operator=(const TEmprunt &) = delete;

   private:
    TCelluleStatPretee &FPretee;
  };
  const TEmprunt emprunt(p);
  return ADecrire(p.Cellule);
}
}  // namespace

bool TAbstractInfoColonneBase::GetTexteCellule(uint32_t, QString &) {
  return false;
}

bool TAbstractInfoColonneBase::GetValeurStat(uint32_t ANumero, TypeDrawCell &AGenre,
                                             double &AValeur) {
  return DecrireCelluleStat([&](TypeInfosCell &ACellule) {
    TListEdTDrawState etat;
    if (!GetInfosCell(ANumero, etat, ACellule)) return false;
    AGenre = ACellule.FDrawCell;
    AValeur = ACellule.FValue;
    return true;
  });
}

void TAbstractInfoColonneBase::GetValeursStat(uint32_t APremier, int32_t ANombre,
                                              TypeDrawCell *AGenres, double *AValeurs) {
  for (int32_t i = 0; i < ANombre; ++i) {
    AGenres[i] = dwDefault;
    AValeurs[i] = 0;
    if (!GetValeurStat(APremier + static_cast<uint32_t>(i), AGenres[i], AValeurs[i]))
      AGenres[i] = dwDefault;
  }
}
