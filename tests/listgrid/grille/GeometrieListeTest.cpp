// The grid's layout: the width and height blocks, row heights (titles, hidden rows), the drawing
// layout, the rectangle of a range of cells against a brute-force reference, the cell under a
// point, the size change and its undoing, and the DPI change.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "drawing/QvDPI.h"
#include "listgrid/grille/liste/ColonnesGrille.h"
#include "listgrid/grille/liste/CrochetsTestsListe.h"
#include "listgrid/grille/liste/Etendues.h"
#include "platform/vcl/graphique/Polices.h"
#include "tests/listgrid/grille/OutilsGrille.h"

namespace geometrie_liste_test {

// Slot 0 holds the count of values and slot i + 1 the value of index i, so {3, 7, 7, 7} is three
// values of 7. An empty vector stands for a block that does not exist.
TEST(Etendues, LesBlocsGrandissentRetrecissentEtRefusentLesBornesFausses) {
  TEtendues a;
  ModifierEtendues(a, 0, 0, 7);
  EXPECT_TRUE(a.empty()) << "nothing for no change";
  MettreAJourEtendues(a, 3, 7);
  EXPECT_EQ(a, (TEtendues{3, 7, 7, 7}));
  // Slot 2 is the second value. Its 9 must survive the growth to five values, where the new ones
  // alone take the 4, and then the cut to two.
  a[2] = 9;
  MettreAJourEtendues(a, 5, 4);
  EXPECT_EQ(a, (TEtendues{5, 7, 9, 7, 4, 4}));
  MettreAJourEtendues(a, 2, 4);
  EXPECT_EQ(a, (TEtendues{2, 7, 9}));
  struct TCas {
    int Debut;
    int Nombre;
    const char *Message;
  };
  // Tried on the two values {7, 9}. Start 2 is still accepted, being the place just after the last
  // value, so the fourth case is refused for its size and not for its start; start 3 leaves a gap,
  // and -3 removes more than there is.
  const std::vector<TCas> refus = {
      {-1, 1, "Index de grille hors limites"},
      {3, 1, "Index de grille hors limites"},
      {0, -3, "Trop de lignes ou colonnes supprimées"},
      {2, MaxEtendues, "Grille trop grande pour l'opération"},
  };
  for (const TCas &c : refus) {
    SCOPED_TRACE(c.Message);
    try {
      ModifierEtendues(a, c.Debut, c.Nombre, 1);
      ADD_FAILURE() << "accepted";
    } catch (const EInvalidListOperation &e) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(c.Message));
    }
    // A refused change must throw before it touches the block, otherwise the next case would start
    // from other values.
    EXPECT_EQ(a, (TEtendues{2, 7, 9})) << "left as it was";
  }
  MettreAJourEtendues(a, 0, 1);
  EXPECT_TRUE(a.empty()) << "a count of 0 frees the block";
}

// The indexes count values, without the leading count. Moving 0 to 2 takes out 10, slides 20 and
// 30 one place down and puts 10 in third place; moving 3 to 1 slides the other way.
TEST(Etendues, UneValeurDeplaceeDecaleCellesEntreLesDeux) {
  TEtendues a = {4, 10, 20, 30, 40};
  DeplacerEtendue(a, 0, 2);
  EXPECT_EQ(a, (TEtendues{4, 20, 30, 10, 40}));
  DeplacerEtendue(a, 3, 1);
  EXPECT_EQ(a, (TEtendues{4, 20, 40, 30, 10}));
  // On an empty block the move does nothing, even with an index that a filled block would refuse.
  TEtendues absent;
  DeplacerEtendue(absent, 0, 5);
  EXPECT_TRUE(absent.empty());
  // Four values have indexes 0 to 3. Both the source and the target are checked, and the block
  // stays unchanged after either refusal.
  EXPECT_THROW(DeplacerEtendue(a, 4, 0), EInvalidListOperation);
  EXPECT_THROW(DeplacerEtendue(a, 0, -1), EInvalidListOperation);
  EXPECT_EQ(a, (TEtendues{4, 20, 40, 30, 10}));
}

class GeometrieListe : public outils_grille::TestGrille {
 protected:
  // Computes the layout for a client size chosen by the test, so that the expected pixels do not
  // depend on the real size of the control.
  TInfosDessin Infos(int W = 300, int H = 200) {
    TInfosDessin i;
    Grille()->CalculerInfosDessinXY(i, W, H);
    return i;
  }
};

TEST_F(GeometrieListe, LesLargeursNaissentAvecLaPremiereLargeurPropre) {
  TVelmoListe *g = Grille();
  for (int c = 0; c < 5; ++c) EXPECT_EQ(g->LargeurColonne(c), 64);
  g->SetColWidth(2, 100);
  EXPECT_EQ(g->LargeurColonne(1), 64);
  EXPECT_EQ(g->LargeurColonne(2), 100);
  g->SetColWidth(3, 2);
  EXPECT_EQ(g->LargeurColonne(3), 5) << "the minimum width";
  // The grid has five columns, so 5 is the first index past the end.
  for (int i : {5, -1}) {
    try {
      g->SetColWidth(i, 80);
      ADD_FAILURE() << i;
    } catch (const EInvalidListOperation &e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Indice de grille hors limites"));
    }
  }
  EXPECT_THROW(g->SetRowHeight(5, 10), EInvalidListOperation);
  EXPECT_EQ(g->HauteurLigneBrute(4), 18);
  // The new width replaces the widths set one by one too: the 100 of column 2 and the 5 of column
  // 3 both become 120.
  g->SetDefaultMinColWidth(120);
  for (int c = 0; c < 5; ++c) EXPECT_EQ(g->LargeurColonne(c), 120) << c;
}

// Growing keeps the heights already set and gives the default to the new rows; shrinking forgets
// the heights of the removed rows for good.
TEST_F(GeometrieListe, LesHauteursSuiventLeNombreDeLignes) {
  TVelmoListe *g = Grille();
  g->SetRowHeight(4, 40);
  g->SetRowCount(8);
  EXPECT_EQ(g->HauteurLigneBrute(4), 40);
  for (int r = 5; r < 8; ++r) EXPECT_EQ(g->HauteurLigneBrute(r), 18) << r;
  g->SetRowHeight(7, 50);
  g->SetRowCount(2);
  g->SetRowCount(8);
  // The dropped heights do not come back.
  EXPECT_EQ(g->HauteurLigneBrute(4), 18);
  EXPECT_EQ(g->HauteurLigneBrute(7), 18);
}

TEST_F(GeometrieListe, UneLigneDeHauteurNulleNePrendAucunPixel) {
  TVelmoListe *g = Grille();
  g->SetRowCount(6);
  g->SetRowHeight(2, 0);
  const TInfosDessin i = Infos();
  // Title 30 + line, then rows of 18 + line.
  EXPECT_EQ(g->RectCellules(i, 1, 1, 1, 1, true, false).Top, 31);
  // Row 1 takes 18 pixels and its line, from 31 to 49. Row 2 adds neither a height nor a line, so
  // row 3 starts at 50.
  EXPECT_EQ(g->RectCellules(i, 1, 3, 1, 3, true, false).Top, 31 + 19);
  // Walks down the whole client height inside column 1: no pixel may answer the hidden row, not
  // even at the border between rows 1 and 3.
  for (int y = 0; y < 200; ++y) EXPECT_NE(g->MouseCoord(i, 70, y).Y, 2) << y;
  EXPECT_EQ(g->MouseCoord(i, 70, 31 + 19), (TListCoord{1, 3}));
  // The rows the search hides are height 0 only while it is shown.
  liste_->LignesMasquees().insert(4);
  // Being in the set is not enough: the row keeps its 18 until the search is shown.
  EXPECT_EQ(g->HauteurLigne(4), 18);
  liste_->SetRechercheAffichee(true);
  EXPECT_EQ(g->HauteurLigne(4), 0);
}

TEST_F(GeometrieListe, LesTitresUniformesPrennentLesHauteursDeTitre) {
  TVelmoListe *g = Grille();
  g->SetRowCount(6);
  g->SetFixedRows(3);
  g->SetEdTOptions({AvecCreation});
  g->Colonnes().GetGroupesColonnes().push_back(TGroupeColonne());
  for (int r = 0; r < 3; ++r) g->SetRowHeight(r, MettreALEchelle(18));
  // The own height of row 2 does not stop rows 0 and 1, both set to the scaled 18, from answering
  // 16 and 30.
  g->SetRowHeight(2, 25);
  struct TCas {
    int Ligne;
    int Attendue;
  };
  for (const TCas &c : std::vector<TCas>{{0, 16}, {1, 30}, {2, 25}, {3, 18}})
    EXPECT_EQ(g->HauteurLigne(c.Ligne), c.Attendue) << c.Ligne;
  // A title row of its own height makes every title keep its own.
  g->SetRowHeight(0, 40);
  EXPECT_EQ(g->HauteurLigne(0), 40);
  EXPECT_EQ(g->HauteurLigne(1), 18);
  // Free title heights also.
  g->SetRowHeight(0, 18);
  liste_->HauteursTitresLibres = true;
  EXPECT_EQ(g->HauteurLigne(1), 18);
  // A sort criterion gives the last title row the title height.
  liste_->HauteursTitresLibres = false;
  g->Colonnes().GetGroupesColonnes().clear();
  liste_->CriteresTri().push_back(TCurseurTri{1, 1});
  // With the column groups gone, row 0 falls back to its own 18 and row 1 alone takes the title
  // height of 30.
  EXPECT_EQ(g->HauteurLigne(0), 18);
  EXPECT_EQ(g->HauteurLigne(1), 30);
}

TEST_F(GeometrieListe, LeDessinSArreteAuBordDuClient) {
  TVelmoListe *g = Grille();
  g->SetColCount(10);
  g->SetRowCount(100);
  const TInfosDessin i = Infos(300, 200);
  // The fixed limits include the line after the fixed cells: 64 + 1 across and 30 + 1 down. The
  // horizontal extent is one pixel more than the client, which lets the line of a last column fall
  // just outside.
  EXPECT_EQ(i.LimiteFixeX, 65);
  EXPECT_EQ(i.LimiteFixeY, 31);
  EXPECT_EQ(i.EtendueX, 301);
  // 65 + 3 x 65 = 260 <= 301; the fourth column ends at 325 but more than a line of it shows.
  EXPECT_EQ(i.DerniereColComplete, 3);
  EXPECT_EQ(i.BordColComplete, 260);
  // Column 4 runs from 260 to 325, so it is visible without being complete, and the grid limit
  // stops at the client's 300.
  EXPECT_EQ(i.DerniereColVisible, 4);
  EXPECT_EQ(i.LimiteGrilleX, 300);
  // 31 + 8 x 19 = 183; a ninth row would end at 202, past the client and its line.
  EXPECT_EQ(i.DerniereLigneComplete, 8);
  EXPECT_EQ(i.BordLigneComplete, 183);
  EXPECT_EQ(i.LimiteGrilleY, 200);
  // A narrow grid ends where its last column ends.
  g->SetColCount(3);
  const TInfosDessin j = Infos(300, 200);
  EXPECT_EQ(j.LimiteGrilleX, 65 + 2 * 65);
  EXPECT_EQ(j.DerniereColComplete, 2);
  // This call takes no layout from the test, so only a lower bound is checked.
  const TListCoord n = g->NbCellulesVisibles();
  EXPECT_GE(n.X, 1);
  EXPECT_GE(n.Y, 1);
}

TEST_F(GeometrieListe, UnPointADroiteDeLaDerniereColonneNEstDansAucuneCellule) {
  TVelmoListe *g = Grille();
  g->SetColCount(3);
  const TInfosDessin i = Infos(300, 200);
  // Column 2 covers 130 to 194, its line included: 194 still belongs to it, and 195 is the first
  // pixel outside the grid.
  EXPECT_EQ(g->MouseCoord(i, 65 + 65 + 64, 40), (TListCoord{2, 1}));
  EXPECT_EQ(g->MouseCoord(i, 65 + 65 + 65, 40), (TListCoord{-1, -1}));
  EXPECT_EQ(g->MouseCoord(i, 299, 40), (TListCoord{-1, -1}));
  EXPECT_EQ(g->MouseCoord(i, 301, 40), (TListCoord{-1, -1})) << "outside the client area";
  EXPECT_EQ(g->MouseCoord(i, 10, -1), (TListCoord{-1, -1}));
  EXPECT_EQ(g->MouseCoord(i, 10, 5), (TListCoord{0, 0}));
  // Below the last row.
  EXPECT_EQ(g->MouseCoord(i, 10, 199), (TListCoord{-1, -1}));
}

// The rectangle of a range by the rules themselves, from every column's and row's absolute
// place, walked one by one.
TRect RectReference(TVelmoListe *g, const TInfosDessin &i, int c1, int r1, int c2, int r2, bool vis,
                    bool trait) {
  // The scroll position is read once here; the layout passed in must have been computed for that
  // same position.
  const int fc = g->GetFixedCols(), fr = g->GetFixedRows(), nc = g->GetColCount(),
            nr = g->GetRowCount(), gauche = g->GetLeftCol(), haut = g->GetTopRow();
  // Gives the left edge of a column. Fixed columns count from 0, the others from the fixed limit
  // starting at the first scrolled column. A 0 also means "no place", for a column scrolled away
  // or, with vis, one past the extent; the code below relies on that.
  auto posC = [&](int c) {
    if (c < fc) {
      int p = 0;
      for (int k = 0; k < c; ++k) p += g->LargeurColonne(k) + i.LargeurTraitV;
      return p;
    }
    if (c >= nc) return i.EtendueX;
    if (c < gauche) return 0;
    int p = i.LimiteFixeX;
    for (int k = gauche; k < c; ++k) {
      p += g->LargeurColonne(k) + i.LargeurTraitV;
      if (vis && p > i.EtendueX) return 0;
    }
    return p;
  };
  auto posR = [&](int r) {
    auto pas = [&](int k) {
      // A row of height 0 loses its line as well, otherwise each hidden row would push the
      // following ones down by the line's width.
      return g->HauteurLigne(k) > 0 ? g->HauteurLigne(k) + i.LargeurTraitH : 0;
    };
    if (r < fr) {
      int p = 0;
      for (int k = 0; k < r; ++k) p += pas(k);
      return p;
    }
    if (r >= nr) return i.HauteurClient;
    if (r < haut) return 0;
    int p = i.LimiteFixeY;
    for (int k = haut; k < r; ++k) {
      p += pas(k);
      if (vis && p > i.HauteurClient) return 0;
    }
    return p;
  };
  TRect r;
  if (c2 < c1 || r2 < r1) return r;
  // One column or row past the last complete one may still show in part; a range that starts
  // further on has nothing to show.
  if (vis && (c1 > i.DerniereColComplete + 1 || r1 > i.DerniereLigneComplete + 1)) return r;
  // A range that begins among the columns scrolled away is cut to the first one shown, and is
  // empty if it also ends there. Fixed columns are never moved this way.
  if (c1 >= fc && c1 < gauche) {
    if (c2 < gauche) return r;
    c1 = gauche;
  }
  // This cut applies with or without vis, unlike the one for rows. With ten columns of 64 in a
  // client of 300, the last complete one is 3, so an end at 8 becomes 5. With vis, column 5 would
  // start at 325, past 301, so posC gives 0 and the end steps back to 4.
  if (c2 > i.DerniereColComplete) {
    c2 = i.DerniereColComplete + (i.DerniereColComplete == nc - 1 ? 1 : 2);
    if (posC(c2) == 0) --c2;
  }
  if (r1 >= fr && r1 < haut) {
    if (r2 < haut) return r;
    r1 = haut;
  }
  // With 100 rows of 18 in a height of 200, the last complete row is 8, so an end at 50 becomes 9.
  // That row starts at 183 and ends at 201, which the final clipping brings back to 200.
  if (vis && r2 > i.DerniereLigneComplete) {
    r2 = i.DerniereLigneComplete + (i.DerniereLigneComplete == nr - 1 ? 0 : 1);
    if (posR(r2) == 0) --r2;
  }
  r.Left = posC(c1);
  // When the end column has no place, or sits at 0, the range is as wide as its first column.
  r.Right = posC(c2) ? posC(c2) + g->LargeurColonne(c2) : r.Left + g->LargeurColonne(c1);
  r.Top = posR(r1);
  r.Bottom = posR(r2) ? posR(r2) + g->HauteurLigne(r2) : r.Top + g->HauteurLigne(r1);
  if (trait) {
    r.Right += i.LargeurTraitV;
    r.Bottom += i.LargeurTraitH;
  }
  // Clipping comes after the line is added, so the line cannot stick out of the client either.
  if (vis) {
    r.Right = std::min(r.Right, i.LargeurClient);
    r.Bottom = std::min(r.Bottom, i.HauteurClient);
  }
  return r;
}

// The cell under a point by the rules themselves, every row walked.
TListCoord CelluleReference(TVelmoListe *g, const TInfosDessin &i, int X, int Y) {
  const TListCoord aucune{-1, -1};
  // The client's width and height themselves still count as inside; the first refused coordinate
  // is one further.
  if (X < 0 || Y < 0 || X > i.LargeurClient || Y > i.HauteurClient) return aucune;
  // Adds up the steps from depart and answers the first cell whose end lies beyond the target, or
  // -1. The end itself belongs to the next cell: from 65 with steps of 65, target 130 gives the
  // second cell. A step of 0 is skipped, so a hidden row is never answered.
  auto chercher = [](int debut, int fin, int depart, int cible, auto pas) {
    for (int k = debut; k <= fin; ++k) {
      const int p = pas(k);
      if (p == 0) continue;
      depart += p;
      if (depart > cible) return k;
    }
    return -1;
  };
  auto pasC = [&](int k) { return g->LargeurColonne(k) + i.LargeurTraitV; };
  auto pasR = [&](int k) {
    return g->HauteurLigne(k) > 0 ? g->HauteurLigne(k) + i.LargeurTraitH : 0;
  };
  int c;
  if (X < i.LimiteFixeX)
    c = chercher(0, g->GetFixedCols() - 1, 0, X, pasC);
  else if (X > i.EtendueX)
    c = chercher(g->GetColCount() - 1, g->GetColCount() - 1, i.EtendueX, X, pasC);
  else
    c = chercher(g->GetLeftCol(), g->GetColCount() - 1, i.LimiteFixeX, X, pasC);
  // Rows have just two zones, fixed and scrolled, while columns have a third one past the extent.
  const int r = Y < i.LimiteFixeY
                    ? chercher(0, g->GetFixedRows() - 1, 0, Y, pasR)
                    : chercher(g->GetTopRow(), g->GetRowCount() - 1, i.LimiteFixeY, Y, pasR);
  // A point needs both a column and a row; beside or below the grid it gets {-1, -1}, never half a
  // cell.
  return c < 0 || r < 0 ? aucune : TListCoord{c, r};
}

TEST_F(GeometrieListe, LeRectangleDUnePlageEtLaCelluleSousUnPointSuiventLaReference) {
  TVelmoListe *g = Grille();
  // The fixed seed repeats the same series on each run, so the trial number in a failure message
  // is enough to find the case again.
  std::mt19937 alea(73);
  auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(alea); };
  for (int essai = 0; essai < 10000; ++essai) {
    // A new grid every 100 trials and a new scroll position every 10. Since 100 is a multiple of
    // 10, each new grid also gets a scroll position that suits its size.
    if (essai % 100 == 0) {
      g->SetColCount(entre(1, 12));
      g->SetRowCount(entre(1, 30));
      // The counts are set first because the fixed part is drawn from them and leaves at least one
      // scrollable column and row.
      g->SetFixedCols(entre(0, std::min(2, g->GetColCount() - 1)));
      g->SetFixedRows(entre(0, std::min(2, g->GetRowCount() - 1)));
      g->SetListLineWidth(entre(0, 2));
      // The draw starts at 5, the minimum width, so no width is corrected behind the test's back.
      for (int c = 0; c < g->GetColCount(); ++c) g->SetColWidth(c, entre(5, 90));
      // Rows of their own heights, or all of the default height, some hidden by the search.
      g->SetDefaultRowHeight(entre(1, 40));
      if (entre(0, 1))
        for (int r = 0; r < g->GetRowCount(); ++r)
          g->SetRowHeight(r, entre(0, 3) ? entre(1, 40) : 0);
      liste_->LignesMasquees().clear();
      for (int r = 0; r < g->GetRowCount(); ++r)
        if (entre(0, 4) == 0) liste_->LignesMasquees().insert(r);
      liste_->SetRechercheAffichee(entre(0, 2) == 0);
    }
    if (essai % 10 == 0) {
      g->SetLeftCol(entre(g->GetFixedCols(), std::max(g->GetFixedCols(), g->GetColCount() - 1)));
      g->SetTopRow(entre(g->GetFixedRows(), std::max(g->GetFixedRows(), g->GetRowCount() - 1)));
    }
    TInfosDessin i;
    g->CalculerInfosDessinXY(i, entre(0, 400), entre(0, 300));
    // Bounds go one past the grid on both sides and are not sorted, so reversed ranges, which must
    // give an empty rectangle, are covered too.
    const int c1 = entre(-1, g->GetColCount()), c2 = entre(-1, g->GetColCount());
    const int r1 = entre(-1, g->GetRowCount()), r2 = entre(-1, g->GetRowCount());
    const bool vis = entre(0, 1), trait = entre(0, 1);
    const TRect attendu = RectReference(g, i, c1, r1, c2, r2, vis, trait);
    const TRect obtenu = g->RectCellules(i, c1, r1, c2, r2, vis, trait);
    ASSERT_EQ(obtenu, attendu) << "essai " << essai << " " << c1 << "," << r1 << " " << c2 << ","
                               << r2 << " vis " << vis << " trait " << trait;
    // Two pixels beyond each side of the client, to try both the last accepted coordinate and the
    // refused ones.
    const int x = entre(-2, i.LargeurClient + 2), y = entre(-2, i.HauteurClient + 2);
    ASSERT_EQ(g->MouseCoord(i, x, y), CelluleReference(g, i, x, y))
        << "essai " << essai << " point " << x << "," << y;
  }
}

TEST_F(GeometrieListe, UnChangementDeTailleQuiEchoueRemetLesDimensions) {
  TVelmoListe *g = Grille();
  g->SetColWidth(1, 80);
  g->SetRowHeight(2, 33);
  // The handler raises in the middle of the size change, and stays in place for the second attempt
  // below.
  liste_->OnRowCountChanging = [](TComponent *, int) { throw Exception(QStringLiteral("refus")); };
  EXPECT_THROW(g->SetRowCount(9), Exception);
  EXPECT_EQ(g->GetRowCount(), 5);
  EXPECT_EQ(g->GetColCount(), 5);
  EXPECT_EQ(g->LargeurColonne(1), 80);
  EXPECT_EQ(g->HauteurLigneBrute(2), 33);
  // The fixed rows a shrink lowered come back too.
  g->SetFixedRows(3);
  // Two rows cannot hold three fixed ones, so this shrink has to lower the fixed count before it
  // fails.
  EXPECT_THROW(g->SetRowCount(2), Exception);
  EXPECT_EQ(g->GetFixedRows(), 3);
  EXPECT_EQ(g->GetRowCount(), 5);
}

TEST_F(GeometrieListe, UnChangementDeDpiRemetLesLongueursALEchelle) {
  AjouterColonnes(3);
  TVelmoListe *g = Grille();
  g->SetColCount(3);
  (*g->GetColonnesAffichees())[1]->SetNombreDefaultChar(10);
  (*g->GetColonnesAffichees())[2]->SetLargeurLuePersistance();
  g->SetColWidth(0, 40);
  g->SetColWidth(2, 70);
  g->SetRowHeight(1, 20);
  // The pass without column sizing must come first: the option is added to the grid's current
  // options and never taken out again.
  for (const bool tailleColonnes : {false, true}) {
    SCOPED_TRACE(tailleColonnes ? "with column sizing" : "without column sizing");
    TListOptions o = g->GetOptions();
    if (tailleColonnes) o.Include(goColSizing);
    g->SetOptions(o);
    // Read at each turn, because column 2 is not set back at the end of the loop as the other
    // lengths are.
    const int largeurAvant = g->LargeurColonne(2);
    const int defautAvant = g->GetDefaultColWidth();
    // From 96 to 144 is a factor of 3/2: 20 becomes 30, 18 becomes 27 and 30 becomes 45.
    g->ChangeScale(144, 96);
    EXPECT_EQ(g->GetCurrentPPI(), 144);
    EXPECT_EQ(g->HauteurLigneBrute(1), 30);
    EXPECT_EQ(g->GetDefaultRowHeight(), 27);
    EXPECT_EQ(g->GetHauteurTitre(), 45);
    // 5 gives 7.5, so the gap must be rounded the way MulDiv does it.
    EXPECT_EQ(TCrochetsTestsListe::EcartRupture(*g), MulDiv(5, 3, 2));
    if (tailleColonnes) {
      // Each column takes its default at the new DPI, but the one read from the saved layout.
      EXPECT_EQ(g->LargeurColonne(1), (*g->GetColonnesAffichees())[1]->GetLargeurDefaultAuDPI());
      EXPECT_EQ(g->LargeurColonne(2), largeurAvant);
      EXPECT_EQ(g->GetDefaultColWidth(), defautAvant);
    } else {
      // Without column sizing each width is simply scaled: 40 to 60, 70 to 105 and the default 64
      // to 96.
      EXPECT_EQ(g->LargeurColonne(0), 60);
      EXPECT_EQ(g->LargeurColonne(2), 105);
      EXPECT_EQ(g->GetDefaultColWidth(), 96);
    }
    EXPECT_EQ((*g->GetColonnesAffichees())[0]->Largeur, g->LargeurColonne(0)) << "synchronised";
    EXPECT_FALSE(g->GetMiseAJourBloquee());
    // Going back to 96 is not trusted to restore each length, since rounding may lose a pixel; the
    // starting values are set again by hand for the next turn.
    g->ChangeScale(96, 144);
    g->SetDefaultRowHeight(18);
    g->SetRowHeight(1, 20);
    g->SetHauteurTitre(30);
    TCrochetsTestsListe::DefinirEcartRupture(*g, 5);
    g->SetColWidth(0, 40);
  }
}

// When the user may size the rows, neither the own height nor the default one is scaled.
TEST_F(GeometrieListe, LesLignesRedimensionnablesGardentLeurHauteurAuChangementDeDpi) {
  TVelmoListe *g = Grille();
  TListOptions o = g->GetOptions();
  o.Include(goRowSizing);
  g->SetOptions(o);
  g->SetRowHeight(1, 20);
  g->ChangeScale(144, 96);
  EXPECT_EQ(g->HauteurLigneBrute(1), 20);
  EXPECT_EQ(g->GetDefaultRowHeight(), 18);
}

TEST_F(GeometrieListe, LaLargeurDessineeEtLeLibelleDeCreation) {
  TVelmoListe *g = Grille();
  g->SetColCount(10);
  TInfosDessin i;
  g->CalculerInfosDessin(i);
  int attendue = i.LimiteFixeX;
  // Each scrollable column adds 64 and its line, up to the one after the last complete column,
  // which may show in part, and no further than column 9.
  for (int c = g->GetLeftCol(); c <= std::min(9, i.DerniereColComplete + 1); ++c) attendue += 65;
  EXPECT_EQ(g->LargeurDessinee(), attendue);
  EXPECT_EQ(g->NbColonnesCompletes(), i.DerniereColComplete - g->GetLeftCol() + 1);
  EXPECT_EQ(g->GaucheLibelleCreation(), 0);
  TCrochetsTestsListe::DefinirColonneLibelleCreation(*g, 2);
  // The label for column 2 starts on pixel 129, the line just before that column. With the level
  // column below, the label for column 1 starts on 65, the column's first pixel.
  EXPECT_EQ(g->GaucheLibelleCreation(), 65 + 65 - 1);
  g->Colonnes().SetAvecColonneNiveaux(true);
  TCrochetsTestsListe::DefinirColonneLibelleCreation(*g, 1);
  EXPECT_EQ(g->GaucheLibelleCreation(), 64 + 1);
}

}  // namespace geometrie_liste_test
