// Points of a skinned list in spreadsheet mode over its headers, in the list's client
// coordinates: the middle of a column header, of a row header, and the corner.
#pragma once
#include "listgrid/grille/liste/VelmoListe.h"

namespace outils_skinliste {

inline TPoint PointEnteteColonne(TVelmoListe *AGrille, int ACol) {
  const TRect g = AGrille->GetBoundsRect();
  const TRect c = AGrille->CellRect(ACol, 0);
  return Point(g.Left + (c.Left + c.Right) / 2, g.Top / 2);
}

inline TPoint PointEnteteLigne(TVelmoListe *AGrille, int ARow) {
  const TRect g = AGrille->GetBoundsRect();
  const TRect c = AGrille->CellRect(0, ARow);
  return Point(g.Left / 2, g.Top + (c.Top + c.Bottom) / 2);
}

inline TPoint PointCoinEntetes(TVelmoListe *AGrille) {
  const TRect g = AGrille->GetBoundsRect();
  return Point(g.Left / 2, g.Top / 2);
}

}  // namespace outils_skinliste
