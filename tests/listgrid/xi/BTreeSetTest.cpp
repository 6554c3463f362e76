// The B+ tree set: the shapes of split, borrow and merge, a long random run against std::set
// with a walker that checks every invariant of the nodes and level lists, ranks in both
// directions, and transactions with Clear rolled back.
#include <algorithm>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "listgrid/xi/arbre/BTreeSet.h"
#include "platform/base/Exceptions.h"

namespace {

std::vector<uint32_t> Feuilles(const Node *racine) {
  std::vector<uint32_t> tailles;
  const Node *n = racine;
  while (!n->isLeaf()) n = n->children[0];
  for (; n; n = n->pRight) tailles.push_back(uint32_t(n->keysCount));
  return tailles;
}

// Checks every node below ARacine; collects each level's nodes left to right.
void VerifierNoeud(const BTreeSet &s, const Node *n, const Node *parent,
                   std::vector<std::vector<const Node *>> &niveaux, std::size_t profondeur,
                   uint32_t &minimum) {
  const TreeParams &p = s.Params();
  if (niveaux.size() <= profondeur) niveaux.resize(profondeur + 1);
  niveaux[profondeur].push_back(n);
  ASSERT_EQ(n->pParent, parent);
  ASSERT_LE(n->keysCount, p.maxkeys);
  if (parent) {
    ASSERT_GE(n->keysCount, p.minkeys);
  }
  const uint32_t *k = n->keys();
  for (int32_t i = 1; i < n->keysCount; ++i) ASSERT_LT(k[i - 1], k[i]);
  if (n->isLeaf()) {
    ASSERT_EQ(n->size, n->keysCount);
    minimum = n->keysCount ? k[0] : 0;
    return;
  }
  ASSERT_GE(n->keysCount, 1);
  int32_t taille = 0;
  for (int32_t i = 0; i <= n->keysCount; ++i) {
    uint32_t min = 0;
    VerifierNoeud(s, n->children[i], n, niveaux, profondeur + 1, min);
    if (::testing::Test::HasFatalFailure()) return;
    if (i == 0) minimum = min;
    // Key i - 1 is the smallest value of child i.
    if (i > 0) {
      ASSERT_EQ(k[i - 1], min) << "separateur " << i - 1;
    }
    // The parent's copy of the child's size, which ranks are counted from.
    ASSERT_EQ(n->counts()[i], n->children[i]->size) << "enfant " << i;
    // The child's own note of its index, which the size upkeep and the ranks climb through.
    ASSERT_EQ(n->children[i]->placeDansParent, i) << "enfant " << i;
    taille += n->children[i]->size;
  }
  ASSERT_EQ(n->size, taille);
  // The totals the rank of a position reads, as far as the node counts them up to date.
  ASSERT_LE(n->totauxValides, n->keysCount + 1);
  int32_t total = 0;
  for (int32_t i = 0; i < n->totauxValides; ++i) {
    ASSERT_EQ(n->totaux()[i], total) << "total avant l'enfant " << i;
    total += n->counts()[i];
  }
}

// Every invariant: node bounds, sizes, separators, parents, the level lists in both directions,
// the order against the model, every rank, the rank of every position, walks both ways.
void VerifierArbre(const BTreeSet &s, const std::set<uint32_t> &modele, bool rangs = true) {
  std::vector<std::vector<const Node *>> niveaux;
  uint32_t min = 0;
  // A root becomes its new root's first child without being told its place.
  ASSERT_EQ(s.Root()->placeDansParent, 0);
  VerifierNoeud(s, s.Root(), nullptr, niveaux, 0, min);
  if (::testing::Test::HasFatalFailure()) return;
  for (std::size_t p = 0; p < niveaux.size(); ++p) {
    const auto &niv = niveaux[p];
    ASSERT_EQ(niv.front()->pLeft, nullptr);
    ASSERT_EQ(niv.back()->pRight, nullptr);
    for (std::size_t i = 0; i + 1 < niv.size(); ++i) {
      ASSERT_EQ(niv[i]->pRight, niv[i + 1]) << "niveau " << p;
      ASSERT_EQ(niv[i + 1]->pLeft, niv[i]) << "niveau " << p;
    }
  }
  std::vector<uint32_t> attendu(modele.begin(), modele.end());
  ASSERT_EQ(s.Count(), int32_t(attendu.size()));
  ASSERT_EQ(s.GetItems(), attendu);
  // Forward through Next, backward through the leaves' left links.
  std::vector<uint32_t> avant;
  LeafNodeRef r = s.FindNThElementNodeRef(1);
  if (!attendu.empty()) {
    do avant.push_back(r.Value());
    while (r.Next());
    EXPECT_EQ(r.index, -1);
  }
  ASSERT_EQ(avant, attendu);
  std::vector<uint32_t> arriere;
  for (const Node *f = niveaux.back().back(); f; f = f->pLeft)
    for (int32_t i = f->keysCount - 1; i >= 0; --i) arriere.push_back(f->keys()[i]);
  std::reverse(arriere.begin(), arriere.end());
  ASSERT_EQ(arriere, attendu);
  if (!rangs) return;
  int32_t n = s.Count();
  ASSERT_EQ(s.FindNThElement(0), 0u);
  ASSERT_EQ(s.FindNThElement(n + 1), 0u);
  int32_t rang = 1;
  for (const Node *f = niveaux.back().front(); f; f = f->pRight) {
    for (int32_t i = 0; i < f->keysCount; ++i, ++rang) {
      ASSERT_EQ(s.FindNThElement(rang), attendu[std::size_t(rang - 1)]);
      LeafNodeRef pos{const_cast<Node *>(f), i, true};
      ASSERT_EQ(pos.GetOrder(n), rang);
      LeafNodeRef parRang = s.FindNThElementNodeRef(rang);
      ASSERT_EQ(parRang.node, f);
      ASSERT_EQ(parRang.index, i);
    }
  }
}

std::vector<uint32_t> Plage(uint32_t de, uint32_t a) {
  std::vector<uint32_t> v;
  for (uint32_t i = de; i <= a; ++i) v.push_back(i);
  return v;
}

TEST(BTreeSet, SoixanteQuatreValeursScindentLaRacineSurLa33e) {
  BTreeSet s;
  std::set<uint32_t> modele;
  for (uint32_t v = 1; v <= 63; ++v) s.Add(v * 10), modele.insert(v * 10);
  EXPECT_TRUE(s.Root()->isLeaf());
  s.Add(640);
  modele.insert(640);
  ASSERT_FALSE(s.Root()->isLeaf());
  EXPECT_EQ(s.Root()->keysCount, 1);
  EXPECT_EQ(s.Root()->keys()[0], 330u);
  EXPECT_EQ(Feuilles(s.Root()), (std::vector<uint32_t>{32, 32}));
  VerifierArbre(s, modele);
}

TEST(BTreeSet, EmprunterPuisFusionnerLesDeuxFeuilles) {
  BTreeSet s;
  std::set<uint32_t> modele;
  for (uint32_t v : Plage(1, 64)) s.Add(v), modele.insert(v);
  ASSERT_EQ(Feuilles(s.Root()), (std::vector<uint32_t>{32, 32}));
  s.Remove(5), modele.erase(5);
  s.Remove(6), modele.erase(6);
  EXPECT_EQ(Feuilles(s.Root()), (std::vector<uint32_t>{31, 31}));
  EXPECT_EQ(s.Root()->keys()[0], 34u);  // the right leaf's first value moved left
  VerifierArbre(s, modele);
  s.Remove(7), modele.erase(7);
  ASSERT_TRUE(s.Root()->isLeaf());
  EXPECT_EQ(s.Root()->keysCount, 61);
  EXPECT_EQ(s.Root()->pParent, nullptr);
  VerifierArbre(s, modele);
}

TEST(BTreeSet, RangsHorsLimitesEtOrdreNonSigneParDefaut) {
  BTreeSet s;
  EXPECT_EQ(s.FindNThElement(1), 0u);
  for (uint32_t v : {0xFFFFFFFFu, 1u, 0x80000000u, 0u}) EXPECT_TRUE(s.Add(v));
  EXPECT_FALSE(s.Add(1));
  EXPECT_FALSE(s.Remove(2));
  EXPECT_EQ(s.FindNThElement(0), 0u);
  EXPECT_EQ(s.FindNThElement(5), 0u);
  EXPECT_EQ(s.FindNThElement(1), 0u);
  EXPECT_EQ(s.FindNThElement(4), 0xFFFFFFFFu);
  EXPECT_EQ(s.Root()->GetMax(), 0xFFFFFFFFu);
  EXPECT_EQ(s.GetItems(), (std::vector<uint32_t>{0, 1, 0x80000000u, 0xFFFFFFFFu}));
  EXPECT_THROW(BTreeSet(2), EArgumentOutOfRangeException);
}

// An inner node keeps its offsets in 16 bits: the largest degree accepted, with keys, still
// finds its sizes and ranks; one more is refused before anything is allocated.
TEST(BTreeSet, LeDegreMaximalGardeSesRangsEtUnDegreDePlusEstRefuse) {
  BTreeSet s(BTreeSet::DegreMax, {}, [](uint32_t v) { return v / 3; });
  constexpr int32_t Nombre = 2 * BTreeSet::DegreMax * BTreeSet::DegreMax;
  for (int32_t v = 0; v < Nombre; ++v) ASSERT_TRUE(s.Add(uint32_t(v) * 2));
  ASSERT_FALSE(s.Root()->isLeaf());
  for (int32_t rang : {1, 2, Nombre / 3, Nombre - 1, Nombre}) {
    EXPECT_EQ(s.FindNThElement(rang), uint32_t(rang - 1) * 2) << rang;
    EXPECT_EQ(s.FindNThElementNodeRef(rang).GetOrder(s.Count()), rang) << rang;
  }
  EXPECT_THROW(BTreeSet(BTreeSet::DegreMax + 1), EArgumentOutOfRangeException);
  EXPECT_THROW(BTreeSet(1 << 30), EArgumentOutOfRangeException);
}

// The search of the natural order counts a node's smaller keys in vector registers, where
// comparisons are signed: full nodes of values on both sides of 2^31 and at both ends of the
// range, every value present and its absent neighbours found at the rank std::set gives them.
TEST(BTreeSet, LaRechercheNaturelleSuitLOrdreNonSigneDansDesNoeudsPleins) {
  for (int32_t degre : {3, 32}) {
    SCOPED_TRACE(degre);
    BTreeSet s(degre);
    std::set<uint32_t> modele;
    std::vector<uint32_t> valeurs;
    for (uint32_t base : {0u, 0x7FFFFF00u, 0xFFFFFF00u})
      for (uint32_t k = 0; k < 128; ++k) valeurs.push_back(base + 2 * k);
    std::shuffle(valeurs.begin(), valeurs.end(), std::mt19937(uint32_t(degre)));
    for (uint32_t v : valeurs) {
      ASSERT_TRUE(s.Add(v));
      modele.insert(v);
    }
    VerifierArbre(s, modele);
    std::vector<uint32_t> cherches;
    for (uint32_t v : valeurs) cherches.insert(cherches.end(), {v - 1, v, v + 1});
    cherches.insert(cherches.end(), {0xFFFFFFFFu, 0x80000000u, 0x7FFFFFFFu});
    for (uint32_t v : cherches) {
      const bool present = modele.count(v) == 1;
      ASSERT_EQ(s.Contains(v), present) << v;
      const LeafNodeRef r = s.FindNodeRef(v);
      ASSERT_EQ(r.found, present) << v;
      const auto avant = std::distance(modele.begin(), modele.lower_bound(v));
      ASSERT_EQ(r.GetOrder(s.Count()), int32_t(avant) + 1) << v;
    }
  }
}

TEST(BTreeSet, UnComparateurDonneLOrdre) {
  BTreeSet s(32, [](uint32_t a, uint32_t b) { return a > b ? -1 : (a < b ? 1 : 0); });
  for (uint32_t v : Plage(1, 200)) s.Add(v);
  EXPECT_TRUE(s.Contains(150));
  EXPECT_FALSE(s.Contains(201));
  EXPECT_EQ(s.FindNThElement(1), 200u);
  EXPECT_EQ(s.FindNThElement(200), 1u);
  LeafNodeRef r = s.FindNodeRef(100);
  EXPECT_TRUE(r.found);
  EXPECT_EQ(r.GetOrder(s.Count()), 101);
}

TEST(BTreeSet, PositionsDeLaFeuilleEtRechercheParLesNoeuds) {
  BTreeSet s(3);
  for (uint32_t v : Plage(1, 100)) s.Add(v * 2);
  Node *r = s.Root();
  EXPECT_EQ(r->GetMin(), 2u);
  EXPECT_EQ(r->GetMax(), 200u);
  LeafNodeRef fin = r->FindLastRefForInsert();
  EXPECT_TRUE(fin.IsMaxElem());
  EXPECT_EQ(fin.GetOrder(s.Count()), 101);
  LeafNodeRef apres = r->FindNThRef(103);
  EXPECT_FALSE(apres.found);
  EXPECT_EQ(apres.index, apres.node->keysCount + 2);
  EXPECT_EQ(r->FindNThRef(0).index, -1);
  // The place after the last key of an inner leaf, then the same place as a real position.
  LeafNodeRef p = r->FindNThRefForInsert(r->LeftmostLeaf()->keysCount + 1, true);
  EXPECT_TRUE(p.AfterLastElemFromInnerNode());
  EXPECT_EQ(p.Value(), 0u);
  p.NextRealRef();
  EXPECT_EQ(p.index, 0);
  EXPECT_EQ(p.Value(), s.FindNThElement(r->LeftmostLeaf()->keysCount + 1));
  int32_t index = -1;
  EXPECT_FALSE(r->Search([](uint32_t k) { return k < 7 ? -1 : (k > 7 ? 1 : 0); }, index));
  LeafNodeRef t = r->FindRef([](uint32_t k) { return k < 64 ? -1 : (k > 64 ? 1 : 0); });
  EXPECT_TRUE(t.found);
  EXPECT_EQ(t.Value(), 64u);
  EXPECT_EQ(t.GetOrder(s.Count()), 32);
}

// 10^5 random operations against std::set, with degree 32 (the store's) and 3 (deep trees that
// split, borrow and merge inner nodes all the time).
TEST(BTreeSet, UneLongueSuiteAleatoireSuitLeModele) {
  for (int32_t degre : {32, 3}) {
    SCOPED_TRACE(degre);
    BTreeSet s(degre);
    std::set<uint32_t> modele;
    std::mt19937 alea(uint32_t(degre) * 7919u);
    const uint32_t domaine = degre == 3 ? 3000 : 12000;
    for (int op = 1; op <= 100000; ++op) {
      // Phases that grow then shrink the set, so that it passes through every height.
      bool croissance = (op / 20000) % 2 == 0;
      uint32_t v = alea() % domaine;
      bool ajout = (alea() % 100) < (croissance ? 70u : 30u);
      if (ajout) {
        ASSERT_EQ(s.Add(v), modele.insert(v).second);
      } else {
        ASSERT_EQ(s.Remove(v), modele.erase(v) == 1);
      }
      ASSERT_EQ(s.Contains(v), modele.count(v) == 1);
      if (op % 5000 == 0) {
        VerifierArbre(s, modele);
        if (HasFatalFailure()) return;
      } else if (op % 500 == 0) {
        VerifierArbre(s, modele, false);
        if (HasFatalFailure()) return;
      }
    }
    s.Clear();
    modele.clear();
    VerifierArbre(s, modele);
  }
}

TEST(BTreeSet, AjoutRetraitClearEtAjoutDansUnNiveauPuisRollback) {
  BTreeSet s(3);
  std::set<uint32_t> modele;
  for (uint32_t v : Plage(1, 300)) s.Add(v * 3), modele.insert(v * 3);
  s.InitTrans();
  s.Add(4);
  s.Remove(300);
  s.Clear();
  s.Add(7);
  s.Add(1);
  EXPECT_EQ(s.Journal()->FNbBackups, 1);
  s.Rollback();
  EXPECT_EQ(s.Journal(), nullptr);
  VerifierArbre(s, modele);
}

TEST(BTreeSet, DesTransactionsImbriqueesAleatoiresReviennentAuModele) {
  std::mt19937 alea(4242);
  for (int script = 0; script < 300; ++script) {
    BTreeSet s(3 + int32_t(alea() % 3) * 14);
    std::set<uint32_t> modele;
    for (int i = 0; i < int(alea() % 400); ++i) {
      uint32_t v = alea() % 1000;
      s.Add(v);
      modele.insert(v);
    }
    std::vector<std::set<uint32_t>> copies{modele};
    s.InitTrans();
    for (int op = 0; op < 200; ++op) {
      uint32_t v = alea() % 1000;
      switch (alea() % 12) {
        case 0:
          if (alea() % 4 == 0) s.Clear(), modele.clear();
          break;
        case 1:
          s.InitTrans();
          copies.push_back(modele);
          break;
        case 2:
          if (copies.size() > 1) s.Commit(), copies.pop_back();
          break;
        case 3:
          if (copies.size() > 1) {
            s.Rollback();
            modele = copies.back();
            copies.pop_back();
            ASSERT_EQ(s.GetItems(), std::vector<uint32_t>(modele.begin(), modele.end()));
          }
          break;
        default:
          if (alea() % 2) {
            ASSERT_EQ(s.Add(v), modele.insert(v).second);
          } else {
            ASSERT_EQ(s.Remove(v), modele.erase(v) == 1);
          }
      }
    }
    while (!copies.empty()) {
      s.Rollback();
      modele = copies.back();
      copies.pop_back();
      VerifierArbre(s, modele, false);
      if (HasFatalFailure()) return;
    }
    ASSERT_EQ(s.Journal(), nullptr);
  }
}

// Every value's kept key, separators included, is the one it had when it entered.
void VerifierCles(const BTreeSet &s, const Node *n, const std::map<uint32_t, uint32_t> &cles) {
  for (int32_t i = 0; i < n->keysCount; ++i) {
    ASSERT_EQ(s.Cles(n)[i], cles.at(n->keys()[i])) << "valeur " << n->keys()[i];
  }
  if (!n->isLeaf())
    for (int32_t i = 0; i <= n->keysCount; ++i) {
      VerifierCles(s, n->children[i], cles);
      if (::testing::Test::HasFatalFailure()) return;
    }
}

// Keys kept beside the values follow them through splits, borrows, merges and rollbacks. A
// value leaves and comes back with another key (its record changed meanwhile); a rollback must
// give back the key it had then, not read the current one.
TEST(BTreeSet, LesClesGardeesSuiventLeursValeursJusquAuRollback) {
  std::mt19937 alea(77);
  for (const int32_t degre : {3, 17, 32}) {
    SCOPED_TRACE(degre);
    std::map<uint32_t, uint32_t> courante;  // the key each value's record holds now
    BTreeSet s(degre, {}, [&](uint32_t v) { return courante.at(v); });
    ASSERT_TRUE(s.AvecCles());
    std::set<uint32_t> modele;
    std::map<uint32_t, uint32_t> cles;  // the key each value of the set entered with
    std::vector<std::pair<std::set<uint32_t>, std::map<uint32_t, uint32_t>>> copies;
    for (int op = 0; op < 6000; ++op) {
      const uint32_t v = alea() % 2000;
      const uint32_t choix = alea() % 22;
      if (choix == 0 && copies.size() < 4) {
        s.InitTrans();
        copies.emplace_back(modele, cles);
      } else if (choix == 1 && !copies.empty()) {
        s.Commit();
        copies.pop_back();
      } else if (choix == 2 && !copies.empty()) {
        s.Rollback();
        std::tie(modele, cles) = copies.back();
        copies.pop_back();
      } else if (choix < 12) {
        courante[v] = alea();
        if (s.Add(v)) {
          modele.insert(v);
          cles[v] = courante[v];
        }
      } else if (choix < 19) {
        ASSERT_EQ(s.Remove(v), modele.erase(v) == 1);
      } else if (choix == 19 && !modele.empty()) {
        const auto rang = alea() % modele.size();
        ASSERT_TRUE(s.DeleteNth(1 + int32_t(rang)));
        modele.erase(std::next(modele.begin(), std::ptrdiff_t(rang)));
      } else if (choix >= 20 && !modele.empty()) {
        // A key changed in place, its value keeping its rank (leaves' first values included,
        // whose separators keep the key too).
        // choix 20: the root's first separator, whose value is the first of a leaf.
        const bool separateur = choix == 20 && !s.Root()->isLeaf();
        const auto rang =
            separateur ? std::size_t(s.FindNodeRef(s.Root()->keys()[0]).GetOrder(s.Count()) - 1)
                       : alea() % modele.size();
        const uint32_t val = *std::next(modele.begin(), std::ptrdiff_t(rang));
        courante[val] = alea();
        ASSERT_TRUE(s.ChangerCle(1 + int32_t(rang), courante[val]));
        cles[val] = courante[val];
      }
      std::erase_if(cles, [&](const auto &c) { return !modele.count(c.first); });
      ASSERT_EQ(s.GetItems(), std::vector<uint32_t>(modele.begin(), modele.end())) << op;
      VerifierCles(s, s.Root(), cles);
      if (HasFatalFailure()) return;
    }
    while (!copies.empty()) {
      s.Rollback();
      std::tie(modele, cles) = copies.back();
      copies.pop_back();
      VerifierArbre(s, modele, false);
      VerifierCles(s, s.Root(), cles);
      if (HasFatalFailure()) return;
    }
  }
}

// The sizes an inner node keeps of its children, which ranks are counted from, after each kind
// of change: splits (values coming in order from either end, or in a middle), borrows from
// either side and merges (values leaving from either end or at random), each inside a level then
// rolled back. Degree 3 makes every one of them reach the inner nodes within a few values.
TEST(BTreeSet, LesTaillesDesEnfantsSuiventChaqueChangementEtRollback) {
  struct Cas {
    const char *nom;
    std::vector<uint32_t> ajouts;
    std::vector<uint32_t> retraits;
  };
  std::vector<uint32_t> melange = Plage(1, 150);
  std::shuffle(melange.begin(), melange.end(), std::mt19937(9));
  std::vector<uint32_t> descendant = Plage(1, 150);
  std::reverse(descendant.begin(), descendant.end());
  std::vector<uint32_t> milieu;
  for (uint32_t i = 0; i < 75; ++i) milieu.push_back(75 - i), milieu.push_back(76 + i);
  const std::vector<Cas> cas = {
      {"croissant puis par la gauche", Plage(1, 150), Plage(1, 150)},
      {"decroissant puis par la droite", descendant, descendant},
      {"par le milieu", milieu, std::vector<uint32_t>(milieu.rbegin(), milieu.rend())},
      {"aleatoire", melange, Plage(1, 150)},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    BTreeSet s(3);
    std::set<uint32_t> modele;
    // Half the values before the level, so that the rollback restores a tree of several levels.
    for (std::size_t i = 0; i < c.ajouts.size() / 2; ++i)
      s.Add(c.ajouts[i] * 2), modele.insert(c.ajouts[i] * 2);
    const std::set<uint32_t> avant = modele;
    s.InitTrans();
    for (uint32_t v : c.ajouts) {
      ASSERT_EQ(s.Add(v * 2 + 1), modele.insert(v * 2 + 1).second);
      VerifierArbre(s, modele);
      if (HasFatalFailure()) return;
    }
    for (uint32_t v : c.retraits) {
      ASSERT_TRUE(s.Remove(v * 2 + 1));
      modele.erase(v * 2 + 1);
      if (v % 3 == 0) {
        ASSERT_EQ(s.Remove(v * 2), modele.erase(v * 2) == 1);
      }
      VerifierArbre(s, modele);
      if (HasFatalFailure()) return;
    }
    s.Rollback();
    VerifierArbre(s, avant);
    if (HasFatalFailure()) return;
  }
}

TEST(BTreeSet, CommitOuRollbackSansNiveauSontRefuses) {
  BTreeSet s;
  s.Add(1);
  EXPECT_THROW(s.Commit(), EInvalidOperation);
  EXPECT_THROW(s.Rollback(), EInvalidOperation);
  s.InitTrans();
  s.Commit();
  EXPECT_THROW(s.Rollback(), EInvalidOperation);
  EXPECT_EQ(s.GetItems(), std::vector<uint32_t>{1});
}

// Two leaves under one root, the first holding 10, 20, ... 320 and the second 330 ... 640, each
// filled up to 63 values on demand by odd values between its own.
void RemplirDeuxFeuilles(BTreeSet &s, bool APremierePleine, bool ASecondePleine,
                         std::set<uint32_t> &AModele) {
  std::vector<uint32_t> valeurs;
  for (uint32_t v = 10; v <= 640; v += 10) valeurs.push_back(v);
  if (APremierePleine)
    for (uint32_t v = 11; v <= 311; v += 10) valeurs.push_back(v);
  if (ASecondePleine)
    for (uint32_t v = 331; v <= 631; v += 10) valeurs.push_back(v);
  for (uint32_t v : valeurs) {
    ASSERT_TRUE(s.Add(v));
    AModele.insert(v);
  }
}

// A full leaf first hands values to a sibling with room (all the room when the new value goes at
// an end of the leaf, half of it elsewhere, never the values on the other side of the new one),
// and splits only when neither sibling has room, then shares evenly with its full siblings unless
// the new value went at an end; a leaf below its minimum takes half of what its sibling holds
// above its own count. Every shape is then walked for every invariant.
TEST(BTreeSet, UneFeuillePleineDonneASaVoisineEtUneFeuilleVideePrendLaMoitie) {
  struct Cas {
    const char *nom;
    bool premierePleine, secondePleine;
    std::vector<uint32_t> ajouts, retraits;
    std::vector<uint32_t> feuilles;
  };
  const std::vector<Cas> cas = {
      {"au milieu de la premiere, vers la droite", true, false, {15}, {}, {49, 47}},
      {"en tete de la premiere, tout vers la droite", true, false, {5}, {}, {33, 63}},
      {"en fin de la seconde, tout vers la gauche", false, true, {645}, {}, {63, 33}},
      {"pres du debut de la seconde, ce qui precede", false, true, {335}, {}, {34, 62}},
      {"deux pleines, la premiere se scinde avec la seconde", true, true, {15}, {}, {43, 42, 42}},
      {"deux pleines, la seconde se scinde avec la premiere", true, true, {635}, {}, {42, 43, 42}},
      {"deux pleines, en fin de la seconde, elle seule se scinde",
       true,
       true,
       {645},
       {},
       {63, 32, 32}},
      {"la premiere videe prend a droite", false, true, {}, {10, 20}, {46, 47}},
      {"la seconde videe prend a gauche", true, false, {}, {330, 340}, {47, 46}},
      {"deux egales a un pres", false, false, {}, {330, 340}, {31, 31}},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    std::set<uint32_t> modele;
    BTreeSet s;
    RemplirDeuxFeuilles(s, c.premierePleine, c.secondePleine, modele);
    for (uint32_t v : c.ajouts) {
      ASSERT_TRUE(s.Add(v));
      modele.insert(v);
    }
    for (uint32_t v : c.retraits) {
      ASSERT_TRUE(s.Remove(v));
      modele.erase(v);
    }
    EXPECT_EQ(Feuilles(s.Root()), c.feuilles);
    VerifierArbre(s, modele);
    if (HasFatalFailure()) return;
  }
}

// Values coming in order, at either end, leave every leaf full but the two at the growing end
// (a plain split would leave them all half full), at the store's degree and the smallest;
// every rank is checked across those full leaves, with values on both sides of 2^31.
TEST(BTreeSet, DesAjoutsAUneExtremiteLaissentLesFeuillesPleines) {
  for (const int32_t degre : {32, 3}) {
    for (const bool croissant : {true, false}) {
      SCOPED_TRACE(::testing::Message() << degre << (croissant ? " croissant" : " decroissant"));
      BTreeSet s(degre);
      std::set<uint32_t> modele;
      for (uint32_t i = 0; i < 5000; ++i) {
        const uint32_t v = 0x7FFFF000u + 2 * (croissant ? i : 4999 - i);
        ASSERT_TRUE(s.Add(v));
        modele.insert(v);
      }
      std::vector<uint32_t> feuilles = Feuilles(s.Root());
      if (!croissant) std::reverse(feuilles.begin(), feuilles.end());
      ASSERT_GT(feuilles.size(), 2u);
      for (std::size_t i = 0; i + 2 < feuilles.size(); ++i)
        ASSERT_EQ(feuilles[i], uint32_t(s.Params().maxkeys)) << "feuille " << i;
      VerifierArbre(s, modele);
      if (HasFatalFailure()) return;
    }
  }
}

// Values that move between leaves, either way, carry the keys kept beside them, separators
// included, and a rollback gives back the values with their keys.
TEST(BTreeSet, LesValeursDeplaceesEntreFeuillesGardentLeursCles) {
  std::map<uint32_t, uint32_t> cles;
  BTreeSet s(32, {}, [&](uint32_t v) { return cles.at(v); });
  std::set<uint32_t> modele;
  auto clesJustes = [&] {
    for (const Node *f = s.Root()->LeftmostLeaf(); f; f = f->pRight)
      for (int32_t i = 0; i < f->keysCount; ++i)
        ASSERT_EQ(s.Cles(f)[i], cles.at(f->keys()[i])) << f->keys()[i];
    for (int32_t i = 0; i < s.Root()->keysCount; ++i)
      ASSERT_EQ(s.Cles(s.Root())[i], cles.at(s.Root()->keys()[i])) << "separateur " << i;
  };
  auto ajouter = [&](uint32_t v) {
    cles[v] = v * 7 + 1;
    ASSERT_TRUE(s.Add(v));
    modele.insert(v);
  };
  for (uint32_t v = 10; v <= 640; v += 10) ajouter(v);
  for (uint32_t v = 11; v <= 311; v += 10) ajouter(v);
  const std::set<uint32_t> avant = modele;
  s.InitTrans();
  ajouter(5);
  ASSERT_EQ(Feuilles(s.Root()), (std::vector<uint32_t>{33, 63}));
  clesJustes();
  for (const uint32_t v : {15u, 25u, 35u}) ajouter(v);
  for (const uint32_t v : {20u, 10u, 11u, 21u, 30u, 31u}) {
    ASSERT_TRUE(s.Remove(v));
    modele.erase(v);
  }
  ASSERT_EQ(Feuilles(s.Root()), (std::vector<uint32_t>{46, 47}));
  VerifierArbre(s, modele);
  clesJustes();
  s.Rollback();
  VerifierArbre(s, avant);
  clesJustes();
}

// The node allocators hold little beyond the nodes in use: their blocks stop growing at a small
// size, so a large tree leaves at most a block of each kind not handed out yet.
TEST(BTreeSet, LesBlocsDeNoeudsNeDepassentLesNoeudsQueDUnPetitBloc) {
  BTreeSet s;
  std::mt19937 alea(17);
  for (int i = 0; i < 300000; ++i) s.Add(alea());
  std::size_t feuilles = 0, internes = 0;
  for (const Node *niveau = s.Root(); niveau;
       niveau = niveau->isLeaf() ? nullptr : niveau->children[0])
    for (const Node *n = niveau; n; n = n->pRight) ++(n->isLeaf() ? feuilles : internes);
  auto arrondi = [](int32_t octets) { return std::size_t(octets + 15) / 16 * 16; };
  const std::size_t utiles =
      feuilles * arrondi(s.Params().leafSize) + internes * arrondi(s.Params().innerSize);
  ASSERT_GE(s.OctetsNoeuds(), utiles);
  // The blocks' own headers come on top: one per block, a few hundred blocks.
  EXPECT_LE(s.OctetsNoeuds() - utiles, 2 * BTreeSet::OctetsBlocNoeudsMax + 400 * 64)
      << feuilles << " feuilles, " << internes << " noeuds internes";
}

// The first block of each node allocator stays within the blocks' limit too (one node when a node
// alone is larger): a first block of 16 inner nodes of degree 32 passed it and kept its size, so
// a set of 10^5 values held a dozen inner nodes never used.
TEST(BTreeSet, LePremierBlocDeChaqueSorteDeNoeudsResteSousLaLimite) {
  for (int32_t degre : {3, 32, 100, BTreeSet::DegreMax})
    for (bool avecCles : {false, true}) {
      SCOPED_TRACE(testing::Message() << "degré " << degre << (avecCles ? " avec clés" : ""));
      BTreeSet s(degre, {},
                 avecCles ? BTreeSet::FonctionCle([](uint32_t v) { return v; }) : nullptr);
      // The root, an empty leaf, is the leaf allocator's first node.
      const std::size_t feuilles = s.OctetsNoeuds();
      Node *interne = s.Params().allocInner();
      const std::size_t internes = s.OctetsNoeuds() - feuilles;
      s.Params().releaseInner(interne);
      for (const auto &[octets, taille] :
           {std::pair{feuilles, s.Params().leafSize}, std::pair{internes, s.Params().innerSize}}) {
        EXPECT_GE(octets, std::size_t(taille));
        EXPECT_LE(octets, std::max(BTreeSet::OctetsBlocNoeudsMax, std::size_t(taille) + 15) +
                              sizeof(TypeBlocMemoire))
            << "noeuds de " << taille << " octets";
      }
    }
}

// 10 x de to 10 x a.
std::vector<uint32_t> Dizaines(uint32_t de, uint32_t a) {
  std::vector<uint32_t> v;
  for (uint32_t i = de; i <= a; ++i) v.push_back(i * 10);
  return v;
}

std::vector<uint32_t> Descendant(std::vector<uint32_t> v) {
  std::reverse(v.begin(), v.end());
  return v;
}

// Each level's key counts, from the root down.
std::vector<std::vector<int32_t>> Niveaux(const Node *racine) {
  std::vector<std::vector<int32_t>> niveaux;
  for (const Node *niv = racine; niv; niv = niv->isLeaf() ? nullptr : niv->children[0]) {
    niveaux.emplace_back();
    for (const Node *n = niv; n; n = n->pRight) niveaux.back().push_back(n->keysCount);
  }
  return niveaux;
}

// Every rank and the rank of every position after each kind of change that moves children or
// values between nodes (each updating the sizes the parents keep its own way), then after the
// level around it is rolled back. Degree 3, values 10, 20, ... added in order (which leaves full
// inner nodes behind), a few removals to bring the tree to the shape the change needs; the shape
// after the change shows it happened.
TEST(BTreeSet, LesRangsSuiventChaqueGenreDeChangementEtSonRollback) {
  using N = std::vector<std::vector<int32_t>>;
  struct Cas {
    const char *nom;
    uint32_t nombre;                         // values 10 to 10 x nombre
    std::vector<uint32_t> preparation;       // removed before the level
    std::vector<uint32_t> ajouts, retraits;  // inside the level
    N apres;
  };
  const std::vector<Cas> cas = {
      {"une feuille donne a gauche", 40, {10}, {105}, {}, {{1}, {3, 3}, {5, 5, 5, 5, 5, 5, 5, 5}}},
      {"une feuille entre deux pleines se scinde avec elles",
       40,
       {},
       {75},
       {},
       {{1}, {4, 3}, {4, 4, 4, 4, 5, 5, 5, 5, 5}}},
      {"une feuille prend a droite",
       40,
       {10, 20, 30},
       {},
       {40},
       {{1}, {3, 3}, {3, 3, 5, 5, 5, 5, 5, 5}}},
      {"une feuille prend a gauche",
       60,
       {600, 590, 580},
       {},
       {570},
       {{1}, {5, 5}, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 3, 3}}},
      {"deux feuilles fusionnent",
       40,
       Dizaines(1, 6),
       {},
       {70},
       {{1}, {2, 3}, {3, 5, 5, 5, 5, 5, 5}}},
      {"la racine se scinde", 30, {}, {310}, {}, {{1}, {3, 2}, {5, 5, 5, 5, 5, 3, 3}}},
      {"un noeud interne se scinde",
       90,
       {},
       {910},
       {},
       {{3}, {5, 5, 3, 2}, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 3, 3}}},
      {"un noeud interne plein en fin d'ajouts donne a gauche",
       90,
       Dizaines(40, 62),
       {910, 920, 930},
       {},
       {{2}, {5, 5, 3}, {5, 5, 5, 5, 5, 5, 5, 2, 2, 3, 5, 5, 5, 5, 3, 5}}},
      {"un noeud interne plein en tete d'ajouts donne a droite",
       90,
       Dizaines(20, 42),
       {15, 25, 35},
       {},
       {{2}, {4, 5, 5}, {3, 3, 4, 3, 5, 2, 2, 3, 5, 5, 5, 5, 5, 5, 5, 5, 5}}},
      {"un noeud interne prend a droite",
       90,
       Dizaines(1, 21),
       {},
       {220},
       {{2}, {2, 4, 5}, {3, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}}},
      {"un noeud interne prend a gauche",
       60,
       Descendant(Dizaines(40, 60)),
       {},
       {390},
       {{1}, {4, 2}, {5, 5, 5, 5, 5, 5, 5, 3}}},
      {"deux noeuds internes fusionnent",
       90,
       Dizaines(1, 36),
       {},
       {370},
       {{1}, {4, 5}, {3, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}}},
      {"la racine descend d'un niveau", 40, Dizaines(1, 17), {}, {180}, {{4}, {2, 5, 5, 5, 5}}},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(c.nom);
    BTreeSet s(3);
    std::set<uint32_t> modele;
    for (uint32_t v = 1; v <= c.nombre; ++v) s.Add(v * 10), modele.insert(v * 10);
    for (uint32_t v : c.preparation) {
      ASSERT_TRUE(s.Remove(v)) << v;
      modele.erase(v);
    }
    const std::set<uint32_t> avant = modele;
    s.InitTrans();
    for (uint32_t v : c.ajouts) {
      ASSERT_TRUE(s.Add(v)) << v;
      modele.insert(v);
    }
    for (uint32_t v : c.retraits) {
      ASSERT_TRUE(s.Remove(v)) << v;
      modele.erase(v);
    }
    EXPECT_EQ(Niveaux(s.Root()), c.apres);
    VerifierArbre(s, modele);
    if (HasFatalFailure()) return;
    s.Rollback();
    VerifierArbre(s, avant);
    if (HasFatalFailure()) return;
  }
}

// The child a rank walk goes down to, and the rank left within it, at the edges of the sums of
// eight sizes it takes first: the last rank of a group of eight stays in it, the next one goes on.
TEST(BTreeSet, LEnfantDUnRangAuxBordsDesGroupesDeHuit) {
  std::vector<int32_t> tailles(20);
  for (std::size_t i = 0; i < tailles.size(); ++i) tailles[i] = int32_t(i % 3) + 1;  // 1, 2, 3, ...
  // Every rank of the first nb children, against a walk child by child.
  for (const int32_t nb : {1, 7, 8, 9, 16, 17, 20}) {
    int32_t totalNb = 0;
    for (int32_t i = 0; i < nb; ++i) totalNb += tailles[std::size_t(i)];
    for (int32_t rang = 1; rang <= totalNb; ++rang) {
      int32_t enfant = 0, reste = rang;
      while (reste > tailles[std::size_t(enfant)]) reste -= tailles[std::size_t(enfant++)];
      int32_t n = rang;
      ASSERT_EQ(EnfantDuRang(tailles.data(), nb, n), enfant) << nb << " enfants, rang " << rang;
      ASSERT_EQ(n, reste) << nb << " enfants, rang " << rang;
    }
  }
}

// Ranks asked between changes, so that the totals the ranks bring up to date are left stale in
// part by the next change: after every change of a random run (additions, removals, removals by
// rank, each an insertion or removal journalled by its rank inside levels rolled back or
// committed), a random rank and the rank of a random value against a sorted model.
TEST(BTreeSet, LesRangsDemandesEntreLesChangementsSuiventLeModele) {
  for (int32_t degre : {3, 32}) {
    SCOPED_TRACE(degre);
    BTreeSet s(degre);
    std::vector<uint32_t> modele;
    std::vector<std::vector<uint32_t>> sauves;
    std::mt19937 alea(uint32_t(degre) * 104729u);
    const uint32_t domaine = degre == 3 ? 2000 : 20000;
    for (int op = 0; op < 30000; ++op) {
      const uint32_t genre = alea() % 100;
      const uint32_t v = alea() % domaine;
      const auto place = std::lower_bound(modele.begin(), modele.end(), v);
      const bool present = place != modele.end() && *place == v;
      if (genre < 2 && sauves.size() < 3) {
        s.InitTrans();
        sauves.push_back(modele);
      } else if (genre < 4 && !sauves.empty()) {
        if (genre == 2) {
          s.Rollback();
          modele = sauves.back();
        } else {
          s.Commit();
        }
        sauves.pop_back();
      } else if (genre < 55) {
        ASSERT_EQ(s.Add(v), !present);
        if (!present) modele.insert(place, v);
      } else if (genre < 85 || modele.empty()) {
        ASSERT_EQ(s.Remove(v), present);
        if (present) modele.erase(place);
      } else {
        const auto rang = alea() % modele.size();
        ASSERT_TRUE(s.DeleteNth(int32_t(rang) + 1));
        modele.erase(modele.begin() + std::ptrdiff_t(rang));
      }
      ASSERT_EQ(s.Count(), int32_t(modele.size()));
      if (modele.empty()) continue;
      const auto rang = alea() % modele.size();
      ASSERT_EQ(s.FindNThElement(int32_t(rang) + 1), modele[rang]) << "operation " << op;
      const uint32_t cherche = modele[alea() % modele.size()];
      const auto attendu =
          std::lower_bound(modele.begin(), modele.end(), cherche) - modele.begin() + 1;
      ASSERT_EQ(s.FindNodeRef(cherche).GetOrder(s.Count()), attendu) << "operation " << op;
      if (op % 1000 == 0) {
        VerifierArbre(s, std::set<uint32_t>(modele.begin(), modele.end()), false);
        if (HasFatalFailure()) return;
      }
    }
    while (!sauves.empty()) {
      s.Rollback();
      modele = sauves.back();
      sauves.pop_back();
    }
    VerifierArbre(s, std::set<uint32_t>(modele.begin(), modele.end()));
  }
}

}  // namespace
