// The grid's column descriptors and tables: default widths measured at the grid's DPI, the
// lookups by name and number, a fixed column leaving the display, the title buttons that fit a
// narrow title, and the group-row columns.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "drawing/QvDPI.h"
#include "drawing/QvDrawControls.h"
#include "drawing/QvJeuxCouleurs.h"
#include "listgrid/grille/liste/ColonnesGrille.h"
#include "tests/listgrid/grille/OutilsGrille.h"

namespace colonnes_grille_test {

// Expected widths are measured here with the grid's own font, so the tests don't depend on the
// fonts of the machine.
class ColonnesGrille : public outils_grille::TestGrille {
 protected:
  TAbstractInfoColonne *Colonne(int I) { return (*Grille()->GetColonnesAffichees())[I]; }
  // The DPI is passed in, so a test can work out a width for a scale other than the current one.
  int Largeur(const QString &ATexte, int ADpi) {
    return MesurerTexte(Grille()->GetFont(), ATexte, ADpi).cx;
  }
};

TEST_F(ColonnesGrille, LaLargeurParDefautSuitLesChiffresEtLeDpi) {
  AjouterColonnes(2);
  TAbstractInfoColonne *c = Colonne(0);
  // A default given in characters is measured as that many zeros, plus a margin of 8 pixels at 96
  // DPI.
  c->SetNombreDefaultChar(10);
  const QString dix = QString(10, u'0');
  EXPECT_EQ(c->GetLargeurDefaultAuDPI(), Largeur(dix, 96) + 8);
  // Going from 96 to 144 DPI multiplies by 1.5: the margin grows from 8 to 12, and the text is
  // measured again at the new DPI rather than multiplied.
  Grille()->ChangeScale(144, 96);
  const int a144 = c->GetLargeurDefaultAuDPI();
  EXPECT_EQ(a144, Largeur(dix, 144) + 12);
  EXPECT_GT(a144, Largeur(dix, 96) + 8) << "scaled with the DPI";
  // A pixel default is scaled alone.
  EXPECT_EQ(Colonne(1)->GetLargeurDefaultAuDPI(), MettreALEchelleDPI(50, 144));
}

TEST_F(ColonnesGrille, UnTitrePlusLongQueLEchantillonDonneSaLargeurEnGras) {
  TVelmoListe *g = Grille();
  // The title is longer than the sample of ten digits, so the title must decide the width.
  auto *c = new TInfoColonne(QStringLiteral("Nom"), QStringLiteral("Un titre court bien long"),
                             QStringLiteral("Long"), QStringLiteral("0123456789"), QString(), false,
                             nullptr);
  // The column is put straight into the creation table, so its link to the grid is set by hand
  // before it is asked to measure. That table owns its columns, so the test doesn't delete this
  // one.
  c->KaldaStringList = g;
  g->GetColonnesParCreation()->Add(c);
  TFont gras;
  // The bold style goes on a copy, which leaves the grid's font plain for the check below.
  gras.Assign(*g->GetFont());
  gras.SetStyle({fsBold});
  const int attendu = MesurerTexte(&gras, QStringLiteral("Un titre court bien long"), 96).cx + 8;
  EXPECT_EQ(c->GetLargeurDefaultAuDPI(), attendu);
  EXPECT_GT(attendu,
            MesurerTexte(g->GetFont(), QStringLiteral("Un titre court bien long"), 96).cx + 8)
      << "measured in bold";
  EXPECT_EQ(g->GetFont()->GetStyle(), TFontStyles{}) << "the style is put back";
  // Starting at -1 shows that a failed call still writes 0. The sample given to the constructor
  // isn't enough here: the call succeeds once ChaineTypeCol is filled.
  int l = -1;
  EXPECT_FALSE(c->LargeurTexteType(l));
  EXPECT_EQ(l, 0);
  c->ChaineTypeCol = TypeInfosCell::CreateStd(QStringLiteral("AAAA"), taLeftJustify, QString());
  EXPECT_TRUE(c->LargeurTexteType(l));
  EXPECT_GT(l, 0);
}

TEST_F(ColonnesGrille, LesTablesCherchentParNomEtParNumero) {
  AjouterColonnes(3);
  TVelmoListe *g = Grille();
  TTableInfoColonneOrdreCreation *creation = g->GetColonnesParCreation();
  // Numbers run from 1 to the column count, so 0 and 4 both give null for three columns.
  EXPECT_EQ(creation->GetByNumero(0), nullptr);
  EXPECT_EQ(creation->GetByNumero(4), nullptr);
  EXPECT_EQ(creation->GetByNumero(2)->Nom, QStringLiteral("C2"));
  EXPECT_EQ(creation->GetByNom(QStringLiteral("C3")), (*creation)[2]);
  EXPECT_EQ(creation->GetByNom(QStringLiteral("c3")), nullptr) << "case counts";
  // The display order moves, the numbers stay.
  TTableInfoColonneOrdonnee *affichees = g->GetColonnesAffichees();
  // C3 goes from index 2 to index 0, and number 3 must still find it there.
  affichees->Move(2, 0);
  EXPECT_EQ(affichees->GetByNumero(3), (*affichees)[0]);
  EXPECT_EQ(affichees->GetByNumero(0), nullptr);
  // Only the creation table frees the columns. The displayed table points to the same objects, so
  // taking a column out of it deletes nothing.
  EXPECT_TRUE(creation->GetOwnsObjects());
  EXPECT_FALSE(affichees->GetOwnsObjects());
}

TEST_F(ColonnesGrille, UneColonneFixeQuitteLAffichage) {
  AjouterColonnes(4);
  TVelmoListe *g = Grille();
  g->SetColCount(4);
  // Two different widths show whether the width follows its column or stays at its index.
  g->SetColWidth(2, 77);
  g->SetColWidth(3, 88);
  TAbstractInfoColonne *c = Colonne(2);
  // Index 2 leaves the display and the column after it slides into that place, bringing its 88 and
  // not taking over the 77.
  c->SetFixed(true);
  EXPECT_EQ(g->GetColonnesAffichees()->IndexOf(c), -1);
  EXPECT_FALSE(c->Autorisee) << "may not be shown again";
  EXPECT_EQ(g->GetColCount(), 3);
  EXPECT_EQ(g->LargeurColonne(2), 88) << "the next column keeps its width";
  EXPECT_EQ(g->GetColonnesParCreation()->Count(), 4) << "still owned";
}

TEST_F(ColonnesGrille, UnTitreEtroitNeMontreQueLesBoutonsQuiTiennent) {
  AjouterColonnes(1);
  TAbstractInfoColonne *c = Colonne(0);
  TypeInfoChar glyphe;
  glyphe.FCodeChar = 0xE001;
  // Each of the three buttons declared here is also registered among the grid's drawn controls.
  c->DeclarerBtnTitreAction(glyphe, QStringLiteral("action"), QString(), nullptr, nullptr);
  c->DeclarerBtnTitreParametre(QStringLiteral("réglages"), nullptr, nullptr);
  c->DeclarerBtnTitrePopup(nullptr, QStringLiteral("menu"), nullptr, nullptr);
  EXPECT_EQ(Grille()->GetControlesDessines().size(), 3u);
  // A button is a square as high as a digit, but no higher than the 30 pixels of the title cell.
  const int cote = std::min(30, Grille()->GetCanvasDessin()->TextHeight(QStringLiteral("0")));
  const int ecart = Grille()->MisALEchelle(2);
  struct TCas {
    int Largeur;
    bool Action, Popup, Parametre;
  };
  // The title must be wider than the gap plus the buttons, not just equal. With a side of 16 and a
  // gap of 2, width 18 shows none, 19 the action, 35 the menu too and 51 all three.
  const std::vector<TCas> cas = {
      {ecart + cote, false, false, false},
      {ecart + cote + 1, true, false, false},
      {ecart + 2 * cote + 1, true, true, false},
      {ecart + 3 * cote + 1, true, true, true},
  };
  for (const TCas &k : cas) {
    SCOPED_TRACE(k.Largeur);
    // The cell starts at 10 and not 0, so a button placed from the grid's edge instead of the
    // cell's would be noticed.
    const TRect cellule = Rect(10, 0, 10 + k.Largeur, 30);
    // Drawing the title is what decides which buttons are visible, so it must run before they are
    // read.
    c->DessinerTitre(cellule, QString(), QString());
    EXPECT_EQ(c->FBtnTitleAction->GetVisible(), k.Action);
    EXPECT_EQ(c->FBtnTitlePopupMenu->GetVisible(), k.Popup);
    EXPECT_EQ(c->FBtnTitleParametre->GetVisible(), k.Parametre);
    if (k.Action) {
      // The action button is placed first, against the right edge less the gap.
      EXPECT_EQ(c->FBtnTitleAction->GetRect().Right, cellule.Right - ecart);
    }
  }
  // Declaring a button again replaces it; Liberer hands all of them back.
  c->DeclarerBtnTitreParametre(QStringLiteral("autre"), nullptr, nullptr);
  EXPECT_EQ(Grille()->GetControlesDessines().size(), 3u);
  c->Liberer();
  EXPECT_TRUE(Grille()->GetControlesDessines().empty());
  EXPECT_EQ(c->FBtnTitleAction, nullptr);
  EXPECT_EQ(c->FStatInfosCell, nullptr);
}

// In a group row a column may hold the arrow, an indent, or neither; no case expects both.
TEST_F(ColonnesGrille, LesColonnesDesLignesDeGroupe) {
  AjouterColonnes(1);
  TAbstractInfoColonne *c = Colonne(0);
  struct TCas {
    const char *Nom;
    TypeDessinCumul Dessin;
    int Niveau, NiveauMax, ColonnePerso;
    bool Niveaux;
    int Col;
    bool Fleche, Retrait;
  };
  // Without the level column, level 2 has its arrow at column 1; with it, at column 2. Columns
  // before the arrow's place are indents, and the last level has no arrow. In the last case the
  // custom column 3 makes column 2 an indent, even at level 1.
  const std::vector<TCas> cas = {
      {"ligne: jamais", dcLigne, 2, 3, -1, false, 1, false, false},
      {"fleche au niveau", dcCellule, 2, 3, -1, false, 1, true, false},
      {"retrait avant", dcCellule, 3, 4, -1, false, 1, false, true},
      {"dernier niveau sans fleche", dcCellule, 3, 3, -1, false, 2, false, false},
      {"colonne des niveaux: colonne 0 jamais", dcCustom, 1, 3, -1, true, 0, false, false},
      {"colonne des niveaux: fleche au niveau", dcCustom, 2, 3, 0, true, 2, true, false},
      {"colonne perso: retrait avant elle", dcCellule, 1, 3, 3, false, 2, false, true},
  };
  for (const TCas &k : cas) {
    SCOPED_TRACE(k.Nom);
    // This setting belongs to the grid and outlives a case, so it is set again each time.
    Grille()->Colonnes().SetAvecColonneNiveaux(k.Niveaux);
    TypeInfoCumul info;
    info.DessinCumul = k.Dessin;
    info.FLevel = k.Niveau;
    info.FLevelMax = k.NiveauMax;
    info.CustomColIndex = k.ColonnePerso;
    EXPECT_EQ(c->EstColonneFlecheCumul(1, k.Col, info), k.Fleche);
    EXPECT_EQ(c->EstColonneRetraitCumul(1, k.Col, info), k.Retrait);
  }
}

TEST_F(ColonnesGrille, LaColonneSousUnXEstCellePlaceeParLAffichage) {
  AjouterColonnes(5);
  TVelmoListe *g = Grille();
  // 64 is still in the first column and 70 is in the second.
  EXPECT_EQ(g->ColonneEnX(70), Colonne(1));
  EXPECT_EQ(g->ColonneEnX(64), Colonne(0)) << "bounds included";
  // After the scroll, the place at 70 is held by column 3, while column 0 stays at the left. Fewer
  // columns are then placed, so 300 is past the last one and gives null.
  g->SetLeftCol(3);
  EXPECT_EQ(g->ColonneEnX(70), Colonne(3)) << "not a column scrolled out";
  EXPECT_EQ(g->ColonneEnX(10), Colonne(0));
  EXPECT_EQ(g->ColonneEnX(300), nullptr);
}

TEST(InstanciateurInfoColonne, SonIdentifiantEstCeluiDesFichiers) {
  // The identifier is compared with its written form, so changing a single digit in the interface
  // fails here.
  EXPECT_EQ(IInstanciateurInfoColonne::IID,
            TGUID::FromLiteral("{7fe89866-56e8-4009-a859-522263dafee1}"));
}

}  // namespace colonnes_grille_test
