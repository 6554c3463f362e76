// The selected row numbers held as all rows up to a last one: every change and every reading
// answers as the plain set of the same numbers does.
#include <gtest/gtest.h>

#include <vector>

#include "listgrid/grille/liste/LignesSelectionnees.h"

namespace lignes_selectionnees_test {

// One step of a case. For Jusqua, numero is the last row of the range, and 0 means no row; Vider
// and Lecture ignore it.
struct TOperation {
  enum { Ajout, Retrait, Jusqua, Vider, Lecture } genre;
  uint32_t numero;
};

// Checks every way of reading ALignes against the plain set.
void Comparer(const TLignesSelectionnees &ALignes, const TypeEnsemble<uint32_t> &AEnsemble) {
  // Fatal, because the indexed loops below rely on equal counts.
  ASSERT_EQ(ALignes.Count(), AEnsemble.Count());
  EXPECT_EQ(ALignes.IsEmpty(), AEnsemble.IsEmpty());
  // Goes from 0, which is no data row, to beyond the highest number the cases use, so absent
  // numbers are tested too.
  for (uint32_t n = 0; n <= 12; ++n) EXPECT_EQ(ALignes.Contains(n), AEnsemble.Contains(n)) << n;
  std::vector<uint32_t> numeros;
  for (int32_t i = 0; i < AEnsemble.Count(); ++i) {
    EXPECT_EQ(ALignes[i], AEnsemble[i]) << i;
    numeros.push_back(AEnsemble[i]);
  }
  EXPECT_TRUE(ALignes.IsEqual(numeros.data(), int32_t(numeros.size())));
  // One number too many must break the equality, which shows that the length is compared and not
  // just the common part.
  numeros.push_back(99);
  EXPECT_FALSE(ALignes.IsEqual(numeros.data(), int32_t(numeros.size())));
  // From the end when negative, and the same range error past either end.
  for (int32_t i = -1; i >= -AEnsemble.Count(); --i) EXPECT_EQ(ALignes[i], AEnsemble[i]) << i;
  // With five numbers the valid indexes run from -5 to 4, so 5 and -6 must throw. When empty, 0
  // and -1 already do.
  EXPECT_THROW((void)ALignes[AEnsemble.Count()], std::exception);
  EXPECT_THROW((void)ALignes[-AEnsemble.Count() - 1], std::exception);
}

TEST(LignesSelectionnees, ToutesLesLignesRepondentCommeLEnsembleDesMemesNumeros) {
  using O = TOperation;
  struct TCas {
    const char *nom;
    std::vector<TOperation> operations;
  };
  // Each case starts from rows 1 to 5. For example, the last one adds 8, is cut to 1 and 2 by a
  // new range, then ends as 1, 2, 3.
  const TCas cas[] = {
      {"les lignes seules", {}},
      {"la suivante ajoutée", {{O::Ajout, 6}}},
      {"une déjà là", {{O::Ajout, 3}}},
      {"une plus loin", {{O::Ajout, 9}, {O::Ajout, 7}}},
      {"le zéro", {{O::Ajout, 0}}},
      {"la dernière retirée", {{O::Retrait, 5}, {O::Retrait, 4}}},
      {"une du milieu retirée", {{O::Retrait, 3}, {O::Ajout, 3}}},
      {"la première retirée", {{O::Retrait, 1}}},
      {"une absente retirée", {{O::Retrait, 6}, {O::Retrait, 0}}},
      {"toutes retirées par la fin",
       {{O::Retrait, 5},
        {O::Retrait, 4},
        {O::Retrait, 3},
        {O::Retrait, 2},
        {O::Retrait, 1},
        {O::Ajout, 2}}},
      {"lues en ensemble puis changées", {{O::Lecture, 0}, {O::Ajout, 6}, {O::Retrait, 2}}},
      {"aucune ligne", {{O::Jusqua, 0}, {O::Ajout, 1}}},
      {"vidées", {{O::Vider, 0}, {O::Ajout, 4}}},
      {"une autre plage", {{O::Ajout, 8}, {O::Jusqua, 2}, {O::Ajout, 3}}},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    TLignesSelectionnees lignes;
    lignes = TypeEnsemble<uint32_t>{7};  // what a select-all replaces
    lignes.ToutesJusqua(5);
    TypeEnsemble<uint32_t> ensemble{1, 2, 3, 4, 5};
    EXPECT_TRUE(lignes.EstPlageComplete());
    for (const TOperation &o : c.operations) {
      switch (o.genre) {
        case O::Ajout:
          // The return values are compared as well, so adding a number already there must answer
          // as the set does.
          EXPECT_EQ(lignes.Add(o.numero), ensemble.Add(o.numero)) << o.numero;
          break;
        case O::Retrait:
          EXPECT_EQ(lignes.Remove(o.numero), ensemble.Remove(o.numero)) << o.numero;
          break;
        case O::Jusqua:
          lignes.ToutesJusqua(o.numero);
          ensemble.Clear();
          // Starts at 1 as the range does, so a last row of 0 leaves both empty.
          for (uint32_t n = 1; n <= o.numero; ++n) ensemble.Add(n);
          break;
        case O::Vider:
          lignes.Clear();
          ensemble.Clear();
          break;
        case O::Lecture:
          // Asking for the set in mid-sequence makes the later changes run on that form. The
          // literal holds only while this is the first step of its case.
          EXPECT_TRUE(lignes.Ensemble().IsEqual({1, 2, 3, 4, 5}));
          break;
      }
      Comparer(lignes, ensemble);
    }
    // Needed for the case without operations, which never enters the loop.
    Comparer(lignes, ensemble);
    EXPECT_TRUE(lignes.Ensemble() == ensemble);
    // Must follow the call to Ensemble just above, which is what ends the range form.
    EXPECT_FALSE(lignes.EstPlageComplete()) << "once made, the set holds the numbers";
  }
}

}  // namespace lignes_selectionnees_test
