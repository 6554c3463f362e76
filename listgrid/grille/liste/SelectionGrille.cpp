#include "listgrid/grille/liste/SelectionGrille.h"

TypeEnsemble<uint32_t> EnsembleCroissant(const std::vector<uint32_t> &ANumeros) {
  TypeEnsemble<uint32_t> e;
  e.Grow(static_cast<int32_t>(ANumeros.size()));
  for (uint32_t n : ANumeros) e.Add(n);
  return e;
}

uint32_t TSelectionGrille::LigneSelectionnee(int I) const {
  return I >= 1 && I <= FLignes.Count() ? FLignes[I - 1] : 0;
}

void TSelectionGrille::RemplacerLignes(const std::vector<uint32_t> &ANumeros) {
  if (!FLignes.IsEqual(ANumeros.data(), static_cast<int32_t>(ANumeros.size())))
    FLignes = EnsembleCroissant(ANumeros);
  FCellules.clear();
}

void TSelectionGrille::ViderLignes() {
  FLignes.Clear();
  FAncreLignes = 0;
}

uint32_t TSelectionGrille::AncreLignes() {
  if (FLignes.IsEmpty()) return 0;
  if (FAncreLignes == 0 || !FLignes.Contains(FAncreLignes)) FAncreLignes = FLignes[0];
  return FAncreLignes;
}
