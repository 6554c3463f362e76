// The skinned list on a shown form: its published surface over the grid, its built-in buttons,
// its captions, its update batch and its layout.
#include <memory>

#include <gtest/gtest.h>

#include "controls/boutons/QvFlatBoutonImage.h"
#include "controls/boutons/QvStdCtrls.h"
#include "core/texte/Chaine.h"
#include "html/QvHTMLUtils.h"
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "platform/base/Format.h"
#include "platform/vcl/controles/Controls.h"
#include "tests/listgrid/skinliste/OutilsSkinListe.h"

namespace {

using outils_skinliste::SkinListe;

// Drives a whole list through its public properties and reads the result back from the list, the
// grid under it and its two scroll bars. Scrolling is tested by calling Defiler directly with a
// position passed by reference, which the call corrects to the start of the row or column it lands
// on. Row counts include the title rows, so a list with one title row numbers its data rows from
// 1. Changes between BeginUpdate and EndUpdate cost a single layout, counted in Dispositions.
// Process-wide settings that a test changes, such as the thousands separator, are put back before
// it ends.
TEST_F(SkinListe, UneNouvelleListeAUneSurfaceParDefaut) {
  EXPECT_EQ(liste_->GetColCount(), 5);
  EXPECT_EQ(liste_->GetRowCount(), 5);
  EXPECT_EQ(liste_->GetFixedRows(), 1);
  EXPECT_EQ(liste_->GetFixedCols(), 1);
  EXPECT_EQ(liste_->GetScrollBars(), TScrollStyle::ssBoth);
  // Walks the enumeration by number, so a new kind is covered only if it lies between these two.
  // The export button alone is shown by default.
  for (int b = bRecherche; b <= bFlecheBas; ++b)
    EXPECT_EQ(liste_->GetAvecBouton(TypeBoutonInterne(b)), b == bExport) << b;
}

TEST_F(SkinListe, MasquerBoutonsCSVGardeLesBoutonsCSVCaches) {
  // Hidden first because it is on by default; otherwise the check below could not show that the
  // later request was refused.
  liste_->SetAvecBoutonExportCSV(false);
  MasquerBoutonsCSV = true;
  liste_->SetAvecBoutonExportCSV(true);
  liste_->SetAvecBoutonImportCSV(true);
  // Lowered before the checks, as the flag is global. The buttons stay hidden afterwards: a
  // request made while it was up is dropped, not postponed.
  MasquerBoutonsCSV = false;
  EXPECT_FALSE(liste_->GetAvecBoutonExportCSV());
  EXPECT_FALSE(liste_->GetAvecBoutonImportCSV());
  EXPECT_FALSE(liste_->GetBoutonInterne(bImport)->GetVisible());
  // The up arrow takes the down one along.
  liste_->SetAvecBoutonsFleches(true);
  EXPECT_TRUE(liste_->GetBoutonInterne(bFlecheBas)->GetVisible());
}

// Writing the options can change what is read back: AvecCreation brings a missing title row, 0
// becoming 1, and SansSelection removes AvecMultiSelec. Multiple selection alone changes nothing.
TEST_F(SkinListe, EdTOptionsNormalisees) {
  struct {
    int FixedRows;
    TEdTOptions Ecrit;
    TEdTOptions Lu;
    int FixedRowsApres;
  } cas[] = {
      {0, TEdTOptions{AvecCreation}, TEdTOptions{AvecCreation}, 1},
      {1, TEdTOptions{SansSelection, AvecMultiSelec}, TEdTOptions{SansSelection}, 1},
      {0, TEdTOptions{AvecMultiSelec}, TEdTOptions{AvecMultiSelec}, 0},
  };
  for (const auto &c : cas) {
    // Cleared before the fixed rows are set, so that no case inherits the options of the one
    // before.
    liste_->SetEdTOptions(TEdTOptions{});
    liste_->SetFixedRows(c.FixedRows);
    liste_->SetEdTOptions(c.Ecrit);
    EXPECT_TRUE(liste_->GetEdTOptions() == c.Lu);
    EXPECT_EQ(liste_->GetFixedRows(), c.FixedRowsApres);
  }
}

TEST_F(SkinListe, LibelleExtractionGroupeLesMilliers) {
  const QChar ancien = FormatSettings().ThousandSeparator;
  FormatSettings().ThousandSeparator = u' ';
  // One title row is added because the caption counts data rows only: 12346 rows read as 12 345,
  // and a list with just its title row reads as 0.
  liste_->SetRowCount(12345 + 1);
  liste_->MettreAJourLibelles();
  EXPECT_EQ(liste_->LibelleExtraction(), QStringLiteral("12 345"));
  liste_->SetRowCount(1);
  liste_->MettreAJourLibelles();
  EXPECT_EQ(liste_->LibelleExtraction(), QStringLiteral("0"));
  FormatSettings().ThousandSeparator = ancien;
}

TEST_F(SkinListe, NiveauxBornes) {
  liste_->SetNombreNiveaux(10);
  // Too many levels give none at all, rather than the highest number allowed.
  EXPECT_EQ(liste_->GetNombreNiveaux(), 0);
  liste_->SetNombreNiveaux(3);
  EXPECT_EQ(liste_->GetNiveauCourant(), 1);
  liste_->SetNiveauCourant(0);
  // Level 0 is refused until the no-grouping button is there; the current level stays as it was.
  EXPECT_EQ(liste_->GetNiveauCourant(), 1);
  liste_->SetAvecBoutonSansCumul(true);
  liste_->SetNiveauCourant(0);
  EXPECT_EQ(liste_->GetNiveauCourant(), 0);
  liste_->SetNiveauCourant(4);
  // Level 4 of three is refused too, so the 0 set just before remains.
  EXPECT_EQ(liste_->GetNiveauCourant(), 0);
  liste_->SetNombreTris(5);
  // Unlike the levels, the number of sorts is brought to the nearest bound: 5 becomes 2 and -1
  // becomes 0.
  EXPECT_EQ(liste_->NombreTris(), 2);
  liste_->SetNombreTris(-1);
  EXPECT_EQ(liste_->NombreTris(), 0);
}

// With data rows 1 to 3, the first cannot go up, the last cannot go down, and a selection of two
// rows turns both arrows off.
TEST_F(SkinListe, BoutonsDeplacementSuiventLaSelection) {
  liste_->SetRowCount(4);  // three data rows under one title row
  liste_->SetAvecBoutonsFleches(true);
  struct {
    std::vector<uint32_t> Lignes;
    bool Haut, Bas;
  } cas[] = {
      {{1}, false, true},
      {{3}, true, false},
      {{1, 2}, false, false},
  };
  for (const auto &c : cas) {
    liste_->ViderSelection();
    for (uint32_t l : c.Lignes) liste_->AjouterLigneSelection(l);
    EXPECT_EQ(liste_->GetBoutonInterne(bFlecheHaut)->GetEnabled(), c.Haut) << c.Lignes.size();
    EXPECT_EQ(liste_->GetBoutonInterne(bFlecheBas)->GetEnabled(), c.Bas) << c.Lignes.size();
  }
  liste_->ModeStatistiques = true;
  liste_->ViderSelection();
  // The middle row could move either way, so only the statistics mode can explain both arrows
  // being off.
  liste_->AjouterLigneSelection(2);
  EXPECT_FALSE(liste_->GetBoutonInterne(bFlecheHaut)->GetEnabled());
  EXPECT_FALSE(liste_->GetBoutonInterne(bFlecheBas)->GetEnabled());
}

TEST_F(SkinListe, PremiereColonneFixeRefuseSansDemander) {
  // Starts from no fixed column, so that the 1 read below comes from SetPremiereColonneFixe.
  liste_->SetFixedCols(0);
  TListOptions o = liste_->GetOptions();
  // Column moving is switched on, so the refusals below are due to the fixed first column alone.
  o.Include(goColMoving);
  liste_->SetOptions(o);
  liste_->SetPremiereColonneFixe(true);
  EXPECT_EQ(liste_->GetFixedCols(), 1);
  int demandes = 0;
  liste_->SurAutoriserDeplacementColonne = [&](TComponent *, int, int) {
    ++demandes;
    return true;
  };
  // Refused both ways, moving the first column away and moving another into its place, and without
  // calling the handler; 2 to 3 leaves column 0 alone and is put to it.
  EXPECT_FALSE(liste_->RelaiAutoriserDeplacementColonne(0, 2));
  EXPECT_FALSE(liste_->RelaiAutoriserDeplacementColonne(2, 0));
  EXPECT_EQ(demandes, 0);
  EXPECT_TRUE(liste_->RelaiAutoriserDeplacementColonne(2, 3));
  EXPECT_EQ(demandes, 1);
}

TEST_F(SkinListe, ColonnesInconnuesEtIndicesHorsLimites) {
  AjouterColonnes(2);
  EXPECT_NE(liste_->GetColonneParNom(QStringLiteral("C2")), nullptr);
  EXPECT_EQ(liste_->GetColonneParNom(QStringLiteral("X")), nullptr);
  EXPECT_EQ(liste_->GetColonneParNumero(9), nullptr);
  EXPECT_EQ(liste_->GetLigneSelectionnee(7), 0u);
  // The unary plus turns each lambda into a function pointer, giving both the one type that the
  // braced list needs. The index used equals the count, the first one out of range.
  for (auto ecrire : {+[](TQvSkinListe *l) { l->SetRowHeight(l->GetRowCount(), 10); },
                      +[](TQvSkinListe *l) { l->SetColWidth(l->GetColCount(), 10); }}) {
    try {
      ecrire(liste_);
      ADD_FAILURE() << "no error";
    } catch (const std::exception &e) {
      EXPECT_EQ(MessageOf(e), QStringLiteral("Indice de grille hors limites"));
    }
  }
}

TEST_F(SkinListe, UneMiseAJourNeDisposeQuUneFois) {
  EXPECT_TRUE(liste_->BeginUpdate());
  // A second start answers false and is not counted: the single EndUpdate below closes the batch.
  EXPECT_FALSE(liste_->BeginUpdate());
  const int avant = liste_->Dispositions;
  for (int i = 0; i < 100; ++i) liste_->SetRowCount(2 + i);
  liste_->SetRowCount(100001);
  // After 101 changes of the row count inside the batch, nothing has been laid out yet.
  EXPECT_EQ(liste_->Dispositions, avant);
  liste_->EndUpdate();
  EXPECT_EQ(liste_->Dispositions, avant + 1);
  EXPECT_FALSE(liste_->EnMiseAJour());
  // Once every row fits, the side bar's scroll bar goes; the bar itself stays for its button
  // and goes with it.
  EXPECT_TRUE(liste_->GetBarreVerticale()->GetVisible());
  // Two data rows under the title now fit, so there is nothing left to scroll.
  liste_->SetRowCount(3);
  EXPECT_FALSE(liste_->GetBarreVerticale()->GetVisible());
  EXPECT_TRUE(liste_->EstAscenseurVVisible());
  liste_->SetAvecBoutonExportCSV(false);
  EXPECT_FALSE(liste_->EstAscenseurVVisible());
  // An end without a start leaves the grid's own batch running.
  Grille()->DebutMiseAJour();
  liste_->EndUpdate();
  EXPECT_TRUE(Grille()->GetMiseAJourBloquee());
  Grille()->FinMiseAJour();
}

// A list is made at 96 DPI and scaled where it shows: made while the main form stands on a 144 or
// 192 DPI screen, its rows and titles still have their 96-DPI heights, or the scaling would double
// them once more.
TEST_F(SkinListe, UneListeNaitA96DpiQuelQueSoitLEcranDeLaFichePrincipale) {
  struct Hauteurs {
    int Ppi, Ligne, Titre, TitreGroupe;
  };
  // A bare list made while the main form stands on the screen at AGauche.
  const auto creer = [this](int AGauche) {
    TForm principale(nullptr);
    principale.SetBounds(AGauche + 100, 100, 400, 300);
    app.SetMainForm(&principale);
    principale.Show();
    TForm fiche(nullptr);
    // It gets no parent, so nothing rescales it before its heights are read.
    auto *liste = new TQvCustomSkinListe(&fiche);
    // Withdrawn while principale still exists, or the application would keep a pointer to a local
    // form.
    app.SetMainForm(nullptr);
    const TVelmoListe *g = liste->GetGrille();
    // Returns plain numbers, since both forms, and the list with fiche, are destroyed on leaving
    // the lambda.
    return std::pair{principale.GetCurrentPPI(),
                     Hauteurs{liste->GetCurrentPPI(), g->GetDefaultRowHeight(),
                              g->GetHauteurTitre(), g->GetHauteurTitreGroupe()}};
  };
  const auto [dpiBase, base] = creer(0);
  ASSERT_EQ(dpiBase, 96);
  // Left edges of the other two screens; creer adds 100 to place the form inside them. The DPI is
  // asserted first, as the comparison means nothing if the form landed elsewhere.
  for (const auto &[gauche, dpi] : {std::pair{1280, 144}, std::pair{3200, 192}}) {
    SCOPED_TRACE(dpi);
    const auto [dpiPrincipale, h] = creer(gauche);
    ASSERT_EQ(dpiPrincipale, dpi);
    EXPECT_EQ(h.Ppi, 96);
    EXPECT_EQ(h.Ligne, base.Ligne);
    EXPECT_EQ(h.Titre, base.Titre);
    EXPECT_EQ(h.TitreGroupe, base.TitreGroupe);
  }
}

TEST_F(SkinListe, HauteurPourLignesMontreExactementCesLignes) {
  // Without a title row, the n rows are numbered 0 to n - 1, which the check on the last complete
  // row relies on.
  liste_->SetFixedRows(0);
  liste_->SetRowCount(40);
  for (int dpi : {96, 144}) {
    // ChangeScale takes the new DPI, then the old one; the first round already stands at 96 and
    // skips it.
    if (dpi != liste_->GetCurrentPPI()) liste_->ChangeScale(dpi, liste_->GetCurrentPPI());
    ASSERT_EQ(liste_->GetCurrentPPI(), dpi);
    for (int n : {10, 3}) {
      liste_->SetRowCount(n);
      liste_->SetBounds(0, 0, 300, liste_->GetHauteurPourLignes(n));
      EXPECT_FALSE(liste_->GetBarreVerticale()->GetVisible()) << dpi << " " << n;
      TInfosDessin infos;
      Grille()->CalculerInfosDessin(infos);
      EXPECT_EQ(infos.DerniereLigneComplete, n - 1) << dpi << " " << n;
      // One row more at the same height must bring the bar back, which proves that the height has
      // no room to spare.
      liste_->SetRowCount(n + 1);
      EXPECT_TRUE(liste_->GetBarreVerticale()->GetVisible()) << dpi << " " << n;
    }
  }
  const int d = Grille()->GetDefaultRowHeight();
  // Ten row heights, nine lines of one pixel between them, one more pixel and the horizontal bar.
  // The loop left the list at 144 DPI, so d is the scaled height.
  EXPECT_EQ(liste_->GetHauteurPourLignes(10), 10 * d + 9 + 1 + liste_->GetHauteurAscenseurH());
}

TEST_F(SkinListe, AjusterLargeursRemplitLaLargeur) {
  liste_->SetColCount(4);
  AjouterColonnes(4);
  for (int l : {480, 333}) {
    liste_->SetBounds(0, 0, l, 300);
    liste_->OublierLargeursReference();
    liste_->AjusterLargeursColonnes();
    // Equal to the pixel: when four columns cannot share the width evenly, the remainder still has
    // to go somewhere.
    EXPECT_EQ(liste_->GetLargeurTotaleColonnes(), liste_->GetClientWidth()) << l;
  }
}

TEST_F(SkinListe, LaBarreVerticaleDefileParPixels) {
  liste_->SetRowCount(101);  // 100 data rows under one title row
  TQvAscenseurVListe &a = liste_->GetAscenseurV();
  ASSERT_TRUE(liste_->GetBarreVerticale()->GetEnabled());
  const int pas = Grille()->HauteurLigne(5) + Grille()->GetListLineWidth();
  // A hundred rows have 99 lines between them, so the total is a hundred steps less one line.
  EXPECT_EQ(a.TailleTotale(), 100 * pas - Grille()->GetListLineWidth());
  int pos = 0;
  a.Defiler(scLineDown, pos);
  // The top row starts at 1, the first data row, so one line down gives row 2 at a position of one
  // step.
  EXPECT_EQ(Grille()->GetTopRow(), 2);
  EXPECT_EQ(pos, pas);
  pos = 10 * pas + 3;  // inside row 11: the thumb snaps to its start
  a.Defiler(scTrack, pos);
  EXPECT_EQ(Grille()->GetTopRow(), 11);
  EXPECT_EQ(pos, 10 * pas);
  a.Defiler(scLineUp, pos);
  EXPECT_EQ(Grille()->GetTopRow(), 10);
  EXPECT_EQ(pos, 9 * pas);
  a.Defiler(scPageDown, pos);
  EXPECT_GT(Grille()->GetTopRow(), 11);
  // Row 1 starts at position 0, so the start of a row is its number less one, times the step.
  EXPECT_EQ(pos, (Grille()->GetTopRow() - 1) * pas);
  a.Defiler(scBottom, pos);
  TInfosDessin infos;
  Grille()->CalculerInfosDessin(infos);
  // Row 100 is the last one, and it must be wholly visible at the bottom, not cut.
  EXPECT_EQ(infos.DerniereLigneComplete, 100);
  const int basHaut = Grille()->GetTopRow();
  a.Defiler(scLineDown, pos);  // already at the end: the top row stays
  EXPECT_EQ(Grille()->GetTopRow(), basHaut);
  a.Defiler(scTop, pos);
  EXPECT_EQ(Grille()->GetTopRow(), 1);
  EXPECT_EQ(pos, 0);
  // The grid scrolled by other means: the thumb follows.
  Grille()->SetTopRow(21);
  EXPECT_EQ(liste_->GetBarreVerticale()->GetPosition(), 20 * pas);
}

TEST_F(SkinListe, LaBarreHorizontaleSuitLesColonnes) {
  liste_->SetColCount(30);
  TQvAscenseurHListe &a = liste_->GetAscenseurH();
  ASSERT_TRUE(liste_->GetBarreHorizontale()->GetEnabled());
  // The columns all have their default width, so the third one gives the step for any of them.
  const int pas = Grille()->LargeurColonne(3) + Grille()->GetListLineWidth();
  int pos = 0;
  a.Defiler(scLineDown, pos);
  EXPECT_EQ(Grille()->GetLeftCol(), 2);
  EXPECT_EQ(pos, pas);
  liste_->SetColCount(2);
  // Two columns fit, and the horizontal bar is then disabled.
  EXPECT_FALSE(liste_->GetBarreHorizontale()->GetEnabled());
}

TEST_F(SkinListe, LesBoutonsDeZoomPortentLeurAideHtml) {
  const QString attendu = QStringLiteral(
      "Zoom : maintenir la touche Ctrl enfoncée puis<ul><li>Molette souris</li>"
      "<li>ou Touches du clavier +/-</li><li>0 pour revenir à 100%</li></ul>");
  // The casts give both buttons one pointer type, which the braced list needs.
  for (TControl *b : {static_cast<TControl *>(liste_->GetBoutonZoomMoins()),
                      static_cast<TControl *>(liste_->GetBoutonZoomPlus())}) {
    EXPECT_TRUE(EstTexteHtml(b->GetHint()));
    // Only the end is compared, which leaves the text before it free to differ between the two
    // buttons.
    EXPECT_TRUE(b->GetHint().endsWith(attendu));
    EXPECT_TRUE(b->GetShowHint());
  }
}

}  // namespace
