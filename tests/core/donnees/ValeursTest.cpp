/*
 * Checks the ordering, rounding and text forms of small value types: reals, durations, booleans,
 * integers, cycle domains and notes. Comparisons come in two shapes: some return -1, 0 or 1, while
 * others return whether the values differ and put the sign in an output parameter, so that a
 * caller can chain them. NaN patterns matter throughout, because they have a defined place in the
 * order of reals and some of them serve as special notes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "core/donnees/Comparaisons_TypesCommuns.h"
#include "core/donnees/Domaine.h"
#include "core/donnees/Duree.h"
#include "core/donnees/Mathematique.h"
#include "core/donnees/QvDouble.h"
#include "core/donnees/Type_Note.h"
#include "core/texte/Generics_Liste.h"
#include "platform/base/Exceptions.h"

namespace {

// Copies the bits as they are, which is the way to obtain a NaN with a chosen sign and payload.
double Motif(uint64_t m) {
  double d;
  std::memcpy(&d, &m, sizeof d);
  return d;
}

TEST(Valeurs, OrdreTotalDesDoubles) {
  // NaNs take part in the order: those with the sign bit set come below -infinity and the others
  // above +infinity, sorted by payload on each side.
  const double inf = std::numeric_limits<double>::infinity();
  // Ascending: every value is below every later one.
  const double ordre[] = {Motif(0xFFF8000000000002ull),
                          Motif(0xFFF8000000000001ull),
                          -inf,
                          -1e308,
                          -1.0,
                          0.0,
                          5e-324,
                          1.0,
                          inf,
                          Motif(0x7FF8000000000001ull),
                          Motif(0x7FF8000000000002ull)};
  const int n = static_cast<int>(std::size(ordre));
  // Tries all pairs in both directions; (i > j) - (i < j) gives 1, 0 or -1 according to the
  // positions.
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j)
      EXPECT_EQ(ComparerDoubles(ordre[i], ordre[j]), (i > j) - (i < j)) << i << " " << j;
  // The two zeros are equal, so only one of them can stand in the strictly ascending list above.
  EXPECT_TRUE(DoublesEgaux(0.0, -0.0));
  // This is a signalling NaN, which ordinary arithmetic would turn into a quiet one by setting a
  // bit; the pattern has to come through unchanged.
  EXPECT_EQ(VersDoubleComparable(LireDouble(0x7FF4000000000001ull)), 0x7FF4000000000001ull)
      << "pattern kept";
  int r = 9;
  // A NaN on either side gives 1, so swapping the operands does not change the sign. Unlike
  // ComparerDoubles, this is not a total order.
  EXPECT_TRUE(ComparerReels(std::nan(""), 1.0, r));
  EXPECT_EQ(r, 1);
  EXPECT_TRUE(ComparerReels(1.0, std::nan(""), r));
  EXPECT_EQ(r, 1);
}

TEST(Valeurs, Arrondis) {
  using M = TRoundingMode;
  // Halves go upwards, so 2.5 gives 3 and -2.5 gives -2. Values within a tiny distance of a
  // threshold count as being on it: 2.9999999999999 rounds down to 3 and 2.0000000000001 rounds up
  // to 2, while 2.99 and 2.01 are treated normally.
  struct Cas {
    M mode;
    double valeur;
    int64_t attendu;
  } cas[] = {
      {M::rmNearest, 2.5, 3},
      {M::rmNearest, 2.4999999999999, 3},
      {M::rmNearest, 2.4999, 2},
      {M::rmNearest, -2.5, -2},
      {M::rmNearest, 3.5, 4},
      {M::rmDown, 2.9999999999999, 3},
      {M::rmDown, 2.99, 2},
      {M::rmDown, -2.1, -3},
      {M::rmUp, 2.0000000000001, 2},
      {M::rmUp, 2.01, 3},
      {M::rmTruncate, -2.9999999999999, -3},
      {M::rmTruncate, -2.9, -2},
      {M::rmTruncate, 2.9, 2},
  };
  for (const Cas &c : cas)
    EXPECT_EQ(Arrondir(c.mode, c.valeur), c.attendu) << c.valeur << " mode " << int(c.mode);
  EXPECT_EQ(ArrondirAvecMode(M::rmNearest, 2.5), 2);  // the processor's own mode: half to even
  EXPECT_EQ(std::llrint(2.5), 2) << "the mode is restored after the call";
  EXPECT_EQ(std::llrint(3.7), 4);
  EXPECT_EQ(DureeEnNombreUnites(1.0 / 48, 24), 1);  // half an hour in hours: the half rounds up
  EXPECT_DOUBLE_EQ(DureeDeNombreUnites(36, 24), 1.5);
}

TEST(Valeurs, ComparaisonsChainees) {
  int r = 0;
  // 0x81 without its top bit is 0x01, hence no difference.
  EXPECT_FALSE(ComparerBooleens(0x01, 0x81, r));  // top bit ignored
  EXPECT_TRUE(ComparerBooleens(0x01, 0x02, r));   // two "true" bytes still differ
  EXPECT_EQ(r, -1);
  // The same bits are 2^31 when unsigned and -2^31 when signed, so the result against 1 is
  // reversed between the two calls.
  EXPECT_TRUE(ComparerCardinaux(0x80000000u, 1, r));
  EXPECT_EQ(r, 1);
  EXPECT_TRUE(ComparerEntiers(int32_t(0x80000000u), 1, r));
  EXPECT_EQ(r, -1);
}

TEST(Valeurs, Domaine) {
  TypeDomaine d;
  for (int c : {1, 2, 3, 5, 7, 8}) d.AjouterCycle(c);
  EXPECT_EQ(d.ToString(), u"[1..3,5,7..8]");
  EXPECT_EQ(TypeDomaine().ToString(), u"[]");
  TypeDomaine tout;
  // Cycles run from 1 to 62: the whole range is accepted here, while 0 is refused in text and 63
  // raises below.
  for (int c = 1; c <= 62; ++c) tout.AjouterCycle(c);
  EXPECT_EQ(tout.ToString(), u"[1..62]");
  TypeDomaine lu;
  ASSERT_TRUE(TypeDomaine::FromString(d.ToString(), lu));
  EXPECT_EQ(lu, d);
  EXPECT_FALSE(TypeDomaine::FromString(QStringLiteral("[0..3]"), lu));
  EXPECT_THROW(d.AjouterCycle(63), ERangeError);
  // The single cycle 62 ranks above six lower ones, so the highest cycles outweigh the number of
  // cycles.
  TypeDomaine haut;
  haut.AjouterCycle(62);
  EXPECT_EQ(TypeDomaine::Comparer(haut, d), 1);
}

TEST(Valeurs, NotesSpeciales) {
  // The first two special notes rank as zero and the third as infinity, although none of them is
  // numeric.
  const TypeNote s1 = NoteSpeciale(MotifNoteSpeciale1), s2 = NoteSpeciale(MotifNoteSpeciale2),
                 s3 = NoteSpeciale(MotifNoteSpeciale3);
  EXPECT_FALSE(EstNoteNumerique(s1));
  EXPECT_EQ(TCompareTypeNote::Compare(s1, 0.0), 0);
  EXPECT_EQ(TCompareTypeNote::Compare(s2, 0.0), 0);
  EXPECT_EQ(TCompareTypeNote::Compare(s1, -1.0), 1);
  EXPECT_EQ(TCompareTypeNote::Compare(s3, 1e308), 1);
  EXPECT_EQ(TCompareTypeNote::Compare(s3, std::numeric_limits<double>::infinity()), 0);

  // Done before the sort, since the built-in < is false for any NaN and could not place the
  // special notes.
  InitialiserTypeNote();
  InitialiserTypeNote();  // a second start-up registration is harmless
  TypeListe<TypeNote> notes;
  for (TypeNote n : {12.0, s3, -1.0, s1, 3.5}) notes.Append(n);
  notes.SortInPlace();
  EXPECT_EQ(notes[0], -1.0);
  EXPECT_TRUE(std::isnan(notes[1]));  // the special counting as zero
  EXPECT_EQ(notes[2], 3.5);
  EXPECT_EQ(notes[3], 12.0);
  // Uses the note comparison because a NaN is never equal to itself under ==.
  EXPECT_EQ(TCompareTypeNote::Compare(notes[4], s3), 0);
}

}  // namespace
