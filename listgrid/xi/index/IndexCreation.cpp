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
  if (ANumero == 0) return;
  ++ARang;
  ANumero = NumeroDuRang(ARang);
}

int32_t TIndexCreation_::NumeroDuRang(int32_t ARang) {
  const int32_t nb = FXi->GetNbArticles();
  if (ARang <= 0 || ARang > nb) return 0;
  const TEnsemble_Transactionnel &trous = FXi->GetTrous();
  const int32_t nbTrous = trous.Count();
  const int32_t base = FXi->GetNumeroBase();
  if (nbTrous == 0) return base + ARang;
  const uint32_t *h = trous.begin();
  if (int64_t(ARang) >= int64_t(h[nbTrous - 1])) return base + ARang + nbTrous;
  // The i-th hole (from 0) lies before rank r when h(i) <= r + i; h(i) - i never decreases, so
  // the holes that do are a prefix.
  int32_t k = 0;
  if (nbTrous <= TrousParcourus) {
    while (k < nbTrous && int64_t(h[k]) <= int64_t(ARang) + k) ++k;
  } else {
    int32_t hi = nbTrous;
    while (k < hi) {
      const int32_t mid = k + (hi - k) / 2;
      if (int64_t(h[mid]) <= int64_t(ARang) + mid)
        k = mid + 1;
      else
        hi = mid;
    }
  }
  return base + ARang + k;
}

int32_t TIndexCreation_::RangDuNumero(int32_t ANumero) {
  if (!FXi->NumeroValide(ANumero)) return 0;
  const uint32_t s = uint32_t(ANumero - FXi->GetNumeroBase());
  const TEnsemble_Transactionnel &trous = FXi->GetTrous();
  const uint32_t *fin = trous.end();
  const uint32_t *p = std::lower_bound(trous.begin(), fin, s);
  if (p != fin && *p == s) return 0;
  return int32_t(s) - int32_t(p - trous.begin());
}

std::vector<int32_t> TIndexCreation_::GetNumeros() {
  return FXi->GetNumerosArticles();
}

int32_t TIndexCreation_::GetNombre() {
  return FXi->GetNbArticles();
}
