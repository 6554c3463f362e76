// What the list draws itself around its grid: its fixed areas' images, the free zone's text, the
// frame in the grid's line colour with its breaks over list breakers, and the corner between the
// two bars.
#include <algorithm>

#include "drawing/QvJeuxCouleurs.h"
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/liste/ColonnesGrille.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "platform/vcl/graphique/DessinTexte.h"

void TQvSkinListe::Paint() {
  TQvCustomSkinListe::Paint();
  TVelmoListe *g = GetGrille();
  if (!g || !FAscenseurV) return;
  PeindreEntetesTableur();
  TCanvas *c = GetCanvas();
  const TRect grille = g->GetBoundsRect();
  const TColor traits = g->GetCouleurTraits();
  // Disposer marks these images stale; other paints reuse them.
  if (FZonesFixesSales) RedessinerZonesFixes();
  const int sousZonesFixes = AfficherZonesFixes();
  if (FHauteurZoneLibre > 0) {
    const int y = FixedBottomRows.empty() ? grille.Bottom : sousZonesFixes;
    TFont police;
    police.Assign(*g->GetFont());
    InitialiserPoliceNiveau(&police);
    // The grid's size is put back after the level initialisation, which may have changed it.
    police.SetSize(g->GetFont()->GetSize());
    c->SetFont(police);
    c->GetBrush()->SetStyle(bsClear);
    const int marge = g->GetMargeTexte();
    TRect zone = Rect(marge, y, g->GetWidth() - marge, y + FHauteurZoneLibre);
    // The measure works on a copy, because DT_CALCRECT writes its result into the rectangle.
    TRect mesure = zone;
    DrawText(*c, FZoneLibre->GetCaption(), mesure, DT_CALCRECT | DT_WORDBREAK);
    // DT_VCENTER only acts on single-line text, so wrapped text is centred by hand: 40 pixels of
    // text in a zone of 60 start 10 lower.
    const bool uneLigne = mesure.Height() <= c->TextHeight(QStringLiteral("0"));
    if (uneLigne) {
      DrawText(*c, FZoneLibre->GetCaption(), zone, DT_SINGLELINE | DT_VCENTER);
    } else {
      zone.Top += std::max(0, (zone.Height() - mesure.Height()) / 2);
      DrawText(*c, FZoneLibre->GetCaption(), zone, DT_WORDBREAK);
    }
    c->GetPen()->SetColor(traits);
    c->MoveTo(0, grille.Bottom);
    c->LineTo(grille.Right, grille.Bottom);
  }
  const TListOptions o = g->GetOptions();
  const int trait =
      o.Contains(goVertLine) || o.Contains(goFixedVertLine) ? g->GetListLineWidth() : 0;
  const bool barreV = FAscenseurV->GetVisible(), barreH = FAscenseurH->GetVisible();
  const int gauche = PremiereColonneFixe ? g->LargeurColonne(0) + trait : 0;
  // Rectangle leaves out its right and bottom edges, so the extra pixel puts the frame's line just
  // outside the grid.
  const int droite = barreV ? FAscenseurV->GetBoundsRect().Right : grille.Right + 1;
  const int bas = barreH ? FAscenseurH->GetBoundsRect().Bottom : grille.Bottom + 1;
  c->GetBrush()->SetStyle(bsClear);
  c->GetPen()->SetColor(traits);
  // Drawn after the fixed areas and the free zone so that the frame stays on top, and before the
  // breaks, which erase parts of it.
  c->Rectangle(gauche, 0, droite, bas);
  // A list breaker's column opens the top line above its right edge.
  c->GetPen()->SetColor(g->GetCouleurFond());
  const int marge = 2 * g->GetMargeTexte();
  for (int col = 0; col < g->GetColCount(); ++col) {
    const TAbstractInfoColonne *info = g->Colonnes().GetColonneAfficheeParRang(col);
    if (!info || !info->GetIsListBreaker()) continue;
    const TRect r = g->CellRect(col, 0, true);
    // A column scrolled out of view has an empty rectangle and makes no break.
    if (r.Right <= r.Left) continue;
    const int bord = grille.Left + r.Right + trait;
    // With a grid left of 1, a column edge at 100, a line of 1 and a margin of 8, the pixels from
    // 94 to 101 are erased, since LineTo leaves out its end point.
    c->MoveTo(bord - marge, 0);
    c->LineTo(bord, 0);
  }
  if (barreV && barreH) {
    const TRect v = FAscenseurV->GetBoundsRect(), h = FAscenseurH->GetBoundsRect();
    c->GetPen()->SetColor(traits);
    c->GetBrush()->SetStyle(bsSolid);
    c->GetBrush()->SetColor(FAscenseurH->GetColor());
    // The corner overlaps each bar by one pixel, so that they share a border line instead of
    // showing two side by side.
    c->Rectangle(h.Right - 1, h.Top, v.Left + 1, h.Bottom);
    c->GetBrush()->SetColor(FAscenseurV->GetColor());
    // Fills the gap between the side bar's bottom and the bottom bar's top in the side bar's
    // colour.
    c->Rectangle(v.Left, v.Bottom - 1, v.Right, h.Top + 1);
  }
}
