/*
 * Checks how bevels, panels and group boxes draw their edges and how much room they leave to an
 * alClient child. The table-driven tests build a new window for each case, apply the settings,
 * then compare the child's bounds or pixels of a captured image. Where pixels are read, the
 * control sits at (10, 10) in its window, so 10 is added to its own coordinates. Edges inside the
 * client area move the child's bounds, while non-client edges shrink the client area and leave the
 * child's origin at (0, 0).
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/vcl/controles/AidesControles.h"
#include "platform/vcl/standards/Cadres.h"
#include "tests/platform/vcl/standards/Outils.h"

namespace {
using standards::Capture;
using standards::Fenetre;
using standards::Pixel;
using standards::Rgb;

// A point in the bevel's own coordinates, from 0 to 49 each way.
struct TPointAttendu {
  int x, y;
  bool ombre;  // the shadow colour, else the light one
};

TEST(Cadres, LeBiseauDessineSesFormesDansLesCouleursDeSonStyle) {
  struct TCas {
    const char *nom;
    TBevelShape forme;
    std::vector<TPointAttendu> points;  // for the lowered style; raised swaps the colours
  };
  // A frame is two nested one-pixel rectangles of opposite colours, hence dark, light at x = 0 and
  // 1, then dark, light again at 48 and 49. The line shapes show the same pair on one side only.
  const std::vector<TCas> cas = {
      {"boite",
       bsBox,
       {{0, 0, true}, {25, 0, true}, {0, 25, true}, {49, 25, false}, {25, 49, false}}},
      {"cadre", bsFrame, {{0, 25, true}, {1, 25, false}, {48, 25, true}, {49, 25, false}}},
      {"ligne haute", bsTopLine, {{25, 0, true}, {25, 1, false}}},
      {"ligne basse", bsBottomLine, {{25, 48, true}, {25, 49, false}}},
      {"ligne gauche", bsLeftLine, {{0, 25, true}, {1, 25, false}}},
      {"ligne droite", bsRightLine, {{48, 25, true}, {49, 25, false}}},
  };
  for (const TCas &c : cas) {
    for (TBevelStyle style : {bsLowered, bsRaised}) {
      SCOPED_TRACE(std::string(c.nom) + (style == bsLowered ? " creuse" : " relevee"));
      auto f = Fenetre(100, 100);
      auto *b = new TBevel(f.get());
      b->SetBounds(10, 10, 50, 50);
      b->SetShape(c.forme);
      b->SetStyle(style);
      b->SetParent(f.get());
      const QImage image = Capture(*f);
      for (const TPointAttendu &p : c.points) {
        // One table serves both styles: the corner (0, 0) of the box is in shadow when lowered and
        // light when raised.
        const bool ombre = style == bsLowered ? p.ombre : !p.ombre;
        EXPECT_EQ(Pixel(image, 10 + p.x, 10 + p.y), Rgb(ombre ? clBtnShadow : clBtnHighlight))
            << p.x << "," << p.y;
      }
      // This is the bevel's centre, (25, 25) in its own coordinates, which no shape covers.
      EXPECT_EQ(Pixel(image, 35, 35), clWhite);  // inside: the parent's
    }
  }
}

TEST(Cadres, LePanneauGardeSesBiseauxEtSaBordureAutourDeSesEnfants) {
  struct TCas {
    const char *nom;
    TPanelBevel exterieur, interieur;
    int largeurBiseau, bordure, padding;
    TBorderStyle style;
    TRect attendu;  // the alClient child's bounds in a 100 x 80 panel
  };
  // Each side loses the width of each bevel present, plus the border width and the padding. Two
  // bevels of 2 take 4 a side, so 100 x 80 leaves 92 x 72 at (4, 4); a bevel of 1 with a padding
  // of 5 takes 6. The single border also takes 1 a side, but outside the client area, so the
  // origin stays at (0, 0).
  const std::vector<TCas> cas = {
      {"par defaut", bvRaised, bvNone, 1, 0, 0, bsNone, Bounds(1, 1, 98, 78)},
      {"sans biseau", bvNone, bvNone, 1, 0, 0, bsNone, Bounds(0, 0, 100, 80)},
      {"deux biseaux de 2", bvRaised, bvLowered, 2, 0, 0, bsNone, Bounds(4, 4, 92, 72)},
      {"bordure de 3", bvNone, bvNone, 1, 3, 0, bsNone, Bounds(3, 3, 94, 74)},
      {"padding et biseau", bvRaised, bvNone, 1, 0, 5, bsNone, Bounds(6, 6, 88, 68)},
      {"bordure simple non cliente", bvNone, bvNone, 1, 0, 0, bsSingle, Bounds(0, 0, 98, 78)},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    auto f = Fenetre();
    auto *p = new TPanel(f.get());
    p->SetBounds(0, 0, 100, 80);
    p->SetParent(f.get());
    auto *enfant = new TPanel(f.get());
    enfant->SetAlign(alClient);
    enfant->SetParent(p);
    // The child is already in place, so each setter from here on must realign it by itself.
    p->SetBevelOuter(c.exterieur);
    p->SetBevelInner(c.interieur);
    p->SetBevelWidth(c.largeurBiseau);
    p->SetBorderWidth(c.bordure);
    p->GetPadding().SetBounds(c.padding, c.padding, c.padding, c.padding);
    p->SetBorderStyle(c.style);
    EXPECT_EQ(enfant->GetBoundsRect(), c.attendu);
    // The child's window lies at its place in the client area, inside the non-client frame.
    const int decalage = c.style == bsSingle ? 1 : 0;
    // The widget's position counts from the panel's outer corner, so under a single border a child
    // at (0, 0) has its window at (1, 1).
    EXPECT_EQ(enfant->GetWidget()->geometry().topLeft(),
              QPoint(c.attendu.Left + decalage, c.attendu.Top + decalage));
  }
}

TEST(Cadres, LAreteNonClienteDuPanneauSeDessineSurSesCotesEtReduitSonClient) {
  struct TPixel {
    int x, y;
    TColor couleur;
  };
  struct TCas {
    const char *nom;
    TBevelKind genre;
    TBevelEdges cotes;
    TBorderStyle style;
    // In client coordinates, so it starts at (0, 0) whatever the edge; coinEnfant shows the shift
    // the edge causes.
    TRect attendu;               // the alClient child's bounds in a 100 x 80 panel
    QPoint coinEnfant;           // its window's place in the panel
    std::vector<TPixel> pixels;  // in the panel
  };
  const TBevelEdges tous{beLeft, beTop, beRight, beBottom};
  // Each side listed in cotes takes 2 pixels: all four leave 96 x 76 with the child's window at
  // (2, 2), top and bottom alone leave 100 x 76 at (0, 2). In the last case the single border
  // takes 1 all round and the left edge 2 more, giving 100 - 2 - 2 = 96 by 80 - 2 = 78 at (3, 1).
  // The border is outermost, then the edge, then the child.
  const std::vector<TCas> cas = {
      {"aucune",
       bkNone,
       tous,
       bsNone,
       Bounds(0, 0, 100, 80),
       QPoint(0, 0),
       {{0, 40, clRed}, {99, 79, clRed}}},
      {"tuile",
       bkTile,
       tous,
       bsNone,
       Bounds(0, 0, 96, 76),
       QPoint(2, 2),
       {{0, 40, clBtnShadow},
        {1, 40, clBtnHighlight},
        {50, 0, clBtnShadow},
        {50, 1, clBtnHighlight},
        {99, 40, clBtnHighlight},
        {98, 40, clBtnShadow},
        {50, 79, clBtnHighlight},
        {50, 78, clBtnShadow},
        {99, 0, clBtnHighlight},
        {0, 79, clBtnHighlight},
        {2, 40, clRed}}},
      {"douce",
       bkSoft,
       tous,
       bsNone,
       Bounds(0, 0, 96, 76),
       QPoint(2, 2),
       {{0, 40, cl3DDkShadow},
        {1, 40, cl3DLight},
        {99, 40, clBtnHighlight},
        {98, 40, clBtnShadow}}},
      {"plate",
       bkFlat,
       tous,
       bsNone,
       Bounds(0, 0, 96, 76),
       QPoint(2, 2),
       {{0, 40, clBtnShadow}, {1, 40, clBtnFace}, {99, 40, clBtnShadow}, {98, 40, clBtnFace}}},
      {"haut et bas",
       bkTile,
       TBevelEdges{beTop, beBottom},
       bsNone,
       Bounds(0, 0, 100, 76),
       QPoint(0, 2),
       {{0, 0, clBtnShadow}, {0, 40, clRed}, {99, 40, clRed}, {99, 79, clBtnHighlight}}},
      {"gauche dans la bordure simple",
       bkTile,
       TBevelEdges{beLeft},
       bsSingle,
       Bounds(0, 0, 96, 78),
       QPoint(3, 1),
       {{0, 40, clWindowFrame}, {1, 40, clBtnShadow}, {2, 40, clBtnHighlight}, {3, 40, clRed}}},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.nom);
    auto f = Fenetre();
    auto *p = new TPanel(f.get());
    p->SetBounds(10, 10, 100, 80);
    // Without the ordinary bevels of the panel and its child, only the non-client edge and the
    // border can colour the rim.
    p->SetBevelOuter(bvNone);
    p->SetParent(f.get());
    auto *enfant = new TPanel(f.get());
    enfant->SetBevelOuter(bvNone);
    enfant->SetParentBackground(false);
    // The red child fills the client area, so a red pixel marks a place where no edge was drawn.
    enfant->SetColor(clRed);
    enfant->SetAlign(alClient);
    enfant->SetParent(p);
    p->SetBevelKind(c.genre);
    p->SetBevelEdges(c.cotes);
    p->SetBorderStyle(c.style);
    EXPECT_EQ(enfant->GetBoundsRect(), c.attendu);
    EXPECT_EQ(enfant->GetWidget()->geometry().topLeft(), c.coinEnfant);
    const QImage image = Capture(*f);
    for (const TPixel &px : c.pixels)
      EXPECT_EQ(Pixel(image, 10 + px.x, 10 + px.y), Rgb(px.couleur)) << px.x << "," << px.y;
  }
}

TEST(Cadres, LePanneauPeintBiseauFondEtLegendeSelonSonAlignement) {
  auto f = Fenetre();
  auto *p = new TPanel(f.get());
  p->SetBounds(10, 10, 120, 40);
  // The panel must paint its own colour here; the parent's background is tried at the end.
  p->SetParentBackground(false);
  p->GetFont()->SetColor(clBlack);
  p->SetCaption(QStringLiteral("MMMM"));
  p->SetParent(f.get());
  // The caption's dark pixels in the left, middle and right thirds of the panel.
  auto tiers = [&]() {
    // Captured again on each call, so the result follows the property just set.
    const QImage image = Capture(*f);
    std::vector<bool> sombre(3, false);
    // The scan stays 2 pixels inside the panel, which covers x 10 to 129 and y 10 to 49, so the
    // bevel is not taken for text. The thirds are 40 pixels wide: x = 49 gives 39 * 3 / 120 = 0
    // and x = 50 gives 1.
    for (int x = 12; x < 128; ++x)
      for (int y = 12; y < 48; ++y)
        if (qGray(image.pixel(x, y)) < 128) sombre[static_cast<size_t>((x - 10) * 3 / 120)] = true;
    return sombre;
  };
  const QImage image = Capture(*f);
  EXPECT_EQ(Pixel(image, 10, 10), Rgb(clBtnHighlight));
  EXPECT_EQ(Pixel(image, 129, 49), Rgb(clBtnShadow));
  EXPECT_EQ(Pixel(image, 14, 14), Rgb(clBtnFace));
  // No alignment has been set yet, so this also fixes centred as the default.
  EXPECT_EQ(tiers(), (std::vector<bool>{false, true, false}));
  p->SetAlignment(taLeftJustify);
  EXPECT_EQ(tiers(), (std::vector<bool>{true, false, false}));
  p->SetAlignment(taRightJustify);
  EXPECT_EQ(tiers(), (std::vector<bool>{false, false, true}));
  p->SetShowCaption(false);
  EXPECT_EQ(tiers(), (std::vector<bool>{false, false, false}));
  // On its parent's background, the parent's colour inside the bevel.
  p->SetParentBackground(true);
  // The test window is white, where the panel's own clBtnFace stood before.
  EXPECT_EQ(Pixel(Capture(*f), 14, 14), clWhite);
  p->SetBorderStyle(bsSingle);
  // The border goes outside the bevel and takes the corner pixel that was clBtnHighlight.
  EXPECT_EQ(Pixel(Capture(*f), 10, 10), Rgb(clWindowFrame));
}

TEST(Cadres, LaBoiteDeGroupeMetSesEnfantsSousSaLegende) {
  auto f = Fenetre();
  auto *g = new TGroupBox(f.get());
  g->SetBounds(10, 10, 185, 105);
  g->SetCaption(QStringLiteral("Options"));
  g->SetParent(f.get());
  auto *enfant = new TPanel(f.get());
  enfant->SetAlign(alClient);
  enfant->SetParent(g);
  // The line height depends on the font in use, so it is measured with the group's own font rather
  // than written as a number.
  const int ligne = MesurerTexteEcran(*g->GetFont(), QStringLiteral("0")).cy;
  // The child keeps 2 pixels from the left, right and bottom edges (185 - 2 = 183, 105 - 2 = 103)
  // and starts 2 below the caption's line.
  EXPECT_EQ(enfant->GetBoundsRect(), Rect(2, ligne + 2, 183, 103));
  // The etched frame from the middle of the caption's line, broken by the caption.
  const QImage image = Capture(*f);
  // With a line of 16 pixels the frame would start at row 10 + 8 - 1 = 17, its light line one
  // pixel further in and down.
  EXPECT_EQ(Pixel(image, 10, 10 + ligne / 2 - 1), Rgb(clBtnShadow));
  EXPECT_EQ(Pixel(image, 11, 10 + ligne / 2), Rgb(clBtnHighlight));
  // The group's last column, 10 + 184: on the right the light line is the outer one.
  EXPECT_EQ(Pixel(image, 194, 60), Rgb(clBtnHighlight));
}
}  // namespace
