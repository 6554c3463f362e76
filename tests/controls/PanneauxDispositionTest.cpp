// The program's grid and flow panels: with DrawBorders a control spanning two columns is framed
// by one rectangle, a control in a column of size value 0 not at all, neighbouring frames share
// their lines; a skinned frame dropped into a flow panel inside a skinned form takes the form's
// skin, and a panel that joins a skinned form without being pushed its data takes it when painted.
#include <gtest/gtest.h>

#include <QImage>

#include "controls/fiches/QvSkinForm.h"
#include "controls/fiches/QvSkinFrame.h"
#include "controls/panneaux/QvFlowPanel.h"
#include "controls/panneaux/QvGridPanel.h"
#include "controls/panneaux/QvSkinPanel.h"
#include "controls/skin/QvSkinData.h"
#include "drawing/QvJeuxCouleurs.h"
#include "platform/vcl/standards/Cadres.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace panneauxdisposition_test {
using PanneauxDisposition = outils::TestFiches;

// A 3 x 2 grid of 100 x 40 cells (the middle column of ALargeurMilieu pixels) on a shown form.
class GrilleTest : public PanneauxDisposition {
 protected:
  void Construire(double ALargeurMilieu) {
    fiche_ = std::make_unique<TForm>(nullptr);
    fiche_->SetBounds(50, 50, 400, 200);
    grille_ = new TQvGridPanel(fiche_.get());
    grille_->SetParent(fiche_.get());
    grille_->DisableAlign();
    TCellCollection &colonnes = grille_->GetColumnCollection();
    colonnes.Clear();
    for (double l : {100.0, ALargeurMilieu, 100.0}) {
      TCellItem &c = colonnes.Add();
      c.SetSizeStyle(ssAbsolute);
      c.SetValue(l);
    }
    for (int i = 0; i < 2; ++i) {
      grille_->GetRowCollection().GetItem(i).SetSizeStyle(ssAbsolute);
      grille_->GetRowCollection().GetItem(i).SetValue(40);
    }
    grille_->EnableAlign();
    grille_->SetBounds(0, 0, 300, 80);
    fiche_->Show();
  }
  TControlItem *Placer(int AColonne, int ALigne, int AEtendue = 1) {
    auto *p = new TPanel(fiche_.get());
    p->SetParent(grille_);
    TControlItem *item = grille_->GetControlCollection().ItemDe(p);
    item->SetColumn(AColonne);
    item->SetRow(ALigne);
    item->SetColumnSpan(AEtendue);
    return item;
  }
  void TearDown() override { fiche_.reset(); }
  std::unique_ptr<TForm> fiche_;
  TQvGridPanel *grille_ = nullptr;
};

TEST_F(GrilleTest, UnControleSurDeuxColonnesEstEncadreDUnSeulRectangle) {
  Construire(100);
  TControlItem *large = Placer(0, 0, 2);
  TControlItem *voisin = Placer(1, 1);
  TRect r;
  grille_->RectCellule(large, r);
  EXPECT_EQ(r, Rect(0, 0, 200, 40));
  grille_->RectCellule(voisin, r);
  EXPECT_EQ(r, Rect(99, 39, 200, 80)) << "one pixel left and up: shared lines";
  grille_->RectCellule(nullptr, r);
  EXPECT_TRUE(r.IsEmpty());

  grille_->SetDrawBorders(true);
  grille_->Repaint();
  const QImage image = grille_->CopieSurface();
  const QRgb bord = CouleurQt(CouleurBordure()).rgb();
  // The spanning frame: its top line runs across both columns, no line between them.
  EXPECT_EQ(image.pixel(150, 0), bord);
  EXPECT_EQ(image.pixel(199, 20), bord);
  EXPECT_EQ(image.pixel(0, 20), bord);
  EXPECT_NE(image.pixel(100, 20), bord) << "no line where the columns meet";
  EXPECT_NE(image.pixel(99, 20), bord);
  EXPECT_EQ(image.pixel(99, 60), bord) << "the neighbour's left line";
}

TEST_F(GrilleTest, UnControleDansUneColonneDeTailleNulleNEstPasEncadre) {
  Construire(0);
  // Spanning into the next column, it would still have room without the rule.
  TControlItem *nul = Placer(1, 0, 2);
  TControlItem *apres = Placer(2, 1);
  TRect r;
  grille_->RectCellule(nul, r);
  EXPECT_TRUE(r.IsEmpty());
  grille_->RectCellule(apres, r);
  EXPECT_EQ(r, Rect(99, 39, 200, 80));
  grille_->SetDrawBorders(true);
  grille_->Repaint();
  const QImage image = grille_->CopieSurface();
  const QRgb fond = image.pixel(50, 20);
  // Where its frame would run, above the neighbour's top line.
  int encre = 0;
  for (int y = 0; y < 39; ++y) encre += image.pixel(99, y) != fond;
  EXPECT_EQ(encre, 0);
  EXPECT_EQ(image.pixel(150, 0), fond);
  EXPECT_NE(image.pixel(99, 39), fond) << "the neighbour's frame is drawn";
}

TEST_F(PanneauxDisposition, UneFrameSkinneeDansUnFlowPanelPrendLeSkinDeLaFiche) {
  TQvSkinForm fiche(nullptr);
  TQvSkinData donnees(nullptr);
  fiche.SetQvSkinData(&donnees);
  auto *flux = new TQvFlowPanel(&fiche);
  flux->SetParent(&fiche);
  EXPECT_EQ(flux->GetQvSkinData(), &donnees) << "the flow panel found it upward";
  auto *frame = CreerSkinFrame<TQvSkinFrame>(&fiche);
  frame->SetParent(flux);
  EXPECT_EQ(frame->GetQvSkinData(), &donnees);

  // Data assigned later reaches the frame through the flow panel.
  TQvSkinData autres(nullptr);
  fiche.SetQvSkinData(&autres);
  EXPECT_EQ(frame->GetQvSkinData(), &autres);
}

// A panel placed in a plain panel that joins the skinned form later (no data is pushed then)
// takes the skin at its next paint.
TEST_F(PanneauxDisposition, UnPanneauSansSkinLePrendAuPremierEffacement) {
  TQvSkinForm fiche(nullptr);
  fiche.SetBounds(50, 50, 300, 200);
  TQvSkinData donnees(nullptr);
  fiche.SetQvSkinData(&donnees);
  fiche.Show();
  auto *grille = new TQvGridPanel(&fiche);
  auto *flux = new TQvFlowPanel(&fiche);
  auto *skinne = new TQvSkinPanel(&fiche);
  const std::vector<std::pair<TWinControl *, ISkinnable *>> panneaux{
      {grille, grille}, {flux, flux}, {skinne, skinne}};
  for (size_t i = 0; i < panneaux.size(); ++i) {
    SCOPED_TRACE(i);
    auto *intermediaire = new TPanel(&fiche);
    panneaux[i].first->SetParent(intermediaire);
    panneaux[i].first->SetBounds(0, 0, 50, 50);
    EXPECT_FALSE(panneaux[i].second->IsInitialized());
    intermediaire->SetParent(&fiche);
    EXPECT_FALSE(panneaux[i].second->IsInitialized()) << "nothing pushed it";
    panneaux[i].first->Repaint();
    EXPECT_EQ(panneaux[i].second->GetQvSkinData(), &donnees);
  }
}
}  // namespace panneauxdisposition_test
