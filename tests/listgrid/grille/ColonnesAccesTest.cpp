// The grid's columns as the program handles them: lookups by rank, position, number and name,
// showing, hiding and moving columns with their numbers kept, a fixed column kept out, the saved
// order restored, the update batch and its width notifications, the group title rows, the width
// limits and the fit of a column to its content, and the dominant kind of a column.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "drawing/QvDrawControls.h"
#include "listgrid/grille/export/CanvasExportCSV.h"
#include "listgrid/grille/liste/ColonnesGrille.h"
#include "listgrid/grille/liste/CrochetsTestsListe.h"
#include "platform/vcl/graphique/Canvas.h"
#include "tests/listgrid/grille/OutilsGrille.h"

namespace colonnes_acces_test {

using outils_grille::TestGrille;

// A column that writes its data rows' texts at the cell's left.
class TColonneTexte : public TInfoColonne {
 public:
  // The width of 50 is only a start value: the fit test replaces it with a width worked out from
  // the texts.
  TColonneTexte(const QString &ANom, std::vector<QString> ATextes)
      : TInfoColonne(ANom, 50, QString()), textes(std::move(ATextes)) {}
  // ARow counts the fixed rows too, so they are taken off to get the index in textes: with one
  // fixed row, row 1 draws textes[0]. Fixed rows give a negative index and rows past the last text
  // give one too large; both draw nothing.
  void DessinerCellule(int, int ARow, TRect &ARect, TListEdTDrawState) override {
    const int i = ARow - KaldaStringList->GetFixedRows();
    if (i >= 0 && i < static_cast<int>(textes.size()))
      KaldaStringList->GetCanvasDessin()->TextOut(ARect.Left, ARect.Top, textes[i]);
  }
  // Index 0 belongs to the first row below the fixed ones.
  std::vector<QString> textes;
};

// A column whose cells are described by kind, row by row.
class TColonneGenres : public TInfoColonne {
 public:
  TColonneGenres(std::vector<TypeInfosCell> ACellules)
      : TInfoColonne(QStringLiteral("K"), 50, QString()), cellules(std::move(ACellules)) {}
  // Row numbers start at 1, so row n reads cellules[n - 1]. Number 0 must be refused before the
  // subtraction, since ANumero is unsigned and would wrap to a huge index. A false return leaves
  // ACell untouched.
  bool GetInfosCell(uint32_t ANumero, TListEdTDrawState &, TypeInfosCell &ACell) override {
    if (ANumero < 1 || ANumero > cellules.size()) return false;
    ACell = cellules[ANumero - 1];
    return true;
  }
  // The list size also sets the grid's row count in the test, so that each described cell has its
  // row.
  std::vector<TypeInfosCell> cellules;
};

// The helpers give columns one-letter names in creation order, so a name tells its number: A is 1,
// B is 2, E is 5. The tests move and hide columns, then compare the ordered table, which keeps
// hidden columns, with the displayed one, which leaves them out.
class ColonnesAcces : public TestGrille {
 protected:
  // Columns A, B, C, ... registered by the grid.
  void Inscrire(int ANombre) {
    // Column number i + 1 gets the letter 'A' + i. The names stay single capital letters only up
    // to 26 columns.
    for (int i = 0; i < ANombre; ++i)
      Grille()->Colonnes().AjouterColonne(
          std::make_unique<TInfoColonne>(QString(QChar(u'A' + i)), 50, QString()));
  }
  // Reads the table of all ordered columns, hidden ones included. NomsColonnesAffichees() gives
  // the shown ones, so a test can tell a hidden column from a lost one.
  QStringList Ordonnees() const {
    QStringList noms;
    for (const TAbstractInfoColonne *c : Grille()->GetColonnesOrdonnees()->Items())
      noms.append(c->Nom);
    return noms;
  }
};

// One moved column and one hidden column make number, ordered position and displayed position
// differ, so a lookup that mixes them up gives a wrong value here.
TEST_F(ColonnesAcces, LesRecherchesParRangPositionNumeroEtNom) {
  TVelmoListe *g = Grille();
  Inscrire(5);
  // Hiding C keeps its place in the order, and moving E to position 1 pushes the others right. The
  // numbers then read 5, 1, 2, 3, 4 in the ordered table and 5, 1, 2, 4 in the displayed one.
  g->Colonnes().SetColonneAfficheeParNom(QStringLiteral("C"), false);
  g->Colonnes().DeplacerColonneParNom(QStringLiteral("E"), 1);
  // ASSERT stops the test here, because the expected values below are worked out from these two
  // lists.
  ASSERT_EQ(Ordonnees(), QStringList({"E", "A", "B", "C", "D"}));
  ASSERT_EQ(g->Colonnes().NomsColonnesAffichees(), QStringList({"E", "A", "B", "D"}));
  struct CasNombre {
    const char *quoi;
    std::function<int()> lu;
    int attendu;
  };
  // Positions count from 1. Two failures are told apart: a column that exists but is hidden has
  // displayed position 0, while an unknown number, name or position gives -1. D is fifth in the
  // order but fourth on display, as C is skipped.
  const CasNombre nombres[] = {
      {"displayed number at 1", [&] { return g->Colonnes().GetNumeroColonneAffichee(1); }, 5},
      {"ordered number at 4", [&] { return g->Colonnes().GetNumeroColonneOrdonnee(4); }, 3},
      {"number of B", [&] { return g->Colonnes().GetNumeroColonneParNom(QStringLiteral("B")); }, 2},
      {"ordered position of C",
       [&] { return g->Colonnes().GetPositionColonneOrdonnee(QStringLiteral("C")); }, 4},
      {"hidden C's displayed position",
       [&] { return g->Colonnes().GetPositionAfficheeParNumero(3); }, 0},
      {"D's displayed position", [&] { return g->Colonnes().GetPositionAfficheeParNumero(4); }, 4},
      {"E's ordered position", [&] { return g->Colonnes().GetPositionOrdonneeParNumero(5); }, 1},
      {"no column 9", [&] { return g->Colonnes().GetPositionAfficheeParNumero(9); }, -1},
      {"no column Z", [&] { return g->Colonnes().GetNumeroColonneParNom(QStringLiteral("Z")); },
       -1},
      {"no position 9", [&] { return g->Colonnes().GetNumeroColonneAffichee(9); }, -1},
      {"columns", [&] { return g->Colonnes().GetNbColonnes(); }, 5},
      {"grid columns", [&] { return g->GetColCount(); }, 4},
  };
  // The lambdas run only here, after the setup, and the label names the failing case.
  for (const CasNombre &c : nombres) EXPECT_EQ(c.lu(), c.attendu) << c.quoi;
  struct CasNom {
    const char *quoi;
    std::function<QString()> lu;
    QString attendu;
  };
  // Ranks count from 0 and positions from 1, so displayed rank 0 is E and displayed position 4 is
  // D. Ordered rank 3 is C, which is hidden but still ordered. Number 0 belongs to no column and
  // gives an empty name.
  const CasNom noms[] = {
      {"displayed rank 0", [&] { return g->Colonnes().GetColonneAfficheeParRang(0)->Nom; }, "E"},
      {"ordered rank 3", [&] { return g->Colonnes().GetColonneOrdonneeParRang(3)->Nom; }, "C"},
      {"displayed at 4", [&] { return g->Colonnes().GetColonneAffichee(4)->Nom; }, "D"},
      {"number 2", [&] { return g->Colonnes().GetColonneParNumero(2)->Nom; }, "B"},
      {"name of number 2", [&] { return g->Colonnes().GetNomColonne(2); }, "B"},
      {"name displayed at 2", [&] { return g->Colonnes().GetNomColonneAffichee(2); }, "A"},
      {"no name 0", [&] { return g->Colonnes().GetNomColonne(0); }, ""},
  };
  for (const CasNom &c : noms) EXPECT_EQ(c.lu(), c.attendu) << c.quoi;
  // A failed lookup of a column gives null, so callers must test the pointer before using it. This
  // holds for a position past the end and for a negative rank.
  EXPECT_EQ(g->Colonnes().GetColonneAffichee(9), nullptr);
  EXPECT_EQ(g->Colonnes().GetColonneAfficheeParRang(-1), nullptr);
  // The same name is searched in two tables: the hidden C is missing from the displayed one and
  // found in the ordered one.
  EXPECT_EQ(g->Colonnes().GetColonneAfficheeParNom(QStringLiteral("C")), nullptr);
  EXPECT_NE(g->Colonnes().GetColonneOrdonneeParNom(QStringLiteral("C")), nullptr);
  EXPECT_TRUE(g->Colonnes().EstColonneVisible(QStringLiteral("E")));
  EXPECT_FALSE(g->Colonnes().EstNumeroAffiche(3));
}

// Pixel positions depend on the divider width t, so the expected values are written with it rather
// than as plain numbers.
TEST_F(ColonnesAcces, LaColonneSousUnXEtLeBordDUneColonne) {
  TVelmoListe *g = Grille();
  Inscrire(3);
  for (int i = 0; i < 3; ++i) g->SetColWidth(i, 50);
  const int t = g->GetListLineWidth();
  struct Cas {
    int x;
    QString nom;
  };
  // Each column takes 50 + t pixels. With t = 1, A still answers at 51, B starts at 52 and C is
  // hit at 103. Left of the grid there is no name, but far past the right edge the last column
  // answers.
  for (const Cas &c : {Cas{-1, ""}, Cas{0, "A"}, Cas{50 + t, "A"}, Cas{51 + t, "B"},
                       Cas{2 * (50 + t) + 1, "C"}, Cas{10000, "C"}})
    EXPECT_EQ(g->Colonnes().GetNomColonneEnX(c.x), c.nom) << c.x;
  // The left edge of the column at index i is t + i * (50 + t): with t = 1, A is at 1 and C at
  // 103. An unknown name gives -1, which can't be mistaken for an edge.
  EXPECT_EQ(g->Colonnes().GetXColonne(QStringLiteral("A")), t);
  EXPECT_EQ(g->Colonnes().GetXColonne(QStringLiteral("C")), t + 2 * (50 + t));
  EXPECT_EQ(g->Colonnes().GetXColonne(QStringLiteral("Z")), -1);
  // B has number 2 but grid index 1, so the one width is read back by index, by name and by
  // number.
  g->Colonnes().SetLargeurColonne(QStringLiteral("B"), 77);
  EXPECT_EQ(g->LargeurColonne(1), 77);
  EXPECT_EQ(g->Colonnes().GetLargeurColonne(QStringLiteral("B")), 77);
  EXPECT_EQ(g->Colonnes().GetLargeurColonneParNumero(2), 77);
  // An unknown name doesn't fail here: it gives the width of the grid's first column.
  EXPECT_EQ(g->Colonnes().GetLargeurColonne(QStringLiteral("Z")), g->LargeurColonne(0));
}

// Each case starts from the state left by the one before, so the order of the table matters and a
// case can't be moved or removed alone.
TEST_F(ColonnesAcces, AfficherMasquerEtDeplacerGardentLesNumeros) {
  TVelmoListe *g = Grille();
  Inscrire(5);
  liste_->CriteresTri().resize(1);
  liste_->CriteresTri()[0].FNumeroColonne = 1;
  int trisRepris = 0;
  // Counts the sort requests, so the table can tell which calls ask for a new sort.
  liste_->SurTrierColonnes = [&](TComponent *, const std::vector<int> &) { ++trisRepris; };
  // D refuses to be hidden and E refuses to be shown. E is hidden below before the table starts.
  g->Colonnes().GetColonneParNumero(4)->ToujoursVisible = true;
  g->Colonnes().GetColonneParNumero(5)->Autorisee = false;
  // This hide already asks for one sort, which is why the first case expects 2.
  g->Colonnes().SetColonneAffichee(5, false);
  struct Cas {
    const char *quoi;
    std::function<void()> faire;
    QStringList ordonnees;
    QStringList affichees;
    int trisRepris;
  };
  // DeplacerColonne takes a column number and an ordered position from 1. Position 99 is brought
  // back to the end, while position 0 changes nothing. B, hidden while A moved away, comes back
  // first because it kept its ordered place. The sort count rises even for the refused hide of D,
  // but not for showing or moving.
  const Cas cas[] = {
      {"hide B by name",
       [&] { g->Colonnes().SetColonneAfficheeParNom(QStringLiteral("B"), false); },
       {"A", "B", "C", "D", "E"},
       {"A", "C", "D"},
       2},
      {"D is always shown",
       [&] { g->Colonnes().SetColonneAffichee(4, false); },
       {"A", "B", "C", "D", "E"},
       {"A", "C", "D"},
       3},
      {"E is not allowed",
       [&] { g->Colonnes().SetColonneAffichee(5, true); },
       {"A", "B", "C", "D", "E"},
       {"A", "C", "D"},
       3},
      {"A to position 99",
       [&] { g->Colonnes().DeplacerColonne(1, 99); },
       {"B", "C", "D", "E", "A"},
       {"C", "D", "A"},
       3},
      {"position 0 ignored",
       [&] { g->Colonnes().DeplacerColonne(3, 0); },
       {"B", "C", "D", "E", "A"},
       {"C", "D", "A"},
       3},
      {"B shown in its place",
       [&] { g->Colonnes().SetColonneAffichee(2, true); },
       {"B", "C", "D", "E", "A"},
       {"B", "C", "D", "A"},
       3},
      {"D first by name",
       [&] { g->Colonnes().DeplacerColonneParNom(QStringLiteral("D"), 1); },
       {"D", "B", "C", "E", "A"},
       {"D", "B", "C", "A"},
       3},
  };
  for (const Cas &c : cas) {
    c.faire();
    EXPECT_EQ(Ordonnees(), c.ordonnees) << c.quoi;
    EXPECT_EQ(g->Colonnes().NomsColonnesAffichees(), c.affichees) << c.quoi;
    EXPECT_EQ(g->GetColCount(), c.affichees.size()) << c.quoi;
    EXPECT_EQ(trisRepris, c.trisRepris) << c.quoi << ": every hide request sorts again";
  }
  // After all the moves, number n still finds the column created n-th, so a stored number stays
  // valid when the order changes.
  for (int n = 1; n <= 5; ++n)
    EXPECT_EQ(g->Colonnes().GetColonneParNumero(n)->Nom, QString(QChar(u'A' + n - 1)))
        << "numbers kept";
}

// SetFixed takes B off the display at once. Neither a request to show it nor a move brings it
// back.
TEST_F(ColonnesAcces, UneColonneFixeNePeutPlusEtreAffichee) {
  TVelmoListe *g = Grille();
  Inscrire(3);
  g->Colonnes().GetColonneParNumero(2)->SetFixed(true);
  EXPECT_EQ(g->Colonnes().NomsColonnesAffichees(), QStringList({"A", "C"}));
  g->Colonnes().SetColonneAffichee(2, true);
  EXPECT_EQ(g->Colonnes().NomsColonnesAffichees(), QStringList({"A", "C"}));
  // Moving B to position 1 makes the displayed table be built again, and B must still be left out
  // of it.
  g->Colonnes().DeplacerColonne(2, 1);
  EXPECT_EQ(g->Colonnes().NomsColonnesAffichees(), QStringList({"A", "C"})) << "nor by a rebuild";
}

// The two arrays go in pairs: a column number and whether that column is shown.
TEST_F(ColonnesAcces, LOrdreRestaureGardeLesColonnesQuIlNeConnaitPas) {
  TVelmoListe *g = Grille();
  Inscrire(4);
  // Two numbers but one flag can't be paired, so the whole request is ignored and the order stays
  // as it was.
  g->Colonnes().RestaurerOrdreColonnes({3, 1}, {true});
  EXPECT_EQ(Ordonnees(), QStringList({"A", "B", "C", "D"})) << "arrays of different lengths";
  // C comes first and is shown, A follows and is hidden, and the repeated 3 adds no second entry.
  // B and D are not in the saved list: they are put after the others in their former order, and
  // hidden.
  g->Colonnes().RestaurerOrdreColonnes({3, 1, 3}, {true, false, true});
  EXPECT_EQ(Ordonnees(), QStringList({"C", "A", "B", "D"}));
  EXPECT_EQ(g->Colonnes().NomsColonnesAffichees(), QStringList({"C"}));
  EXPECT_EQ(g->GetColCount(), 1);
  // D was left hidden by the restore, not forbidden, so a plain request shows it in its ordered
  // place after C.
  g->Colonnes().SetColonneAffichee(4, true);
  EXPECT_EQ(g->Colonnes().NomsColonnesAffichees(), QStringList({"C", "D"}))
      << "a newer column can be shown";
}

// The widths 40, 50, 60 and 70 differ so that each one shows which column it belongs to.
TEST_F(ColonnesAcces, DeplacerUneColonneAfficheeEmporteSaLargeur) {
  TVelmoListe *g = Grille();
  Inscrire(4);
  for (int i = 0; i < 4; ++i) g->SetColWidth(i, 40 + 10 * i);
  std::vector<std::pair<int, int>> deplacements;
  liste_->OnColumnMoved = [&](TComponent *, int de, int vers) {
    deplacements.push_back({de, vers});
  };
  // These are display indexes from 0, unlike the positions from 1 of DeplacerColonne. A goes from
  // index 0 to 2 and B and C slide left, so 40 is now at index 2 and 50 at index 0. The full order
  // follows the display.
  g->Colonnes().DeplacerColonneAffichee(0, 2);
  EXPECT_EQ(g->Colonnes().NomsColonnesAffichees(), QStringList({"B", "C", "A", "D"}));
  EXPECT_EQ(Ordonnees(), QStringList({"B", "C", "A", "D"}));
  EXPECT_EQ(g->LargeurColonne(2), 40);
  EXPECT_EQ(g->LargeurColonne(0), 50);
  // Index 9 doesn't exist among four columns: nothing moves and the handler isn't called, so only
  // the first move is in the list.
  g->Colonnes().DeplacerColonneAffichee(0, 9);
  EXPECT_EQ(deplacements, (std::vector<std::pair<int, int>>{{0, 2}}));
  std::vector<std::pair<int, int>> lignes;
  liste_->OnRowMoved = [&](TComponent *, int de, int vers) { lignes.push_back({de, vers}); };
  // The row notice passes both indexes on to the handler unchanged and in the same order.
  g->Colonnes().NotifierLigneDeplacee(3, 1);
  EXPECT_EQ(lignes, (std::vector<std::pair<int, int>>{{3, 1}}));
}

// Between DebutMiseAJour and FinMiseAJour the width notices are held back, then sent when the
// batch closes.
TEST_F(ColonnesAcces, UnLotDeDixLargeursNeNotifieQuUneFois) {
  TVelmoListe *g = Grille();
  Inscrire(5);
  int notifications = 0;
  std::vector<int> colonnes;
  liste_->OnColWidthsChanged = [&](TComponent *) { ++notifications; };
  liste_->SurTailleColonneChangee = [&](TComponent *, int n) { colonnes.push_back(n); };
  g->DebutMiseAJour();
  // Each column is set twice and the last value stays: index 2 gets 62, then 67, which is the
  // width expected below for column number 3.
  for (int i = 0; i < 10; ++i) g->SetColWidth(i % 5, 60 + i);
  g->DebutMiseAJour();  // no nesting: still the same batch
  EXPECT_EQ(notifications, 0);
  g->FinMiseAJour();
  // Ten changes give one general notice and one notice per changed column, sent with column
  // numbers from 1 and not grid indexes.
  EXPECT_EQ(notifications, 1);
  EXPECT_EQ(colonnes, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(g->Colonnes().GetColonneParNumero(3)->Largeur, 67);
  // The second DebutMiseAJour above opened nothing, so this extra end finds no batch and sends
  // nothing.
  g->FinMiseAJour();
  EXPECT_EQ(notifications, 1) << "no batch left to close";
  // Outside a batch each change is told at once.
  g->SetColWidth(0, 90);
  EXPECT_EQ(notifications, 2);
  // A column rebuild inside a batch waits for its end.
  g->DebutMiseAJour();
  // The request is only marked as pending under mddColonnes. The grid's column count is checked
  // after the batch has closed.
  g->Colonnes().SetColonneAffichee(2, false);
  EXPECT_TRUE(g->GetMisesAJourDifferees().Contains(mddColonnes));
  g->FinMiseAJour();
  EXPECT_EQ(g->GetColCount(), 4);
  // With number 2 hidden, column number 3 slides from index 2 to index 1 and must bring its own
  // width there.
  EXPECT_EQ(g->LargeurColonne(1), g->Colonnes().GetColonneParNumero(3)->Largeur);
}

// The grid starts with one fixed row and ten data rows. The cases add up, since each pushes one
// more group into the same list.
TEST_F(ColonnesAcces, UneLigneDeGroupeAjouteUneLigneFixe) {
  TVelmoListe *g = Grille();
  Inscrire(3);
  g->SetRowCount(11);
  g->SetTopRow(4);
  struct Cas {
    int row;
    const char *colonne;
    int fixes;
    int haut;
  };
  // A group of a hidden column needs no row; each new group row moves the rows down by one.
  g->Colonnes().SetColonneAffichee(3, false);
  // The group over the hidden C leaves one fixed row and top row 4. The group over A makes them 2
  // and 5, and the group on row 1 over B makes them 3 and 6. The total row count grows with them,
  // from 11 to 13, so the ten data rows are kept.
  const Cas cas[] = {{0, "C", 1, 4}, {0, "A", 2, 5}, {1, "B", 3, 6}};
  for (const Cas &c : cas) {
    TGroupeColonne groupe;
    groupe.Row = c.row;
    groupe.NomsColonnes.Add(QString::fromLatin1(c.colonne));
    // The group must be in the list before the columns are rebuilt, as the fixed rows are read
    // after that rebuild.
    g->Colonnes().GetGroupesColonnes().push_back(groupe);
    g->Colonnes().ReinitialiserColonnes();
    EXPECT_EQ(g->GetFixedRows(), c.fixes) << c.colonne;
    EXPECT_EQ(g->GetTopRow(), c.haut) << c.colonne;
    EXPECT_EQ(g->GetRowCount() - g->GetFixedRows(), 10) << "the data rows stay";
  }
  // Removing the columns also removes the groups, which name columns that no longer exist.
  g->Colonnes().SupprimerColonnes();
  EXPECT_EQ(g->GetColCount(), 0);
  EXPECT_EQ(g->Colonnes().GetNbColonnes(), 0);
  EXPECT_FALSE(g->Colonnes().AvecGroupesColonnes());
}

// The expected width comes from the drawn text, as this column only paints its cells and holds no
// other description of them.
TEST_F(ColonnesAcces, LAjustementDUneColonneTexteSuitSonTexteLePlusLarge) {
  TVelmoListe *g = Grille();
  const std::vector<QString> textes = {QStringLiteral("a"), QStringLiteral("un texte assez long"),
                                       QStringLiteral("moyen")};
  g->Colonnes().AjouterColonne(std::make_unique<TColonneTexte>(QStringLiteral("T"), textes));
  // One title row and one row per text, so the widest text has a row to be measured in.
  g->SetRowCount(1 + static_cast<int>(textes.size()));
  const int encre = g->GetCanvasDessin()->TextWidth(textes[1]);
  // c0 is the width of one digit, the unit of the limits given in characters, and m is the margin
  // counted on both sides.
  const int m = g->GetMargeTexte(), c0 = TCrochetsTestsListe::TailleChiffre(*g).cx;
  TAbstractInfoColonne *c = g->Colonnes().GetColonneParNumero(1);
  struct Cas {
    int maxChar;
    int attendu;
  };
  // With room for 100 characters the widest text decides. With 5, the width is cut to five digits
  // plus both margins.
  for (const Cas cas : {Cas{100, encre + 2 * m}, Cas{5, 5 * c0 + 2 * m}}) {
    c->NombreMaxChar = cas.maxChar;
    // The text must be wider than the least width, or the result would show that minimum and not
    // the text.
    ASSERT_GT(encre, 3 * c0) << "wider than the least width";
    EXPECT_EQ(g->Colonnes().AjusterLargeurColonne(0, false), cas.attendu) << cas.maxChar;
    EXPECT_EQ(g->Colonnes().AjusterLargeurColonne(0, true), cas.attendu) << cas.maxChar;
    EXPECT_EQ(g->LargeurColonne(0), cas.attendu) << cas.maxChar;
  }
  // The owner may give the width, or forbid the fit.
  liste_->OnCalcColWidth = [](TComponent *, int, int &ALargeur, bool &) { ALargeur = 10; };
  // The owner's 10 pixels are below the minimum, so the result is raised to three digits plus both
  // margins.
  EXPECT_EQ(g->Colonnes().AjusterLargeurColonne(0, false), 3 * c0 + 2 * m) << "bounded";
  // A refusal gives back the current width and leaves the column as it is, even when the fit is
  // asked with true.
  liste_->OnCalcColWidth = [](TComponent *, int, int &, bool &AAccept) { AAccept = false; };
  const int avant = g->LargeurColonne(0);
  EXPECT_EQ(g->Colonnes().AjusterLargeurColonne(0, true), avant);
  EXPECT_EQ(g->LargeurColonne(0), avant);
}

// A sample text sets both limits: its width v plus two margins at least, and twice v at most.
TEST_F(ColonnesAcces, LesBornesDUneColonneAEchantillonEtBoutons) {
  TVelmoListe *g = Grille();
  Inscrire(1);
  TAbstractInfoColonne *c = g->Colonnes().GetColonneParNumero(1);
  c->ChaineTypeCol =
      TypeInfosCell::CreateStd(QStringLiteral("0000000000"), taLeftJustify, QString());
  int v = 0;
  ASSERT_TRUE(c->LargeurTexteType(v));
  const int m = g->GetMargeTexte(), b = g->GetEcartBouton(),
            c0 = TCrochetsTestsListe::TailleChiffre(*g).cx;
  // This keeps the minimum below the maximum: with v = 80 and m = 4 the limits are 88 and 160. It
  // also makes room for the value of v + 2 * m + 1, which must come back unchanged.
  ASSERT_GT(v, 2 * m);
  EXPECT_EQ(g->Colonnes().BornerLargeurColonne(0, 1), v + 2 * m);
  EXPECT_EQ(g->Colonnes().BornerLargeurColonne(0, 10000), 2 * v);
  EXPECT_EQ(g->Colonnes().BornerLargeurColonne(0, v + 2 * m + 1), v + 2 * m + 1);
  TypeInfoChar glyphe;
  glyphe.FCodeChar = 0xE001;
  // A title character raises the maximum by one digit and two button gaps.
  c->SetGlyvon(glyphe);
  EXPECT_EQ(g->Colonnes().BornerLargeurColonne(0, 10000), 2 * v + c0 + 2 * b)
      << "a title character";
  // A sample narrower than two margins makes the limits cross: the minimum wins.
  c->SetGlyvon(TypeInfoChar());
  // With v = 3 and m = 4 the minimum would be 11 and the maximum 6, so each requested width gives
  // 11.
  c->ChaineTypeCol = TypeInfosCell::CreateStd(QStringLiteral("."), taLeftJustify, QString());
  ASSERT_TRUE(c->LargeurTexteType(v));
  ASSERT_LT(v, 2 * m);
  for (const int w : {1, v + 2 * m, 10000})
    EXPECT_EQ(g->Colonnes().BornerLargeurColonne(0, w), v + 2 * m) << w;
  // Without a column there is no sample to measure: the limits become 3 and 100 digits, with no
  // margins added.
  EXPECT_EQ(g->Colonnes().BornerLargeurColonne(5, 1), 3 * c0) << "no such column";
  EXPECT_EQ(g->Colonnes().BornerLargeurColonne(5, 100000), 100 * c0);
}

// The kind that fills the most cells wins, and cells without text are left out of the count.
TEST_F(ColonnesAcces, LeGenreDominantDUneColonne) {
  TVelmoListe *g = Grille();
  auto texte = [](const char *t) {
    return TypeInfosCell::CreateStd(QString::fromLatin1(t), taLeftJustify, QString());
  };
  // The text "1" matters: without it the cell would be empty and its kind would not count.
  TypeInfosCell nombre = texte("1");
  nombre.FDrawCell = dwNombre;
  TypeInfosCell date = texte("1");
  date.FDrawCell = dwDate;
  struct Cas {
    std::vector<TypeInfosCell> cellules;
    TypeDrawCell attendu;
  };
  // The first list has three empty cells against two numbers, yet the numbers win because the
  // empty ones are ignored. When nothing but empty cells is found, the result is dwDefault.
  const Cas cas[] = {
      {{nombre, texte(""), texte(""), texte(""), nombre, texte("x")}, dwNombre},
      {{date, nombre, date, nombre}, dwNombre},  // a tie: the first kind in order
      {{texte(""), TypeInfosCell()}, dwDefault},
  };
  for (const Cas &c : cas) {
    // The old column goes first, so that the new one is at index 0, the index analysed below.
    g->Colonnes().SupprimerColonnes();
    g->Colonnes().AjouterColonne(std::make_unique<TColonneGenres>(c.cellules));
    g->SetRowCount(1 + static_cast<int>(c.cellules.size()));
    g->Colonnes().AnalyserTypesColonne(0, 0);
    EXPECT_EQ(g->GetTypeCelluleRecherche(), c.attendu);
    // The cells read are kept after the analysis, the title included: six described cells give
    // seven entries.
    EXPECT_EQ(g->GetCellulesRecherche().size(), c.cellules.size() + 1) << "the title row too";
  }
}

}  // namespace colonnes_acces_test
