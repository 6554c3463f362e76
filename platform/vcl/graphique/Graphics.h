// The graphics half of the toolkit stand-in in one include: colours, fonts, pens and brushes,
// device contexts, the canvas, graphics and bitmaps.
#pragma once
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/graphique/ContexteGdi.h"
#include "platform/vcl/graphique/Couleurs.h"
#include "platform/vcl/graphique/Crayons.h"
#include "platform/vcl/graphique/Geometrie.h"
#include "platform/vcl/graphique/Graphique.h"
#include "platform/vcl/graphique/Polices.h"
