#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/vcl/controles/AidesControles.h"
#include "platform/vcl/controles/StdCtrls.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/standards/BoutonRadio.h"
#include "platform/vcl/standards/Cadres.h"
#include "platform/vcl/standards/ImageControle.h"
#include "platform/vcl/standards/Progression.h"
#include "tests/platform/vcl/controles/OutilsControles.h"
#include "tests/platform/vcl/standards/Outils.h"

namespace {
using standards::Capture;
using standards::Fenetre;
using standards::Pixel;
using standards::Rgb;

std::unique_ptr<TBitmap> Rouge(int largeur, int hauteur) {
  auto b = std::make_unique<TBitmap>(largeur, hauteur);
  b->GetCanvas()->GetBrush()->SetColor(clRed);
  b->GetCanvas()->FillRect(Rect(0, 0, largeur, hauteur));
  return b;
}

TEST(Simples, LesBoutonsRadioDUnMemeParentSExcluent) {
  auto f = Fenetre();
  auto *groupe = new TPanel(f.get());
  groupe->SetBounds(10, 10, 150, 80);
  groupe->SetParent(f.get());
  std::vector<TRadioButton *> radios;
  int clics = 0;
  for (int i = 0; i < 3; ++i) {
    auto *r = new TRadioButton(f.get());
    r->SetBounds(0, i * 20, 100, 17);
    r->SetParent(groupe);
    r->OnClick = [&](TComponent *) { ++clics; };
    radios.push_back(r);
  }
  auto *ailleurs = new TRadioButton(f.get());
  ailleurs->SetParent(f.get());
  ailleurs->SetChecked(true);

  outils::Clic(radios[1], Point(5, 8));
  EXPECT_TRUE(radios[1]->GetChecked());
  radios[2]->SetChecked(true);
  EXPECT_FALSE(radios[1]->GetChecked());
  EXPECT_TRUE(radios[2]->GetChecked());
  EXPECT_TRUE(ailleurs->GetChecked());  // another parent, another group
  EXPECT_EQ(clics, 2);
  // A click on the checked one changes nothing; only the checked one stops at Tab.
  outils::Clic(radios[2], Point(5, 8));
  EXPECT_EQ(clics, 2);
  EXPECT_EQ(std::vector<bool>(
                {radios[0]->GetTabStop(), radios[1]->GetTabStop(), radios[2]->GetTabStop()}),
            std::vector<bool>({false, false, true}));
  // The dot shows in the checked one only.
  const QImage image = Capture(*f);
  const TRect boite1 = Bounds(0, 20 + 2, 13, 13), boite2 = Bounds(0, 40 + 2, 13, 13);
  const TPoint o = groupe->ClientToParent(Point(0, 0));
  EXPECT_NE(Pixel(image, o.X + boite2.Left + 6, o.Y + boite2.Top + 6), Rgb(clWindow));
  EXPECT_EQ(Pixel(image, o.X + boite1.Left + 6, o.Y + boite1.Top + 6), Rgb(clWindow));
}

// A button that would not answer looks so (its caption greyed, no black ink), and the button of
// the keyboard shows a dotted frame inside its border.
TEST(Simples, UnBoutonDesactiveSeGriseEtLeBoutonDuClavierMontreSonCadre) {
  auto f = Fenetre();
  auto *b = new TButton(f.get());
  b->SetParent(f.get());
  b->SetBounds(10, 10, 100, 30);
  b->SetCaption(QStringLiteral("Valider"));
  auto *autre = new TButton(f.get());
  autre->SetParent(f.get());
  autre->SetBounds(10, 60, 100, 30);
  autre->SetFocus();
  // The pixels of a colour on a row.
  const auto compter = [](const QImage &AImage, TColor ACouleur, int ALigne) {
    int n = 0;
    for (int x = 0; x < AImage.width(); ++x)
      if (Pixel(AImage, x, ALigne) == Rgb(ACouleur)) ++n;
    return n;
  };
  // The darkest ink inside the border (the caption's, antialiased).
  const auto encre = [](const QImage &AImage) {
    int sombre = 255;
    for (int y = 4; y < AImage.height() - 4; ++y)
      for (int x = 4; x < AImage.width() - 4; ++x)
        sombre = std::min(sombre, qGray(AImage.pixel(x, y)));
    return sombre;
  };
  const QImage actif = Capture(*b);
  b->SetEnabled(false);
  const QImage inactif = Capture(*b);
  const int gris = qGray(CouleurQt(clGrayText).rgb());
  EXPECT_LT(encre(actif), gris - 40) << "the caption in near black";
  EXPECT_GE(encre(inactif), gris - 16) << "no darker ink than the greyed text colour";
  EXPECT_LT(encre(inactif), 250) << "the caption is still drawn";
  EXPECT_NE(actif, inactif);

  b->SetEnabled(true);
  EXPECT_EQ(compter(actif, clWindowText, 3), 0) << "no frame without the focus";
  b->SetFocus();
  const QImage focalise = Capture(*b);
  EXPECT_GT(compter(focalise, clWindowText, 3), 20) << "the dotted frame, 3 pixels in";
  autre->SetFocus();
  EXPECT_EQ(compter(Capture(*b), clWindowText, 3), 0) << "the frame goes with the focus";
}

TEST(Simples, LImageSePlaceSelonEtirementProportionsEtCentrage) {
  struct TCas {
    const char *nom;
    int largeur, hauteur;
    bool etire, proportionnel, centre;
    TRect attendu;  // in a 100 x 100 control
  };
  const std::vector<TCas> cas = {
      {"telle quelle", 40, 20, false, false, false, Rect(0, 0, 40, 20)},
      {"centree", 40, 20, false, false, true, Rect(30, 40, 70, 60)},
      {"etiree", 40, 20, true, false, false, Rect(0, 0, 100, 100)},
      {"etiree proportionnelle", 40, 20, true, true, false, Rect(0, 0, 100, 50)},
      {"etiree proportionnelle centree", 40, 20, true, true, true, Rect(0, 25, 100, 75)},
      {"haute etiree proportionnelle", 20, 40, true, true, false, Rect(0, 0, 50, 100)},
      {"petite proportionnelle", 40, 20, false, true, false, Rect(0, 0, 40, 20)},
      {"grande proportionnelle", 200, 50, false, true, false, Rect(0, 0, 100, 25)},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    TImage image(nullptr);
    image.SetBounds(0, 0, 100, 100);
    image.GetPicture()->SetGraphic(Rouge(c.largeur, c.hauteur));
    image.SetStretch(c.etire);
    image.SetProportional(c.proportionnel);
    image.SetCenter(c.centre);
    EXPECT_EQ(image.DestRect(), c.attendu);
  }
}

TEST(Simples, LImageSePeintEtPrendLaTailleDeSonImage) {
  auto f = Fenetre();
  auto *image = new TImage(f.get());
  image->SetBounds(10, 10, 100, 50);
  image->SetParent(f.get());
  image->GetPicture()->SetGraphic(Rouge(40, 20));
  image->SetStretch(true);
  QImage ecran = Capture(*f);
  EXPECT_EQ(Pixel(ecran, 105, 55), clRed);
  EXPECT_EQ(Pixel(ecran, 115, 55), clWhite);
  image->SetStretch(false);
  ecran = Capture(*f);
  EXPECT_EQ(Pixel(ecran, 45, 25), clRed);
  EXPECT_EQ(Pixel(ecran, 55, 25), clWhite);
  image->SetAutoSize(true);
  EXPECT_EQ(image->GetBoundsRect(), Bounds(10, 10, 40, 20));
}

// A picture is at the DPI its control had when it got it: a control scaled afterwards (its form
// on a monitor of another DPI) shows it at the same size on the screen, at its size or centred,
// and sizes itself to it; one given after the scaling is already at that DPI.
TEST(Simples, LImageGardeSaTailleALEcranQuandSonControleChangeDEchelle) {
  struct TCas {
    const char *nom;
    int dpi;
    bool apres, centre, autoTaille;
    TRect attendu;  // in a control of 100 x 100 at 96 DPI, 40 x 20 picture
  };
  const std::vector<TCas> cas = {
      {"144 telle quelle", 144, false, false, false, Rect(0, 0, 60, 30)},
      {"192 telle quelle", 192, false, false, false, Rect(0, 0, 80, 40)},
      {"192 centree", 192, false, true, false, Rect(60, 80, 140, 120)},
      {"192 taille automatique", 192, false, false, true, Rect(0, 0, 80, 40)},
      {"192 donnee apres", 192, true, false, false, Rect(0, 0, 40, 20)},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    auto f = Fenetre();
    // The window stays on its 96-DPI screen; the panel in it is scaled as a form would be.
    auto *panneau = new TWinControl(f.get());
    panneau->SetBounds(0, 0, 100, 100);
    panneau->SetParent(f.get());
    auto *image = new TImage(f.get());
    image->SetBounds(0, 0, 100, 100);
    image->SetParent(panneau);
    image->SetCenter(c.centre);
    if (!c.apres) image->GetPicture()->SetGraphic(Rouge(40, 20));
    panneau->ChangeScale(c.dpi, 96);
    if (c.apres) image->GetPicture()->SetGraphic(Rouge(40, 20));
    if (c.autoTaille) image->SetAutoSize(true);
    EXPECT_EQ(image->DestRect(), c.attendu);
    if (c.autoTaille) {
      EXPECT_EQ(image->GetBoundsRect(), c.attendu);
    }
    // What the screen shows: red to the picture's scaled edge, not beyond.
    const QImage ecran = Capture(*f);
    EXPECT_EQ(Pixel(ecran, c.attendu.Right - 1, c.attendu.Bottom - 1), clRed);
    EXPECT_NE(Pixel(ecran, c.attendu.Right + 1, c.attendu.Bottom - 1), clRed);
  }
}

TEST(Simples, LaBarreDeProgressionRemplitSaPartEntreMinEtMax) {
  struct TCas {
    const char *nom;
    int min, max, position;
    TProgressBarOrientation orientation;
    TRect attendu;  // in a 102 x 12 bar (12 x 102 upright)
  };
  const std::vector<TCas> cas = {
      {"moitie", 0, 100, 50, pbHorizontal, Rect(1, 1, 51, 11)},
      {"quart de 200", 0, 200, 50, pbHorizontal, Rect(1, 1, 26, 11)},
      {"min non nul", 10, 20, 15, pbHorizontal, Rect(1, 1, 51, 11)},
      {"au dela du max", 0, 100, 150, pbHorizontal, Rect(1, 1, 101, 11)},
      {"en deca du min", 0, 100, -5, pbHorizontal, Rect(1, 1, 1, 11)},
      {"verticale depuis le bas", 0, 100, 25, pbVertical, Rect(1, 76, 11, 101)},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    TProgressBar barre(nullptr);
    barre.SetOrientation(c.orientation);
    if (c.orientation == pbHorizontal)
      barre.SetBounds(0, 0, 102, 12);
    else
      barre.SetBounds(0, 0, 12, 102);
    barre.SetMin(c.min);
    barre.SetMax(c.max);
    barre.SetPosition(c.position);
    EXPECT_EQ(barre.RectangleBarre(), c.attendu);
  }
}

TEST(Simples, LaBarreDeProgressionAvanceParPasPeintEtDefileEnMarquee) {
  auto f = Fenetre();
  auto *barre = new TProgressBar(f.get());
  barre->SetBounds(10, 10, 102, 12);
  barre->SetParent(f.get());
  barre->SetPosition(95);
  barre->StepIt();  // past the end: again from the start
  EXPECT_EQ(barre->GetPosition(), 5);
  barre->StepBy(45);
  EXPECT_EQ(barre->GetPosition(), 50);
  QImage image = Capture(*f);
  EXPECT_EQ(Pixel(image, 30, 15), Rgb(clHighlight));
  EXPECT_EQ(Pixel(image, 80, 15), Rgb(clBtnFace));
  barre->SetState(pbsError);
  EXPECT_EQ(Pixel(Capture(*f), 30, 15), clRed);

  barre->SetState(pbsNormal);
  barre->SetStyle(pbstMarquee);
  EXPECT_EQ(barre->RectangleBarre().Width(), 0);
  // Each tick of its timer moves the block on.
  for (int i = 0; i < 3; ++i) barre->Perform(WM_TIMER, 1);
  EXPECT_EQ(barre->RectangleBarre(), Rect(1, 1, 13, 11));
  for (int i = 0; i < 5; ++i) barre->Perform(WM_TIMER, 1);
  EXPECT_EQ(barre->RectangleBarre(), Rect(13, 1, 33, 11));
}

}  // namespace
