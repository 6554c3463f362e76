// The base form inside the work areas of two screens: a form taller than its area cut to it
// with a vertical bar over its former client height (a resizeable one taking the area's size), a
// designed form over a modal one opening right of the pointer, a corner asked before the first show
// keeping its monitor, the check of the bars after a content change, and the wheel scrolling the
// form only once a style's border was taken off.
#include <gtest/gtest.h>

#include <algorithm>

#include <QCoreApplication>
#include <QWindow>

#include "controls/fiches/QvForm.h"
#include "controls/skin/ImplGestionSkin.h"
#include "platform/vcl/boucle/Entrees.h"
#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/fiches/Styles.h"
#include "tests/platform/vcl/controles/OutilsControles.h"
#include "tests/platform/vcl/fiches/OutilsFiches.h"

namespace qv_form_moniteur_test {
using QvFormMoniteur = outils::TestFiches;

// The posted fits (0x3400) and checks delivered.
void LivrerMessagesPostes() {
  QCoreApplication::sendPostedEvents();
}

// The part of a work area a shown form's bounds may take: the frame the desktop draws around them
// fits in the area too (the title bar and the bottom edge stay on the screen).
TRect ZoneDesBornes(TForm *AFiche, const TRect &AZone) {
  const QMargins m = AFiche->GetWidget()->windowHandle()->frameMargins();
  return TRect(AZone.Left + m.left(), AZone.Top + m.top(), AZone.Right - m.right(),
               AZone.Bottom - m.bottom());
}

TEST_F(QvFormMoniteur, UneFicheTropHauteSOuvreEnHautDeLaZoneAvecUneBarreVerticale) {
  const TRect zone = Screen().GetMonitors(0).WorkareaRect;
  const int barre = GetSystemMetrics(SM_CXVSCROLL);
  struct TCas {
    int Largeur;
    int LargeurAttendue;
  };
  for (const TCas c : {TCas{400, 400 + barre}, TCas{zone.Width() - 5, zone.Width()}}) {
    SCOPED_TRACE(c.Largeur);
    auto *f = new TQvForm(&app);
    f->SetBounds(100, 100, c.Largeur, zone.Height() + 200);
    const int hauteurClient = f->GetClientHeight();
    f->Show();
    LivrerMessagesPostes();
    const TRect bornes = ZoneDesBornes(f, zone);
    EXPECT_EQ(f->GetTop(), bornes.Top);
    EXPECT_EQ(f->GetHeight(), bornes.Height());
    EXPECT_EQ(f->GetWidth(), std::min(c.LargeurAttendue, bornes.Width()));
    EXPECT_TRUE(f->GetVertScrollBar().IsScrollBarVisible());
    EXPECT_EQ(f->GetVertScrollBar().GetRange(), hauteurClient);
    EXPECT_FALSE(f->GetHorzScrollBar().IsScrollBarVisible());
    EXPECT_LE(f->GetLeft() + f->GetWidth(), bornes.Right);
    delete f;
  }
}

// A form its user may resize lays itself out at any size: larger than its area, it takes the
// area's size instead of scroll bars (with the frame the desktop draws around it, when known).
TEST_F(QvFormMoniteur, UneFicheRedimensionnableTropGrandePrendLaTailleDeLaZone) {
  const TRect zone = Screen().GetMonitors(0).WorkareaRect;
  struct TCas {
    const char *Nom;
    int Largeur, Hauteur;
    bool TailleMinimale;  // its least size is its size (as a form's scaled past the area)
  };
  for (const TCas c :
       {TCas{"trop haute", 400, zone.Height() + 200, false},
        TCas{"trop large et trop haute", zone.Width() + 300, zone.Height() + 50, false},
        TCas{"plus petite taille plus large que la zone", zone.Width() + 200, 300, true}}) {
    SCOPED_TRACE(c.Nom);
    auto *f = new TQvForm(&app);
    f->SetResizeable(true);
    if (c.TailleMinimale) {
      f->GetConstraints().SetMinWidth(c.Largeur);
      f->GetConstraints().SetMinHeight(c.Hauteur);
    }
    f->SetBounds(100, 100, c.Largeur, c.Hauteur);
    f->Show();
    LivrerMessagesPostes();
    const TRect bornes = ZoneDesBornes(f, zone);
    EXPECT_LE(f->GetHeight(), bornes.Height());
    EXPECT_GE(f->GetHeight(), std::min(c.Hauteur, bornes.Height() - 10));
    EXPECT_LE(f->GetWidth(), std::min(c.Largeur, bornes.Width()));
    EXPECT_GE(f->GetTop(), bornes.Top);
    EXPECT_LE(f->GetTop() + f->GetHeight(), bornes.Bottom);
    EXPECT_LE(f->GetLeft() + f->GetWidth(), bornes.Right);
    EXPECT_FALSE(f->GetVertScrollBar().IsScrollBarVisible());
    EXPECT_FALSE(f->GetHorzScrollBar().IsScrollBarVisible());
    delete f;
  }
}

TEST_F(QvFormMoniteur, LaVerificationDiffereeRetireLaBarreDevenueInutile) {
  const TRect zone = Screen().GetMonitors(0).WorkareaRect;
  auto *f = new TQvForm(&app);
  f->SetBounds(100, 100, 400, zone.Height() + 200);
  f->Show();
  LivrerMessagesPostes();
  ASSERT_TRUE(f->GetVertScrollBar().IsScrollBarVisible());
  // The content shrank: the form now fits its area.
  f->SetHeight(500);
  f->PosterMessageDiffere();
  LivrerMessagesPostes();
  EXPECT_FALSE(f->GetVertScrollBar().IsScrollBarVisible());
  EXPECT_EQ(f->GetVertScrollBar().GetRange(), 0);
  EXPECT_EQ(f->GetWidth(), 400) << "the bar's width given back";
  EXPECT_EQ(f->GetHeight(), 500);
}

TEST_F(QvFormMoniteur, UneFicheConcueAuDessusDUnModalSOuvreADroiteDuPointeur) {
  const TRect zone = Screen().GetMonitors(0).WorkareaRect;
  const int curseur = GetSystemMetrics(SM_CXCURSOR);
  struct TCas {
    TPoint Pointeur;
    TPoint Attendu;
  };
  const TCas cas[] = {
      {TPoint(200, 300), TPoint(200 + curseur, 300)},
      // Past the right and bottom edges: moved back inside the area, with its frame.
      {TPoint(zone.Right - 40, zone.Bottom - 30), TPoint()}};
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Pointeur.X);
    auto *dialogue = new TQvForm(&app);
    dialogue->SetBounds(300, 200, 400, 300);
    TQvForm *fiche = nullptr;
    outils::PendantBoucle([&] {
      SetCursorPos(c.Pointeur.X, c.Pointeur.Y);
      fiche = new TQvForm(&app);
      fiche->SetBounds(10, 10, 300, 200);
      fiche->Show();
      LivrerMessagesPostes();
      dialogue->SetModalResult(mrOk);
    });
    EXPECT_EQ(dialogue->ShowModal(), mrOk);
    ASSERT_NE(fiche, nullptr);
    EXPECT_EQ(fiche->GetFicheReference(), dialogue);
    const TRect bornes = ZoneDesBornes(fiche, zone);
    const TPoint attendu =
        c.Attendu == TPoint() ? TPoint(bornes.Right - 300, bornes.Bottom - 200) : c.Attendu;
    EXPECT_EQ(TPoint(fiche->GetLeft(), fiche->GetTop()), attendu);
    delete fiche;
    delete dialogue;
  }
}

TEST_F(QvFormMoniteur, PlacerEnAvantLePremierAffichageGardeLeMoniteurDemande) {
  const TMonitor second = Screen().GetMonitors(1);
  const TRect zone = second.WorkareaRect;
  struct TCas {
    TPoint Demande;
    bool AuBord;  // past the area's right and bottom edges
  };
  for (const TCas c : {TCas{TPoint(zone.Left + 220, zone.Top + 100), false},
                       TCas{TPoint(zone.Right - 50, zone.Bottom - 20), true}}) {
    SCOPED_TRACE(c.Demande.X);
    auto *f = new TQvForm(&app);
    f->SetBounds(10, 10, 300, 200);
    f->PlacerEn(c.Demande);
    f->Show();
    LivrerMessagesPostes();
    EXPECT_EQ(f->GetMonitor().MonitorNum, second.MonitorNum);
    const TRect bornes = ZoneDesBornes(f, zone);
    const TPoint attendu =
        c.AuBord ? TPoint(bornes.Right - f->GetWidth(), bornes.Bottom - f->GetHeight()) : c.Demande;
    EXPECT_EQ(TPoint(f->GetLeft(), f->GetTop()), attendu);
    delete f;
  }
}

TEST_F(QvFormMoniteur, LaMoletteNeDefileLaFicheQuApresLeRetraitDeLaBordureDuStyle) {
  const TRect zone = Screen().GetMonitors(0).WorkareaRect;
  for (const bool style : {false, true}) {
    SCOPED_TRACE(style);
    if (style && !TStyleManager::TrySetStyle(NomStyleClair))
      TStyleManager::SetStyle(TStyleManager::LoadFromResource(QStringLiteral("THEME_QV")));
    auto *f = new TQvForm(&app);
    f->SetStyleElements(TStyleElements{seBorder});  // a form that asks for the styled border
    f->SetBounds(100, 100, 400, zone.Height() + 600);
    f->Show();
    LivrerMessagesPostes();
    ASSERT_TRUE(f->GetVertScrollBar().IsScrollBarVisible());
    EXPECT_EQ(f->GetStyleElements().Contains(seBorder), !style);
    outils::Molette(f, TPoint(50, 50), -WHEEL_DELTA);
    EXPECT_EQ(f->GetVertScrollBar().GetPosition(), style ? 120 : 0);
    outils::Molette(f, TPoint(50, 50), WHEEL_DELTA);
    EXPECT_EQ(f->GetVertScrollBar().GetPosition(), 0);
    delete f;
  }
  TStyleManager::SetStyle(QStringLiteral("Windows"));
}
}  // namespace qv_form_moniteur_test
