// The selected cells kept as runs: whatever is added, taken out or assigned, the cells read back
// are those a plain list would hold, in its order, and the runs are as long as they can be (so
// two equal lists compare equal, and a selected column stays one run).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "listgrid/grille/liste/CellulesSelection.h"

namespace {

using Liste = std::vector<TListCoord>;

// Goes through the iterators, so a range-for over the selection and this copy see the same cells
// in the same order, duplicates included.
Liste Cellules(const TGridCellsSelection &S) {
  return Liste(S.begin(), S.end());
}

// What every reader sees must be what the list says; no two runs in a row could be one.
void Verifier(const TGridCellsSelection &S, const Liste &AAttendue) {
  // A failed ASSERT leaves only this helper, not the calling test, so the callers' loops go on to
  // their next step.
  ASSERT_EQ(Cellules(S), AAttendue);
  ASSERT_EQ(S.size(), AAttendue.size());
  ASSERT_EQ(S.empty(), AAttendue.empty());
  // front() and back() need at least one cell, hence the guard.
  if (!AAttendue.empty()) {
    EXPECT_EQ(S.front(), AAttendue.front());
    EXPECT_EQ(S.back(), AAttendue.back());
  }
  // The probes start at -1, a column and row that no test stores, so misses are checked as well as
  // hits.
  for (int x = -1; x <= 4; ++x) {
    EXPECT_EQ(S.ContainsX(x),
              std::any_of(AAttendue.begin(), AAttendue.end(), [x](auto c) { return c.X == x; }));
    for (int y = -1; y <= 12; ++y)
      EXPECT_EQ(S.Contains({x, y}),
                std::find(AAttendue.begin(), AAttendue.end(), TListCoord{x, y}) != AAttendue.end())
          << x << "," << y;
  }
  for (int y = -1; y <= 12; ++y)
    EXPECT_EQ(S.ContainsY(y),
              std::any_of(AAttendue.begin(), AAttendue.end(), [y](auto c) { return c.Y == y; }));
  // Two neighbours could be one run when the second starts just below the first: X 0, Y 1, N 2
  // ends at row 2, so a run at X 0, Y 3 should have joined it.
  const auto &suites = S.Suites();
  for (size_t i = 1; i < suites.size(); ++i)
    EXPECT_FALSE(suites[i].X == suites[i - 1].X && suites[i].Y == suites[i - 1].Y + suites[i - 1].N)
        << "runs " << i - 1 << " and " << i << " follow each other";
  // The copy is built in one go from the plain list, whereas S reached the same cells through its
  // own adds and removals; equality shows that the runs don't depend on that history.
  TGridCellsSelection copie;
  copie.assign(AAttendue.begin(), AAttendue.end());
  EXPECT_TRUE(copie == S) << "the same list makes the same runs";
}

// The cell of rank i out of both; the cell after it is the one the list has there.
void Retirer(TGridCellsSelection &S, Liste &L, size_t i) {
  // i must be below L.size(): neither erase accepts the end position.
  auto it = S.begin();
  std::advance(it, static_cast<std::ptrdiff_t>(i));
  const auto apres = S.erase(it);
  L.erase(L.begin() + static_cast<std::ptrdiff_t>(i));
  // L has already lost its cell here, so L[i] is the one that followed it.
  if (i < L.size())
    EXPECT_EQ(*apres, L[i]);
  else
    EXPECT_TRUE(apres == S.end());
}

TEST(CellulesSelection, UneColonneEstUneSuite) {
  TGridCellsSelection s;
  s.AjouterSuite(2, 1, 100000);
  EXPECT_EQ(s.Suites().size(), 1u);
  EXPECT_EQ(s.size(), 100000u);
  EXPECT_TRUE(s.Contains({2, 100000}));
  EXPECT_FALSE(s.Contains({2, 100001}));
  for (int y = 1; y <= 100000; ++y) s.push_back({3, y});
  EXPECT_EQ(s.Suites().size(), 2u) << "cells added one by one down a column join one run";
  s.RetirerColonne(2);
  // Fatal on failure, because front() below needs a cell.
  ASSERT_EQ(s.Suites().size(), 1u);
  EXPECT_EQ(s.front(), (TListCoord{3, 1}));
  s.AjouterSuite(3, 5, 0);
  EXPECT_EQ(s.size(), 100000u) << "an empty run adds nothing";
}

// Each step done on both the runs and a plain list.
TEST(CellulesSelection, CommeUneListe) {
  // The steps share one selection and one list, so each starts from what the earlier ones left;
  // the fixed ranks below hold only in this order.
  struct Etape {
    const char *nom;
    void (*faire)(TGridCellsSelection &, Liste &);
  };
  const Etape etapes[] = {
      {"a column of rows 1 to 10",
       [](TGridCellsSelection &S, Liste &L) {
         S.AjouterSuite(1, 1, 10);
         for (int y = 1; y <= 10; ++y) L.push_back({1, y});
       }},
      {"the next column, cell by cell",
       [](TGridCellsSelection &S, Liste &L) {
         for (int y = 1; y <= 10; ++y) {
           S.push_back({2, y});
           L.push_back({2, y});
         }
       }},
      {"a cell inside the first run again (overlap)",
       [](TGridCellsSelection &S, Liste &L) {
         S.push_back({1, 4});
         L.push_back({1, 4});
       }},
      {"rows listed upwards",
       [](TGridCellsSelection &S, Liste &L) {
         // Going upwards no cell follows the one before, so these four stay four runs of one cell.
         for (int y = 9; y >= 6; --y) {
           S.push_back({3, y});
           L.push_back({3, y});
         }
       }},
      {"a cell out of the middle of a run",
       [](TGridCellsSelection &S, Liste &L) { Retirer(S, L, 4); }},
      {"the first cell", [](TGridCellsSelection &S, Liste &L) { Retirer(S, L, 0); }},
      {"the last cell of a run", [](TGridCellsSelection &S, Liste &L) { Retirer(S, L, 7); }},
      {"the overlapping cell, alone between two runs",
       [](TGridCellsSelection &S, Liste &L) {
         // {1, 4} is in the list twice; starting at rank 10 skips the one in the first column, at
         // rank 2, and finds the one added later.
         const auto i =
             static_cast<size_t>(std::find(L.begin() + 10, L.end(), TListCoord{1, 4}) - L.begin());
         Retirer(S, L, i);
       }},
      {"a lone cell between two runs that then follow each other",
       [](TGridCellsSelection &S, Liste &L) {
         S.clear();
         L.clear();
         for (const TListCoord c : Liste{{0, 1}, {0, 2}, {4, 4}, {0, 3}, {0, 4}}) {
           S.push_back(c);
           L.push_back(c);
         }
         // Without {4, 4}, rows 1 to 2 and 3 to 4 of column 0 touch and must merge.
         Retirer(S, L, 2);
         EXPECT_EQ(S.Suites().size(), 1u);
       }},
      {"the last cell of all",
       [](TGridCellsSelection &S, Liste &L) { Retirer(S, L, L.size() - 1); }},
      {"cells of row 2 taken out",
       [](TGridCellsSelection &S, Liste &L) {
         S.AjouterSuite(2, 0, 6);
         for (int y = 0; y < 6; ++y) L.push_back({2, y});
         const auto ligne2 = [](const TListCoord &c) { return c.Y == 2; };
         const size_t avant = L.size();
         std::erase_if(L, ligne2);
         // Two cells go, {0, 2} and {2, 2}, so the count returned is 9 - 7 = 2.
         EXPECT_EQ(erase_if(S, ligne2), avant - L.size());
       }},
      {"a column taken out",
       [](TGridCellsSelection &S, Liste &L) {
         S.RetirerColonne(0);
         std::erase_if(L, [](const TListCoord &c) { return c.X == 0; });
       }},
      {"assigned a cell three times",
       [](TGridCellsSelection &S, Liste &L) {
         // Equal cells don't follow each other (7 is not 7 + 1), so they stay three runs and
         // size() counts all three.
         S.assign(3, TListCoord{4, 7});
         L.assign(3, TListCoord{4, 7});
       }},
      {"emptied", [](TGridCellsSelection &S, Liste &L) {
         S.clear();
         L.clear();
       }}};
  TGridCellsSelection s;
  Liste l;
  for (const Etape &e : etapes) {
    SCOPED_TRACE(e.nom);
    e.faire(s, l);
    Verifier(s, l);
  }
}

// Many random adds and removals, the same on both.
TEST(CellulesSelection, AuHasardCommeUneListe) {
  // The fixed seed replays the same sequence on every run, so a failing round can be reproduced.
  std::mt19937 alea(91);
  TGridCellsSelection s;
  Liste l;
  for (int tour = 0; tour < 2000; ++tour) {
    const unsigned choix = alea() % 10;
    // An empty list always takes the add branch, which keeps the modulo by l.size() below from
    // dividing by zero.
    if (choix < 6 || l.empty()) {
      // Only 48 different cells can come up here, so duplicates, splits and merges are frequent.
      const TListCoord c{int(alea() % 4), int(alea() % 12)};
      s.push_back(c);
      l.push_back(c);
    } else if (choix < 9) {
      const size_t i = alea() % l.size();
      Retirer(s, l, i);
    } else {
      // n goes from 0 to 4, so empty runs are tried too.
      const int x = int(alea() % 4), y0 = int(alea() % 12), n = int(alea() % 5);
      s.AjouterSuite(x, y0, n);
      for (int k = 0; k < n; ++k) l.push_back({x, y0 + k});
    }
    if (tour % 50 == 0) {
      SCOPED_TRACE(tour);
      Verifier(s, l);
    }
  }
  // The last check in the loop is at round 1950; this one covers the rounds after it.
  Verifier(s, l);
}

}  // namespace
