/*
 * Numbers articles in creation order by arithmetic on the store's base, count and holes, with
 * nothing cached between calls. A walk and a direct lookup both go through NumeroDuRang, and
 * RangDuNumero is its inverse.
 */
#include "listgrid/xi/index/IndexCreation.h"

#include <algorithm>

#include "listgrid/xi/table/CustomXi.h"

void TIndexCreation_::PremierElement(int32_t &ARang, LeafNodeRef &APosition, int32_t &ANumero,
                                     int64_t &AMarque) {
  ARang = 1;
  APosition = {};
  ANumero = NumeroDuRang(1);
  AMarque = 0;
}

void TIndexCreation_::ElementSuivant(int32_t &ARang, LeafNodeRef &, int32_t &ANumero, int64_t &) {
  // Once ANumero is 0 the rank stays at count + 1, however often the walk is stepped.
  if (ANumero == 0) return;
  ++ARang;
  ANumero = NumeroDuRang(ARang);
}

int32_t TIndexCreation_::NumeroDuRang(int32_t ARang) {
  const int32_t nb = FXi->GetNbArticles();
  if (ARang <= 0 || ARang > nb) return 0;
  const int32_t base = FXi->GetNumeroBase();
  // With base 100 and 102 a hole, rank 2 gives 100 + 2 + 1 = 103.
  return base + ARang + FXi->GetTrous().NombreAvantRang(ARang, TrousParcourus);
}

int32_t TIndexCreation_::RangDuNumero(int32_t ANumero) {
  if (!FXi->NumeroValide(ANumero)) return 0;
  const uint32_t s = uint32_t(ANumero - FXi->GetNumeroBase());
  // A valid number is no hole: its rank is its slot less the holes before it.
  return int32_t(s) - FXi->GetTrous().NombreAvant(s);
}

std::vector<int32_t> TIndexCreation_::GetNumeros() {
  return FXi->GetNumerosArticles();
}

int32_t TIndexCreation_::GetNombre() {
  return FXi->GetNbArticles();
}
