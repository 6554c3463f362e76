// The graphics half of the toolkit stand-in in one include: colours, fonts, pens and brushes,
// device contexts, the canvas, graphics and bitmaps.
#pragma once
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/ContexteGdi.h"
#include "platform/vcl/Couleurs.h"
#include "platform/vcl/Crayons.h"
#include "platform/vcl/Geometrie.h"
#include "platform/vcl/Graphique.h"
#include "platform/vcl/Polices.h"
