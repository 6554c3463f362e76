/*
 * Checks the list, sorted set and hash map, along with the comparers and the sort they rely on.
 * Shared storage runs through many of the tests: a copy is expected to keep its content when the
 * original is written to, and a container emptied by a move must stay usable. Several tests
 * compare the result with a standard library container or algorithm given the same data. Random
 * inputs use fixed seeds, so a failure can be reproduced.
 */
#include <gtest/gtest.h>

#include "tests/core/texte/Impression.h"

#include <algorithm>
#include <random>
#include <unordered_map>

#include "core/texte/ComparaisonLocale.h"
#include "core/texte/Generics_Ensemble.h"
#include "core/texte/Generics_HashMap.h"
#include "core/texte/Generics_Liste.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Guid.h"
#include "platform/base/Interface.h"
#include "tests/core/texte/Utf16Test.h"

namespace {

// Reads through the container's own iteration, so order and completeness are checked together.
template <class C>
QList<int> Contenu(const C &c) {
  QList<int> r;
  for (int x : c) r.append(x);
  return r;
}

// An element that counts the comparisons made on it, to tell binary from linear search.
int GComparaisons = 0;
// Searches work on a comparer built on operator<, and one three-way comparison may call it twice;
// the limits in the search test allow for that.
struct TCompte {
  int V = 0;
  friend bool operator<(const TCompte &a, const TCompte &b) {
    ++GComparaisons;
    return a.V < b.V;
  }
};

TEST(TypeListe, CapaciteEtTri) {
  // The storage starts at 8 and grows by half, rounded down: 27 + 13 = 40, then 40 + 20 = 60. The
  // loop stops at 41 elements, the first count that no longer fits in 40.
  TypeListe<int> l;
  QList<int> capacites;
  for (int i = 0; i < 41; ++i) {
    l.Append(i);
    if (capacites.isEmpty() || capacites.last() != l.Capacite()) capacites.append(l.Capacite());
  }
  EXPECT_EQ(capacites, (QList<int>{8, 12, 18, 27, 40, 60}));
  // A bulk append sizes the storage from the new count.
  TypeListe<int> b;
  b.Append({1, 2, 3, 4, 5, 6, 7, 8, 9});
  // Nine elements plus half of nine, rounded down, make 13.
  EXPECT_EQ(b.Capacite(), 13);

  TypeListe<int> t{3, 1, 2};
  EXPECT_FALSE(t.EstTriee());
  t.Clear();
  t.Append({1, 2, 3});
  EXPECT_TRUE(t.EstTriee());
  // Writing 5 in front of 2 breaks the order, so a list known to be sorted must be checked again
  // after a write.
  t.SetValue(0, 5);
  EXPECT_FALSE(t.EstTriee());
}

// The list holds the even numbers from 0 to 1998, so 1000 is at index 500 and 1001 is absent. A
// miss returns -(count) - 1, here -1001; it does not tell where the value would go, which would be
// 501.
TEST(TypeListe, RechercheDichotomiqueSeulementSurListeTriee) {
  TypeListe<TCompte> l;
  for (int i = 0; i < 1000; ++i) l.Append(TCompte{2 * i});
  ASSERT_TRUE(l.EstTriee());
  // Halving 1000 elements takes at most ten steps, and one more comparison settles equality: 11
  // comparisons of up to two calls each, hence 22.
  struct {
    bool Triee;
    int Cherche, Attendu, MaxComparaisons;
  } cas[] = {{true, 1000, 500, 2 * 11},
             {true, 1001, -1001, 2 * 11},
             {false, 1000, 500, 2000},
             {false, 1001, -1001, 2000}};
  for (const auto &c : cas) {
    // 5000 goes first and stays there for both unsorted rows. The value 1000 keeps its index 500,
    // so the expected results hold while the search has to become linear.
    if (!c.Triee) l.SetValue(0, TCompte{5000});  // breaks the order
    GComparaisons = 0;
    EXPECT_EQ(l.IndexOf(TCompte{c.Cherche}), c.Attendu);
    EXPECT_LE(GComparaisons, c.MaxComparaisons);
    if (c.Triee)
      EXPECT_LE(GComparaisons, 22);
    else
      EXPECT_GE(GComparaisons, 500);  // linear
  }
  // Sorting again makes binary search available again.
  l.SortInPlace();
  EXPECT_TRUE(l.EstTriee());
  // Sorting moves 5000 from the front to the end.
  EXPECT_EQ(l.GetValue(-1).V, 5000);
}

// A negative position counts from the end and may go round twice: with five elements, -1 and -6
// both give 50, and -10 gives 10. One step further, -11, is refused, as is a positive position
// equal to the count.
TEST(TypeListe, PositionsNegatives) {
  const TypeListe<int> l{10, 20, 30, 40, 50};
  struct {
    int Position;
    int Attendu;  // 0: ERangeError
  } lectures[] = {{-1, 50}, {-5, 10}, {-6, 50}, {-10, 10}, {-11, 0}, {5, 0}, {0, 10}, {4, 50}};
  for (const auto &c : lectures) {
    if (c.Attendu)
      EXPECT_EQ(l.GetValue(c.Position), c.Attendu) << c.Position;
    else
      EXPECT_THROW(l.GetValue(c.Position), ERangeError) << c.Position;
  }
  TypeListe<int> d = l;
  EXPECT_EQ(d.Delete(-1), 50);
  EXPECT_EQ(Contenu(d), (QList<int>{10, 20, 30, 40}));
  try {
    // Deleting is stricter than reading: -6 is refused on these four elements, while GetValue
    // accepted it on five.
    d.Delete(-6);
    ADD_FAILURE();
  } catch (const ERangeError &e) {
    EXPECT_EQ(e.Message(), S(u"Erreur de vérification d'étendue"));
  }
  try {
    // An empty range is an invalid argument, a different error from a range that leaves the list.
    d.SupprimerPlage(0, 0);
    ADD_FAILURE();
  } catch (const EArgumentException &e) {
    EXPECT_EQ(e.Message(), S(u"Argument non valide"));
  }
  // A range running past the end is refused, not carried out on memory beyond the list.
  EXPECT_THROW(d.SupprimerPlage(2, 3), ERangeError);
  EXPECT_EQ(Contenu(d), (QList<int>{10, 20, 30, 40}));  // failures change nothing
  // Returns the index the value had. After this removal three elements remain, so the miss on the
  // next line gives -3 - 1 = -4.
  EXPECT_EQ(d.RemoveOnce(30), 2);
  EXPECT_EQ(d.RemoveOnce(99), -4);
  TypeListe<int> r{1, 2, 1, 2};
  // With true, one occurrence goes for each value listed, so one 1 and one 2 remain.
  r.RemoveEvery({1, 2}, true);
  EXPECT_EQ(Contenu(r), (QList<int>{1, 2}));
}

// Each writing method must detach the storage before it changes anything. A new method that writes
// needs a row here.
TEST(TypeListe, CopieSurEcriture) {
  using TEcriture = std::function<void(TypeListe<QString> &)>;
  const std::pair<const char *, TEcriture> ecritures[] = {
      {"Append", [](TypeListe<QString> &l) { l.Append(S(u"d")); }},
      {"SetValue", [](TypeListe<QString> &l) { l.SetValue(0, S(u"z")); }},
      {"Delete", [](TypeListe<QString> &l) { l.Delete(1); }},
      {"SortInPlace", [](TypeListe<QString> &l) { l.SortInPlace(); }},
      {"Assign", [](TypeListe<QString> &l) { l.Assign({S(u"x")}); }},
      {"Clear", [](TypeListe<QString> &l) { l.Clear(); }},
      {"Insert", [](TypeListe<QString> &l) { l.Insert(1, S(u"z")); }},
      {"MovePos", [](TypeListe<QString> &l) { l.MovePos(0, 2); }},
      {"Delete plage", [](TypeListe<QString> &l) { l.Delete(0, 2); }},
      {"DeleteIndex", [](TypeListe<QString> &l) { l.DeleteIndex({1}); }},
      {"Pop", [](TypeListe<QString> &l) { l.Pop(); }},
      {"SetCount", [](TypeListe<QString> &l) { l.SetCount(1); }},
      {"RemoveAll", [](TypeListe<QString> &l) { l.RemoveAll(S(u"b")); }},
      {"Extract", [](TypeListe<QString> &l) { l.Extract([](const QString &) { return true; }); }},
      {"ApplyIndex", [](TypeListe<QString> &l) { l.ApplyIndex(l.GetSort()); }},
  };
  for (const auto &[nom, ecrire] : ecritures) {
    // In descending order, so that SortInPlace really has to write.
    TypeListe<QString> a{S(u"c"), S(u"b"), S(u"a")};
    const TypeListe<QString> copie = a;
    // The copy, the items by reference and the iterator are all taken before the write, and each
    // must go on showing the old content after it.
    const QList<QString> parRef = a._ItemsByRef();
    auto it = a.GetEnumerator();
    ecrire(a);
    const QStringList attendu{S(u"c"), S(u"b"), S(u"a")};
    EXPECT_EQ(copie.Items(), attendu) << nom;
    EXPECT_EQ(parRef, attendu) << nom;
    QStringList vus;
    while (it.MoveNext()) vus.append(it.GetCurrent());
    EXPECT_EQ(vus, attendu) << nom;
  }
  // Iterating while appending yields the elements present when the iteration began.
  TypeListe<int> l{1, 2, 3};
  QList<int> vus;
  for (int x : l) {
    vus.append(x);
    l.Append(x * 10);
  }
  EXPECT_EQ(vus, (QList<int>{1, 2, 3}));
  EXPECT_EQ(Contenu(l), (QList<int>{1, 2, 3, 10, 20, 30}));
  // Appending a list to itself, and an element of itself while the storage grows.
  TypeListe<QString> s{S(u"x")};
  // One element becomes two, and ten more make 12, so the last index is 11.
  s.Append(s);
  for (int i = 0; i < 10; ++i) s.Append(s.GetValue(0));
  EXPECT_EQ(s.Count(), 12);
  EXPECT_EQ(s.LastIndexOf(S(u"x")), 11);
}

// Both move construction and move assignment are covered. The source must end up empty, with count
// and storage in agreement, and accept new elements without touching those that moved.
TEST(Conteneurs, UnConteneurVideParDeplacementResteUtilisable) {
  TypeListe<int> l{1, 2, 3};
  TypeListe<int> l2 = std::move(l);
  EXPECT_EQ(l.Count(), 0);  // not a count without storage
  EXPECT_THROW(l.GetValue(0), ERangeError);
  l.Append(4);
  EXPECT_EQ(Contenu(l), (QList<int>{4}));
  EXPECT_EQ(Contenu(l2), (QList<int>{1, 2, 3}));
  TypeEnsemble<int> e{1, 2};
  TypeEnsemble<int> e2;
  e2 = std::move(e);
  EXPECT_FALSE(e.Contains(1));
  EXPECT_TRUE(e.Add(5));
  THashMap<int, int> m;
  m.Add(1, 1);
  THashMap<int, int> m2 = std::move(m);
  EXPECT_EQ(m.Count(), 0);
  m.Add(1, 2);
  // Key 1 holds 2 in the refilled map and 1 in the one that received the old content: two separate
  // storages, sum 3.
  EXPECT_EQ(m.Get(1) + m2.Get(1), 3);
  // An iterator read once too often raises instead of reading past the storage.
  auto it = l2.GetEnumerator();
  while (it.MoveNext()) it.GetCurrent();
  EXPECT_THROW(it.GetCurrent(), ERangeError);
}

TEST(TypeListe, ChainesParLaLocaleEtComparateurUnique) {
  // Must precede the sort checks, which depend on this locale's order.
  DefinirLocaleUtilisateur(QStringLiteral("fr_FR"));
  TypeListe<QString> l{S(u"e"), S(u"é"), S(u"f")};
  EXPECT_TRUE(l.EstTriee());  // not so by code units: "é" is U+00E9
  l.Append(S(u"E"));
  EXPECT_FALSE(l.EstTriee());
  EXPECT_EQ(TypeListe<QString>::ComparerElements(S(u"E"), S(u"e")), 1);
  // For strings even a first replacement is refused, so their order by locale cannot be changed.
  try {
    TypeListe<QString>::ReassignComparator(TComparerObjetsParRefs<QString>::Default());
    ADD_FAILURE();
  } catch (const ENotSupportedException &e) {
    EXPECT_EQ(e.Message(), S(u"Réaffectation double non autorisée"));
  }
  // Other element types may replace their comparer once.
  TypeListe<double>::ReassignComparator(
      [](const double &a, const double &b) { return a > b ? -1 : (a < b ? 1 : 0); });
  // The comparer belongs to the element type, not to one list, and has just been replaced, so a
  // second attempt is refused.
  EXPECT_THROW(TypeListe<double>::ReassignComparator(TComparerObjetsParRefs<double>::Default()),
               ENotSupportedException);
  // The comparer installed above puts larger numbers first, so 3, 2, 1 counts as sorted.
  TypeListe<double> dec{3, 2, 1};
  EXPECT_TRUE(dec.EstTriee());
}

// The two ways of building must agree: inserting one by one, or sorting and then removing
// duplicates. The source repeats 3 to exercise both.
TEST(TypeEnsemble, ConstructionUnionDifference) {
  TypeEnsemble<int> parInsertion, parTri;
  const int source[] = {3, 1, 3, 2};
  parInsertion.AssignByInsertion(source, 4);
  parTri.AssignBySortAndDedup(source, 4);
  EXPECT_EQ(Contenu(parInsertion), (QList<int>{1, 2, 3}));
  EXPECT_EQ(Contenu(parTri), (QList<int>{1, 2, 3}));
  EXPECT_TRUE(parInsertion == parTri);
  EXPECT_FALSE(parTri.Add(2));
  EXPECT_EQ(parTri.Count(), 3);

  // Above the threshold the bulk path must give the same set as insertion.
  std::mt19937 alea(7);
  QList<int> beaucoup;
  // 500 draws among 200 values are bound to repeat many of them.
  for (int i = 0; i < 500; ++i) beaucoup.append(int(alea() % 200));
  TypeEnsemble<int> gros;
  gros.Assign(beaucoup.constData(), int32_t(beaucoup.size()));
  TypeEnsemble<int> lent;
  lent.AssignByInsertion(beaucoup.constData(), int32_t(beaucoup.size()));
  EXPECT_TRUE(gros == lent);
  // An independent result, since the two sets could agree and both be wrong.
  std::sort(beaucoup.begin(), beaucoup.end());
  beaucoup.erase(std::unique(beaucoup.begin(), beaucoup.end()), beaucoup.end());
  EXPECT_EQ(Contenu(gros), beaucoup);

  const TypeEnsemble<int> a{1, 3}, b{2, 3};
  EXPECT_EQ(Contenu(a + b), (QList<int>{1, 2, 3}));
  EXPECT_EQ(Contenu(a - b), (QList<int>{1}));
  // With false, elements found in both sets are dropped: 3 is common, so 1 and 2 remain.
  EXPECT_EQ(Contenu(TypeEnsemble<int>::Fusionner(a, b, false)), (QList<int>{1, 2}));
  TypeEnsemble<int> c = a;
  // Returns how many elements were really added: 2 is new and 3 was there already.
  EXPECT_EQ(c.Add(b), 1);
  EXPECT_EQ(Contenu(a), (QList<int>{1, 3}));  // the copy kept its elements
  // The absent value 9 is ignored, not reported.
  c.Remove({1, 9});
  EXPECT_EQ(Contenu(c), (QList<int>{2, 3}));
  EXPECT_EQ(c.GetValue(-1), 3);
  EXPECT_THROW(c.GetValue(2), ERangeError);
  EXPECT_THROW(c.InsererA(3, 9), ERangeError);
  EXPECT_TRUE(c.Remove(2));
  EXPECT_FALSE(c.Contains(2));
}

TEST(TypeEnsemble, ChainesParLaLocale) {
  DefinirLocaleUtilisateur(QStringLiteral("fr_FR"));
  // The repeated "é" is kept once. "É" counts as another element, because case matters in this
  // order.
  const TypeEnsemble<QString> s{S(u"f"), S(u"é"), S(u"E"), S(u"e"), S(u"é")};
  EXPECT_EQ(s.Items(), (QStringList{S(u"e"), S(u"E"), S(u"é"), S(u"f")}));
  EXPECT_TRUE(s.Contains(S(u"é")));
  EXPECT_FALSE(s.Contains(S(u"É")));
}

// The sizes cover the empty and single-element arrays, the smallest ones with something to swap,
// and a large one.
TEST(TComparerObjetsParRefs, TriRapide) {
  std::mt19937 alea(3);
  for (int n : {0, 1, 2, 3, 17, 1000}) {
    QList<int> t;
    for (int i = 0; i < n; ++i) t.append(int(alea() % 50));  // many duplicates
    QList<int> attendu = t;
    std::sort(attendu.begin(), attendu.end());
    TComparerObjetsParRefs<int>::TrierTableau(t, TComparerObjetsParRefs<int>::Default());
    EXPECT_EQ(t, attendu) << n;
  }
}

// Applies the same random operations to the map and to a standard one, then compares them. Half of
// the steps write, a quarter remove and a quarter read.
TEST(THashMap, ComparaisonAvecUnOracle) {
  THashMap<int, int> m;
  std::unordered_map<int, int> oracle;
  std::mt19937 alea(11);
  for (int i = 0; i < 20000; ++i) {
    // The factor 1024 leaves the ten low bits at zero, so a table choosing its slot from the raw
    // low bits would pile the keys up. The largest key, 2999 * 1024, still fits in an int.
    const int cle = int(alea() % 3000) * 1024;  // keys sharing their low bits
    switch (alea() % 4) {
      case 0:
      case 1:
        m.AddOrSetValue(cle, i);
        oracle[cle] = i;
        break;
      case 2:
        EXPECT_EQ(m.Remove(cle), oracle.erase(cle) == 1);
        break;
      default: {
        // Starts at -1 to show that a miss writes 0 into the variable instead of leaving it.
        int v = -1;
        const auto it = oracle.find(cle);
        EXPECT_EQ(m.TryGetValue(cle, v), it != oracle.end());
        EXPECT_EQ(v, it != oracle.end() ? it->second : 0);
      }
    }
  }
  EXPECT_EQ(m.Count(), int(oracle.size()));
  for (const auto &[k, v] : oracle) EXPECT_EQ(m.Get(k), v);
  // The lookups above prove that nothing is missing; counting the visited items proves that
  // iteration yields none twice and no extra one.
  int vus = 0;
  for (const auto &item : m) {
    EXPECT_EQ(oracle.at(item.Key), item.Value);
    ++vus;
  }
  EXPECT_EQ(vus, int(oracle.size()));
}

TEST(THashMap, OperationsEtCopieSurEcriture) {
  THashMap<QString, int> m;
  m.Add(S(u"un"), 1);
  // Add treats a key already present as an error, while TryAdd reports it by returning false; both
  // leave the value 1 in place.
  EXPECT_THROW(m.Add(S(u"un"), 2), EListError);
  EXPECT_FALSE(m.TryAdd(S(u"un"), 2));
  const THashMap<QString, int> copie = m;
  m.AddOrSetValue(S(u"un"), 10);
  // Update combines the stored value with the new one, 10 + 5 = 15. For an absent key it stores
  // the new value as it is, so "deux" becomes 2 without a call that needs an old value.
  m.Update(S(u"un"), 5, [](const int &a, const int &b) { return a + b; });
  m.Update(S(u"deux"), 2, [](const int &a, const int &b) { return a + b; });
  EXPECT_EQ(m.Get(S(u"un")), 15);
  EXPECT_EQ(m.ExtractValue(S(u"deux")), 2);
  EXPECT_FALSE(m.ContainsKey(S(u"deux")));
  EXPECT_TRUE(m.ContainsValue(15));
  // The copy was made when "un" was 1 and "deux" did not exist.
  EXPECT_EQ(copie.Get(S(u"un")), 1);
  EXPECT_EQ(copie.Count(), 1);
  int v = 7;
  EXPECT_FALSE(copie.TryGetValue(S(u"absent"), v));
  EXPECT_EQ(v, 0);
  THashMap<int, int> grand;
  // Only keys 95 to 99 remain when the storage is reduced, and they must still be found
  // afterwards.
  for (int i = 0; i < 100; ++i) grand.Add(i, i);
  for (int i = 0; i < 95; ++i) grand.Remove(i);
  grand.TrimExcess();
  EXPECT_EQ(grand.ToArray().size(), 5);
  EXPECT_EQ(grand.Get(97), 97);
}

// A counted object that records its release, for the interfaces-by-GUID map.
class TObjetCompte final : public IInterface {
 public:
  // Keeps a reference to the caller's flag, which must therefore outlive the object.
  explicit TObjetCompte(bool &ALibere) : FLibere(ALibere) {}
  HRESULT QueryInterface(const TGUID &iid, void **obj) override {
    return QueryInterfaceTable<TObjetCompte, IInterface>(this, iid, obj);
  }
  int32_t _AddRef() override { return ++FRefs; }
  int32_t _Release() override {
    // Kept in a local variable, because FRefs is gone once the object has been deleted.
    const int r = --FRefs;
    if (r == 0) {
      FLibere = true;
      delete this;
    }
    return r;
  }

 private:
  bool &FLibere;
  int FRefs = 0;
};

TEST(Conteneurs, InstancesDuSysteme) {
  bool libere = false;
  const TGUID g = TGUID::Nouveau();
  {
    // Both maps live in this inner block, so the final check comes after the last reference has
    // been given up.
    THashMap<TGUID, ComPtr<IInterface>> parGuid;
    parGuid.Add(g, ComPtr<IInterface>(new TObjetCompte(libere)));
    const THashMap<TGUID, ComPtr<IInterface>> copie = parGuid;
    EXPECT_TRUE(parGuid.Remove(g));
    EXPECT_FALSE(libere);  // the copy still holds it
    EXPECT_TRUE(copie.Get(g));
    // An absent key gives a null pointer rather than an exception.
    EXPECT_FALSE(parGuid.Get(TGUID::Nouveau()));
  }
  EXPECT_TRUE(libere);

  // Arrays compare element by element: {1, 3} comes before {2} although it is longer.
  TypeListe<QList<Cardinal>> tableaux{{1, 2}, {1, 3}, {2}};
  EXPECT_TRUE(tableaux.EstTriee());
  EXPECT_EQ(tableaux.IndexOf({1, 3}), 1);
  int a = 0, b = 0;
  // a and b hold the same value, so index 1 can only come from comparing addresses.
  TypeListe<int *> pointeurs{&a, &b};
  EXPECT_EQ(pointeurs.IndexOf(&b), 1);
  TypeEnsemble<Cardinal> lignes{5, 1, 3};
  EXPECT_EQ(lignes.GetValue(0), 1u);
}
}  // namespace
