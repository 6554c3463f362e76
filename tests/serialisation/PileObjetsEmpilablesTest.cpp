/*
 * Checks the order, the linking and the ownership rules of a queue whose elements carry their own
 * link to the next one. Elements are numbered, so a drained queue compares directly with a list of
 * integers. Depiler empties a queue through TryDepiler and checks that each element comes out
 * unlinked, which lets a test push it again. Elements given a vector append their number to it
 * when destroyed, which shows what was freed and in which order.
 */
#include <gtest/gtest.h>

#include <vector>

#include "serialisation/invocateurs/PileObjetsEmpilables.h"

namespace {
class TElementTest : public TObjetEmpilable {
 public:
  // The vector is borrowed and must outlive the element; with none, destruction leaves no trace.
  TElementTest(int n, std::vector<int> *detruits = nullptr) : N(n), detruits_(detruits) {}
  ~TElementTest() override {
    if (detruits_) detruits_->push_back(N);
  }
  int N;

 private:
  std::vector<int> *detruits_;
};

std::vector<int> Depiler(TPileObjetsEmpilables &p) {
  std::vector<int> r;
  TObjetEmpilable *o = nullptr;
  while (p.TryDepiler(o)) {
    EXPECT_EQ(o->GetSuivant(), nullptr);
    r.push_back(static_cast<TElementTest *>(o)->N);
  }
  return r;
}

TEST(PileObjetsEmpilables, LaPileEstPremierEntrePremierSorti) {
  TElementTest a(1), b(2), c(3);
  TPileObjetsEmpilables p;
  EXPECT_TRUE(p.EstVide());
  p.Empiler(&a);
  // A null element is ignored: the drain below still gives 1, 2, 3.
  p.Empiler(nullptr);
  p.Empiler(&b);
  p.Empiler(&c);
  EXPECT_EQ(Depiler(p), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(p.EstVide());
  // Emptied, the queue takes elements again from both ends correctly.
  p.Empiler(&b);
  EXPECT_EQ(Depiler(p), (std::vector<int>{2}));
}

TEST(PileObjetsEmpilables, TryDepilerNeTouchePasALaPileQuandLaTeteEstAPasLui) {
  TElementTest a(1), b(2);
  TPileObjetsEmpilables p;
  // Preset to a known element, so that a failed call is seen to leave the output argument alone.
  TObjetEmpilable *o = &b;
  EXPECT_FALSE(p.TryDepiler(o));
  EXPECT_EQ(o, &b);
  p.Empiler(&a);
  p.Empiler(&b);
  EXPECT_FALSE(p.TryDepiler(o, &a));
  EXPECT_EQ(o, &b);
  EXPECT_TRUE(p.TryDepiler(o, &b));  // APasLui only guards the head
  EXPECT_EQ(o, &a);
  EXPECT_EQ(Depiler(p), (std::vector<int>{2}));
}

TEST(PileObjetsEmpilables, TransfererDepuisGardeLOrdreEtVideLaSource) {
  TElementTest a(1), b(2), c(3), d(4);
  const struct {
    const char *cas;
    std::vector<TElementTest *> ici, source;
    std::vector<int> attendu;
  } cas[] = {
      {"deux pleines", {&a, &b}, {&c, &d}, {1, 2, 3, 4}},
      {"ici vide", {}, {&c, &d}, {3, 4}},
      {"source vide", {&a}, {}, {1}},
  };
  for (const auto &k : cas) {
    SCOPED_TRACE(k.cas);
    TPileObjetsEmpilables ici, source;
    for (auto *e : k.ici) ici.Empiler(e);
    for (auto *e : k.source) source.Empiler(e);
    ici.TransfererDepuis(source);
    EXPECT_TRUE(source.EstVide());
    TElementTest fin(9);
    ici.Empiler(&fin);  // the tail moved with the transfer
    auto attendu = k.attendu;
    attendu.push_back(9);
    // Draining before the iteration ends is required: a queue frees what it still holds when
    // destroyed, and these elements are on the stack.
    EXPECT_EQ(Depiler(ici), attendu);
    EXPECT_TRUE(Depiler(source).empty());
  }
  TPileObjetsEmpilables p;
  p.Empiler(&a);
  p.TransfererDepuis(p);  // onto itself: no loop is made
  EXPECT_EQ(Depiler(p), (std::vector<int>{1}));
}

TEST(PileObjetsEmpilables, ViderDetruitOuOublieSelonLaDemande) {
  std::vector<int> detruits;
  TElementTest garde(1, &detruits);
  {
    TPileObjetsEmpilables p;
    p.Empiler(&garde);
    // With false the elements are only unlinked: garde lives on, and 1 is absent from detruits in
    // the checks below.
    p.Vider(false);
    EXPECT_TRUE(p.EstVide());
    EXPECT_EQ(garde.GetSuivant(), nullptr);
    p.Empiler(new TElementTest(2, &detruits));
    p.Empiler(new TElementTest(3, &detruits));
    p.Vider(true);
    EXPECT_EQ(detruits, (std::vector<int>{2, 3}));
    p.Empiler(new TElementTest(4, &detruits));
  }  // the queue's destruction frees what it still holds
  EXPECT_EQ(detruits, (std::vector<int>{2, 3, 4}));
}
}  // namespace
