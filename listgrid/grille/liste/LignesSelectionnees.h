// The selected data-row numbers of the grid: a sorted set, or, while every row from 1 to a last
// one is selected, that last number alone. Selecting all of a million rows nobody may refuse then
// neither walks nor stores them; the set is made, with the same numbers, the first time a caller
// needs it whole or changes it in the middle.
#pragma once
#include <cstdint>

#include "core/texte/Generics_Ensemble.h"

class TLignesSelectionnees {
 public:
  // Rows 1 to ADerniere, nothing for 0.
  void ToutesJusqua(uint32_t ADerniere);
  // Whether the rows are held as 1 to a last one rather than as a set.
  bool EstPlageComplete() const { return FDerniere != 0; }

  int32_t Count() const { return FDerniere != 0 ? int32_t(FDerniere) : FEnsemble.Count(); }
  bool IsEmpty() const { return Count() == 0; }
  bool Contains(uint32_t N) const {
    return FDerniere != 0 ? N >= 1 && N <= FDerniere : FEnsemble.Contains(N);
  }
  // The I-th number from 0 (from the end when negative), as the set's.
  uint32_t operator[](int32_t I) const;
  bool IsEqual(const uint32_t *ANumeros, int32_t ANombre) const;

  void Clear();
  // As the set's: whether N was added, whether it was there.
  bool Add(uint32_t N);
  bool Remove(uint32_t N);
  void Grow(int32_t ACapacite);
  TLignesSelectionnees &operator=(TypeEnsemble<uint32_t> AEnsemble);

  // The numbers as a set, made on the first need.
  const TypeEnsemble<uint32_t> &Ensemble() const;
  TypeEnsemble<uint32_t> &Modifiable() { return const_cast<TypeEnsemble<uint32_t> &>(Ensemble()); }

 private:
  // Either FDerniere is 0 and FEnsemble holds the numbers, or FEnsemble is empty and the numbers
  // are 1 to FDerniere. Making the set changes no number, hence from a const reader.
  mutable TypeEnsemble<uint32_t> FEnsemble;
  mutable uint32_t FDerniere = 0;
};
