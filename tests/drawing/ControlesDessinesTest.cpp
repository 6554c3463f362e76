// The windowless drawn controls on a bitmap host: the button state numbers, the press that a
// raising handler or a disabled control cannot leave behind, the repaint saved on an unchanged
// text, check boxes, radio groups and the toggle switch's labels and switch.
#include <gtest/gtest.h>

#include <stdexcept>

#include "drawing/CodesGlyvon.h"
#include "drawing/QvDrawControls.h"
#include "drawing/QvJeuxCouleurs.h"
#include "platform/base/Format.h"
#include "platform/vcl/classes/ListeChaines.h"
#include "tests/drawing/BoutonCentre.h"
#include "tests/drawing/PixelsDessin.h"

namespace controles_dessines_test {
// The control, freed by its last reference at the end of the test.
template <class T>
ComPtr<T> Creer(TCanvas *ACanvas) {
  // The leading :: reaches the global template, which this function hides inside its own
  // namespace. 25 is the cursor number that GetCurseur gives back in a test below.
  return ComPtr<T>(::Creer<T>(nullptr, 25, false, nullptr, ACanvas));
}

// An inactive button is in state 1 whatever the other flags. For an active one, bas without aspect
// gives 3, pressed or not; bas with aspect gives 5 when not pressed; without bas, aspect gives 2
// when pressed and 4 when not; no flag at all gives 0. A failing row is named by its four flags,
// for example 1101.
TEST(ControlesDessines, LEtatDUnBoutonSuitSaTable) {
  struct Cas {
    bool actif, appuye, bas, aspect;
    uint8_t etat;
  };
  const Cas cas[] = {
      {false, true, true, true, 1},  {false, false, false, false, 1}, {true, true, true, false, 3},
      {true, true, false, true, 2},  {true, false, true, true, 5},    {true, false, true, false, 3},
      {true, false, false, true, 4}, {true, false, false, false, 0},
  };
  for (const Cas &c : cas) {
    SCOPED_TRACE(testing::Message() << c.actif << c.appuye << c.bas << c.aspect);
    EXPECT_EQ(EtatBouton(c.actif, c.appuye, c.bas, c.aspect), c.etat);
  }
}

TEST(ControlesDessines, UnTexteInchangeNeRedessinePas) {
  auto bitmap = dessin::Bitmap(200, 40);
  auto cb = Creer<TDrawCheckbox>(bitmap->GetCanvas());
  int dessins = 0;
  // SetTexte redraws by itself, so counting the calls made after a drawing shows whether it did:
  // 1, still 1 for the same text, then 2.
  cb->OnApresDessin = [&](TDrawControl *) { ++dessins; };
  cb->SetTexte(QStringLiteral("Choix"));
  EXPECT_EQ(dessins, 1);
  cb->SetTexte(QStringLiteral("Choix"));
  EXPECT_EQ(dessins, 1);
  cb->SetTexte(QStringLiteral("Autre"));
  EXPECT_EQ(dessins, 2);
}

TEST(ControlesDessines, UnControleDesactiveNAPasDeCurseurEtOublieLAppui) {
  auto bitmap = dessin::Bitmap(200, 40);
  auto cb = Creer<TDrawCheckbox>(bitmap->GetCanvas());
  EXPECT_EQ(cb->GetCurseur(), 25);
  int clics = 0;
  cb->OnClick = [&](TDrawControl *, TShiftState) { ++clics; };
  // The press comes before the control is disabled, so that there is one to forget.
  cb->MouseDown(mbLeft, {}, 2, 2);
  cb->SetEnabled(false);
  EXPECT_EQ(cb->GetCurseurPoint(2, 2), 0);
  cb->MouseDown(mbLeft, {}, 2, 2);
  EXPECT_FALSE(cb->GetAppuye()) << "a disabled control forgets the press";
  // Click is called directly, without a press, to show that the disabled state alone stops both
  // the handler and the toggle.
  cb->Click({});
  EXPECT_EQ(clics, 0);
  EXPECT_FALSE(cb->GetChecked());
}

TEST(ControlesDessines, UnOnClickQuiLeveRelacheQuandMemeLeControle) {
  auto bitmap = dessin::Bitmap(200, 40);
  for (bool caseACocher : {false, true}) {
    SCOPED_TRACE(caseACocher ? "check box" : "radio button");
    ComPtr<TDrawControl> c =
        caseACocher ? ComPtr<TDrawControl>(Creer<TDrawCheckbox>(bitmap->GetCanvas()))
                    : ComPtr<TDrawControl>(Creer<TDrawRadioButton>(bitmap->GetCanvas()));
    // The exception must reach the caller, and the control must still drop its pressed and hot
    // states on the way out. Otherwise it would stay drawn as held down, and the next MouseUp
    // would complete a click nobody made.
    c->OnClick = [](TDrawControl *, TShiftState) { throw std::runtime_error("refus"); };
    c->MouseDown(mbLeft, {}, 3, 3);
    c->MouseMove({}, 3, 3);
    // Without a pending press at this point, the checks after the exception would pass for
    // nothing.
    ASSERT_TRUE(c->GetAppuye());
    EXPECT_THROW(c->Click({}), std::runtime_error);
    EXPECT_FALSE(c->GetAppuye());
    EXPECT_FALSE(c->GetAspectActif()) << "not left hot";
    EXPECT_FALSE(c->MouseUp(mbLeft, {}, 3, 3)) << "no press pending any more";
  }
}

TEST(ControlesDessines, UnClicBasculeLaCaseEtCocheLeBoutonRadioDuGroupe) {
  auto bitmap = dessin::Bitmap(200, 60);
  auto cb = Creer<TDrawCheckbox>(bitmap->GetCanvas());
  int clics = 0;
  cb->OnClick = [&](TDrawControl *, TShiftState) { ++clics; };
  for (bool attendu : {true, false}) {
    cb->MouseDown(mbLeft, {}, 1, 1);
    cb->Click({});
    EXPECT_EQ(cb->GetChecked(), attendu);
  }
  EXPECT_EQ(clics, 2);

  // The group's owner keeps one radio button checked.
  ComPtr<TDrawRadioButton> radios[2] = {Creer<TDrawRadioButton>(bitmap->GetCanvas()),
                                        Creer<TDrawRadioButton>(bitmap->GetCanvas())};
  std::vector<TDrawControl *> coches;
  for (auto &r : radios) {
    r->SetGroupe(1);
    r->OnChecked = [&](TDrawControl *ASender) {
      // Lets through only a control that has just become checked, so unchecking the others from
      // this handler neither fills coches nor starts another round.
      if (!static_cast<TDrawRadioButton *>(ASender)->GetChecked()) return;
      coches.push_back(ASender);
      for (auto &autre : radios)
        if (autre.get() != ASender && autre->GetChecked()) autre->SetChecked(false);
    };
  }
  // Thirty pixels lower, the second button is hit at y = 31 and the first at y = 1.
  radios[1]->SetPosition(Point(0, 30));
  radios[0]->MouseDown(mbLeft, {}, 1, 1);
  radios[0]->Click({});
  radios[1]->MouseDown(mbLeft, {}, 1, 31);
  radios[1]->Click({});
  radios[1]->MouseDown(mbLeft, {}, 1, 31);
  radios[1]->Click({});
  EXPECT_FALSE(radios[0]->GetChecked());
  EXPECT_TRUE(radios[1]->GetChecked()) << "a click never unchecks a radio button";
  // Three entries: the first button, the second, and the second again. A click on a radio button
  // that is already checked still calls OnChecked.
  ASSERT_EQ(coches.size(), 3u);
  EXPECT_EQ(coches[0], radios[0].get());
  EXPECT_EQ(coches[1], radios[1].get());
}

TEST(ControlesDessines, LeLibelleDuCoteActifDeLInterrupteurEstGras) {
  auto bitmap = dessin::Bitmap(300, 40);
  auto t = Creer<TDrawToggleSwitch>(bitmap->GetCanvas());
  t->SetLibelles(QStringLiteral("Non"), QStringLiteral("Oui"));
  const int h = t->GetHauteur();
  EXPECT_EQ(h, 14);
  // The width counts each label as it is drawn: the left bold when off, the right bold when on.
  TCanvas &c = *bitmap->GetCanvas();
  // Measures on the control's own canvas and leaves its style on the font, so the style is cleared
  // below before the control is used again.
  auto mesure = [&](const QString &texte, bool gras) {
    c.GetFont()->SetStyle(gras ? TFontStyles{fsBold} : TFontStyles{});
    return c.TextWidth(texte);
  };
  // The switch is two heights wide and half a height separates the parts: with h = 14 that is 28 +
  // 7 + left label + 7 + right label.
  const int largeurOff = 2 * h + h / 2 + mesure("Non", true) + h / 2 + mesure("Oui", false);
  const int largeurOn = 2 * h + h / 2 + mesure("Non", false) + h / 2 + mesure("Oui", true);
  // If bold and regular had the same width, the two expected totals would not tell which label is
  // bold.
  ASSERT_NE(mesure("Oui", true), mesure("Oui", false)) << "the font has a bold face";
  c.GetFont()->SetStyle({});
  EXPECT_EQ(t->GetLargeur(), largeurOff);
  t->SetChecked(true);
  EXPECT_EQ(t->GetLargeur(), largeurOn);
  t->Redessiner();
  EXPECT_FALSE(t->GetRectInterrupteur().IsEmpty());
  // Ink of the bold right label is wider than the regular one would be.
  const TRect droite = t->GetRectLibelleDroite();
  // Ends as the last column of the label holding a pixel unlike the bottom right corner, which
  // serves as background. If nothing is drawn it stays at -1 and the comparison below fails.
  int encreDroite = -1;
  for (int x = droite.Left; x < std::min(droite.Right, 300); ++x)
    for (int y = droite.Top; y < droite.Bottom; ++y)
      if (dessin::Pixel(*bitmap, x, y) != dessin::Pixel(*bitmap, 299, 39)) encreDroite = x;
  // The regular width less two pixels is the lower limit, because ink may stop short of the
  // measured text width.
  EXPECT_GT(encreDroite - droite.Left + 1, mesure("Oui", false) - 2);

  // Too narrow for the switch: the switch is not drawn.
  auto etroit = dessin::Bitmap(300, 40);
  auto t2 = Creer<TDrawToggleSwitch>(etroit->GetCanvas());
  // One height, 14 pixels, is half of what the switch needs.
  t2->SetLargeur(h);
  t2->Redessiner();
  EXPECT_TRUE(t2->GetRectInterrupteur().IsEmpty());
  for (int x = 0; x < 300; ++x)
    for (int y = 0; y < h; ++y)
      if (x >= h) {
        // Nothing may spill to the right of the control's width. ASSERT stops at the first stray
        // pixel instead of reporting thousands.
        ASSERT_EQ(dessin::Pixel(*etroit, x, y), clWhite) << x << "," << y;
      }
}
}  // namespace controles_dessines_test

namespace controles_dessines_test {
TEST(BoutonDessine, LeGlypheEtLeTexteSontCentresEnsemble) {
  auto bitmap = dessin::Bitmap(240, 40);
  // 2 is the margin expected between glyph and text; the helper tries the glyph on both sides.
  bouton_centre::VerifierGlypheEtTexteCentres(*bitmap->GetCanvas(), 2);
}

TEST(BoutonDessine, UneBandeAbsenteDessineLaBandeDAttente) {
  auto bitmap = dessin::Bitmap(60, 30);
  auto b = Creer<TDrawButton>(bitmap->GetCanvas());
  // No strip of that name exists, yet the call does not throw: the button takes the placeholder's
  // state size, 16 x 16, as its own size.
  b->ChargerImageRessource(QStringLiteral("BandeQuiNExistePas"));
  EXPECT_EQ(b->GetTailleEtat().cx, 16);
  EXPECT_EQ(b->GetTailleEtat().cy, 16);
  EXPECT_EQ(b->GetLargeur(), 16);
  EXPECT_EQ(b->GetHauteur(), 16);
  b->Redessiner();
  // The normal state's square of the placeholder strip, off its diagonals.
  EXPECT_TRUE(dessin::Proche(dessin::Pixel(*bitmap, 3, 8), 0xC0DCC0, 2));
  // On row 8 of a 16-pixel square the diagonals pass through columns 7 and 8, so columns 3 and 12
  // show the plain fill.
  EXPECT_TRUE(dessin::Proche(dessin::Pixel(*bitmap, 12, 8), 0xC0DCC0, 2));
  EXPECT_EQ(dessin::Pixel(*bitmap, 20, 8), clWhite) << "one state wide";
}

TEST(BoutonDessine, LEllipseDessineTroisPointsCouleurDuTexte) {
  auto bitmap = dessin::Bitmap(60, 30);
  auto b = Creer<TDrawButton>(bitmap->GetCanvas());
  b->SetBounds(0, 0, 40, 20);
  b->SetEllipsis(true);
  EXPECT_EQ(b->GetCaractere().FCodeChar, C_icon_ellipsis_horizontal);
  b->Redessiner();
  const TRect g = b->GetRectGlyphe();
  // The middle row of the glyph square crosses the three dots.
  const int y = g.Top + g.Height() / 2;
  int traits = 0;
  bool dans = false;
  for (int x = g.Left; x < g.Right; ++x) {
    const bool encre = dessin::Proche(dessin::Pixel(*bitmap, x, y), CouleurTexte(true), 40);
    // Counts entries into ink, not inked pixels, so a dot several pixels wide counts once.
    if (encre && !dans) ++traits;
    dans = encre;
  }
  EXPECT_EQ(traits, 3);
}
}  // namespace controles_dessines_test

namespace controles_dessines_test {
// The bitmap belongs to the fixture and the groups are local to the tests, so the canvas outlives
// the controls that draw on it.
class GroupeBoutons : public ::testing::Test {
 protected:
  ComPtr<TDrawGroupButtons> Groupe(int n, uint8_t mode) {
    auto g = Creer<TDrawGroupButtons>(bitmap_->GetCanvas());
    for (int i = 0; i < n; ++i)
      g->AjouterBouton(QStringLiteral("B%1").arg(i), static_cast<TGroupButtonColor>(i % 9));
    g->SetModeSelection(mode);
    g->SetBounds(5, 2, 300, 24);
    return g;
  }
  // The button rectangles come from the layout, so Disposer has to run before one is read.
  TPoint Centre(TDrawGroupButtons &g, int i) {
    g.Disposer();
    const TRect r = g.GetBouton(i).FRect;
    return Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  // Press and release fall on the same point, which makes a whole click on that button.
  void Cliquer(TDrawGroupButtons &g, int i) {
    const TPoint p = Centre(g, i);
    g.MouseDown(mbLeft, {}, p.X, p.Y);
    g.MouseUp(mbLeft, {}, p.X, p.Y);
  }
  std::unique_ptr<TBitmap> bitmap_ = dessin::Bitmap(320, 30);
};

// The same double click separates mode 1 from mode 0: the button stays checked in the first and is
// unchecked in the second. In mode 1 a click on another button moves the check; in mode 2 it adds
// one.
TEST_F(GroupeBoutons, EnModeUnUnClicNeDecochePas) {
  auto g = Groupe(3, 1);
  Cliquer(*g, 1);
  Cliquer(*g, 1);
  EXPECT_TRUE(g->GetChecked(1));
  Cliquer(*g, 2);
  EXPECT_FALSE(g->GetChecked(1));
  EXPECT_TRUE(g->GetChecked(2));
  // Mode 0 lets a click uncheck, mode 2 keeps the others.
  auto g0 = Groupe(3, 0);
  Cliquer(*g0, 1);
  Cliquer(*g0, 1);
  EXPECT_FALSE(g0->GetChecked(1));
  auto g2 = Groupe(3, 2);
  Cliquer(*g2, 0);
  Cliquer(*g2, 2);
  EXPECT_TRUE(g2->GetChecked(0));
  EXPECT_TRUE(g2->GetChecked(2));
}

TEST_F(GroupeBoutons, UnRefusDOnChangeRemetLesCochesPrecedentes) {
  for (uint8_t mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    auto g = Groupe(4, mode);
    g->SetChecked(0, true);
    g->SetChecked(3, true);
    // The state is read back instead of written as a constant, since what the two SetChecked calls
    // leave checked can depend on the mode.
    std::vector<bool> avant;
    for (int i = 0; i < 4; ++i) avant.push_back(g->GetChecked(i));
    int appels = 0;
    // g is captured by reference: a ComPtr copied into a handler stored in the control itself
    // would keep that control alive for ever.
    g->OnChange = [&](TDrawControl *, int bouton, bool &accepter) {
      ++appels;
      EXPECT_EQ(bouton, 1);
      EXPECT_TRUE(g->GetChecked(1)) << "told after the change";
      // Refusing through this reference must undo the whole change, including any button that was
      // unchecked to make room for button 1.
      accepter = false;
    };
    Cliquer(*g, 1);
    EXPECT_EQ(appels, 1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(g->GetChecked(i), avant[static_cast<size_t>(i)]) << i;
  }
}

// Gaps are 2 * 2 = 4 pixels. In a width of 300, three buttons share 292 pixels and seven share
// 276, and neither divides evenly. The last button must still end on the right edge, so widths may
// differ by a few pixels.
TEST_F(GroupeBoutons, LeDernierBoutonFinitAuBordDroit) {
  for (int n : {3, 7}) {
    SCOPED_TRACE(n);
    auto g = Groupe(n, 0);
    g->Disposer();
    const int ecart = 2;
    EXPECT_EQ(g->GetBouton(n - 1).FRect.Right, g->GetRect().Right);
    EXPECT_EQ(g->GetBouton(0).FRect.Left, g->GetRect().Left);
    for (int i = 1; i < n; ++i) {
      EXPECT_EQ(g->GetBouton(i).FRect.Left, g->GetBouton(i - 1).FRect.Right + 2 * ecart) << i;
      EXPECT_LE(std::abs(g->GetBouton(i).FRect.Width() - g->GetBouton(0).FRect.Width()), n) << i;
    }
  }
  // An index past the end or below zero gives an empty caption or false, not an error.
  EXPECT_TRUE(Groupe(3, 0)->GetCaption(5).isEmpty());
  EXPECT_FALSE(Groupe(3, 0)->GetChecked(-1));
}
}  // namespace controles_dessines_test

namespace controles_dessines_test {
// The format settings are global to the process. The constructor saves them before setting the
// French ones, which give the decimal comma in "33,3%", and the destructor puts them back for the
// other tests.
class ZonesDessinees : public ::testing::Test {
 protected:
  ZonesDessinees() : regional_(FormatSettings()) { FormatSettings() = TFormatSettings::French(); }
  ~ZonesDessinees() override { FormatSettings() = regional_; }
  ComPtr<TDrawZoneRects> Zones(int n, uint8_t mode) {
    auto z = Creer<TDrawZoneRects>(bitmap_->GetCanvas());
    for (int i = 0; i < n; ++i) z->AjouterZone(1, clBlue);
    z->SetModeSelection(mode);
    z->SetModeLargeur(2);
    z->SetBounds(0, 0, 60 * n, 24);
    // Computes the zone rectangles now; Centre, unlike its counterpart for button groups, does not
    // do it.
    z->Disposer();
    return z;
  }
  TPoint Centre(TDrawZoneRects &z, int i) {
    const TRect r = z.GetZone(i).FRect;
    return Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
  }
  std::vector<bool> Choisies(TDrawZoneRects &z) {
    std::vector<bool> v;
    for (int i = 0; i < z.NombreZones(); ++i)
      v.push_back(z.GetZone(i).FStates.Contains(zsSelected));
    return v;
  }
  TFormatSettings regional_;
  std::unique_ptr<TBitmap> bitmap_ = dessin::Bitmap(400, 30);
};

TEST_F(ZonesDessinees, EnModeTroisUnClicBasculeUneSeuleZone) {
  auto z = Zones(4, 3);
  // Zone 2 starts selected, so the two clicks cover both directions: zone 1 is switched on, zone 2
  // off, and neither touches the other.
  z->GetZone(2).FStates.Include(zsSelected);
  std::vector<std::tuple<int, bool, int>> selections;
  z->OnSelect = [&](TDrawControl *, int a, bool s, int b) { selections.emplace_back(a, s, b); };
  // One click on each zone should give one OnSelect per click, the second with false as its
  // selection flag.
  for (int zone : {1, 2}) {
    const TPoint p = Centre(*z, zone);
    z->MouseDown(mbLeft, {}, p.X, p.Y);
    z->MouseUp(mbLeft, {}, p.X, p.Y);
  }
  EXPECT_EQ(Choisies(*z), (std::vector<bool>{false, true, false, false}));
  ASSERT_EQ(selections.size(), 2u);
  EXPECT_EQ(selections[1], std::make_tuple(2, false, 2)) << "an unselecting toggle says so";
}

TEST_F(ZonesDessinees, UnGlissementEnModeDeuxChoisitLaPlage) {
  auto z = Zones(6, 2);
  std::vector<std::tuple<int, bool, int>> selections;
  std::vector<int> clics;
  z->OnSelect = [&](TDrawControl *, int a, bool s, int b) { selections.emplace_back(a, s, b); };
  z->OnZoneClick = [&](TDrawControl *, int zone) { clics.push_back(zone); };
  const TPoint depart = Centre(*z, 1), arrivee = Centre(*z, 4), retour = Centre(*z, 2);
  z->MouseDown(mbLeft, {}, depart.X, depart.Y);
  // The pointer jumps from zone 1 straight to zone 4, and zones 2 and 3 are selected as well: the
  // range comes from its two ends, not from the zones the pointer crossed. ssLeft tells the
  // control that the button is still held.
  z->MouseMove(TShiftState{ssLeft}, arrivee.X, arrivee.Y);
  EXPECT_EQ(Choisies(*z), (std::vector<bool>{false, true, true, true, true, false}));
  ASSERT_FALSE(selections.empty());
  EXPECT_EQ(selections.back(), std::make_tuple(1, true, 4));
  // Back towards the start, the zones left behind are given up.
  z->MouseMove(TShiftState{ssLeft}, retour.X, retour.Y);
  EXPECT_EQ(Choisies(*z), (std::vector<bool>{false, true, true, false, false, false}));
  z->MouseUp(mbLeft, {}, retour.X, retour.Y);
  // The whole drag counts as one click, on the zone where it began, although the button is
  // released over zone 2.
  EXPECT_EQ(clics, std::vector<int>{1});
}

// A disabled zone answers like empty space: no zone index, cursor 0, and no selection on a press.
// Its neighbour is still found, so the refusal concerns that zone alone.
TEST_F(ZonesDessinees, UneZoneDesactiveeNEstPasAtteinte) {
  auto z = Zones(3, 1);
  z->GetZone(1).FStates.Include(zsDisabled);
  const TPoint p = Centre(*z, 1);
  EXPECT_EQ(z->ZoneA(p.X, p.Y), -1);
  EXPECT_EQ(z->GetCurseurPoint(p.X, p.Y), 0);
  z->MouseDown(mbLeft, {}, p.X, p.Y);
  EXPECT_EQ(Choisies(*z), (std::vector<bool>{false, false, false}));
  const TPoint q = Centre(*z, 2);
  EXPECT_EQ(z->ZoneA(q.X, q.Y), 2);
}

// With three values of 1 the first share is 1/3, shown as 33,3%. Raising the last value to 2 makes
// the total 4, and the shares become 25% and 50%.
TEST_F(ZonesDessinees, LesLibellesViennentDesValeursEtLaBulleDonneLeTotal) {
  auto z = Creer<TDrawZoneRects>(bitmap_->GetCanvas());
  z->AjouterZone(1, clBlue, QStringLiteral("Lundi"));
  z->AjouterZone(1, clRed);
  z->AjouterZone(1, clGreen);
  z->SetLibellesDepuisValeurs(true);
  z->SetBounds(0, 0, 300, 24);
  z->Redessiner();
  EXPECT_EQ(z->GetZone(0).FCaption, QStringLiteral("33,3%"));
  // The value is written straight into the zone, so the captions follow only at the next
  // Redessiner.
  z->GetZone(2).FValue = 2;
  z->Redessiner();
  EXPECT_EQ(z->GetZone(0).FCaption, QStringLiteral("25%"));
  EXPECT_EQ(z->GetZone(2).FCaption, QStringLiteral("50%"));
  EXPECT_EQ(z->GetTotal(), 4);
  const TRect r = z->GetZone(0).FRect;
  QString bulle;
  // The percentage has replaced the caption, yet the hint still starts with the text given to
  // AjouterZone, followed by the share and by value over total.
  z->GetHintPoint(r.Left + 3, r.Top + 3, bulle);
  EXPECT_EQ(bulle, QStringLiteral("Lundi 25% (1/4)"));
}
}  // namespace controles_dessines_test

namespace controles_dessines_test {
TEST(ComboDessine, LaFlecheSurvoleeEtLaBulleDuChoixTronque) {
  auto bitmap = dessin::Bitmap(200, 40);
  auto combo = Creer<TDrawCombobox>(bitmap->GetCanvas());
  combo->GetItems()->Add(QStringLiteral("Un choix bien trop long pour la case"));
  combo->SetItemIndex(0);
  combo->SetBounds(4, 4, 90, 0);
  combo->Redessiner();
  const TRect f = combo->GetRectFleche();
  ASSERT_EQ(f.Width(), combo->GetHauteur()) << "a square as wide as the height";
  EXPECT_EQ(combo->GetRectTexte().Right, f.Left);
  EXPECT_EQ(dessin::Pixel(*bitmap, f.Left + 2, f.Top + 2), CouleurFondSaisie(false));
  // The first argument draws the hovered look directly, without a mouse move.
  combo->Dessiner(true, combo->GetTailleRef());
  EXPECT_EQ(dessin::Pixel(*bitmap, f.Left + 2, f.Top + 2), 0xF8F8F8);
  // Near the bottom the grey is darker than the 0xF8F8F8 near the top, so the hovered arrow is
  // shaded from top to bottom.
  EXPECT_EQ(dessin::Pixel(*bitmap, f.Left + 2, f.Bottom - 3), 0xE2E2E2);
  EXPECT_EQ(dessin::Pixel(*bitmap, f.Left + 1, f.Top + 1), 0x776E6B) << "framed";
  EXPECT_EQ(dessin::Pixel(*bitmap, f.Left, f.Top),
            static_cast<TColor>(ColorToRGB(CouleurSelection())))
      << "hovered border";

  QString bulle;
  combo->GetHintPoint(10, 10, bulle);
  // Without a hint of its own, the control offers the full choice because the case cuts it off.
  EXPECT_EQ(bulle, QStringLiteral("Un choix bien trop long pour la case"));
  combo->SetHint(QStringLiteral("Mode"));
  combo->GetHintPoint(10, 10, bulle);
  EXPECT_EQ(bulle, QStringLiteral("Mode\r\nUn choix bien trop long pour la case"));
  // The short choice fits in the case, so the hint no longer repeats it and only "Mode" remains.
  combo->GetItems()->Put(0, QStringLiteral("Un"));
  combo->GetHintPoint(10, 10, bulle);
  EXPECT_EQ(bulle, QStringLiteral("Mode"));
}
}  // namespace controles_dessines_test
