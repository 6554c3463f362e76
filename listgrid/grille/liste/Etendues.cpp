/*
 * Resizes and reorders blocks of per-index sizes while keeping the count in element 0 in step with
 * the vector's length. MettreAJourEtendues turns a target count into a difference for
 * ModifierEtendues, which checks everything before touching the block. DeplacerEtendue only
 * permutes values, so the count stays as it is.
 */
#include "listgrid/grille/liste/Etendues.h"

#include <algorithm>

#include "listgrid/grille/liste/TextesListe.h"
#include "listgrid/types/liste/TypesListeVelmo.h"

void ModifierEtendues(TEtendues &A, int32_t ADebut, int32_t ANombre, int32_t ADefaut) {
  if (ANombre == 0) return;
  const int64_t ancien = NombreEtendues(A);
  if (ADebut < 0 || ADebut > ancien) throw EInvalidListOperation(TexteIndexGrilleHorsLimites());
  // The sum is made in 64 bits so that it cannot wrap before the limits are checked.
  const int64_t nouveau = ancien + ANombre;
  if (nouveau < 0) throw EInvalidListOperation(TexteTropDeLignesSupprimees());
  if (nouveau > MaxEtendues) throw EInvalidListOperation(TexteGrilleTropGrande());
  if (nouveau == 0) {
    TEtendues().swap(A);
    return;
  }
  A.resize(static_cast<size_t>(nouveau) + 1);
  A[0] = static_cast<int32_t>(nouveau);
  // Shrinking from the old end leaves nothing to fill.
  if (ADebut < nouveau) std::fill(A.begin() + 1 + ADebut, A.end(), ADefaut);
}

void MettreAJourEtendues(TEtendues &A, int32_t N, int32_t ADefaut) {
  const int32_t ancien = NombreEtendues(A);
  ModifierEtendues(A, ancien, N - ancien, ADefaut);
}

void DeplacerEtendue(TEtendues &A, int32_t ADe, int32_t AVers) {
  if (A.empty()) return;
  const int32_t n = A[0];
  if (ADe < 0 || ADe >= n || AVers < 0 || AVers >= n)
    throw EInvalidListOperation(TexteIndexGrilleHorsLimites());
  auto base = A.begin() + 1;
  // With values a b c d, moving 0 to 2 gives b c a d, and moving 2 to 0 gives c a b d.
  if (ADe < AVers)
    std::rotate(base + ADe, base + ADe + 1, base + AVers + 1);
  else if (ADe > AVers)
    std::rotate(base + AVers, base + ADe, base + ADe + 1);
}
