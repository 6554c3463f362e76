// The hover of what the grid hosts: a link of a painted HTML cell veiled under the pointer with
// the click cursor, and given back when the pointer leaves it; a column's hover buttons shown in
// its hot cell only, taking the pointer and the click while the pointer is over them, gone with
// the hot cell; and the selection read by its keys before the context menu opens.
#include <gtest/gtest.h>

#include <memory>

#include <QImage>

#include "drawing/QvDrawControls.h"
#include "html/QvDrawHTML.h"
#include "listgrid/grille/liste/ColonnesGrille.h"
#include "listgrid/grille/liste/ControlesGrille.h"
#include "listgrid/grille/liste/CrochetsTestsListe.h"
#include "listgrid/grille/peinture/PeintreCellules.h"
#include "platform/vcl/boucle/Entrees.h"
#include "platform/vcl/boucle/Messages.h"
#include "platform/vcl/fiches/Menus.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"
#include "tests/listgrid/grille/AdaptateurVide.h"
#include "tests/listgrid/grille/OutilsGrille.h"

namespace survol_controles_test {

using outils_grille::TestGrille;

// Cells "Ligne n"; the column given buttons shows one at the right of its hot cell.
class TColonneBoutons : public TInfoColonne {
 public:
  TColonneBoutons(int ARang, bool ABoutons)
      : TInfoColonne(QStringLiteral("C%1").arg(ARang + 1), 90, QString()), boutons(ABoutons) {}
  bool GetInfosCell(uint32_t ANumero, TListEdTDrawState &, TypeInfosCell &A) override {
    A = TypeInfosCell::CreateStd(QStringLiteral("Ligne %1").arg(ANumero), taLeftJustify, {});
    return true;
  }
  bool AfficherBoutonsSurvol(uint32_t ANumero, int ARow, const TRect &ARect) override {
    if (!boutons) return false;
    if (!bouton)
      bouton = KaldaStringList->Controles().CreerBoutonCaractere(
          QStringLiteral("Survol"), TypeInfoChar{}, dckInnerCellsOverlay, 16, 16,
          [this](TDrawControl *, TShiftState) { ++clics; }, QStringLiteral("Agir"));
    demandes.push_back({ANumero, ARow});
    bouton->SetBounds(ARect.Right - 18, ARect.Top + 1, 16, ARect.Height() - 2);
    bouton->SetVisible(true);
    return true;
  }
  bool boutons;
  TDrawButton *bouton = nullptr;
  std::vector<std::pair<uint32_t, int>> demandes;
  int clics = 0;
};

class SurvolControles : public TestGrille {
 protected:
  SurvolControles() {
    TVelmoListe *g = Grille();
    for (int k = 0; k < 3; ++k) {
      auto colonne = std::make_unique<TColonneBoutons>(k, k == 1);
      if (k == 1) avecBoutons_ = colonne.get();
      g->Colonnes().AjouterColonne(std::move(colonne));
    }
    g->SetColCount(3);
    g->SetRowCount(12);
    g->SetFixedCols(0);
    // Without fixed columns the view starts at column 0.
    g->SetLeftCol(0);
    g->Repaint();
  }
  // The pixels of R that differ on the window from the bitmap.
  int Differents(const TRect &R) { return outils_grille::PixelsDifferents(Grille(), R); }
  static TPoint Centre(const TRect &R) {
    return TPoint((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
  }
  TColonneBoutons *avecBoutons_ = nullptr;
};

TEST_F(SurvolControles, UnLienHtmlSousLaSourisEstVoileAvecLeCurseurDeClic) {
  TVelmoListe *g = Grille();
  const TRect r = g->CellRect(0, 2);
  TRect sortie;
  auto document = std::make_unique<THtmlDocument>();
  document->SetHTMLString(QStringLiteral("voir <a href=\"https://exemple.fr/\">le lien</a>"));
  document->PrepareDocument();
  g->Peintre().DrawStdHTMLCache(r, document.get(), sortie, false, nullptr, {});
  THtmlContent *lien = nullptr;
  for (THtmlContent *c : document->FlatChildNodes())
    if (THtmlDocument::GetNodeText(c) == QStringLiteral("le lien")) lien = c;
  ASSERT_NE(lien, nullptr);
  const TRect zone = lien->ZoneRect();
  ASSERT_FALSE(r.IsEmpty());
  ASSERT_FALSE(zone.IsEmpty());

  g->SuivreSouris(TShiftState{}, Centre(zone).X, Centre(zone).Y);
  EXPECT_EQ(g->GetCursor(), 25);
  EXPECT_EQ(g->GetZoneLienSurvole(), zone);
  EXPECT_GT(Differents(zone), zone.Width() * zone.Height() / 2) << "the link's zone veiled";
  EXPECT_EQ(g->GetCelluleChaude(), (TListCoord{-1, -1})) << "the cell hover gives way";
  // Over the same link again: nothing drawn twice, the veil stays.
  g->SuivreSouris(TShiftState{}, Centre(zone).X + 1, Centre(zone).Y);
  EXPECT_EQ(g->GetCursor(), 25);

  // Off the link, into another row: the veil and the click cursor go.
  const TRect autre = g->CellRect(2, 8);
  g->SuivreSouris(TShiftState{}, autre.Left + 4, autre.Top + 3);
  EXPECT_EQ(g->GetCursor(), g->GetNormalCursor());
  EXPECT_TRUE(g->GetZoneLienSurvole().IsEmpty());
  EXPECT_EQ(Differents(zone), 0);
  EXPECT_EQ(g->GetCelluleChaude(), (TListCoord{2, 8})) << "the cell hover is back";
}

TEST_F(SurvolControles, LesBoutonsDeSurvolDUneColonneSuiventSaCelluleChaude) {
  TVelmoListe *g = Grille();
  const TRect cellule = g->CellRect(1, 4);
  g->SuivreSouris(TShiftState{}, cellule.Left + 4, cellule.Top + 3);
  TDrawButton *bouton = avecBoutons_->bouton;
  ASSERT_NE(bouton, nullptr);
  EXPECT_TRUE(bouton->GetVisible());
  EXPECT_EQ(avecBoutons_->demandes.back(), (std::pair<uint32_t, int>{4, 4}))
      << "asked with the row's article and the grid row";
  TRect dedans;
  EXPECT_TRUE(IntersectRect(dedans, bouton->GetRect(), cellule) && dedans == bouton->GetRect());
  EXPECT_EQ(g->GetDrapeauxSurvol() & 3, 3) << "column buttons and controls shown";
  EXPECT_NE(g->GetDrapeauxSurvol() & 4, 0) << "with the row frame";
  // Drawn over the veiled row: the same row hovered in a column without buttons shows other
  // pixels there.
  const QImage avecBouton = g->CopieSurface();
  const TRect sansBoutons = g->CellRect(0, 4);
  g->SuivreSouris(TShiftState{}, sansBoutons.Left + 4, sansBoutons.Top + 3);
  const QImage sansBouton = g->CopieSurface();
  int differents = 0;
  const TRect zb = bouton->GetRect();
  for (int y = zb.Top; y < zb.Bottom; ++y)
    for (int x = zb.Left; x < zb.Right; ++x)
      differents += avecBouton.pixelColor(x, y) != sansBouton.pixelColor(x, y);
  EXPECT_GT(differents, 0);
  g->SuivreSouris(TShiftState{}, cellule.Left + 4, cellule.Top + 3);
  ASSERT_TRUE(bouton->GetVisible());

  // Onto the button, in the same cell: it takes the pointer and the click.
  const TPoint surBouton = Centre(bouton->GetRect());
  outils::Souris(g, QEvent::MouseMove, surBouton);
  EXPECT_EQ(TCrochetsTestsListe::ControleSurvole(*g), bouton);
  EXPECT_TRUE(bouton->GetVisible()) << "still shown while the pointer is over it";
  outils::Souris(g, QEvent::MouseButtonPress, surBouton);
  outils::Souris(g, QEvent::MouseButtonRelease, surBouton);
  EXPECT_EQ(avecBoutons_->clics, 1);

  struct TCas {
    const char *Nom;
    TListCoord Cellule;
    bool Visible;
  };
  for (const TCas &c :
       {TCas{"a column without buttons", {0, 4}, false},
        TCas{"another row of the column", {1, 7}, true}, TCas{"the titles", {1, 0}, false},
        TCas{"back in the column", {1, 2}, true}}) {
    SCOPED_TRACE(c.Nom);
    const TRect r = g->CellRect(c.Cellule.X, c.Cellule.Y);
    g->SuivreSouris(TShiftState{}, r.Left + 4, r.Top + 3);
    EXPECT_EQ(bouton->GetVisible(), c.Visible);
    EXPECT_EQ((g->GetDrapeauxSurvol() & 2) != 0, c.Visible);
    if (c.Visible) {
      EXPECT_EQ(bouton->GetRect().Top, r.Top + 1) << "placed in the new hot cell";
    }
  }
  // A hidden button takes no click.
  g->OublierSurvol();
  EXPECT_FALSE(bouton->GetVisible());
  outils::Souris(g, QEvent::MouseButtonPress, surBouton);
  outils::Souris(g, QEvent::MouseButtonRelease, surBouton);
  EXPECT_EQ(avecBoutons_->clics, 1);
}

// An adapter with keys over a display index of articles 1 to 11, counting the keys it gives.
class TAdaptateurCles : public outils_grille::TAdaptateurVide {
 public:
  bool AvecCles() override { return cles; }
  TIndexXi *GetIndexAffichage() override { return &index; }
  void CleComposeeDeLigne(int32_t ALigne, TCleComposee &ACle) override {
    ++lues;
    ACle = {uint32_t(100 + ALigne)};
  }
  outils_grille::TIndexVecteur index;
  bool cles = true;
  int lues = 0;
};

// The menu's commands may change the rows: with an adapter that has keys, the selection is read
// by its keys before the menu opens; without keys nothing is read.
TEST_F(SurvolControles, LaSelectionEstLueParSesClesAvantLeMenu) {
  TVelmoListe *g = Grille();
  auto *adaptateur = Creer<TAdaptateurCles>();
  for (int32_t n = 1; n <= 11; ++n) adaptateur->index.numeros.push_back(n);
  g->SetInterfaceurListe(ComPtr<IInterfaceurListe>(static_cast<IInterfaceurListe *>(adaptateur)));
  TPopupMenu menu(nullptr);
  g->SetPopupMenu(&menu);
  for (bool cles : {true, false}) {
    SCOPED_TRACE(cles);
    adaptateur->cles = cles;
    g->Selection().AjouterLigne(3);
    adaptateur->lues = 0;
    int luesALOuverture = -1;
    g->OnContextPopup = [&](TComponent *, TPoint, bool &ATraite) {
      luesALOuverture = adaptateur->lues;
      ATraite = true;
    };
    g->Perform(WM_CONTEXTMENU, 0, MakeLParam(-1, -1));
    EXPECT_EQ(luesALOuverture, cles ? 1 : 0);
  }
  g->OnContextPopup = nullptr;
  g->SetPopupMenu(nullptr);
  g->SetInterfaceurListe(nullptr);
}

}  // namespace survol_controles_test
