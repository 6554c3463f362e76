#include <gtest/gtest.h>

#include <QImage>

#include "platform/vcl/controles/Defilement.h"
#include "tests/platform/vcl/controles/OutilsControles.h"

namespace {
using outils::Clic;
using outils::Molette;
using outils::NouvelleFenetre;
using outils::Touche;

WPARAM Code(int code, int position = 0) {
  return static_cast<WPARAM>(code | (position << 16));
}

TEST(Defilement, LaBoiteDefilanteSuitSesEnfantsEtLesCodesDeDefilement) {
  auto f = NouvelleFenetre();
  auto *boite = new TScrollBox(f.get());
  boite->SetBounds(0, 0, 100, 100);
  boite->SetParent(f.get());
  auto *haut = new TWinControl(f.get());
  haut->SetBounds(0, 0, 50, 300);
  haut->SetParent(boite);
  const int b = GetSystemMetrics(SM_CXVSCROLL);
  TControlScrollBar &v = boite->GetVertScrollBar();
  TControlScrollBar &h = boite->GetHorzScrollBar();
  EXPECT_EQ(v.GetRange(), 300);
  EXPECT_TRUE(v.IsScrollBarVisible());
  EXPECT_FALSE(h.IsScrollBarVisible());
  EXPECT_EQ(boite->GetClientRect(), Rect(0, 0, 100 - b, 100));
  struct TCas {
    int code, position, attendu;
  };
  for (const TCas &c : {TCas{SB_LINEDOWN, 0, 8}, TCas{SB_PAGEDOWN, 0, 108}, TCas{SB_BOTTOM, 0, 200},
                        TCas{SB_LINEDOWN, 0, 200}, TCas{SB_THUMBPOSITION, 50, 50},
                        TCas{SB_LINEUP, 0, 42}, TCas{SB_TOP, 0, 0}, TCas{SB_LINEUP, 0, 0}}) {
    SCOPED_TRACE(c.code);
    SendMessage(boite->GetHandle(), WM_VSCROLL, Code(c.code, c.position), 0);
    EXPECT_EQ(v.GetPosition(), c.attendu);
    EXPECT_EQ(haut->GetTop(), -c.attendu);
  }
  // A wide child brings the other bar, which takes client height.
  auto *large = new TWinControl(f.get());
  large->SetBounds(0, 0, 200, 10);
  large->SetParent(boite);
  EXPECT_TRUE(h.IsScrollBarVisible());
  EXPECT_EQ(boite->GetClientRect(), Rect(0, 0, 100 - b, 100 - b));
  SendMessage(boite->GetHandle(), WM_VSCROLL, Code(SB_BOTTOM), 0);
  EXPECT_EQ(v.GetPosition(), 300 - (100 - b));
  // Removing the content brings the position back in range and the bars go.
  delete haut;
  delete large;
  EXPECT_EQ(v.GetPosition(), 0);
  EXPECT_FALSE(v.IsScrollBarVisible());
  EXPECT_EQ(boite->GetClientRect(), Rect(0, 0, 100, 100));
}

// Content taller than its box (a form cut to its monitor): the aligned children take the
// scrolled area, the bottom one after the others, and they scroll with the bar.
TEST(Defilement, LesEnfantsAlignesOccupentLaZoneDefileeEtDefilent) {
  struct TCas {
    const char *nom;
    bool autoScroll;  // the range from a 300-pixel child, else set by hand
  };
  for (const TCas c : {TCas{"etendue a la main", false}, TCas{"etendue des enfants", true}}) {
    SCOPED_TRACE(c.nom);
    auto f = NouvelleFenetre();
    auto *boite = new TScrollBox(f.get());
    boite->SetBounds(0, 0, 100, 100);
    boite->SetAutoScroll(c.autoScroll);
    boite->SetParent(f.get());
    auto aligne = [&](TAlign AAlign, int AHauteur) {
      auto *e = new TWinControl(f.get());
      e->SetHeight(AHauteur);
      e->SetParent(boite);
      e->SetAlign(AAlign);
      return e;
    };
    TWinControl *haut = aligne(alTop, 100);
    TWinControl *bas = aligne(alBottom, 50);
    TWinControl *milieu = aligne(alClient, 0);
    if (c.autoScroll) {
      auto *contenu = new TWinControl(f.get());
      contenu->SetBounds(0, 0, 10, 300);
      contenu->SetParent(boite);
    } else {
      boite->GetVertScrollBar().SetRange(300);
    }
    const int largeur = boite->GetClientWidth();
    EXPECT_EQ(haut->GetBoundsRect(), Bounds(0, 0, largeur, 100));
    EXPECT_EQ(bas->GetBoundsRect(), Bounds(0, 250, largeur, 50));
    EXPECT_EQ(milieu->GetBoundsRect(), Bounds(0, 100, largeur, 150));
    boite->GetVertScrollBar().SetPosition(120);
    EXPECT_EQ(haut->GetTop(), -120);
    EXPECT_EQ(bas->GetTop(), 130);
    EXPECT_EQ(milieu->GetTop(), -20);
  }
}

TEST(Defilement, LaBarreSeTesteEnZoneNonClienteEtLaMoletteFaitDefiler) {
  auto f = NouvelleFenetre();
  auto *boite = new TScrollBox(f.get());
  boite->SetBounds(10, 10, 100, 100);
  boite->SetParent(f.get());
  auto *contenu = new TGraphicControl(f.get());
  contenu->SetBounds(0, 0, 50, 1000);
  contenu->SetParent(boite);
  const TPoint barre = boite->ClientToScreen(Point(boite->GetClientWidth() + 2, 90));
  EXPECT_EQ(boite->Perform(WM_NCHITTEST, 0, MakeLParam(barre.X, barre.Y)), HTVSCROLL);
  // A press on the bar below the thumb pages down.
  Clic(boite, Point(boite->GetClientWidth() + 2, 90));
  EXPECT_EQ(boite->GetVertScrollBar().GetPosition(), 100);
  // One notch of the wheel: three increments, over the graphic child too.
  Molette(contenu, Point(5, 150), -WHEEL_DELTA);
  EXPECT_EQ(boite->GetVertScrollBar().GetPosition(), 124);
  // A child below the view comes up to the view's bottom.
  auto *bas = new TGraphicControl(f.get());
  bas->SetBounds(0, 600, 10, 10);
  bas->SetParent(boite);
  boite->ScrollInView(bas);
  EXPECT_EQ(bas->GetTop() + bas->GetHeight(), boite->GetClientHeight());
}

// A control may hide its bars and still show a page three times its size: the wheel scrolls
// what exceeds the view, shown bar or not.
TEST(Defilement, LaMoletteFaitDefilerSansBarreVisible) {
  struct TCas {
    const char *nom;
    TSize contenu;
    bool barreVVisible, barreHVisible;
    TPoint attendu;  // positions after one notch down
  };
  const TCas cas[] = {
      {"barre verticale cachee", {50, 300}, false, true, {0, 24}},
      {"deux barres cachees", {50, 300}, false, false, {0, 24}},
      {"page seulement trop large", {300, 50}, false, false, {24, 0}},
      {"rien a faire defiler", {50, 50}, false, false, {0, 0}},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    auto f = NouvelleFenetre();
    auto *boite = new TScrollBox(f.get());
    boite->SetBounds(10, 10, 100, 100);
    boite->SetParent(f.get());
    boite->GetVertScrollBar().SetVisible(c.barreVVisible);
    boite->GetHorzScrollBar().SetVisible(c.barreHVisible);
    auto *contenu = new TGraphicControl(f.get());
    contenu->SetBounds(0, 0, c.contenu.cx, c.contenu.cy);
    contenu->SetParent(boite);
    EXPECT_FALSE(boite->GetVertScrollBar().IsScrollBarVisible());
    Molette(contenu, Point(5, 5), -WHEEL_DELTA);
    EXPECT_EQ(boite->GetHorzScrollBar().GetPosition(), c.attendu.X);
    EXPECT_EQ(boite->GetVertScrollBar().GetPosition(), c.attendu.Y);
    EXPECT_EQ(contenu->GetBoundsRect().TopLeft(), Point(-c.attendu.X, -c.attendu.Y));
    Molette(contenu, Point(5, 5), WHEEL_DELTA);
    EXPECT_EQ(contenu->GetBoundsRect().TopLeft(), Point(0, 0));
  }
}

TEST(Defilement, LaBarreDeDefilementBorneSaPositionEtSignaleSesChangements) {
  auto f = NouvelleFenetre();
  auto *barre = new TScrollBar(f.get());
  barre->SetParent(f.get());
  int changements = 0;
  barre->OnChange = [&](TComponent *) { ++changements; };
  barre->SetParams(5, 0, 100);
  barre->SetPageSize(10);
  EXPECT_EQ(changements, 1);
  barre->SetPosition(500);
  EXPECT_EQ(barre->GetPosition(), 91);
  barre->SetSmallChange(2);
  std::vector<TScrollCode> codes;
  barre->OnScroll = [&](TComponent *, TScrollCode code, int &pos) {
    codes.push_back(code);
    if (code == scLineUp) pos -= 1;  // a handler may adjust the position
  };
  barre->SetFocus();
  Touche(f.get(), Qt::Key_Left);
  EXPECT_EQ(barre->GetPosition(), 88);
  Touche(f.get(), Qt::Key_Home);
  EXPECT_EQ(barre->GetPosition(), 0);
  EXPECT_EQ(codes, std::vector<TScrollCode>({scLineUp, scTop}));
  EXPECT_EQ(changements, 4);
}
// The thumb stands out from its track, whichever way the bar lies: a person sees where the
// content is and how much of it shows. With nothing to scroll (disabled, or the page as long as
// the range) the track shows alone.
TEST(Defilement, LeCurseurSeDistingueDeSaPisteEtManqueSansRienADefiler) {
  const auto luminance = [](QRgb p) {
    return (qRed(p) * 299 + qGreen(p) * 587 + qBlue(p) * 114) / 1000;
  };
  const struct {
    const char *Nom;
    TScrollBarKind Sens;
    TRect Bornes;
    TPoint Piste, Milieu;
    int Page;
    bool Active;
    bool Curseur;
  } cas[] = {
      {"vertical", sbVertical, Rect(10, 10, 27, 210), Point(18, 15), Point(18, 110), 10, true,
       true},
      {"horizontal", sbHorizontal, Rect(10, 10, 210, 27), Point(15, 18), Point(110, 18), 10, true,
       true},
      {"inactive", sbVertical, Rect(10, 10, 27, 210), Point(18, 15), Point(18, 110), 10, false,
       false},
      {"page entiere", sbVertical, Rect(10, 10, 27, 210), Point(18, 15), Point(18, 110), 101, true,
       false},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.Nom);
    auto f = NouvelleFenetre();
    auto *barre = new TScrollBar(f.get());
    barre->SetKind(c.Sens);
    barre->SetBoundsRect(c.Bornes);
    barre->SetParent(f.get());
    barre->SetParams(45, 0, 100);
    barre->SetPageSize(c.Page);
    barre->SetEnabled(c.Active);
    const QImage image = f->GetWidget()->grab().toImage();
    const int piste = luminance(image.pixel(c.Piste.X, c.Piste.Y));
    const int milieu = luminance(image.pixel(c.Milieu.X, c.Milieu.Y));
    if (c.Curseur)
      EXPECT_GE(piste - milieu, 64) << "track " << piste << ", thumb " << milieu;
    else
      EXPECT_EQ(milieu, piste);
  }
}
}  // namespace
