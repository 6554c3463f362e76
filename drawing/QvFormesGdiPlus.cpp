/*
 * Draws rounded and round controls with GDI+: pills, rounded rectangles, check boxes, radio
 * buttons, switches, arrow labels and small glyphs. Shapes are built as closed paths or point
 * lists, and are filled before they are outlined so that the stroke stays on top. The colours of
 * the state-dependent boxes come from CouleursCaseACocher. Several routines set the canvas's pen
 * and brush and then hand the canvas to helpers that draw with them, so the tools must be set
 * before the helper is called; a guard puts them back afterwards.
 */
#include "drawing/QvFormesGdiPlus.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "drawing/Arrondis.h"
#include "drawing/GardesCanvas.h"
#include "drawing/QvDPI.h"
#include "drawing/QvGdiPlus.h"
#include "drawing/QvJeuxCouleurs.h"
#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/graphique/DessinTexte.h"
#include "platform/vcl/graphique/GdiPlus.h"
#include "platform/vcl/graphique/Graphique.h"

namespace {

constexpr TColor GrisClair = 0xC5C5C5;

float F(int AValeur) {
  return static_cast<float>(AValeur);
}

// Half circles at both ends of the rectangle, from the top through the left to the bottom and
// back through the right.
TGPGraphicsPath CheminPilule(const TGPRect &R) {
  TGPGraphicsPath chemin(FillModeAlternate);
  const int h = R.Height;
  // GDI+ angles grow clockwise, so the negative sweeps run the other way; the straight sides come
  // from GDI+ joining the arcs and closing the figure. A 60x20 pill has its right circle at X +
  // 40.
  chemin.AddArc(F(R.X), F(R.Y), F(h), F(h), -90, -180);
  chemin.AddArc(F(R.X + R.Width - h), F(R.Y), F(h), F(h), 90, -180);
  chemin.CloseFigure();
  return chemin;
}

TGPGraphicsPath CheminArrondi(const TRect &R, int D) {
  TGPGraphicsPath chemin(FillModeAlternate);
  chemin.AddArc(F(R.Left), F(R.Top), F(D), F(D), 180, 90);
  // The extra 1 keeps the outline on the last pixel inside the rectangle: with Right at 100 and D
  // at 10 the corner circle spans 89 to 99.
  chemin.AddArc(F(R.Right - D - 1), F(R.Top), F(D), F(D), 270, 90);
  chemin.AddArc(F(R.Right - D - 1), F(R.Bottom - D - 1), F(D), F(D), 0, 90);
  chemin.AddArc(F(R.Left), F(R.Bottom - D - 1), F(D), F(D), 90, 90);
  chemin.CloseFigure();
  return chemin;
}

}  // namespace

void DessinerPilule(TCanvas &ACanvas, const TRect &ARect, uint8_t AAlpha) {
  const bool pinceau = ACanvas.GetBrush()->GetStyle() != bsClear;
  const bool crayon = ACanvas.GetPen()->GetStyle() != psClear;
  if (!pinceau && !crayon) return;
  TRect r = ARect;
  // With a visible pen the whole pill, its fill included, shrinks by the pen's width on each side;
  // with a clear pen this inset is skipped.
  if (crayon) r.Inflate(-ACanvas.GetPen()->GetWidth(), -ACanvas.GetPen()->GetWidth());
  const TGPGraphicsPath chemin = CheminPilule(RectInterieurCrayon(ACanvas, r));
  auto graphics = CreerGraphicsGdiPlus(ACanvas);
  if (pinceau) graphics->FillPath(*PinceauGdiPlus(ACanvas, HachureSolide, AAlpha), chemin);
  if (crayon) graphics->DrawPath(CrayonGdiPlus(*ACanvas.GetPen()), chemin);
}

void DessinerRectangleArrondiGdiPlus(TCanvas &ACanvas, const TRect &ARect, uint8_t AAlpha,
                                     int ARayon) {
  // The scaled value serves as the diameter of the corner circles, so the curve's radius is half
  // of it.
  const int d = MettreALEchelle(ARayon);
  auto graphics = CreerGraphicsGdiPlus(ACanvas);
  if (ACanvas.GetBrush()->GetStyle() != bsClear)
    graphics->FillPath(TGPSolidBrush(CouleurVersARGB(ACanvas.GetBrush()->GetColor(), AAlpha)),
                       CheminArrondi(ARect, d));
  if (ACanvas.GetPen()->GetStyle() == psClear) return;
  const TGPPen crayon(CouleurVersARGB(ACanvas.GetPen()->GetColor(), 0), 1);
  TRect r = ARect;
  graphics->DrawPath(crayon, CheminArrondi(r, d));
  // A one-pixel pen drawn again on smaller rectangles stands for the wider pen, whose own
  // stroke would straddle the curve and spill outside the rectangle.
  for (int i = 1; i < ACanvas.GetPen()->GetWidth(); ++i) {
    r.Inflate(-1, 0);
    graphics->DrawPath(crayon, CheminArrondi(r, d));
    r.Inflate(0, -1);
    graphics->DrawPath(crayon, CheminArrondi(r, d));
  }
}

TCouleursCase CouleursCaseACocher(const TypeEtatCaseACocher &AEtat) {
  TCouleursCase c;
  // A disabled box ignores being pressed, highlighted or hovered; only Partiel still changes its
  // mark.
  if (!AEtat.Actif) {
    c.Marque = AEtat.Partiel ? GrisClair : GrisFonceCaseACocher;
    c.Cadre = GrisClair;
    c.Fond = 0xEDEDED;
    return c;
  }
  c.Marque = AEtat.Partiel ? 0x999999 : clBlack;
  c.Fond = clWhite;
  // The first state that holds wins: pressed over highlighted over hovered.
  if (AEtat.Enfonce)
    c.Cadre = clBlack;
  else if (AEtat.Surligne)
    c.Cadre = clHighlight;
  else if (AEtat.Survole)
    c.Cadre = GrisFonceCaseACocher;
  else
    c.Cadre = 0xB0B0B0;
  return c;
}

void DessinerCaseACocher(TGPGraphics &AGraphics, TCanvas &ACanvas, const TRect &ARect,
                         const TypeEtatCaseACocher &AEtat) {
  TGardeCrayonPinceau garde(ACanvas);
  // The box is a square of the rectangle's height at its left edge; any width beyond that is left
  // untouched.
  const int cote = ARect.Height();
  const TRect boite = Bounds(ARect.Left, ARect.Top, cote, cote);
  const TCouleursCase couleurs = CouleursCaseACocher(AEtat);
  ACanvas.GetPen()->SetColor(couleurs.Cadre);
  ACanvas.GetBrush()->SetColor(couleurs.Fond);
  ACanvas.Rectangle(boite);
  // The minimum of 2 keeps the strokes of small boxes visible: a side of 13 gives 2 for both, a
  // side of 30 gives 3 and 6.
  const int trait = std::max(Round(0.10 * cote), 2);
  const int retrait = std::max(Round(0.19 * cote), 2);
  if (AEtat.Partiel) {
    const int largeur = cote - 2 * trait - 1;
    AGraphics.FillRectangle(*PinceauGdiPlus(ACanvas, HatchStyleDarkUpwardDiagonal, 0),
                            F(boite.Left + trait), F(boite.Top + trait), F(largeur), F(largeur));
  }
  if (AEtat.Coche) {
    // For a side of 13 at (0, 0) the mark runs from (2, 7) down to (5, 10) and up to (11, 2).
    const TGPPointF marque[] = {
        {F(boite.Left + retrait), F(boite.Bottom - cote / 2)},
        {F(boite.Left + static_cast<int>(cote * 2.0 / 5)), F(boite.Bottom - retrait - 1)},
        {F(boite.Right - retrait), F(boite.Top + retrait)}};
    AGraphics.DrawLines(TGPPen(CouleurVersARGB(couleurs.Marque, 0), F(trait)), marque);
  }
}

void DessinerBoutonRadio(TGPGraphics &AGraphics, TCanvas &ACanvas, const TRect &ARect,
                         const TypeEtatCaseACocher &AEtat) {
  TGardeCrayonPinceau garde(ACanvas);
  const TCouleursCase couleurs = CouleursCaseACocher(AEtat);
  ACanvas.GetPen()->SetWidth(Round(0.10 * ARect.Width()));
  ACanvas.GetPen()->SetStyle(psSolid);
  ACanvas.GetPen()->SetColor(couleurs.Cadre);
  ACanvas.GetBrush()->SetColor(couleurs.Fond);
  RemplirEllipseGdiPlus(AGraphics, ACanvas, ARect, HachureSolide, 0);
  DessinerEllipseGdiPlus(AGraphics, ACanvas, ARect);
  if (!AEtat.Coche) return;
  // A circle 13 wide gets a disc 9 wide, one of 30 a disc 18 wide. The disc has no outline.
  const int retrait = std::max(Round(0.19 * ARect.Width()), 2);
  TRect disque = ARect;
  disque.Inflate(-retrait, -retrait);
  ACanvas.GetBrush()->SetColor(couleurs.Marque);
  RemplirEllipseGdiPlus(AGraphics, ACanvas, disque, HachureSolide, 0);
}

void DessinerInterrupteur(TGPGraphics &AGraphics, TCanvas &ACanvas, const TRect &ARect,
                          int ALargeurTrait, const TypeEtatCaseACocher &AEtat) {
  TGardeCrayonPinceau garde(ACanvas);
  const TCouleursCase couleurs = CouleursCaseACocher(AEtat);
  const int trait = MettreALEchelle(ALargeurTrait);
  // Set before RectInterieurCrayon, which takes the canvas, so that the room left for the stroke
  // is that of this width.
  ACanvas.GetPen()->SetWidth(trait);
  const TGPRect r = RectInterieurCrayon(ACanvas, ARect);
  const TGPGraphicsPath chemin = CheminPilule(r);
  AGraphics.FillPath(TGPSolidBrush(CouleurVersARGB(couleurs.Fond, 0)), chemin);
  AGraphics.DrawPath(TGPPen(CouleurVersARGB(couleurs.Cadre, 0), F(trait)), chemin);
  const int h = r.Height;
  const int bouton = h * 2 / 3;
  const int marge = (h - bouton) / 2;
  // The gap is the same at both ends: with r 36x18 the button is 12 wide and starts at 3 when off,
  // at 21 when on, ending 3 from the right.
  const int x = AEtat.Coche ? r.X + r.Width + marge - h : r.X + marge;
  AGraphics.FillEllipse(TGPSolidBrush(CouleurVersARGB(couleurs.Marque, 0)), F(x), F(r.Y + marge),
                        F(bouton), F(bouton));
}

void DessinerEtiquetteFleche(TGPGraphics &AGraphics, TCanvas &ACanvas, TPoint APoint, TRect &ARect,
                             TColor ACouleurCadre, TColor ACouleurFond, bool APointeADroite,
                             const QString &ATexte, int ALargeurMax) {
  const TSize texte = ACanvas.TextExtent(ATexte);
  // An odd height gives the arrow tip a middle row at APoint.Y: a text 14 high gives 16, made 17,
  // so 8 rows lie on each side.
  const int h = RendreImpair(static_cast<int>(1.2 * texte.cy), true);
  int largeur = texte.cx + 2 * h - 2;
  if (ALargeurMax > 0) largeur = std::min(largeur, ALargeurMax);
  const int haut = APoint.Y - h / 2;
  ARect = APointeADroite ? Rect(APoint.X - largeur, haut, APoint.X, haut + h)
                         : Rect(APoint.X, haut, APoint.X + largeur, haut + h);
  TGardeCrayonPinceau garde(ACanvas);
  ACanvas.GetPen()->SetWidth(1);
  const TGPRect r = RectInterieurCrayon(ACanvas, ARect);
  const int l = (h - 1) / 2;
  const int d = h - 1;
  const int droite = r.X + r.Width;
  TGPGraphicsPath chemin(FillModeAlternate);
  if (APointeADroite) {
    chemin.AddArc(F(r.X), F(r.Y), F(d), F(d), -90, -180);
    chemin.AddLine(F(droite - l), F(r.Y + r.Height), F(droite), F(r.Y + l));
    chemin.AddLine(F(droite), F(r.Y + l), F(droite - l), F(r.Y - 1));
  } else {
    chemin.AddLine(F(r.X + l), F(r.Y - 1), F(r.X), F(r.Y + l));
    chemin.AddLine(F(r.X), F(r.Y + l), F(r.X + l), F(r.Y + r.Height));
    chemin.AddArc(F(droite - d), F(r.Y), F(d), F(d), 90, -180);
  }
  chemin.CloseFigure();
  AGraphics.FillPath(TGPSolidBrush(CouleurVersARGB(ACouleurFond, 0)), chemin);
  AGraphics.DrawPath(TGPPen(CouleurVersARGB(ACouleurCadre, 0), 1), chemin);
  TRect zone = ARect;
  zone.Offset(0, -1);
  ACanvas.GetBrush()->SetStyle(bsClear);
  DessinerTexteCentreV(ACanvas, zone, ATexte, clNone, OptionTexteUneLigne, taCenter);
}

void DessinerBoutonPilule(TGPGraphics & /*AGraphics*/, TCanvas &ACanvas, const TRect &ARect,
                          uint8_t AAlignement, TGraphic *ABitmap, const QString &ATexte) {
  if (AAlignement == 2) return;
  TGardeCrayonPinceau garde(ACanvas);
  const TPenStyle styleCrayon = ACanvas.GetPen()->GetStyle();
  // The fill is drawn alone first, under the picture and the text; the pen's style is kept aside
  // since the outline comes at the end.
  ACanvas.GetPen()->SetStyle(psClear);
  DessinerPilule(ACanvas, ARect, 0);
  TRect texte = ARect;
  // Half the height on each side keeps the content out of the rounded ends.
  texte.Inflate(-ARect.Height() / 2, 0);
  if (ABitmap && !ABitmap->GetEmpty()) {
    TRect zone = texte;
    zone.Inflate(0, -MettreALEchelle(2));
    TRect image;
    DessinerBitmapDansRect(ACanvas, zone, ABitmap, image, 2, AAlignement);
    if (!image.IsEmpty()) {
      if (AAlignement == 0)
        texte.Left = image.Right + MettreALEchelle(3);
      else
        texte.Right = image.Left - MettreALEchelle(3);
    }
  }
  ACanvas.GetBrush()->SetStyle(bsClear);
  DrawText(ACanvas, ATexte, texte, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  if (styleCrayon == psClear) return;
  ACanvas.GetPen()->SetStyle(styleCrayon);
  // The brush is clear by now, so this second call draws only the outline, over the content.
  DessinerPilule(ACanvas, ARect, 0);
}

void DessinerTroisPoints(TCanvas &ACanvas, const TRect &ARect, int ADiametre, TColor AColor) {
  const int d = ADiametre;
  // With a diameter of 6 the gap is 2 and the row 22 wide; the minimum of 1 keeps dots under 3
  // pixels from touching.
  const int ecart = std::max(1, d / 3);
  const ARGB couleur = CouleurVersARGB(AColor == clNone ? CouleurTexte(true) : AColor, 0);
  const int x = ARect.Left + (ARect.Width() - (3 * d + 2 * ecart)) / 2;
  const int y = ARect.Top + (ARect.Height() - d) / 2;
  auto graphics = CreerGraphicsGdiPlus(ACanvas);
  const TGPSolidBrush pinceau(couleur);
  for (int i = 0; i < 3; ++i)
    graphics->FillEllipse(pinceau, F(x + i * (d + ecart)), F(y), F(d), F(d));
}

void DessinerCerclePlus(TGPGraphics &AGraphics, TCanvas &ACanvas, TColor AColor,
                        const TRect &ARect) {
  TGardeCrayonPinceau garde(ACanvas);
  const int cote = RendrePair(std::min(ARect.Width(), ARect.Height()), false);
  const TRect carre = Bounds(ARect.Left, ARect.Top, cote, cote);
  const int p = MettreALEchelle(1);
  ACanvas.GetPen()->SetWidth(p);
  ACanvas.GetPen()->SetStyle(psSolid);
  ACanvas.GetPen()->SetColor(AColor);
  DessinerEllipseGdiPlus(AGraphics, ACanvas, carre);
  TRect interieur = carre;
  interieur.Inflate(-3 * p, -3 * p);
  // The side, the total margin and the bar thickness are all even, so the bars centre exactly: a
  // side of 16 with p at 1 leaves 10, cut into 4, 2 and 4.
  const int e = RendrePair(p, true);
  ACanvas.GetBrush()->SetColor(AColor);
  const int y = interieur.Top + (interieur.Height() - e) / 2;
  ACanvas.FillRect(Rect(interieur.Left, y, interieur.Right, y + e));
  const int x = interieur.Left + (interieur.Width() - e) / 2;
  ACanvas.FillRect(Rect(x, interieur.Top, x + e, interieur.Bottom));
}

std::vector<TPoint> PointsPolygoneRegulier(const TRect &ARect, int N, double AAngleDepart) {
  std::vector<TPoint> points;
  if (N <= 0) return points;
  // The radius and the centre's height come from the width alone, so the rectangle should be
  // square: in 40x60 the polygon lies in the upper 40x40.
  const int r = ARect.Width() / 2;
  const int cx = ARect.Left + r;
  const int cy = ARect.Top + r;
  for (int i = 0; i < N; ++i) {
    const double a = AAngleDepart + 2 * std::numbers::pi * i / N;
    points.push_back({cx + Round(r * std::cos(a)), cy + Round(r * std::sin(a))});
  }
  // The first point is repeated to close the outline, so N sides give N + 1 points. N at 4 from
  // angle 0 in 20x20 gives (20, 10), (10, 20), (0, 10), (10, 0), (20, 10).
  points.push_back(points.front());
  return points;
}
