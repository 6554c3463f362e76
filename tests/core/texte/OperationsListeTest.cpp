/*
 * Checks the list container TypeListe, and with it the sort of raw arrays and the release of
 * elements by lists and sets. A list remembers whether it is known to be sorted; EstTriee reports
 * this, and writes must keep the answer right because FindInsertionPoint depends on it. Tables of
 * small actions run on {1, 2, 3}, comparing contents, flag and a copy taken beforehand, or the
 * exception when the write is refused. Sorting and ordered insertion are compared with the
 * standard algorithms on generated values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

#include "core/texte/Generics_Ensemble.h"
#include "core/texte/Generics_Liste.h"
#include "platform/base/Exceptions.h"

namespace {

QList<int> ContenuListe(const TypeListe<int> &l) {
  return l.Items();
}

struct CasEcriture {
  const char *Nom;
  std::function<void(TypeListe<int> &)> Action;
  QList<int> Attendu;
  bool Triee;
};

TEST(TypeListe, LesEcrituresParPositionGardentLOrdreConnu) {
  // Each action starts from {1, 2, 3}. A negative position counts from the end, so Insert(-1, 9)
  // puts 9 before the 3, and inserting at Count appends. Delete takes a start and an end that is
  // left out of the range; an end of zero or less counts back from Count, so Delete(1, 0) removes
  // 2 and 3 while Delete(0, -1) keeps only the 3. MovePos gives the position after the move:
  // MovePos(0, 2) leaves 1 at index 2.
  const CasEcriture cas[] = {
      {"Insert debut", [](auto &l) { l.Insert(0, 0); }, {0, 1, 2, 3}, true},
      {"Insert a Count ajoute", [](auto &l) { l.Insert(3, 4); }, {1, 2, 3, 4}, true},
      {"Insert -1 avant le dernier", [](auto &l) { l.Insert(-1, 9); }, {1, 2, 9, 3}, false},
      {"Insert tableau en ordre",
       [](auto &l) {
         // The flag survives because the block is in order itself and fits its neighbours: 1 <= 1
         // on the left and 2 <= 2 on the right.
         l.Insert(1, {1, 2});
       },
       {1, 1, 2, 2, 3},
       true},
      {"Insert tableau en desordre",
       [](auto &l) {
         // The same values fit between the neighbours but are out of order among themselves, so
         // the flag must drop.
         l.Insert(1, {2, 1});
       },
       {1, 2, 1, 2, 3},
       false},
      {"Insert de soi-meme", [](auto &l) { l.Insert(1, l); }, {1, 1, 2, 3, 2, 3}, false},
      {"Insert liste vide", [](auto &l) { l.Insert(3, TypeListe<int>()); }, {1, 2, 3}, true},
      {"MovePos en avant", [](auto &l) { l.MovePos(0, 2); }, {2, 3, 1}, false},
      {"MovePos du dernier", [](auto &l) { l.MovePos(-1, 0); }, {3, 1, 2}, false},
      {"MovePos sur place", [](auto &l) { l.MovePos(1, 1); }, {1, 2, 3}, true},
      {"Delete jusqu'a la fin", [](auto &l) { l.Delete(1, 0); }, {1}, true},
      {"Delete sauf le dernier", [](auto &l) { l.Delete(0, -1); }, {3}, true},
      {"Delete depuis la fin", [](auto &l) { l.Delete(-2, 0); }, {1}, true},
      {"Delete plage interieure", [](auto &l) { l.Delete(1, 2); }, {1, 3}, true},
      {"DeleteIndex",
       [](auto &l) {
         // Position -1 is the last element, and the repeated 0 counts once: 1 and 3 go, and the
         // result is 2.
         EXPECT_EQ(l.DeleteIndex({0, -1, 0}), 2);
       },
       {2},
       true},
      {"DeleteIndex sans position",
       [](auto &l) { EXPECT_EQ(l.DeleteIndex({}), 0); },
       {1, 2, 3},
       true},
      {"Pop", [](auto &l) { EXPECT_EQ(l.Pop(), 3); }, {1, 2}, true},
      {"RemoveAll", [](auto &l) { EXPECT_EQ(l.RemoveAll(2), 1); }, {1, 3}, true},
      {"RemoveAll d'un absent", [](auto &l) { EXPECT_EQ(l.RemoveAll(7), 0); }, {1, 2, 3}, true},
      {"SetCount plus grand", [](auto &l) { l.SetCount(5); }, {1, 2, 3, 0, 0}, false},
      {"SetCount plus petit", [](auto &l) { l.SetCount(1); }, {1}, true},
      {"SetCount zero", [](auto &l) { l.SetCount(0); }, {}, true},
      {"ApplyIndex",
       [](auto &l) {
         // Slot i receives the old element at the i-th index, so 2, 0, 0 gives 3, 1, 1. An index
         // may be repeated, which duplicates the element.
         l.ApplyIndex({2, 0, 0});
       },
       {3, 1, 1},
       false},
      {"Extract",
       [](auto &l) {
         EXPECT_EQ(ContenuListe(l.Extract([](int x) { return x % 2; })), (QList<int>{1, 3}));
       },
       {2},
       true},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Nom);
    TypeListe<int> l{1, 2, 3};
    const TypeListe<int> copie = l;
    c.Action(l);
    EXPECT_EQ(ContenuListe(l), c.Attendu);
    EXPECT_EQ(l.EstTriee(), c.Triee);
    EXPECT_EQ(ContenuListe(copie), (QList<int>{1, 2, 3}));  // copy on write
  }
  TypeListe<int> repetes{2, 1, 2, 2};
  // The list is unsorted and its 2s are not side by side, so the removal has to look beyond the
  // first run.
  EXPECT_EQ(repetes.RemoveAll(2), 3);
  EXPECT_EQ(ContenuListe(repetes), (QList<int>{1}));
  // Growing through SetCount gives empty values, not what a cleared list left in its slots.
  TypeListe<int> l{7, 8, 9};
  l.Clear();
  l.SetCount(2);
  EXPECT_EQ(ContenuListe(l), (QList<int>{0, 0}));
}

// Kind of exception a refused write must raise. Autre is for one thrown by the caller's own
// filter, which must come through with its type unchanged.
enum class EErreur { Etendue, Argument, Autre };

TEST(TypeListe, UneEcritureRefuseeLaisseLaListeIntacte) {
  const struct {
    const char *Nom;
    std::function<void(TypeListe<int> &)> Action;
    EErreur Erreur;
  } cas[] = {
      {"Insert apres Count", [](auto &l) { l.Insert(4, 0); }, EErreur::Etendue},
      {"Insert trop negatif",
       [](auto &l) {
         // With three elements the lowest negative position is -3, so -4 falls before the start.
         l.Insert(-4, {0, 0});
       },
       EErreur::Etendue},
      {"MovePos depuis Count", [](auto &l) { l.MovePos(3, 0); }, EErreur::Etendue},
      {"MovePos vers -4", [](auto &l) { l.MovePos(0, -4); }, EErreur::Etendue},
      {"Delete debut hors liste", [](auto &l) { l.Delete(3, 0); }, EErreur::Etendue},
      {"Delete plage vide", [](auto &l) { l.Delete(1, 1); }, EErreur::Argument},
      {"Delete plage inversee", [](auto &l) { l.Delete(2, 1); }, EErreur::Argument},
      {"Delete au-dela de la fin", [](auto &l) { l.Delete(0, 4); }, EErreur::Etendue},
      {"DeleteIndex une position hors liste",
       [](auto &l) {
         // The first position is valid and the second is not: nothing may be deleted until the
         // whole set of positions has been accepted.
         l.DeleteIndex({0, 3});
       },
       EErreur::Etendue},
      {"ApplyIndex une position hors liste",
       [](auto &l) {
         // The bad index again follows a good one. Negative indexes are refused here too, unlike
         // in DeleteIndex.
         l.ApplyIndex({0, 3});
       },
       EErreur::Etendue},
      {"ApplyIndex position negative", [](auto &l) { l.ApplyIndex({-1}); }, EErreur::Etendue},
      {"SetCount negatif", [](auto &l) { l.SetCount(-1); }, EErreur::Argument},
      {"Extract dont le filtre leve",
       [](auto &l) {
         l.Extract([](int x) {
           if (x == 3) throw std::runtime_error("filtre");
           return true;
         });
       },
       EErreur::Autre},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Nom);
    TypeListe<int> l{1, 2, 3};
    l.Append(0);  // unsorted, to see that the flag is kept too
    // Removing the 0 leaves 1, 2, 3 in order, but a deletion does not turn the flag back on. The
    // list therefore enters the action unsorted, and must leave it so.
    l.Delete(-1);
    switch (c.Erreur) {
      case EErreur::Etendue:
        EXPECT_THROW(c.Action(l), ERangeError);
        break;
      case EErreur::Argument:
        EXPECT_THROW(c.Action(l), EArgumentException);
        break;
      default:
        EXPECT_THROW(c.Action(l), std::runtime_error);
    }
    EXPECT_EQ(ContenuListe(l), (QList<int>{1, 2, 3}));
    EXPECT_FALSE(l.EstTriee());
  }
  TypeListe<int> vide;
  EXPECT_THROW(vide.Pop(), ERangeError);
  // An end of 0 means up to the last element, but the start must still name an element, and an
  // empty list has none.
  EXPECT_THROW(vide.Delete(0, 0), ERangeError);
}

TEST(TypeListe, RechercheParFiltreEtPointDInsertion) {
  const TypeListe<int> l{1, 3, 3, 5};
  // The insertion point comes after equal elements: 3 goes to index 3, past both 3s, and 5 goes to
  // index 4, which is Count.
  const std::pair<int, int> points[] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}, {5, 4}, {6, 4}};
  for (const auto &[x, attendu] : points) EXPECT_EQ(l.FindInsertionPoint(x), attendu) << x;
  EXPECT_EQ(l.Find([](int x) { return x > 1; }), 1);
  // When nothing matches, the result is -(Count + 1): -5 for four elements and -1 for an empty
  // list. It can't be confused with index 0.
  EXPECT_EQ(l.Find([](int x) { return x > 5; }), -5);
  EXPECT_EQ(TypeListe<int>().Find([](int) { return true; }), -1);
  // The order of an unsorted list is not known: the insertion point is its end.
  TypeListe<int> desordre{5, 1};
  EXPECT_EQ(desordre.FindInsertionPoint(3), 2);

  // Inserting at the insertion point keeps the list sorted, equal elements in arrival order.
  struct TCle {
    // The comparison ignores Arrivee, so this field reveals the order in which elements with equal
    // keys were placed.
    int Cle, Arrivee;
    bool operator<(const TCle &b) const { return Cle < b.Cle; }
  };
  std::mt19937 alea(5);
  TypeListe<TCle> triee;
  QList<TCle> oracle;
  for (int i = 0; i < 300; ++i) {
    const TCle x{int(alea() % 40), i};
    triee.Insert(triee.FindInsertionPoint(x), x);
    oracle.append(x);
  }
  // A stable sort of the elements in arrival order gives the expected result, ties included; 40
  // possible keys for 300 elements guarantee many ties.
  std::stable_sort(oracle.begin(), oracle.end());
  ASSERT_TRUE(triee.EstTriee());
  ASSERT_EQ(triee.Count(), 300);
  for (int i = 0; i < 300; ++i) {
    EXPECT_EQ(triee[i].Cle, oracle[i].Cle) << i;
    EXPECT_EQ(triee[i].Arrivee, oracle[i].Arrivee) << i;
  }
}

TEST(TypeListe, TriParIndexEtEgaliteParLeComparateur) {
  struct TCle {
    int Cle;
    char Nom;
    bool operator<(const TCle &b) const { return Cle < b.Cle; }
  };
  TypeListe<TCle> l{{2, 'a'}, {1, 'b'}, {2, 'c'}, {1, 'd'}};
  // GetSort returns the old positions in sorted order: the keys are 2, 1, 2, 1, so positions 1 and
  // 3 come first, then 0 and 2.
  const QList<int32_t> ordre = l.GetSort();
  EXPECT_EQ(ordre, (QList<int32_t>{1, 3, 0, 2}));  // equal keys keep their order of position
  EXPECT_EQ(l[0].Nom, 'a');                        // the list itself is unchanged
  EXPECT_FALSE(l.EstTriee());
  // Applying that order puts the elements in sequence, and the list then reports itself sorted
  // although it did not before.
  l.ApplyIndex(ordre);
  EXPECT_TRUE(l.EstTriee());
  QString noms;
  for (const TCle &x : l) noms += QChar(x.Nom);
  EXPECT_EQ(noms, QStringLiteral("bdac"));
  EXPECT_TRUE(TypeListe<TCle>().GetSort().isEmpty());

  // Equality is the class comparer's, position by position.
  const TypeListe<int> a{1, 2, 3};
  struct {
    TypeListe<int> Autre;
    bool Egal;
  } cas[] = {
      {{1, 2, 3}, true}, {{1, 2}, false}, {{1, 2, 3, 4}, false}, {{3, 2, 1}, false}, {{}, false}};
  for (const auto &c : cas) {
    EXPECT_EQ(a == c.Autre, c.Egal) << c.Autre.Count();
    EXPECT_EQ(a != c.Autre, !c.Egal) << c.Autre.Count();
    EXPECT_EQ(a.IsEqual(c.Autre.Items().constData(), c.Autre.Count()), c.Egal);
  }
  // The type has only operator<, so two elements are equal when neither is less than the other;
  // Nom plays no part.
  EXPECT_TRUE((TypeListe<TCle>{{1, 'x'}} == TypeListe<TCle>{{1, 'y'}}));
  EXPECT_TRUE(TypeListe<int>().IsEqual({}));
}

TEST(TypeListe, ParcoursInverseSurLesElementsDuDepart) {
  TypeListe<int> l{1, 2, 3};
  QList<int> vus;
  for (int x : l.Rev()) {
    vus.append(x);
    l.Append(x * 10);  // does not reach the walk in progress
  }
  EXPECT_EQ(vus, (QList<int>{3, 2, 1}));
  auto it = l.Rev();
  vus.clear();
  // The walk was created before the clear and keeps its own view of the six elements, so it still
  // delivers them.
  l.Clear();
  while (it.MoveNext()) vus.append(it.GetCurrent());
  EXPECT_EQ(vus, (QList<int>{10, 20, 30, 3, 2, 1}));
  EXPECT_THROW(it.GetCurrent(), ERangeError);
  EXPECT_FALSE(TypeListe<int>().Rev().MoveNext());
}

TEST(TypeListe, ConcatenationEtCapaciteReglee) {
  const TypeListe<int> a{1, 2}, b{0, 5};
  const TypeListe<int> ab = a + b;
  EXPECT_EQ(ContenuListe(ab), (QList<int>{1, 2, 0, 5}));
  // Both operands are sorted, but the junction breaks the order, since 2 is followed by 0. In the
  // next check 5 is followed by 7, so the flag holds.
  EXPECT_FALSE(ab.EstTriee());
  EXPECT_TRUE((b + TypeListe<int>{7}).EstTriee());
  EXPECT_EQ(ContenuListe(a), (QList<int>{1, 2}));
  EXPECT_EQ(ContenuListe(b), (QList<int>{0, 5}));

  TypeListe<int> l{1, 2, 3};
  const TypeListe<int> copie = l;
  l.Grow(20);
  EXPECT_EQ(l.Capacite(), 20);
  l.Grow(10);  // never shrinks
  EXPECT_EQ(l.Capacite(), 20);
  l.SetValue(0, 9);
  EXPECT_EQ(ContenuListe(copie), (QList<int>{1, 2, 3}));
  l.Shrink();
  EXPECT_EQ(l.Capacite(), 3);
  EXPECT_EQ(ContenuListe(l), (QList<int>{9, 2, 3}));
}

// Many integers are sorted by their bytes: every width and sign, values spread over the whole
// range or sharing bytes (passes left out), the extremes, counts on both sides of the switch.
template <class T>
void VerifierTriEntiers(const char *ANomType) {
  std::mt19937_64 alea(11);
  const auto quelconque = [&] {
    T x;
    const uint64_t bits = alea();
    // Copying raw bytes reaches every bit pattern of T, negative values included. T must be no
    // wider than the 64 bits drawn.
    std::memcpy(&x, &bits, sizeof(T));
    return x;
  };
  const std::function<T(int32_t)> valeurs[] = {
      [&](int32_t) { return quelconque(); },
      [&](int32_t) { return T(quelconque() % T(7)); },  // few values, most bytes alike
      [&](int32_t i) {
        return i % 3 == 0 ? std::numeric_limits<T>::min()
                          : (i % 3 == 1 ? std::numeric_limits<T>::max() : T(0));
      },
      [&](int32_t i) { return T(i % 2 ? -i : i); },
  };
  for (int32_t n : {1023, 1024, 1025, 4000}) {
    for (size_t v = 0; v < std::size(valeurs); ++v) {
      SCOPED_TRACE(testing::Message() << ANomType << " n=" << n << " valeurs=" << v);
      std::vector<T> source;
      TypeListe<T> l;
      for (int32_t i = 0; i < n; ++i) {
        // The generator runs once per element and the list takes the stored value; a second call
        // would draw a different number.
        source.push_back(valeurs[v](i));
        l.Append(source.back());
      }
      std::vector<T> attendu = source;
      std::sort(attendu.begin(), attendu.end());
      l.SortInPlace();
      ASSERT_TRUE(l.EstTriee());
      // Items is called once so that both iterators come from the same list.
      const QList<T> obtenu = l.Items();
      ASSERT_TRUE(std::equal(attendu.begin(), attendu.end(), obtenu.begin(), obtenu.end()));
      // The set's bulk assignment sorts the same way, then drops the duplicates.
      TypeEnsemble<T> e;
      e.Assign(source.data(), n);
      std::vector<T> uniques = attendu;
      // unique removes only adjacent equals, so it needs the sorted copy.
      uniques.erase(std::unique(uniques.begin(), uniques.end()), uniques.end());
      const QList<T> ensemble = e.Items();
      EXPECT_TRUE(std::equal(uniques.begin(), uniques.end(), ensemble.begin(), ensemble.end()));
    }
  }
}

TEST(TypeListe, LeTriDeNombreuxEntiersDonneLOrdreDeLeursValeurs) {
  VerifierTriEntiers<int8_t>("int8_t");
  VerifierTriEntiers<uint8_t>("uint8_t");
  VerifierTriEntiers<int16_t>("int16_t");
  VerifierTriEntiers<uint16_t>("uint16_t");
  VerifierTriEntiers<int32_t>("int32_t");
  VerifierTriEntiers<uint32_t>("uint32_t");
  VerifierTriEntiers<int64_t>("int64_t");
  VerifierTriEntiers<uint64_t>("uint64_t");
  VerifierTriEntiers<char16_t>("char16_t");
}

// A comparer that never answers "equal" (a common slip: a < b ? -1 : 1) once let the
// partition scans run past the part being sorted and read outside the array.
TEST(TComparerObjetsParRefs, UnComparateurSansEgaliteResteDansLeTableau) {
  const auto sansEgalite = [](const int &a, const int &b) { return a < b ? -1 : 1; };
  std::mt19937 alea(9);
  for (int n : {2, 3, 5, 17, 200}) {
    // One possible value makes all elements equal, three give many ties, and a thousand give few.
    for (int valeurs : {1, 3, 1000}) {
      // An exact heap block, so that a read past either end is caught.
      std::unique_ptr<int[]> t(new int[n]);
      QList<int> attendu;
      for (int i = 0; i < n; ++i) attendu.append(t[i] = int(alea() % valeurs));
      TComparerObjetsParRefs<int>::TrierTableau(t.get(), n, sansEgalite);
      QList<int> obtenu(t.get(), t.get() + n);
      // This comparer claims that each of two equal elements comes after the other, so the order
      // it yields is not checked. Sorting both sides compares just the contents.
      std::sort(obtenu.begin(), obtenu.end());
      std::sort(attendu.begin(), attendu.end());
      EXPECT_EQ(obtenu, attendu) << n << " " << valeurs;  // nothing lost or duplicated
    }
  }
}

// Emptying a container releases its elements at once, and never those a copy still holds.
TEST(Conteneurs, ViderRelacheLesElements) {
  auto objet = std::make_shared<int>(1);
  TypeListe<std::shared_ptr<int>> l{objet, objet};
  TypeEnsemble<std::shared_ptr<int>> e{objet};
  // One reference is held by objet itself, two by the list and one by the set.
  EXPECT_EQ(objet.use_count(), 4);
  {
    const TypeListe<std::shared_ptr<int>> copie = l;
    l.Clear();
    EXPECT_EQ(objet.use_count(), 4);  // the copy still holds both
    EXPECT_EQ(copie.Count(), 2);
  }
  // The copy ended with its block, which leaves objet and the set.
  EXPECT_EQ(objet.use_count(), 2);
  e.Clear();
  EXPECT_EQ(objet.use_count(), 1);
  l.Append(objet);
  l.Append(std::make_shared<int>(2));
  // Cutting the count drops the second element; the Clear that follows must release the first one,
  // bringing objet back to a single owner.
  l.SetCount(1);
  l.Clear();
  EXPECT_EQ(objet.use_count(), 1);
  EXPECT_GE(l.Capacite(), 2);  // the storage itself stays
}

}  // namespace
