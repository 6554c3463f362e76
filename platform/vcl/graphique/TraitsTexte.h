// The lines a laid-out line of text draws under or through its glyphs (underline, strike out),
// taken once from Qt's own drawing of the line, so that a text drawn again and again as glyph
// runs gets the very same lines without going through the whole line's drawing each time.
#pragma once

#include <QLineF>
#include <QList>
#include <QPen>
#include <QRect>

class QPainter;
class QPaintDevice;
class QTextLine;
class QTransform;

struct TTraitTexte {
  // From the left of the baseline of the point the line was drawn at.
  QLineF Ligne;
  // The pen Qt set for it, its colour apart: that of the painter's pen when drawn.
  QPen Crayon;
  // For a thin level line between whole pixels, the row of pixels it covers, filled instead of
  // stroked (the same pixels for a fraction of the cost); empty otherwise.
  QRect Rangee;
};

// The decoration lines of ALigne as QTextLine::draw draws them on a painter of APeripherique
// whose pen is ACrayon. False when the line draws anything else than its glyphs and such lines
// (a background, a wave), which then have to be drawn by the line itself.
bool TraitsDeLigne(const QTextLine &ALigne, const QPaintDevice &APeripherique, const QPen &ACrayon,
                   QList<TTraitTexte> &ATraits);

// Whether M moves by whole pixels at most (a whole-pixel place stays one).
bool DecalageEntier(const QTransform &M);
// Whether DessinerTraits fills P's thin level lines as the rows they cover, as it does under a
// whole-pixel move without smoothing; it strokes them otherwise.
bool TraitsEnRangees(const QPainter &P);

// Draws the lines for a text whose baseline's left is at the whole pixel AOrigine, in the
// colour of P's pen, as the line's drawing does after its glyphs; P's pen is left as it was.
void DessinerTraits(QPainter &P, const QPoint &AOrigine, const QList<TTraitTexte> &ATraits);
