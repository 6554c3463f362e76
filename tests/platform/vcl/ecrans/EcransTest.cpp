/*
 * Checks how screens, system metrics, the menu font and control scaling behave on two simulated
 * monitors, the left at 96 DPI and the right at 144. The layout comes from an environment variable
 * set during static initialisation, because Qt reads its platform choice when the application
 * object is built. The tests then share that one screen object and the application's fonts. Forms
 * change DPI simply by being moved across x = 1280, the border between the monitors.
 */
#include <gtest/gtest.h>

#include <vector>

#include <QApplication>
#include <QFont>

#include "platform/vcl/controles/Ecran.h"
#include "platform/vcl/controles/StdCtrls.h"

namespace {
// Before the test environment creates the Qt application.
[[maybe_unused]] const bool GConfigurationEcrans =
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" VELMO_ECRANS_JSON);

TEST(Ecrans, DeuxMoniteursAvecLeursBornesEtLeurDpi) {
  TScreen &s = Screen();
  ASSERT_EQ(s.GetMonitorCount(), 2);
  const TMonitor gauche = s.GetMonitors(0);
  const TMonitor droite = s.GetMonitors(1);
  EXPECT_EQ(gauche.BoundsRect, Bounds(0, 0, 1280, 800));
  EXPECT_EQ(droite.BoundsRect, Bounds(1280, 0, 1920, 1200));
  EXPECT_EQ(gauche.PixelsPerInch, 96);
  EXPECT_EQ(droite.PixelsPerInch, 144);
  EXPECT_TRUE(gauche.Primary);
  EXPECT_EQ(s.GetPixelsPerInch(), 96);
  // The union of both monitors: 1280 + 1920 wide, and as tall as the taller one.
  EXPECT_EQ(s.GetDesktopRect(), Rect(0, 0, 3200, 1200));
  EXPECT_THROW(s.GetMonitors(2), EListError);
  struct TCas {
    TPoint p;
    int moniteur;
  };
  // Right edges are excluded, so x = 1279 is on the left monitor and 1280 on the right. A point
  // outside both goes to the nearest: (100, 1000) lies 200 below the left one but 1180 from the
  // right one.
  for (const TCas &c : {TCas{Point(10, 10), 0}, TCas{Point(1279, 10), 0}, TCas{Point(1280, 10), 1},
                        TCas{Point(100, 1000), 0}, TCas{Point(5000, 5000), 1}}) {
    SCOPED_TRACE(c.p.X);
    EXPECT_EQ(s.MonitorFromPoint(c.p).MonitorNum, c.moniteur);
  }
  EXPECT_EQ(s.MonitorFromPoint(Point(100, 1000), mdNull).Ecran, nullptr);
  // The larger overlap wins: x runs from 1200 to 1400, 80 pixels on the left monitor and 120 on
  // the right.
  EXPECT_EQ(s.MonitorFromRect(Bounds(1200, 0, 200, 10)).MonitorNum, 1);
}

TEST(Ecrans, MetriquesSystemeSelonLeDpi) {
  struct TCas {
    int index, a96, a144;
  };
  // Halves round up: 17 * 1.5 = 25.5 gives 26, and 15 * 1.5 = 22.5 gives 23.
  for (const TCas &c :
       {TCas{SM_CXVSCROLL, 17, 26}, TCas{SM_CYHSCROLL, 17, 26}, TCas{SM_CXDOUBLECLK, 4, 6},
        TCas{SM_CXMENUCHECK, 15, 23}, TCas{SM_CXMINIMIZED, 160, 240}, TCas{SM_CXCURSOR, 32, 48}}) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(GetSystemMetricsForDpi(c.index, 96), c.a96);
    EXPECT_EQ(GetSystemMetricsForDpi(c.index, 144), c.a144);
  }
  EXPECT_EQ(MulDiv(5, 3, 2), 8);
  // Halves round away from zero on both sides, -7.5 to -8; a zero divisor yields -1.
  EXPECT_EQ(MulDiv(-5, 3, 2), -8);
  EXPECT_EQ(MulDiv(1, 1, 0), -1);
  EXPECT_GT(GetDoubleClickTime(), 0u);
}

TEST(Ecrans, LaPoliceDesMenusEstCelleDeQtAuDpiDuSysteme) {
  auto police = [](const char *famille, double points, int pixels, bool grasItalique) {
    QFont f{QString::fromUtf8(famille)};
    // A QFont holds its size in either points or pixels, so a pixel count of 0 selects points.
    if (pixels > 0)
      f.setPixelSize(pixels);
    else
      f.setPointSizeF(points);
    f.setBold(grasItalique);
    f.setItalic(grasItalique);
    return f;
  };
  struct TCas {
    const char *nom;
    QFont qt;
    int hauteur;
    TFontStyles style;
  };
  // Heights are negative pixels at 96 DPI: 11 points is 11 * 96 / 72 = 14.67, hence -15, and 10.5
  // points is exactly 14. A size in pixels passes through unchanged.
  const TCas cas[] = {
      {"points", police("Liberation Serif", 11, 0, false), -15, {}},
      {"pixels", police("Liberation Mono", 0, 17, false), -17, {}},
      {"demi-points gras italique", police("Liberation Sans", 10.5, 0, true), -14,
       TFontStyles{fsBold, fsItalic}},
  };
  // The menu font is application-wide, so it is put back after the loop for the tests that follow.
  const QFont avant = QApplication::font("QMenu");
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    QApplication::setFont(c.qt, "QMenu");
    TFont *f = Screen().GetMenuFont();
    EXPECT_EQ(f->GetName(), c.qt.family());
    EXPECT_EQ(f->GetHeight(), c.hauteur);
    EXPECT_EQ(f->GetPixelsPerInch(), 96);
    EXPECT_EQ(f->GetStyle(), c.style);
  }
  QApplication::setFont(avant, "QMenu");
}

TEST(Ecrans, UneFicheQuiPasseSurLEcranA144EstMiseALEchelleDeTroisDemis) {
  TWinControl fiche(nullptr);
  fiche.SetBounds(100, 100, 200, 100);
  fiche.GetFont()->SetName("Arial");
  fiche.GetFont()->SetHeight(-12);
  fiche.GetPadding().SetBounds(4, 4, 4, 4);
  auto *bouton = new TButton(&fiche);
  bouton->SetBounds(10, 20, 75, 25);
  bouton->SetParent(&fiche);
  bouton->GetConstraints().SetMinWidth(50);
  bouton->GetMargins().SetBounds(3, 3, 3, 3);
  auto *haut = new TWinControl(&fiche);
  haut->SetHeight(30);
  haut->SetAlign(alTop);
  haut->SetParent(&fiche);
  fiche.Show();
  ASSERT_EQ(fiche.GetCurrentPPI(), 96);
  // The padding of 4 on each side leaves 200 - 8 = 192 of width.
  EXPECT_EQ(haut->GetBoundsRect(), Bounds(4, 4, 192, 30));

  fiche.SetBounds(1400, 100, 200, 100);
  EXPECT_EQ(fiche.GetCurrentPPI(), 144);
  EXPECT_EQ(bouton->GetCurrentPPI(), 144);
  // The size asked for was 200 by 100; crossing to the other monitor scales it by 144 / 96.
  EXPECT_EQ(fiche.GetBoundsRect(), Bounds(1400, 100, 300, 150));
  // 75 * 1.5 = 112.5 and 25 * 1.5 = 37.5 both round up.
  EXPECT_EQ(bouton->GetBoundsRect(), Bounds(15, 30, 113, 38));
  EXPECT_EQ(bouton->GetConstraints().GetMinWidth(), 75);
  EXPECT_EQ(bouton->GetMargins().GetLeft(), 5);
  EXPECT_EQ(fiche.GetPadding().GetLeft(), 6);
  EXPECT_EQ(fiche.GetFont()->GetHeight(), -18);
  EXPECT_EQ(bouton->GetFont()->GetHeight(), -18);  // follows its parent's font
  // Realigned inside the scaled padding: 300 - 2 * 6 = 288.
  EXPECT_EQ(haut->GetBoundsRect(), Bounds(6, 6, 288, 45));

  // And back.
  fiche.SetLeft(100);
  EXPECT_EQ(fiche.GetCurrentPPI(), 96);
  EXPECT_EQ(fiche.GetBoundsRect(), Bounds(100, 100, 200, 100));
  // The rounding does not accumulate: 113 / 1.5 = 75.3 and 38 / 1.5 = 25.3 return to the starting
  // size.
  EXPECT_EQ(bouton->GetBoundsRect(), Bounds(10, 20, 75, 25));
  EXPECT_EQ(fiche.GetFont()->GetHeight(), -12);
}

// A control that hears of its font's change during a DPI change reads the same point size: the
// font's height and resolution change together (an HTML view takes its document's size from it).
class TControleTaillePolice : public TWinControl {
 public:
  using TWinControl::TWinControl;
  std::vector<int> Tailles;

 protected:
  void WndProc(TMessage &Message) override {
    // Read while the message is being handled, so a height already scaled beside a resolution not
    // yet changed would show: 18 pixels at 96 DPI is 13.5 points, not 9.
    if (Message.Msg == CM_FONTCHANGED) Tailles.push_back(GetFont()->GetSize());
    TWinControl::WndProc(Message);
  }
};

TEST(Ecrans, LaTailleEnPointsDUnePoliceResteLaMemeQuandLeDpiChange) {
  TWinControl fiche(nullptr);
  fiche.SetBounds(100, 100, 200, 100);
  auto *controle = new TControleTaillePolice(&fiche);
  controle->SetParent(&fiche);
  controle->GetFont()->SetSize(9);
  fiche.Show();
  ASSERT_EQ(controle->GetFont()->GetHeight(), -12);
  for (const int gauche : {1400, 100}) {
    SCOPED_TRACE(gauche);
    // Drops the sizes noted during setup or the previous move.
    controle->Tailles.clear();
    fiche.SetLeft(gauche);
    // Without a recorded message the loop below would pass having checked nothing.
    ASSERT_FALSE(controle->Tailles.empty()) << "the font changed";
    for (const int taille : controle->Tailles) EXPECT_EQ(taille, 9);
  }
}
}  // namespace
