// The selected row numbers held as a set or as all rows up to a last one (see the header).
#include "listgrid/grille/liste/LignesSelectionnees.h"

// Readers answer from the last number alone while it is nonzero. Adding or removing at the end of
// the run just moves that number; a change elsewhere goes through Modifiable, whose call to
// Ensemble turns the run into a set that answers from then on, until ToutesJusqua starts a new
// run.
void TLignesSelectionnees::ToutesJusqua(uint32_t ADerniere) {
  FEnsemble.Clear();
  FDerniere = ADerniere;
}

uint32_t TLignesSelectionnees::operator[](int32_t I) const {
  if (FDerniere == 0) return FEnsemble[I];
  // Positions count from 0 and rows from 1: with 5 rows held, position 0 gives row 1.
  const int32_t p = NormaliserPosition(I, int32_t(FDerniere));
  if (p < 0 || p >= int32_t(FDerniere)) generics_detail::ErreurEtendue();
  return uint32_t(p) + 1;
}

bool TLignesSelectionnees::IsEqual(const uint32_t *ANumeros, int32_t ANombre) const {
  if (FDerniere == 0) return FEnsemble.IsEqual(ANumeros, ANombre);
  if (ANombre < 0 || uint32_t(ANombre) != FDerniere) return false;
  for (int32_t i = 0; i < ANombre; ++i)
    if (ANumeros[i] != uint32_t(i) + 1) return false;
  return true;
}

void TLignesSelectionnees::Clear() {
  FDerniere = 0;
  FEnsemble.Clear();
}

bool TLignesSelectionnees::Add(uint32_t N) {
  if (FDerniere != 0) {
    if (N >= 1 && N <= FDerniere) return false;
    // The next row keeps the run whole.
    if (N == FDerniere + 1) {
      ++FDerniere;
      return true;
    }
  }
  return Modifiable().Add(N);
}

bool TLignesSelectionnees::Remove(uint32_t N) {
  if (FDerniere != 0) {
    if (N < 1 || N > FDerniere) return false;
    // Dropping row 1 from a run of one leaves 0 over an empty set, which is already the empty
    // selection.
    if (N == FDerniere) {
      --FDerniere;
      return true;
    }
  }
  return Modifiable().Remove(N);
}

void TLignesSelectionnees::Grow(int32_t ACapacite) {
  Modifiable().Grow(ACapacite);
}

TLignesSelectionnees &TLignesSelectionnees::operator=(TypeEnsemble<uint32_t> AEnsemble) {
  FDerniere = 0;
  FEnsemble = std::move(AEnsemble);
  return *this;
}

const TypeEnsemble<uint32_t> &TLignesSelectionnees::Ensemble() const {
  if (FDerniere != 0) {
    FEnsemble.Clear();
    FEnsemble.Grow(int32_t(FDerniere));
    for (uint32_t n = 1; n <= FDerniere; ++n) FEnsemble.Add(n);
    // Zeroed only now, since the loop above counts up to it.
    FDerniere = 0;
  }
  return FEnsemble;
}
