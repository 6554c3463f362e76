/*
 * Checks the set container TypeEnsemble: its operators, its total order, changes made in place or
 * on a copy, the reverse walk and the storage size. Contents are read back through Items as a
 * sorted QList, which is what gets compared. The operators meet a table of small cases first, then
 * random sets with the standard algorithms as reference. Copies taken before a change show that
 * writing to one set does not reach another.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <stdexcept>

#include "core/texte/Generics_Ensemble.h"
#include "core/texte/Generics_Liste.h"
#include "platform/base/Exceptions.h"

namespace {

using TEnsemble = TypeEnsemble<int>;

QList<int> ContenuEnsemble(const TEnsemble &e) {
  return e.Items();
}

TEST(TypeEnsemble, IntersectionDifferenceSymetriqueEtRecouvrement) {
  const struct {
    TEnsemble A, B;
    QList<int> Inter, DiffSym;
  } cas[] = {
      {{}, {}, {}, {}},
      {{1, 3}, {2, 3}, {3}, {1, 2}},
      {{1, 2}, {3, 4}, {}, {1, 2, 3, 4}},
      {{1, 2, 3}, {2}, {2}, {1, 3}},
      {{5}, {}, {}, {5}},
      {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {}},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(testing::PrintToString(ContenuEnsemble(c.A)) + " / " +
                 testing::PrintToString(ContenuEnsemble(c.B)));
    // The operators and Intersects are symmetric, so each pair is run again with its sides swapped
    // against the same expected lists. For {1, 3} and {2, 3}, the shared 3 is the intersection,
    // and 1 and 2 are the symmetric difference.
    for (const bool inverse : {false, true}) {
      const TEnsemble &a = inverse ? c.B : c.A, &b = inverse ? c.A : c.B;
      EXPECT_EQ(ContenuEnsemble(a * b), c.Inter);
      EXPECT_EQ(ContenuEnsemble(a ^ b), c.DiffSym);
      EXPECT_EQ(a.Intersects(b), !c.Inter.isEmpty());
    }
  }

  // Against the standard algorithms on random sets.
  std::mt19937 alea(13);
  for (int tour = 0; tour < 50; ++tour) {
    QList<int> x, y;
    // Forty draws from sixty values nearly always repeat some, so Assign receives unsorted input
    // with duplicates.
    for (int i = 0; i < 40; ++i) x.append(int(alea() % 60));
    for (int i = 0; i < 40; ++i) y.append(int(alea() % 60));
    TEnsemble a, b;
    a.Assign(x.constData(), int32_t(x.size()));
    b.Assign(y.constData(), int32_t(y.size()));
    const QList<int> ea = ContenuEnsemble(a), eb = ContenuEnsemble(b);
    QList<int> inter, diffSym;
    std::set_intersection(ea.begin(), ea.end(), eb.begin(), eb.end(), std::back_inserter(inter));
    std::set_symmetric_difference(ea.begin(), ea.end(), eb.begin(), eb.end(),
                                  std::back_inserter(diffSym));
    EXPECT_EQ(ContenuEnsemble(a * b), inter);
    EXPECT_EQ(ContenuEnsemble(a ^ b), diffSym);
    EXPECT_EQ(a.Intersects(b), !inter.isEmpty());
  }
}

// Sets compare element by element from the smallest, and the first difference decides whatever the
// sizes: {2} comes after {1, 5} because 2 > 1. When one set is the start of the other, the shorter
// comes first, as {1} before {1, 2}.
TEST(TypeEnsemble, OrdreTotalDesEnsembles) {
  const struct {
    TEnsemble A, B;
    int Attendu;
  } cas[] = {
      {{}, {}, 0},      {{}, {1}, -1},       {{1, 2}, {1, 3}, -1}, {{1, 2}, {1}, 1},
      {{2}, {1, 5}, 1}, {{1, 5}, {1, 5}, 0}, {{0, 9}, {1}, -1},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(testing::PrintToString(ContenuEnsemble(c.A)) + " / " +
                 testing::PrintToString(ContenuEnsemble(c.B)));
    EXPECT_EQ(TEnsemble::CompareTotal(c.A, c.B), c.Attendu);
    EXPECT_EQ(TEnsemble::CompareTotal(c.B, c.A), -c.Attendu);
    EXPECT_EQ(c.A < c.B, c.Attendu < 0);
    EXPECT_EQ(c.A <= c.B, c.Attendu <= 0);
    EXPECT_EQ(c.A > c.B, c.Attendu > 0);
    EXPECT_EQ(c.A >= c.B, c.Attendu >= 0);
  }
  // The order lets sets be elements of the other containers.
  TypeListe<TEnsemble> l{{2}, {1, 5}, {}, {1}};
  l.SortInPlace();
  QList<QList<int>> tries;
  for (const TEnsemble &e : l) tries.append(ContenuEnsemble(e));
  EXPECT_EQ(tries, (QList<QList<int>>{{}, {1}, {1, 5}, {2}}));
  // The second {1} equals the first under that same order, so it is dropped and two elements
  // remain.
  const TypeEnsemble<TEnsemble> deDeux{{1}, {2}, {1}};
  EXPECT_EQ(deDeux.Count(), 2);
}

TEST(TypeEnsemble, AjoutEnCopieIntersectionEtExtraction) {
  const TEnsemble a{1, 3};
  EXPECT_EQ(ContenuEnsemble(a.WithAdded(2)), (QList<int>{1, 2, 3}));
  EXPECT_EQ(ContenuEnsemble(a.WithAdded(3)), (QList<int>{1, 3}));
  EXPECT_EQ(ContenuEnsemble(a), (QList<int>{1, 3}));

  TEnsemble e{1, 2, 3, 4};
  const TEnsemble copie = e;
  EXPECT_EQ(e.Intersect(TEnsemble{2, 4, 6}), 2);
  EXPECT_EQ(ContenuEnsemble(e), (QList<int>{2, 4}));
  e.Intersect({4, 5});
  EXPECT_EQ(ContenuEnsemble(e), (QList<int>{4}));
  EXPECT_EQ(ContenuEnsemble(copie), (QList<int>{1, 2, 3, 4}));

  TEnsemble f = copie;
  const TEnsemble pairs = f.Extract([](int x) { return x % 2 == 0; });
  EXPECT_EQ(ContenuEnsemble(pairs), (QList<int>{2, 4}));
  EXPECT_EQ(ContenuEnsemble(f), (QList<int>{1, 3}));
  EXPECT_TRUE(f.Add(2));  // still a sound set after the extraction
  EXPECT_EQ(ContenuEnsemble(f), (QList<int>{1, 2, 3}));
  EXPECT_TRUE(f.Extract([](int) { return false; }).IsEmpty());
  // A filter that raises leaves the set as it was.
  EXPECT_THROW(f.Extract([](int x) {
    // The filter accepts the other elements, so one removed before the raise would be missing from
    // the next check.
    if (x == 3) throw std::runtime_error("filtre");
    return true;
  }),
               std::runtime_error);
  EXPECT_EQ(ContenuEnsemble(f), (QList<int>{1, 2, 3}));
  EXPECT_EQ(ContenuEnsemble(copie), (QList<int>{1, 2, 3, 4}));
}

TEST(TypeEnsemble, ParcoursInverseEtCapaciteReglee) {
  TEnsemble e{3, 1, 2};
  QList<int> vus;
  // The walk sees 3, 2 and 1 while the loop adds 13, 12 and 11, which makes six elements at the
  // end.
  for (int x : e.Rev()) {
    vus.append(x);
    e.Add(x + 10);  // does not reach the walk in progress
  }
  EXPECT_EQ(vus, (QList<int>{3, 2, 1}));
  EXPECT_EQ(e.Count(), 6);

  const TEnsemble copie = e;
  e.Grow(30);
  EXPECT_EQ(e.Capacite(), 30);
  e.Remove(1);
  // Shrink cuts the storage down to the number of elements, five once 1 is gone.
  e.Shrink();
  EXPECT_EQ(e.Capacite(), 5);
  EXPECT_EQ(ContenuEnsemble(e), (QList<int>{2, 3, 11, 12, 13}));
  EXPECT_EQ(copie.Count(), 6);
}

}  // namespace
