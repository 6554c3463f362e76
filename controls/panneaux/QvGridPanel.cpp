/*
 * Computes the rectangle an item covers in the grid and, when borders are on, frames these
 * rectangles over the painted panel. Paint asks RectCellule for each control item and skips the
 * empty answers, so an item without a usable cell is simply not framed.
 */
#include "controls/panneaux/QvGridPanel.h"

#include <algorithm>

#include "drawing/QvJeuxCouleurs.h"

void TQvCustomGridPanel::SetDrawBorders(bool AValue) {
  FDrawBorders = AValue;
  Invalidate();
}

void TQvCustomGridPanel::RectCellule(TControlItem *AItem, TRect &ARect) {
  // Emptied first, so that each early return below leaves an empty rectangle and not the caller's
  // former values.
  ARect = TRect();
  if (!AItem) return;
  TCellCollection &colonnes = GetColumnCollection();
  TCellCollection &lignes = GetRowCollection();
  const int col = AItem->GetColumn(), lig = AItem->GetRow();
  // An item placed outside the grid has no cell.
  if (col < 0 || lig < 0 || col >= colonnes.GetCount() || lig >= lignes.GetCount()) return;
  if (colonnes.GetItem(col).GetValue() == 0 || lignes.GetItem(lig).GetValue() == 0) return;
  UpdateControlsColumn();
  const TRect cellule = CellRect(col, lig);
  int largeur = 0, hauteur = 0;
  // The cap keeps a long span inside the grid: column 2 with a span of 3 in a grid of 4 columns
  // adds up columns 2 and 3.
  for (int i = col; i < std::min(colonnes.GetCount(), col + AItem->GetColumnSpan()); ++i)
    largeur += colonnes.GetItem(i).GetSize();
  for (int i = lig; i < std::min(lignes.GetCount(), lig + AItem->GetRowSpan()); ++i)
    hauteur += lignes.GetItem(i).GetSize();
  ARect = Bounds(cellule.Left, cellule.Top, largeur, hauteur);
  // Just the left edge moves, the right one stays: a cell from 50 to 90 becomes 49 to 90, and 49
  // is the last pixel column of a neighbour ending at 50. A rectangle without width is left alone.
  if (col > 0 && ARect.Right > ARect.Left) --ARect.Left;
  if (lig > 0 && ARect.Bottom > ARect.Top) --ARect.Top;
}

void TQvCustomGridPanel::Paint() {
  TPanneauDispositionSkinne<TCustomGridPanel>::Paint();
  if (!FDrawBorders) return;
  TCanvas &c = *GetCanvas();
  c.GetBrush()->SetStyle(bsSolid);
  c.GetBrush()->SetColor(CouleurBordure());
  TControlCollection &items = GetControlCollection();
  for (int i = 0; i < items.GetCount(); ++i) {
    TRect r;
    RectCellule(&items.GetItem(i), r);
    if (!r.IsEmpty()) c.FrameRect(r);
  }
}
