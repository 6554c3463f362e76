// The point size of the grid's text at a zoom level: the base size of the program's font-size
// setting at the first level, one point more at each level above it. What a paint, a measure and
// a drawing outside a paint all size the text at.
#pragma once

#include "drawing/QvJeuxCouleurs.h"

// The grid's zoom levels, the first one the font-size setting's own size.
constexpr int ZoomListeMin = 1;
constexpr int ZoomListeMax = 6;

inline int TaillePoliceListe(int AZoom) {
  return TaillePoliceNiveau(GetNiveauTaillePolice()) + AZoom - 1;
}
