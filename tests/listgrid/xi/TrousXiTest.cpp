// The free numbers of a store: their run of highest numbers above the tree, against a plain
// ordered set under random scripts in nested transactions, and allocations failing while the run
// moves into the tree.
#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "listgrid/xi/table/TrousXi.h"
#include "tests/listgrid/xi/EchecsAllocation.h"

namespace {

// How many free numbers come before the article of rank ARang, counted number by number.
int32_t AvantRangCompte(const std::set<uint32_t> &ATrous, int32_t ARang) {
  int32_t trous = 0, rang = 0;
  for (uint32_t x = 1;; ++x) {
    if (ATrous.count(x)) {
      ++trous;
    } else if (++rang == ARang) {
      return trous;
    }
  }
}

void Comparer(const TTrousXi &ATrous, const std::set<uint32_t> &AModele) {
  ASSERT_EQ(ATrous.Items(), std::vector<uint32_t>(AModele.begin(), AModele.end()));
  ASSERT_EQ(ATrous.Count(), int32_t(AModele.size()));
  ASSERT_EQ(ATrous.IsEmpty(), AModele.empty());
  ASSERT_EQ(ATrous.Premier(), AModele.empty() ? 0u : *AModele.begin());
  ASSERT_EQ(ATrous.Dernier(), AModele.empty() ? 0u : *AModele.rbegin());
  const uint32_t haut = AModele.empty() ? 4 : *AModele.rbegin() + 3;
  for (uint32_t v = 0; v <= haut; ++v)
    ASSERT_EQ(ATrous.NombreAvant(v),
              int32_t(std::distance(AModele.begin(), AModele.lower_bound(v))))
        << v;
  for (int32_t rang = 1; rang <= int32_t(haut); ++rang) {
    const int32_t attendu = AvantRangCompte(AModele, rang);
    // Scanned one by one, and found by one descent of the tree.
    ASSERT_EQ(ATrous.NombreAvantRang(rang, 1000), attendu) << rang;
    ASSERT_EQ(ATrous.NombreAvantRang(rang, 0), attendu) << rang;
  }
}

// Adds mostly where a store's deletions put them: just above the highest (a run growing), just
// below the run, anywhere free below, or far above (a new run, the former one into the tree).
TEST(TrousXi, SousDesScriptsAleatoiresEnTransactionsLeResultatSuitUnEnsemble) {
  std::mt19937 alea(20261215);
  for (int script = 0; script < 600; ++script) {
    TTrousXi trous;
    std::set<uint32_t> modele;
    std::vector<std::set<uint32_t>> pile;
    const int etapes = 1 + int(alea() % 80);
    for (int i = 0; i < etapes; ++i) {
      const uint32_t tirage = alea() % 100;
      const uint32_t haut = modele.empty() ? 0 : *modele.rbegin();
      if (tirage < 55) {
        uint32_t v;
        const uint32_t genre = alea() % 4;
        if (genre == 0 || modele.empty())
          v = haut + 1;
        else if (genre == 1)
          v = haut + 2 + alea() % 70;
        else
          v = 1 + alea() % (haut + 1);
        if (modele.count(v)) continue;
        trous.Ajouter(v);
        modele.insert(v);
      } else if (tirage < 65) {
        if (modele.empty()) continue;
        trous.RetirerPremier();
        modele.erase(modele.begin());
      } else if (tirage < 72) {
        const uint32_t v = alea() % (haut + 2);
        trous.OublierAuDessusDe(v);
        modele.erase(modele.upper_bound(v), modele.end());
      } else if (tirage < 74) {
        trous.Clear();
        modele.clear();
      } else if (tirage < 86) {
        trous.InitTrans();
        pile.push_back(modele);
      } else if (tirage < 93) {
        if (pile.empty()) continue;
        trous.Commit();
        pile.pop_back();
      } else {
        if (pile.empty()) continue;
        trous.Rollback();
        modele = pile.back();
        pile.pop_back();
      }
      Comparer(trous, modele);
      if (HasFatalFailure()) {
        ADD_FAILURE() << "script " << script << ", step " << i;
        return;
      }
    }
    while (!pile.empty()) {
      trous.Rollback();
      modele = pile.back();
      pile.pop_back();
    }
    Comparer(trous, modele);
  }
}

// Odd free numbers below 100 in the tree and a run of 5000 above them: a number far above moves the
// run into the tree, node by node. An allocation failing at any point leaves the same free numbers
// outside transactions; inside one, the rollback gives back what the level began with.
TEST(TrousXi, UneAllocationQuiEchoueEnVersantLaSuiteLaisseLesMemesTrous) {
  auto remplir = [](TTrousXi &ATrous) {
    for (uint32_t v = 1; v <= 100; v += 2) ATrous.Ajouter(v);
    for (uint32_t v = 200; v < 5200; ++v) ATrous.Ajouter(v);
  };
  for (bool enTransaction : {false, true}) {
    SCOPED_TRACE(enTransaction);
    bool reussi = false;
    for (int64_t rang = 1; !reussi; ++rang) {
      ASSERT_LT(rang, 10000);
      TTrousXi trous;
      remplir(trous);
      const std::vector<uint32_t> avant = trous.Items();
      if (enTransaction) trous.InitTrans();
      echecs_allocation::Armer(rang);
      try {
        trous.Ajouter(9000);
        reussi = !echecs_allocation::Desarmer();
      } catch (const std::bad_alloc &) {
        echecs_allocation::Desarmer();
        if (enTransaction) trous.Rollback();
        EXPECT_EQ(trous.Items(), avant) << rang;
        // Still sound afterwards.
        trous.Ajouter(9000);
        std::vector<uint32_t> apres = avant;
        apres.push_back(9000);
        EXPECT_EQ(trous.Items(), apres) << rang;
        EXPECT_EQ(trous.Count(), int32_t(apres.size()));
        continue;
      }
      std::vector<uint32_t> apres = avant;
      apres.push_back(9000);
      EXPECT_EQ(trous.Items(), apres);
      if (enTransaction) {
        trous.Rollback();
        EXPECT_EQ(trous.Items(), avant);
      }
    }
  }
}

}  // namespace
