// The spreadsheet headers under the pointer: the translucent veil the hovered header lays over
// the grid (drawn on the grid's window over its bitmap, so it goes whenever the bitmap is shown
// again), and the header cells forgotten when the pointer leaves the list or a key is released.
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/QvSkinListe.h"

void TQvSkinListe::VoilerEnteteSurvole(int X, int Y) {
  if (!ModeStatistiques) return;
  TVelmoListe *g = GetGrille();
  g->EffacerSurcouche();
  const TRect grille = g->GetBoundsRect();
  const int largeur = g->GetClientWidth(), hauteur = g->GetClientHeight();
  TRect voile;
  if (X < grille.Left && Y < grille.Top) {
    voile = Rect(0, g->CellRect(0, g->GetTopRow(), true).Top, largeur, hauteur);
  } else if (Y < grille.Top && FEnteteSurvole.X >= 0) {
    const TRect c = g->CellRect(FEnteteSurvole.X, 0, true);
    voile = Rect(c.Left, 0, c.Right, hauteur);
  } else if (X < grille.Left && FEnteteSurvole.Y >= g->GetFixedRows()) {
    const TRect c = g->CellRect(0, FEnteteSurvole.Y, true);
    voile = Rect(0, c.Top, largeur, c.Bottom);
  }
  if (voile.IsEmpty()) return;
  g->RemplirSurvol(*g->GetCanvasControle(), voile);
  g->SetMarqueDessinee(true);
}

void TQvSkinListe::OublierEntetesTableur() {
  const bool survol = FEnteteSurvole != TListCoord{-1, -1};
  FEnteteSurvole = FEntetePresse = TListCoord{-1, -1};
  if (survol && ModeStatistiques) GetGrille()->EffacerSurcouche();
}
