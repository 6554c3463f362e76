// The rows of numeric values a list's statistics are computed from: one row per cell of a
// number-like kind (number, date, time, duration, value-text), with its column and level, kept
// in a list table ordered by kind, column and level, and the summary of one kind (minimum,
// maximum, sum, mean, count). Main thread only, like the store.
#pragma once
#include <array>
#include <cstdint>

#include "listgrid/types/cellules/InfosCellule.h"
#include "listgrid/xi/liste/XiTableAffListe.h"
#include "platform/rtti/TypeInfo.h"

struct TLigneData {
  int32_t FChampTri = 0;  // rank kept by the table's sort field
  int32_t FColonne = 0;
  int32_t FLevel = 0;
  TypeDrawCell FType = dwDefault;
  TypeInfosCell FValue;
};
RTTI_DECLARER_TYPE(TLigneData);

// The five summary cells: minimum, maximum, sum, mean, count.
using TSyntheseStats = std::array<TypeInfosCell, 5>;

class TXiStatsData : public TXiTableAffListe<TLigneData> {
 public:
  // One row counter per kind of cell.
  std::array<int32_t, dwDrawCtrl + 1> FNbParGenre{};

  TXiStatsData();

  // By the cell's kind, then column, then level.
  int32_t ComparerContenus(const TLigneData &A, const TLigneData &B) override;
  // The rows and the counters.
  void Vider() override;
  // Adds the row and counts its kind.
  int32_t AjouterLigne(const TLigneData &ALigne);

  // The summary of the rows of kind AGenre, of column AColonne (any when 0 or less) and level
  // ANiveau (any when negative). False for a kind that is not number-like and when no row counts.
  bool Resumer(TypeDrawCell AGenre, int32_t AColonne, TSyntheseStats &ASynthese, int32_t ANiveau);
};
