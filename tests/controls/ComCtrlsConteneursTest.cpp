// The page control's tab height at 96 DPI and after moves between DPIs; the scroll box's bars
// only when needed, its wheel step, scroll hooks and one post-resize after a burst; the tool
// bar's buttons in the colours of its colour set by state and its menu mirroring through
// ModifierLibelleMenu and ModifierVisibiliteMenu.
#include <gtest/gtest.h>

#include <QImage>

#include "controls/panneaux/QvComCtrlsConteneurs.h"
#include "drawing/QvJeuxCouleurs.h"
#include "platform/vcl/fiches/Menus.h"
#include "platform/vcl/standards/Cadres.h"
#include "tests/platform/vcl/controles/OutilsControles.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace comctrls_test {
using ComCtrls = outils::TestFiches;

TEST_F(ComCtrls, LaHauteurDesOngletsSuitLeDpiEtEnRevient) {
  TForm fiche(nullptr);
  auto *pages = new TQvPageControl(&fiche);
  pages->SetParent(&fiche);
  EXPECT_EQ(pages->GetHauteurOnglet(), 20);
  // The form is not shown in this test, so the window is created by hand here, and the tab height
  // is read again once it exists.
  pages->HandleNeeded();
  EXPECT_EQ(pages->GetTabHeight(), 20);
  // The arguments are the new DPI, then the old one: 20 * 144 / 96 = 30, then 30 * 192 / 144 = 40,
  // and 40 * 96 / 192 = 20. Each call must start from the DPI the previous one reached, or the
  // expected heights no longer follow.
  fiche.ChangeScale(144, 96);
  EXPECT_EQ(pages->GetTabHeight(), 30);
  fiche.ChangeScale(192, 144);
  EXPECT_EQ(pages->GetTabHeight(), 40);
  fiche.ChangeScale(96, 192);
  EXPECT_EQ(pages->GetTabHeight(), 20) << "back at 96 DPI, the height it started with";
}

// A shown form holding a 200 by 150 scroll box whose 150 by 100 panel fits in it, so each test
// starts without bars and enlarges the panel to get one. The form owns both controls; the raw
// pointers are valid only while fiche_ lives.
class BoiteDefilement : public ComCtrls {
 protected:
  BoiteDefilement() {
    fiche_ = std::make_unique<TForm>(nullptr);
    fiche_->SetBounds(50, 50, 400, 300);
    boite_ = new TQvScrollBox(fiche_.get());
    boite_->SetParent(fiche_.get());
    boite_->SetBounds(0, 0, 200, 150);
    contenu_ = new TPanel(fiche_.get());
    contenu_->SetParent(boite_);
    contenu_->SetBounds(0, 0, 150, 100);
    fiche_->Show();
  }
  std::unique_ptr<TForm> fiche_;
  TQvScrollBox *boite_;
  TPanel *contenu_;
};

TEST_F(BoiteDefilement, UnContenuQuiTientNeMontreAucuneBarre) {
  EXPECT_FALSE(boite_->GetHorzScrollBar().IsScrollBarVisible());
  EXPECT_FALSE(boite_->GetVertScrollBar().IsScrollBarVisible());
  EXPECT_EQ(boite_->GetClientRect(), Rect(0, 0, 200, 150)) << "no border, no bar";
  // Only the height overflows, 600 against 150. The panel's 150 pixels of width still fit beside
  // the vertical bar, so no horizontal one appears.
  contenu_->SetHeight(600);
  EXPECT_TRUE(boite_->GetVertScrollBar().IsScrollBarVisible());
  EXPECT_FALSE(boite_->GetHorzScrollBar().IsScrollBarVisible());
}

TEST_F(BoiteDefilement, LaMoletteDefileDe120SaufSiLeGestionnaireLaPrend) {
  // A 1000 pixel panel in a 150 pixel box leaves 850 pixels to scroll, so no step below is cut
  // short by the end of the range.
  contenu_->SetHeight(1000);
  TControlScrollBar &barre = boite_->GetVertScrollBar();
  outils::Molette(boite_, Point(50, 50), -WHEEL_DELTA);
  EXPECT_EQ(barre.GetPosition(), 120);
  // One notch down then one up, from 120 to 240 and back, shows that both directions use the same
  // step.
  outils::Molette(boite_, Point(50, 50), -WHEEL_DELTA);
  outils::Molette(boite_, Point(50, 50), WHEEL_DELTA);
  EXPECT_EQ(barre.GetPosition(), 120);

  boite_->OnMouseWheel = [](TComponent *, TShiftState, int, TPoint, bool &Handled) {
    Handled = true;
  };
  outils::Molette(boite_, Point(50, 50), -WHEEL_DELTA);
  EXPECT_EQ(barre.GetPosition(), 120) << "the owner's handler took it";
  // The handler has to go first: it would still take the wheel, and the position would stay at 120
  // whatever the setting below.
  boite_->OnMouseWheel = nullptr;
  boite_->SetMoletteActive(false);
  outils::Molette(boite_, Point(50, 50), -WHEEL_DELTA);
  EXPECT_NE(barre.GetPosition(), 240) << "the toolkit's own step";
  EXPECT_GT(barre.GetPosition(), 120);
}

TEST_F(BoiteDefilement, LeCrochetDeDefilementChangeLaPosition) {
  contenu_->SetHeight(1000);
  int code = -1;
  boite_->OnVScroll = [&](TComponent *, int ACode, int &APosition) {
    code = ACode;
    APosition = 300;
  };
  // The message packs the scroll code in the low word and the position in the high word. The hook
  // receives that position by reference, and the 300 it writes replaces the 50 sent.
  boite_->Perform(WM_VSCROLL, static_cast<WPARAM>(MakeLParam(SB_THUMBPOSITION, 50)));
  EXPECT_EQ(code, SB_THUMBPOSITION);
  EXPECT_EQ(boite_->GetVertScrollBar().GetPosition(), 300);
}

TEST_F(BoiteDefilement, UnSeulPostResizeApresUneRafale) {
  int apres = 0;
  boite_->OnPostResize = [&](TComponent *) { ++apres; };
  // The box starts 200 wide, so each of the six widths is a real change. None of them may notify
  // at once, hence the count still at 0 before the loop turns.
  for (int l = 201; l <= 206; ++l) boite_->SetWidth(l);
  EXPECT_TRUE(boite_->PostResizeEnAttente());
  EXPECT_EQ(apres, 0);
  ASSERT_TRUE(TournerJusqua([&] { return apres > 0; }));
  EXPECT_EQ(apres, 1);
  EXPECT_FALSE(boite_->PostResizeEnAttente());
}

// A bar built from a three-entry menu, filled before SetMenu. The tests rely on button i standing
// for entry i.
class BarreOutils : public ComCtrls {
 protected:
  BarreOutils() {
    fiche_ = std::make_unique<TForm>(nullptr);
    fiche_->SetBounds(50, 50, 500, 200);
    menu_ = new TMainMenu(fiche_.get());
    for (const char16_t *libelle : {u"Fichier", u"Aide", u"Quitter"}) {
      auto *e = new TMenuItem(menu_);
      e->SetCaption(QString::fromUtf16(libelle));
      menu_->GetItems()->Add(e);
    }
    barre_ = new TQvToolBar(fiche_.get());
    barre_->SetParent(fiche_.get());
    barre_->SetMenu(menu_);
    fiche_->Show();
  }
  TMenuItem *Element(int i) const { return menu_->GetItems()->GetItems(i); }
  // Repaints first, so that a state change just made is in the copy. dx counts from the button's
  // left edge, but dy from the top of the bar.
  QRgb Pixel(TToolButton *b, int dx, int dy) {
    barre_->Repaint();
    return barre_->CopieSurface().pixel(b->GetLeft() + dx, dy);
  }
  std::unique_ptr<TForm> fiche_;
  TMainMenu *menu_;
  TQvToolBar *barre_;
};

TEST_F(BarreOutils, LesBoutonsPrennentLesCouleursDuJeuSelonLeurEtat) {
  TJeuxCouleurs jeu = JeuCouleursNeutre;
  jeu.CouleurFoncee = 0x204080;
  jeu.CouleurClaire = 0xF0F0F0;
  barre_->SetCouleurs(jeu);
  barre_->SetCouleurFond(clWhite);
  ASSERT_EQ(barre_->GetButtonCount(), 3);
  TToolButton *b = barre_->GetButtons(0);
  EXPECT_EQ(Pixel(b, 1, 1), CouleurQt(clWhite).rgb());
  // Sent directly, the message makes the button hot without moving a pointer.
  b->Perform(CM_MOUSEENTER);
  EXPECT_EQ(Pixel(b, 1, 1), CouleurQt(jeu.CouleurFoncee).rgb()) << "hot";
  EXPECT_EQ(Pixel(b, 1, barre_->GetHeight() - 1), CouleurQt(jeu.CouleurFoncee).rgb())
      << "across the bar's height";
  EXPECT_EQ(Pixel(barre_->GetButtons(1), 1, 1), CouleurQt(clWhite).rgb());

  // Pressed: the light colour for the text on the dark one.
  outils::Souris(b, QEvent::MouseButtonPress, Point(2, 2));
  barre_->Repaint();
  const QImage image = barre_->CopieSurface();
  bool texteClair = false;
  // One pixel of the exact light colour is enough, since smoothed glyph edges may blend with the
  // background.
  for (int x = b->GetLeft(); x < b->GetLeft() + b->GetWidth(); ++x)
    for (int y = 0; y < barre_->GetHeight(); ++y)
      texteClair = texteClair || image.pixel(x, y) == CouleurQt(jeu.CouleurClaire).rgb();
  EXPECT_TRUE(texteClair);
  outils::Souris(b, QEvent::MouseButtonRelease, Point(2, 2));
}

TEST_F(BarreOutils, UnLibelleRenommeEstRedessineEtLaBarreReagencee) {
  TToolButton *fichier = barre_->GetButtons(0);
  TToolButton *aide = barre_->GetButtons(1);
  const int largeur = fichier->GetWidth();
  const int gaucheAide = aide->GetLeft();
  const QRgb fond = Pixel(fichier, 1, 1);
  // Where the longer caption's end will be: no ink there yet.
  const QString long_ = QStringLiteral("Fichiers récents et modèles");
  barre_->ModifierLibelleMenu(Element(0), long_);
  EXPECT_EQ(Element(0)->GetCaption(), long_);
  EXPECT_EQ(fichier->GetCaption(), long_);
  EXPECT_GT(fichier->GetWidth(), largeur);
  // The second button moves right by exactly what the first one gained.
  EXPECT_EQ(aide->GetLeft(), gaucheAide + fichier->GetWidth() - largeur);
  barre_->Repaint();
  const QImage image = barre_->CopieSurface();
  int encre = 0;
  // Scans only the strip the first button gained, from the second button's old left edge to the
  // first one's new right edge.
  for (int x = gaucheAide; x < fichier->GetLeft() + fichier->GetWidth(); ++x)
    for (int y = 0; y < barre_->GetHeight(); ++y) encre += image.pixel(x, y) != fond;
  EXPECT_GT(encre, 0) << "the new caption drawn where the next button was";

  barre_->ModifierVisibiliteMenu(Element(1), false);
  EXPECT_FALSE(Element(1)->GetVisible());
  EXPECT_FALSE(aide->GetVisible());
  EXPECT_EQ(barre_->GetButtons(2)->GetLeft(), aide->GetLeft()) << "the next one took its place";
}
}  // namespace comctrls_test
