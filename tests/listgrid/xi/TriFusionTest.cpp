// The stable merge sort against std::stable_sort on every input shape, the switch from binary
// insertion to runs, the range checks, comparisons that are not an order or that raise, and the
// suffix of duplicate keys.
#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "listgrid/xi/tri/MergeSort.h"
#include "platform/base/Exceptions.h"

namespace {
struct TPaire {
  int32_t Cle;
  int32_t Rang;  // position in the input: tells equal keys apart
};
using TTriPaires = TMergeSort<TPaire>;

int32_t ParCle(const TPaire &a, const TPaire &b) {
  return a.Cle < b.Cle ? -1 : (a.Cle > b.Cle ? 1 : 0);
}

enum class Forme { Aleatoire, Triee, Inversee, OrguePipe, PeuDeCles };

std::vector<TPaire> Entree(Forme forme, int n, std::mt19937 &alea) {
  std::vector<TPaire> v(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    int32_t cle = 0;
    switch (forme) {
      case Forme::Aleatoire:
        cle = static_cast<int32_t>(alea() % 1000);
        break;
      case Forme::Triee:
        cle = i / 3;  // with runs of equal keys
        break;
      case Forme::Inversee:
        cle = n - i;
        break;
      case Forme::OrguePipe:
        cle = std::min(i, n - i);
        break;
      case Forme::PeuDeCles:
        cle = static_cast<int32_t>(alea() % 4);
        break;
    }
    v[static_cast<std::size_t>(i)] = {cle, i};
  }
  return v;
}

// A pair that is not plain data: the sort cannot copy it as bytes.
struct TPaireNommee {
  TPaire Paire;
  std::string Nom;
};

// The three ways a short run is completed: a lambda without state inserts linearly; a function
// sorts pieces and merges them; items that are not plain data are inserted by pairs of
// bisections.
enum class Voie { SansEtat, Fonction, NonSimple };
const Voie Voies[] = {Voie::SansEtat, Voie::Fonction, Voie::NonSimple};

// Sorts v the given way with ACmp, a comparison of pairs; what the sort leaves in its range,
// even when ACmp raises, is what v holds after.
template <class Cmp>
void TrierPar(Voie AVoie, std::vector<TPaire> &v, Cmp ACmp) {
  switch (AVoie) {
    case Voie::SansEtat:
      static_assert(std::is_empty_v<Cmp>);
      TTriPaires::Sort(v, ACmp);
      break;
    case Voie::Fonction:
      TTriPaires::Sort(v, TTriPaires::TCmp(ACmp));
      break;
    case Voie::NonSimple: {
      std::vector<TPaireNommee> nommees;
      for (const TPaire &p : v) nommees.push_back({p, std::to_string(p.Rang)});
      // Whatever the sort leaves, even after an exception, goes back into v.
      struct TRetour {
        std::vector<TPaireNommee> &nommees;
        std::vector<TPaire> &v;
        ~TRetour() {
          for (std::size_t i = 0; i < v.size(); ++i) v[i] = nommees[i].Paire;
        }
      } retour{nommees, v};
      TMergeSort<TPaireNommee>::Sort(
          nommees,
          TMergeSort<TPaireNommee>::TCmp([&](const TPaireNommee &a, const TPaireNommee &b) {
            return ACmp(a.Paire, b.Paire);
          }));
      break;
    }
  }
}

const char *NomVoie(Voie AVoie) {
  return AVoie == Voie::SansEtat ? "lambda sans état"
                                 : (AVoie == Voie::Fonction ? "fonction" : "articles non simples");
}

void VerifierCommeStableSort(const std::vector<TPaire> &entree) {
  std::vector<TPaire> attendu = entree;
  std::stable_sort(attendu.begin(), attendu.end(),
                   [](const TPaire &a, const TPaire &b) { return a.Cle < b.Cle; });
  for (Voie voie : Voies) {
    SCOPED_TRACE(NomVoie(voie));
    std::vector<TPaire> v = entree;
    TrierPar(voie, v, [](const TPaire &a, const TPaire &b) { return ParCle(a, b); });
    ASSERT_TRUE(std::equal(
        v.begin(), v.end(), attendu.begin(), attendu.end(),
        [](const TPaire &a, const TPaire &b) { return a.Cle == b.Cle && a.Rang == b.Rang; }));
  }
}

TEST(TriFusion, MemeResultatQueStableSortSurToutesLesFormes) {
  std::mt19937 alea(12345);
  for (Forme forme :
       {Forme::Aleatoire, Forme::Triee, Forme::Inversee, Forme::OrguePipe, Forme::PeuDeCles}) {
    SCOPED_TRACE(static_cast<int>(forme));
    for (int n = 0; n <= 70; ++n)
      for (int essai = 0; essai < 20; ++essai) {
        ASSERT_NO_FATAL_FAILURE(VerifierCommeStableSort(Entree(forme, n, alea))) << n;
      }
    ASSERT_NO_FATAL_FAILURE(VerifierCommeStableSort(Entree(forme, 100000, alea)));
  }
  // Every permutation of 8 items, with two pairs of equal keys.
  std::vector<int32_t> cles = {0, 1, 1, 2, 3, 3, 4, 5};
  do {
    std::vector<TPaire> v;
    for (int32_t c : cles) v.push_back({c, static_cast<int32_t>(v.size())});
    ASSERT_NO_FATAL_FAILURE(VerifierCommeStableSort(v));
  } while (std::next_permutation(cles.begin(), cles.end()));
}

// Sizes around the switch to runs and around the run lengths, where the merges from either end
// stop on their last item; few keys make long stretches of equal items that start galloping, and
// make the merges choose by a branch instead of a select (2000 items of 8 to 16 keys: around the
// share of equal answers where that starts).
TEST(TriFusion, FusionsDesDeuxSensCommeStableSortAvecBeaucoupDeClesEgales) {
  struct Cas {
    int n;
    uint32_t cles;
  } cas[] = {{31, 2},    {32, 2},    {33, 3},        {63, 2},   {64, 5},    {65, 2},
             {96, 3},    {129, 2},   {257, 4},       {600, 3},  {1000, 7},  {4097, 2},
             {4097, 50}, {20000, 3}, {20000, 20000}, {2000, 8}, {2000, 12}, {2000, 16}};
  std::mt19937 alea(2024);
  for (const auto &c : cas) {
    SCOPED_TRACE(testing::Message() << c.n << " articles, " << c.cles << " clés");
    for (int essai = 0; essai < 10; ++essai) {
      std::vector<TPaire> v(static_cast<std::size_t>(c.n));
      for (int i = 0; i < c.n; ++i)
        v[static_cast<std::size_t>(i)] = {static_cast<int32_t>(alea() % c.cles), i};
      ASSERT_NO_FATAL_FAILURE(VerifierCommeStableSort(v));
    }
  }
}

// References to records, the store's usual items: the sort reads each referent ahead of its
// comparison and merges without branching on it. Run lengths and sizes around the distance it
// reads ahead (and around the switch to runs) must still give std::stable_sort's order: equal
// keys in their input order, descending stretches with equal neighbours not reversed among
// themselves.
TEST(TriFusion, DesReferencesSontTrieesCommeStableSort) {
  struct Cas {
    const char *nom;
    int32_t (*cle)(int i, int n, std::mt19937 &alea);
  } formes[] = {
      {"aléatoire, 3 clés", [](int, int, std::mt19937 &a) { return int32_t(a() % 3); }},
      {"aléatoire", [](int, int n, std::mt19937 &a) { return int32_t(a() % uint32_t(n + 1)); }},
      {"paliers descendants", [](int i, int n, std::mt19937 &) { return int32_t((n - i) / 3); }},
      {"dents de scie de 9", [](int i, int, std::mt19937 &) { return int32_t(9 - i % 10); }},
      {"blocs de 8 triés",
       [](int i, int, std::mt19937 &a) { return int32_t(i % 8 ? i : a() % 50); }},
      // Long natural runs, ascending or descending (reversed in place), beside short ones that
      // binary insertion completes: runs of every length meet in the merges.
      {"montées, hasard et descentes de 45",
       [](int i, int, std::mt19937 &a) {
         const int bloc = (i / 45) % 3;
         return int32_t(bloc == 0 ? i % 45 : (bloc == 1 ? int(a() % 45) : 45 - i % 45));
       }},
  };
  std::mt19937 alea(31);
  std::vector<int> tailles;
  for (int n = 0; n <= 70; ++n) tailles.push_back(n);
  for (int n : {100, 257, 1000, 4097, 20000}) tailles.push_back(n);
  for (const auto &forme : formes) {
    for (int n : tailles) {
      SCOPED_TRACE(testing::Message() << forme.nom << ", " << n << " articles");
      std::vector<TPaire> articles(static_cast<std::size_t>(n));
      for (int i = 0; i < n; ++i) articles[std::size_t(i)] = {forme.cle(i, n, alea), i};
      std::vector<const TPaire *> v;
      for (const TPaire &a : articles) v.push_back(&a);
      std::vector<const TPaire *> attendu = v;
      std::stable_sort(attendu.begin(), attendu.end(),
                       [](const TPaire *a, const TPaire *b) { return a->Cle < b->Cle; });
      // Without state, the lambda takes the linear insertion; wrapped, the pieces and merges.
      const auto parCle = [](const TPaire *a, const TPaire *b) { return ParCle(*a, *b); };
      std::vector<const TPaire *> parFonction = v;
      TMergeSort<const TPaire *>::Sort(v, parCle);
      ASSERT_EQ(v, attendu);
      TMergeSort<const TPaire *>::Sort(parFonction, TMergeSort<const TPaire *>::TCmp(parCle));
      ASSERT_EQ(parFonction, attendu);
    }
  }
}

TEST(TriFusion, StableSurCentMillePairesDeDixCles) {
  std::mt19937 alea(7);
  std::vector<TPaire> v(100000);
  for (std::size_t i = 0; i < v.size(); ++i)
    v[i] = {static_cast<int32_t>(alea() % 10), static_cast<int32_t>(i)};
  TTriPaires::Sort(v, ParCle);
  for (std::size_t i = 1; i < v.size(); ++i) {
    ASSERT_LE(v[i - 1].Cle, v[i].Cle);
    if (v[i - 1].Cle == v[i].Cle) {
      ASSERT_LT(v[i - 1].Rang, v[i].Rang) << i;
    }
  }
}

// Already ordered input, either way, costs one pass: n - 1 comparisons.
TEST(TriFusion, UneEntreeDejaOrdonneeCouteUnePasse) {
  for (Forme forme : {Forme::Triee, Forme::Inversee}) {
    std::mt19937 alea(1);
    std::vector<TPaire> v = Entree(forme, 100000, alea);
    if (forme == Forme::Inversee)
      for (auto &p : v) p.Cle = static_cast<int32_t>(v.size()) - p.Rang;  // strictly descending
    int64_t comparaisons = 0;
    TTriPaires::Sort(v, [&](const TPaire &a, const TPaire &b) {
      ++comparaisons;
      return ParCle(a, b);
    });
    EXPECT_EQ(comparaisons, 99999);
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end(),
                               [](const TPaire &a, const TPaire &b) { return a.Cle < b.Cle; }));
  }
  // A non-increasing input with equal neighbours is not reversed as a whole: equal keys keep
  // their order.
  std::vector<TPaire> v = {{3, 0}, {3, 1}, {2, 2}, {2, 3}, {1, 4}};
  TTriPaires::Sort(v, ParCle);
  EXPECT_EQ(v[0].Rang, 4);
  EXPECT_EQ(v[1].Rang, 2);
  EXPECT_EQ(v[2].Rang, 3);
  EXPECT_EQ(v[3].Rang, 0);
  EXPECT_EQ(v[4].Rang, 1);
}

// Below 32 items the sort inserts each item into the sorted prefix; from 32 it builds runs of 16
// first. Item 16 of a shuffled input tells them apart: it is first compared with an item of the
// prefix when inserted, with its right neighbour when it starts the second run.
TEST(TriFusion, TrenteEtUnArticlesParInsertionTrenteDeuxParRuns) {
  for (int n : {31, 32}) {
    SCOPED_TRACE(n);
    std::vector<TPaire> v;
    for (int i = 0; i < n; ++i) v.push_back({(i * 7 + 3) % n, i});  // 3, 10, 17, 24, 0(31)...
    int32_t premierPartenaire = -1;
    int64_t comparaisons = 0;
    TTriPaires::Sort(v, [&](const TPaire &a, const TPaire &b) {
      ++comparaisons;
      if (premierPartenaire < 0 && (a.Rang == 16 || b.Rang == 16))
        premierPartenaire = a.Rang == 16 ? b.Rang : a.Rang;
      return ParCle(a, b);
    });
    if (n == 31) {
      EXPECT_LT(premierPartenaire, 16);
    } else {
      EXPECT_EQ(premierPartenaire, 17);
    }
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end(),
                               [](const TPaire &a, const TPaire &b) { return a.Cle < b.Cle; }));
    EXPECT_LT(comparaisons, n * 6);
  }
  EXPECT_EQ(TTriPaires::LongueurMinRun(32), 16);
  EXPECT_EQ(TTriPaires::LongueurMinRun(33), 17);
  EXPECT_EQ(TTriPaires::LongueurMinRun(65), 17);
  EXPECT_EQ(TTriPaires::LongueurMinRun(1000000), 31);
}

// Below 32 items, each item is found its place in the sorted prefix of L items by bisection: at
// most ceil(log2(L + 1)) comparisons. A linear search, or a search over a fixed power-of-two
// width (the usual way to take the branches out of it), would cost more with a dear comparison
// such as texts compared by the locale. Measuring the first run takes no more comparisons than
// inserting its items would.
TEST(TriFusion, LInsertionCompareAuPlusLeLogarithmeDuPrefixe) {
  std::mt19937 alea(11);
  for (int n = 2; n < TTriPaires::MinMerge; ++n) {
    int64_t borne = 1;
    for (int l = 1; l < n; ++l) {
      int plafondLog = 0;
      while ((1 << plafondLog) < l + 1) ++plafondLog;
      borne += plafondLog;
    }
    for (Forme forme : {Forme::Aleatoire, Forme::PeuDeCles, Forme::OrguePipe}) {
      for (int essai = 0; essai < 20; ++essai) {
        SCOPED_TRACE(testing::Message() << "n=" << n << " forme=" << int(forme));
        std::vector<TPaire> v = Entree(forme, n, alea);
        std::vector<TPaire> attendu = v;
        std::stable_sort(attendu.begin(), attendu.end(),
                         [](const TPaire &a, const TPaire &b) { return a.Cle < b.Cle; });
        int64_t comparaisons = 0;
        TTriPaires::Sort(v, [&](const TPaire &a, const TPaire &b) {
          ++comparaisons;
          return ParCle(a, b);
        });
        EXPECT_LE(comparaisons, borne);
        EXPECT_TRUE(std::equal(v.begin(), v.end(), attendu.begin(), attendu.end(),
                               [](const TPaire &a, const TPaire &b) { return a.Rang == b.Rang; }));
      }
    }
  }
}

TEST(TriFusion, LesBornesFaussesSontRefuseesAvantToutChangement) {
  std::vector<TPaire> v = {{2, 0}, {1, 1}, {0, 2}, {5, 3}, {4, 4}, {3, 5}};
  struct Cas {
    std::ptrdiff_t lo, hi;
    const char *message;
  } cas[] = {
      {5, 3, "fromIndex > toIndex"},
      {-1, 3, "fromIndex < 0"},
      {0, 7, "toIndex > arrayLen"},
      {-2, -3, "fromIndex > toIndex"},  // the first rule that fails
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.message);
    try {
      TTriPaires::SortRange(v, c.lo, c.hi, ParCle);
      ADD_FAILURE() << "aucune exception";
    } catch (const Exception &e) {
      EXPECT_EQ(e.Message(), QString::fromLatin1(c.message));
    }
    EXPECT_EQ(v[0].Cle, 2);
  }
  TTriPaires::SortRange(v, 1, 5, ParCle);
  const int32_t attendu[] = {2, 0, 1, 4, 5, 3};
  for (std::size_t i = 0; i < v.size(); ++i) EXPECT_EQ(v[i].Cle, attendu[i]);
}

bool EstPermutation(std::vector<TPaire> v) {
  std::sort(v.begin(), v.end(), [](const TPaire &a, const TPaire &b) { return a.Rang < b.Rang; });
  for (std::size_t i = 0; i < v.size(); ++i)
    if (v[i].Rang != static_cast<int32_t>(i)) return false;
  return true;
}

// A comparison answering at random is not an order: the sort raises the contract message or
// ends, and never reads or writes outside the array (AddressSanitizer watches both buffers).
TEST(TriFusion, UneComparaisonIncoherenteNeSortJamaisDuTableau) {
  int contrats = 0;
  // Ten seeds in turn through each way of completing runs, the generator static so that the
  // lambda holds no state.
  static std::mt19937 alea;
  for (uint32_t graine = 0; graine < 10000; ++graine) {
    alea.seed(graine);
    const int n = 32 + static_cast<int>(alea() % (graine % 10 == 0 ? 3000 : 600));
    std::vector<TPaire> v = Entree(Forme::Aleatoire, n, alea);
    const auto auHasard = [](const TPaire &, const TPaire &) {
      return static_cast<int32_t>(alea() % 3) - 1;
    };
    try {
      TrierPar(Voies[(graine / 10) % std::size(Voies)], v, auHasard);
    } catch (const Exception &e) {
      ASSERT_EQ(e.Message(), QStringLiteral("Comparison method violates its general contract!"));
      ++contrats;
    }
    ASSERT_TRUE(EstPermutation(v)) << graine;
  }
  EXPECT_GT(contrats, 0);
}

// An exception of the comparison during a merge from either end leaves the array a permutation
// of its input, and the heap buffer is freed (LeakSanitizer).
// Every way of completing short runs is covered: the linear insertion moves items while it
// compares; the pieces' merges go through the buffer and back; the pairs move nothing before
// they are placed. On 5000 items one call in 97 raises, on 64 (two runs) every one does. The
// count and the call that raises are static, the lambda holding nothing.
TEST(TriFusion, UneExceptionDeLaComparaisonLaisseUnePermutation) {
  std::mt19937 alea(99);
  static int64_t appels = 0, appelQuiLeve = 0;
  const auto comparer = [](const TPaire &a, const TPaire &b) {
    if (++appels == appelQuiLeve) throw EAbort(QString());
    return ParCle(a, b);
  };
  for (int taille : {5000, 64}) {
    const std::vector<TPaire> entree = Entree(Forme::Aleatoire, taille, alea);
    const int64_t pas = taille > 64 ? 97 : 1;
    for (Voie voie : Voies) {
      SCOPED_TRACE(testing::Message() << NomVoie(voie) << ", " << taille << " articles");
      const auto trier = [&](std::vector<TPaire> &v) {
        appels = 0;
        TrierPar(voie, v, comparer);
      };
      appelQuiLeve = 0;
      {
        std::vector<TPaire> v = entree;
        trier(v);
      }
      const int64_t total = appels;
      for (int64_t n = 1; n <= total; n += pas) {
        std::vector<TPaire> v = entree;
        appelQuiLeve = n;
        EXPECT_THROW(trier(v), EAbort);
        ASSERT_TRUE(EstPermutation(v)) << n;
      }
    }
  }
}

TEST(TriFusion, SuffixeDesDoublons) {
  struct Cas {
    const char *avant, *apres;
  } cas[] = {{"liste.txt", "liste_dupl.txt"},
             {"liste", "liste_dupl"},
             {"a.b.c", "a.b_dupl.c"},
             {"", "_dupl"}};
  for (const auto &c : cas) {
    QString texte = QString::fromLatin1(c.avant);
    AjouterSuffixeDoublon(texte);
    EXPECT_EQ(texte, QString::fromLatin1(c.apres));
  }
}
}  // namespace
