// The pixels a text drawn as glyph runs left on a plain background, kept so that the same text
// drawn again in the same way on the same background is copied instead of being blended glyph by
// glyph. Qt's raster drawing of glyphs and of filled rows changes each pixel by that pixel's own
// value, its coverage and the pen alone: where every pixel the drawing may touch holds the
// background, the drawing gives exactly the pixels it gave the last time at the same place in
// the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include <QGlyphRun>
#include <QList>
#include <QRect>

#include "platform/vcl/graphique/TraitsTexte.h"

class QImage;
class QPainter;

// What the pixels a text's drawing leaves depend on besides the text: the background pixel's
// bytes, the image's format, the pen's colour and the painter's hints.
struct TCleEmpreinte {
  uint32_t Fond = 0;
  int Format = 0;
  uint64_t Couleur = 0;
  int Indications = 0;
  bool operator==(const TCleEmpreinte &) const = default;
};

// Where a text is about to be drawn, when what its drawing does there can be read back from the
// image: a painter on an image of 24 or 32 bits, without clipping, moved by whole pixels at
// most, opaque, source over, its pen one plain colour; the text's box wholly inside the image
// and of one colour.
struct TPlaceTexte {
  QImage *Image = nullptr;
  // In the image: every pixel the text's drawing may touch.
  QRect Boite;
  int Octets = 0;
  TCleEmpreinte Cle;
};

// The last two ways one text was drawn.
class TEmpreintesTexte {
 public:
  TEmpreintesTexte();
  ~TEmpreintesTexte();
  TEmpreintesTexte(TEmpreintesTexte &&) noexcept;
  TEmpreintesTexte &operator=(TEmpreintesTexte &&) noexcept;

  // The place of the text P draws from the whole pixel AOrigine as AGlyphes (placed from the
  // baseline's left) and ATraits; none when its drawing there cannot be read back, when a line
  // is stroked (its pixels depend on more than the pen's colour), or when the text was never
  // drawn before (a text drawn once is not worth keeping).
  std::optional<TPlaceTexte> Place(QPainter &P, const QPoint &AOrigine,
                                   const QList<QGlyphRun> &AGlyphes,
                                   const QList<TTraitTexte> &ATraits);

  // Copies into APlace the pixels the text gave drawn the same way on the same background;
  // false when it was not drawn so.
  bool Copier(const TPlaceTexte &APlace);
  // Keeps what the text's drawing just changed at APlace, which held the background before and
  // for which Copier found nothing.
  // AOctets counts the bytes kept by all the imprints that share it, until they are forgotten.
  // Nothing is kept when the drawing reached the box's edge (its box may then be too small).
  void Capturer(const TPlaceTexte &APlace, size_t &AOctets);
  void Oublier();

 private:
  struct TEmpreinte;
  bool vu_ = false;
  // From the baseline's left, every pixel the glyphs and lines may touch; known once needed.
  std::optional<QRect> boite_;
  std::unique_ptr<TEmpreinte> empreintes_[2];
};
