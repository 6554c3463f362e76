// The running totals behind one kind's summary (minimum, maximum, sum, mean, count), fed one
// value at a time in the cells' order, whether the values come from the statistics rows or
// straight from the list's cells. Main thread only, like the store.
#pragma once
#include <cstdint>

#include "listgrid/xi/stats/XiStatsData.h"

class TCumulStats {
 public:
  // What a value counted becomes: the first one (the summary's model), the new least, the new
  // greatest. A value that is no number or an infinite one counts but bounds nothing.
  enum TRole : uint8_t { crPremier = 1, crMini = 2, crMaxi = 4 };

  explicit TCumulStats(TypeDrawCell AGenre);
  // AGenre is number-like (number, date, time, duration, value-text).
  static bool GenreResumable(TypeDrawCell AGenre);

  // Counts AValeur; answers its roles (TRole bits).
  int Ajouter(double AValeur);
  // Counts ANombre values in a row, the first of rank ADebut, keeping in AMini, AMaxi and
  // AModele the ranks of the values that take those roles (as Ajouter answers them, value by
  // value), the totals kept in registers meanwhile.
  void AjouterSuite(const double *AValeurs, size_t ANombre, size_t ADebut, size_t &AMini,
                    size_t &AMaxi, size_t &AModele);
  int32_t Nombre() const { return FNombre; }
  // The summary of the values counted (at least one): AMini and AMaxi the cells of the bounds,
  // AModele the first cell counted, which stands for both bounds when no value bounds.
  void Synthese(const TypeInfosCell &AMini, const TypeInfosCell &AMaxi,
                const TypeInfosCell &AModele, TSyntheseStats &ASynthese) const;

 private:
  TypeDrawCell FGenre;
  bool FEnDuree;
  double FSomme = 0;
  double FJours = 0;
  int64_t FHeures = 0;
  int64_t FMinutes = 0;
  int32_t FNombre = 0;
  bool FAvecBornes = false;
  double FMini = 0;
  double FMaxi = 0;
};
