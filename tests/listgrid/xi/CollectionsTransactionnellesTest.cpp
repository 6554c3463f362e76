// The rollback journal through the transactional collections: undoing every kind of change over
// nested levels, the full backups taken on Clear, growth of the array, the sorted set, and
// positions or transactions that are refused instead of corrupting memory.
#include <functional>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "listgrid/xi/journal/CollectionTransactionnelle.h"
#include "listgrid/xi/journal/EnsembleTransactionnel.h"
#include "platform/base/Exceptions.h"
#include "tests/listgrid/xi/EchecsAllocation.h"

namespace {

using TCollection = TCollection_Transactionnelle_Cardinal;

// Hands back a vector by value, so content read before a change stays as a reference to compare
// with after it.
std::vector<uint32_t> Contenu(const TCollection &c) {
  return c.Items();
}

// Appends at Count(), which keeps the order of the list given. The tests call it before InitTrans,
// so this content is what a rollback has to give back.
void Remplir(TCollection &c, std::initializer_list<uint32_t> valeurs) {
  for (uint32_t v : valeurs) c.Insert(c.Count(), v);
}

TEST(CollectionTransactionnelle, ChaqueGenreDeChangementEstDefaitParLeRollback) {
  TCollection c;
  Remplir(c, {10, 20, 30, 40});
  c.InitTrans();
  c.Insert(1, 15);
  c.Delete(3);
  c.MoveItem(0, 3);
  c.RemplacerArticle(2, 99);
  c.MoveItem(3, 1);
  // Step by step the list became 10 15 20 30 40, then 10 15 20 40, 15 20 40 10, 15 20 99 10 and
  // last 15 10 20 99. Each change moves positions the earlier ones used, so the undoing must run
  // from the last change to the first.
  ASSERT_NE(Contenu(c), (std::vector<uint32_t>{10, 20, 30, 40}));
  c.Rollback();
  EXPECT_EQ(Contenu(c), (std::vector<uint32_t>{10, 20, 30, 40}));
  EXPECT_EQ(c.Journal(), nullptr);
}

TEST(CollectionTransactionnelle, UnClearDansUnNiveauRevientAuRollbackSansJournaliserLaSuite) {
  TCollection c;
  Remplir(c, {1, 2, 3});
  c.InitTrans();
  c.Insert(0, 7);
  c.Clear();
  EXPECT_EQ(c.Count(), 0);
  // Clear gives up the array too, not just the count, so the insertions below start again from an
  // empty allocation.
  EXPECT_EQ(c.Capacity(), 0);
  ASSERT_NE(c.Journal(), nullptr);
  EXPECT_EQ(c.Journal()->FNbBackups, 1);
  // Noted after the Clear, so that the comparison below measures the two insertions alone.
  const auto *avant = c.Journal()->FOp;
  c.Insert(0, 5);
  c.Insert(1, 6);
  EXPECT_EQ(c.Journal()->FOp, avant);  // nothing journaled after the backup
  c.Rollback();
  // The 7 went in before the Clear and must go as well: putting back only what the Clear removed
  // would give 7 1 2 3.
  EXPECT_EQ(Contenu(c), (std::vector<uint32_t>{1, 2, 3}));
}

TEST(CollectionTransactionnelle, LeRollbackExterieurDefaitAussiLeNiveauInterieurValide) {
  TCollection c;
  Remplir(c, {1, 2, 3});
  c.InitTrans();
  c.Delete(0);
  c.InitTrans();
  c.Insert(2, 8);
  // The list is 2 3 8 at this point. The outer rollback has to get from there to 1 2 3, undoing
  // the inner insertion of 8 and the outer deletion of 1, although the inner level was committed
  // in between.
  c.Clear();
  c.Insert(0, 4);
  c.Commit();
  EXPECT_EQ(Contenu(c), (std::vector<uint32_t>{4}));
  ASSERT_NE(c.Journal(), nullptr);
  EXPECT_EQ(c.Journal()->FNbTrans, 1);
  EXPECT_EQ(c.Journal()->FNbBackups, 1);  // taken over by the outer level
  c.Rollback();
  EXPECT_EQ(Contenu(c), (std::vector<uint32_t>{1, 2, 3}));
}

TEST(CollectionTransactionnelle, LaSauvegardeInterieureEstLibereeQuandLExterieureSuffit) {
  TCollection c;
  Remplir(c, {1, 2});
  c.InitTrans();
  c.Clear();
  c.Insert(0, 3);
  c.InitTrans();
  c.Insert(1, 4);
  c.Clear();
  EXPECT_EQ(c.Journal()->FNbBackups, 2);
  // The inner backup held 3 4. Once the levels merge, the outer backup is enough to return to 1 2,
  // so the count goes from 2 to 1 instead of adding up.
  c.Commit();
  EXPECT_EQ(c.Journal()->FNbBackups, 1);
  c.Rollback();
  EXPECT_EQ(Contenu(c), (std::vector<uint32_t>{1, 2}));
}

TEST(CollectionTransactionnelle, LeCommitDuNiveauExterieurSupprimeLeJournal) {
  TCollection c;
  c.InitTrans();
  c.Insert(0, 1);
  c.Clear();
  c.Commit();
  // Committing the last open level drops the journal together with the backup the Clear had left
  // in it.
  EXPECT_EQ(c.Journal(), nullptr);
  EXPECT_EQ(c.Count(), 0);
}

TEST(CollectionTransactionnelle, La21eInsertionPorteLaCapaciteDe20A31) {
  TCollection c;
  // The first insertion into an empty collection allocates 20 places at once; the 20th item still
  // fits and the 21st makes the array grow.
  c.Insert(0, 0);
  EXPECT_EQ(c.Capacity(), 20);
  for (uint32_t i = 1; i < 20; ++i) c.Insert(int32_t(i), i);
  EXPECT_EQ(c.Capacity(), 20);
  c.Insert(20, 20);
  EXPECT_EQ(c.Capacity(), 31);
  // Reads every item again, since growth must carry over the 20 old ones as well as place the new
  // one.
  for (uint32_t i = 0; i < 21; ++i) ASSERT_EQ(c.Item(int32_t(i)), i);
}

TEST(CollectionTransactionnelle, PositionsEtTransactionsInvalidesSontRefuseesSansRienChanger) {
  TCollection c;
  EXPECT_THROW(c.Insert(1, 5), ERangeError);  // the first insertion is at 0 only
  Remplir(c, {1, 2, 3});
  struct Cas {
    const char *nom;
    std::function<void()> appel;
  };
  // Count is 3 here. An insertion accepts positions 0 to 3, so 4 is the first one refused; the
  // other operations need an existing item, 0 to 2, so 3 is already outside.
  const Cas cas[] = {
      {"insertion apres la fin", [&] { c.Insert(4, 9); }},
      {"insertion negative", [&] { c.Insert(-1, 9); }},
      {"suppression a Count", [&] { c.Delete(3); }},
      {"deplacement depuis Count", [&] { c.MoveItem(3, 0); }},
      {"deplacement vers -1", [&] { c.MoveItem(0, -1); }},
      {"remplacement a Count", [&] { c.RemplacerArticle(3, 9); }},
      {"lecture a Count", [&] { c.Item(3); }},
  };
  for (const auto &k : cas) {
    SCOPED_TRACE(k.nom);
    EXPECT_THROW(k.appel(), ERangeError);
    // Checked after each case because they share one collection: a refusal that changed something
    // is reported under its own name, not under the next one's.
    EXPECT_EQ(Contenu(c), (std::vector<uint32_t>{1, 2, 3}));
  }
  // No InitTrans was called, so there is no level to close.
  EXPECT_THROW(c.Commit(), EInvalidOperation);
  EXPECT_THROW(c.Rollback(), EInvalidOperation);
  EXPECT_EQ(Contenu(c), (std::vector<uint32_t>{1, 2, 3}));
}

TEST(CollectionTransactionnelle, UneListeDePointeursGardeSesArticlesAuRollback) {
  int a = 1, b = 2, x = 3;
  TCollection_Transactionnelle<int *> l;
  l.Insert(0, &a);
  l.Insert(1, &b);
  l.InitTrans();
  // The replacement answers the pointer it took out. The rollback is then compared by address: the
  // same &a and &b must be back in their places.
  EXPECT_EQ(l.RemplacerArticle(0, &x), &a);
  l.Delete(1);
  l.Rollback();
  EXPECT_EQ(l.Items(), (std::vector<int *>{&a, &b}));
}

// Random scripts against a vector model copied at each level: after every rollback the content
// is the model's copy, and the journal counts exactly one backup per level that cleared.
TEST(CollectionTransactionnelle, DesScriptsAleatoiresReviennentAuModeleAChaqueRollback) {
  // The fixed seed makes a failure repeatable: the script number in the message leads to the same
  // operations.
  std::mt19937 alea(20261213);
  for (int script = 0; script < 10000; ++script) {
    TCollection c;
    std::vector<uint32_t> modele;
    int initiaux = int(alea() % 25);
    for (int i = 0; i < initiaux; ++i) {
      uint32_t v = alea();
      c.Insert(c.Count(), v);
      modele.push_back(v);
    }
    // One open level: the model as it was when the level began, and whether a Clear happened
    // inside it.
    struct Niveau {
      std::vector<uint32_t> copie;
      bool sauvegarde = false;
    };
    // The first entry stands for the InitTrans just below. From here on, one entry is pushed or
    // popped with each level, so the size of niveaux must equal FNbTrans.
    std::vector<Niveau> niveaux{{modele, false}};
    c.InitTrans();
    int operations = 5 + int(alea() % 40);
    for (int o = 0; o < operations; ++o) {
      int n = int(modele.size());
      switch (alea() % 11) {
        case 10: {
          // Appends one after another, which the journal takes back as one run.
          const int k = 1 + int(alea() % 4);
          for (int i = 0; i < k; ++i) {
            const uint32_t v = alea();
            c.Insert(c.Count(), v);
            modele.push_back(v);
          }
          break;
        }
        case 0:
        case 1: {
          // The draw goes up to n included, so it may fall at the end, and it is still valid when
          // the list is empty (modulo 1 gives 0).
          int p = int(alea() % uint32_t(n + 1));
          uint32_t v = alea();
          c.Insert(p, v);
          modele.insert(modele.begin() + p, v);
          break;
        }
        case 2:
          if (n) {
            int p = int(alea() % uint32_t(n));
            ASSERT_EQ(c.Delete(p), modele[std::size_t(p)]);
            modele.erase(modele.begin() + p);
          }
          break;
        case 3:
          if (n) {
            int de = int(alea() % uint32_t(n)), vers = int(alea() % uint32_t(n));
            c.MoveItem(de, vers);
            // The destination counts positions after the removal: moving 0 to 3 among four items
            // puts the item last.
            uint32_t v = modele[std::size_t(de)];
            modele.erase(modele.begin() + de);
            modele.insert(modele.begin() + vers, v);
          }
          break;
        case 4:
          if (n) {
            int p = int(alea() % uint32_t(n));
            uint32_t v = alea();
            c.RemplacerArticle(p, v);
            modele[std::size_t(p)] = v;
          }
          break;
        case 5:
          if (alea() % 3 == 0) {
            c.Clear();
            modele.clear();
            // A flag and not a count: a second Clear in the same level adds no backup.
            niveaux.back().sauvegarde = true;
          }
          break;
        case 6:
          c.InitTrans();
          niveaux.push_back({modele, false});
          break;
        case 7:
          if (niveaux.size() > 1) {
            c.Commit();
            // A committed level leaves its backup to the level around it. If both had one, only
            // one remains, hence the "or" instead of a sum.
            bool s = niveaux.back().sauvegarde;
            niveaux.pop_back();
            niveaux.back().sauvegarde = niveaux.back().sauvegarde || s;
          }
          break;
        // Draws 8 and 9 roll back. The outermost level is left open here, as in the commit case,
        // because the checks after the switch read the journal, which goes away with that level.
        default:
          if (niveaux.size() > 1) {
            c.Rollback();
            // The copy is taken before pop_back destroys it.
            modele = niveaux.back().copie;
            niveaux.pop_back();
            ASSERT_EQ(Contenu(c), modele) << "script " << script;
          }
          break;
      }
      int sauvegardes = 0;
      for (const auto &niv : niveaux) sauvegardes += niv.sauvegarde;
      ASSERT_EQ(c.Journal()->FNbBackups, sauvegardes) << "script " << script;
      ASSERT_EQ(c.Journal()->FNbTrans, int32_t(niveaux.size()));
    }
    // Closes what is still open, innermost first, down to the initial content.
    while (!niveaux.empty()) {
      c.Rollback();
      modele = niveaux.back().copie;
      niveaux.pop_back();
      ASSERT_EQ(Contenu(c), modele) << "script " << script;
      // After the last rollback there is no journal left to read.
      if (!niveaux.empty()) {
        int sauvegardes = 0;
        for (const auto &niv : niveaux) sauvegardes += niv.sauvegarde;
        ASSERT_EQ(c.Journal()->FNbBackups, sauvegardes);
      }
    }
    ASSERT_EQ(c.Journal(), nullptr);
  }
}

// Appends one after another in a level are taken back by one record, whatever comes between the
// runs: an inner level committed or rolled back, a removal of the last item, an insertion
// elsewhere.
TEST(CollectionTransactionnelle, LesAjoutsALaSuitePartagentUnRecordEtSontTousDefaits) {
  TCollection c;
  Remplir(c, {1, 2, 3});
  c.InitTrans();
  for (uint32_t v = 10; v < 1010; ++v) c.Insert(c.Count(), v);
  EXPECT_EQ(c.Journal()->NbElemsAlloues(), 1);
  c.InitTrans();  // an inner level's appends start a record of their own
  for (uint32_t v = 2000; v < 2010; ++v) c.Insert(c.Count(), v);
  EXPECT_EQ(c.Journal()->NbElemsAlloues(), 2);
  c.InitTrans();
  for (uint32_t v = 3000; v < 3005; ++v) c.Insert(c.Count(), v);
  c.Rollback();
  EXPECT_EQ(c.Count(), 3 + 1000 + 10);
  c.Commit();
  // The committed run ended at the end of the list, so these ten appends continue its record and
  // the count stays at 2.
  for (uint32_t v = 4000; v < 4010; ++v) c.Insert(c.Count(), v);  // after the committed run
  EXPECT_EQ(c.Journal()->NbElemsAlloues(), 2);
  // Removing the last item and appending another at the same position must not be confused with
  // the run simply going on.
  c.Delete(c.Count() - 1);
  c.Insert(c.Count(), 5000);
  c.Insert(1, 6000);
  c.Insert(c.Count(), 7000);
  // 1023 items before the deletion, then one less and three more: 1025.
  ASSERT_EQ(c.Count(), 3 + 1000 + 10 + 10 + 2);
  c.Rollback();
  EXPECT_EQ(Contenu(c), (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_EQ(c.Journal(), nullptr);
}

// Levels long enough that the journal is freed at the end rather than kept for the next one: an
// inner level rolled back inside them, the outer level rolled back, then the collection used for
// a new level, whose rollback must again give back what it began with.
TEST(CollectionTransactionnelle, UnLongNiveauAnnuleLaisseLaCollectionPreteAUnAutre) {
  std::mt19937 alea(20261215);
  auto changer = [&alea](TCollection &c, std::vector<uint32_t> &modele, int n) {
    for (int i = 0; i < n; ++i) {
      // Used as a modulus, so it must not reach 0. The list starts at 2000 and insertions and
      // deletions are drawn equally often, which keeps it far from empty.
      const int taille = int(modele.size());
      const int p = int(alea() % uint32_t(taille));
      const uint32_t v = alea();
      switch (alea() % 4) {
        case 0:
          // p is below taille, so this is never an append and does not extend a run.
          c.Insert(p, v);
          modele.insert(modele.begin() + p, v);
          break;
        case 1:
          c.Delete(p);
          modele.erase(modele.begin() + p);
          break;
        case 2: {
          const int vers = int(alea() % uint32_t(taille));
          c.MoveItem(p, vers);
          const uint32_t x = modele[std::size_t(p)];
          modele.erase(modele.begin() + p);
          modele.insert(modele.begin() + vers, x);
          break;
        }
        default:
          c.RemplacerArticle(p, v);
          modele[std::size_t(p)] = v;
          break;
      }
    }
  };
  for (const int n : {10, 300, 5000}) {
    SCOPED_TRACE(n);
    TCollection c;
    std::vector<uint32_t> modele;
    for (uint32_t i = 0; i < 2000; ++i) {
      c.Insert(c.Count(), i);
      modele.push_back(i);
    }
    const std::vector<uint32_t> avant = modele;
    // The second round opens a level on a collection whose journal was released by the first.
    for (int tour = 0; tour < 2; ++tour) {
      c.InitTrans();
      changer(c, modele, n);
      const std::vector<uint32_t> milieu = modele;
      c.InitTrans();
      changer(c, modele, n);
      c.Rollback();
      ASSERT_EQ(Contenu(c), milieu);
      modele = milieu;
      changer(c, modele, n);
      c.Rollback();
      ASSERT_EQ(Contenu(c), avant);
      ASSERT_EQ(c.Journal(), nullptr);
      modele = avant;
    }
  }
}

// Every change of a level either is journaled or does not happen: whichever allocation of a
// script fails, the rollback gives back the collection of before the level.
TEST(CollectionTransactionnelle, UneAllocationQuiEchoueNeLaissePasDeChangementIrreversible) {
  // Seeded anew at each call, so every run makes the same changes and the rank picks out one given
  // request.
  auto script = [](TCollection &c) {
    std::mt19937 alea(7);
    for (int i = 0; i < 200; ++i) {
      const int32_t n = c.Count();
      // An empty list can only take an insertion; the other cases would compute a modulo by 0.
      switch (n == 0 ? 0 : alea() % 4) {
        case 0:
          c.Insert(int32_t(alea() % uint32_t(n + 1)), uint32_t(1000 + i));
          break;
        case 1:
          c.Delete(int32_t(alea() % uint32_t(n)));
          break;
        case 2:
          c.MoveItem(int32_t(alea() % uint32_t(n)), int32_t(alea() % uint32_t(n)));
          break;
        default:
          c.RemplacerArticle(int32_t(alea() % uint32_t(n)), uint32_t(5000 + i));
          break;
      }
    }
  };
  int64_t rang = 1;
  // Moves the failure one request further each time, until a run finishes without meeting it.
  for (bool echoue = true; echoue; ++rang) {
    TCollection c;
    Remplir(c, {1, 2, 3, 4, 5});
    const auto avant = Contenu(c);
    c.InitTrans();
    // Armed once the level is open, so only the script's own requests can fail.
    echecs_allocation::Armer(rang);
    try {
      script(c);
    } catch (const std::bad_alloc &) {
    }
    // Disarmed before the rollback, which runs with allocations working normally.
    echoue = echecs_allocation::Desarmer();
    c.Rollback();
    EXPECT_EQ(Contenu(c), avant) << "allocation " << rang;
  }
  // With k requests in the script, the run of rank k + 1 is the first without failure and rang
  // ends at k + 2. More than 3 therefore means at least two requests were made to fail.
  EXPECT_GT(rang, 3);  // the script's journal does allocate
}

TEST(EnsembleTransactionnel, GardeLOrdreNonSigneEtRefuseLesDoublons) {
  TEnsemble_Transactionnel e;
  EXPECT_FALSE(e.Remove(1));
  // Added out of order on purpose. Compared as signed numbers, the two values from 0x80000000 up
  // would be negative and come before 1.
  for (uint32_t v : {5u, 0xFFFFFFFFu, 1u, 0x80000000u}) EXPECT_TRUE(e.Add(v));
  EXPECT_FALSE(e.Add(5));
  EXPECT_EQ(e.Items(), (std::vector<uint32_t>{1, 5, 0x80000000u, 0xFFFFFFFFu}));
  EXPECT_EQ(e.GetVal(3), 0xFFFFFFFFu);
  EXPECT_THROW(e.GetVal(4), ERangeError);
  int32_t pos = -1;
  EXPECT_FALSE(e.Find(6, pos));
  // For an absent value, Find gives the place where it would go: 6 comes after 1 and 5, at
  // position 2.
  EXPECT_EQ(pos, 2);
  EXPECT_TRUE(e.Contains(0x80000000u));
  e.InitTrans();
  EXPECT_TRUE(e.Remove(5));
  EXPECT_FALSE(e.Remove(5));
  // The 3 takes position 1, just freed by the 5, so the rollback has to remove the one before
  // putting back the other.
  EXPECT_TRUE(e.Add(3));
  e.Rollback();
  EXPECT_EQ(e.Items(), (std::vector<uint32_t>{1, 5, 0x80000000u, 0xFFFFFFFFu}));
}

}  // namespace
