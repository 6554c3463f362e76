#include "platform/vcl/graphique/EmpreinteTexte.h"

#include <climits>
#include <cstring>
#include <vector>

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRawFont>
#include <QVarLengthArray>

namespace {

// A glyph's mask can outgrow its outline's box by a pixel on a side (a position between pixels,
// smoothing, hinting): two are added, and a drawing found to reach the outer one is not kept.
constexpr int Marge = 2;

const uchar *Pixel(const QImage &AImage, int X, int Y, int AOctets) {
  return AImage.constBits() + ptrdiff_t(Y) * AImage.bytesPerLine() + ptrdiff_t(X) * AOctets;
}

// Whether every pixel of ABoite holds the bytes of its first one, which AFond receives. A row
// equal to itself shifted by one pixel is of one colour; the other rows equal it.
bool Unie(const QImage &AImage, const QRect &ABoite, int AOctets, uint32_t &AFond) {
  const uchar *premiere = Pixel(AImage, ABoite.left(), ABoite.top(), AOctets);
  AFond = 0;
  std::memcpy(&AFond, premiere, size_t(AOctets));
  const size_t ligne = size_t(ABoite.width()) * AOctets;
  if (std::memcmp(premiere, premiere + AOctets, ligne - AOctets) != 0) return false;
  const qsizetype pas = AImage.bytesPerLine();
  const uchar *l = premiere;
  for (int y = 1; y < ABoite.height(); ++y)
    if (std::memcmp(l += pas, premiere, ligne) != 0) return false;
  return true;
}

// The box, from the baseline's left, of every pixel glyph runs placed from there and their
// decoration lines filled as rows may touch; empty when a line is stroked.
QRect BoiteTexte(const QList<QGlyphRun> &AGlyphes, const QList<TTraitTexte> &ATraits) {
  QRectF encre;
  for (const QGlyphRun &g : AGlyphes) {
    // Each glyph's own box: the run's is its place on the line, which a slanted or overhanging
    // glyph outgrows.
    const QRawFont police = g.rawFont();
    const QList<quint32> glyphes = g.glyphIndexes();
    const QList<QPointF> places = g.positions();
    for (qsizetype i = 0; i < std::min(glyphes.size(), places.size()); ++i) {
      const QRectF r = police.boundingRect(glyphes[i]);
      if (!r.isEmpty()) encre |= r.translated(places[i]);
    }
  }
  QRect boite =
      encre.isEmpty() ? QRect() : encre.toAlignedRect().adjusted(-Marge, -Marge, Marge, Marge);
  for (const TTraitTexte &t : ATraits) {
    if (t.Rangee.isEmpty()) return QRect();
    boite |= t.Rangee.adjusted(-Marge, -Marge, Marge, Marge);
  }
  return boite;
}

// The place of a text whose box from the baseline's left is ABoite, drawn by P from the whole
// pixel AOrigine; none when its drawing there cannot be read back.
std::optional<TPlaceTexte> PlaceTexte(QPainter &P, const QPoint &AOrigine, const QRect &ABoite) {
  QPaintDevice *peripherique = P.device();
  if (ABoite.isEmpty() || !peripherique || peripherique->devType() != QInternal::Image ||
      !P.paintEngine() || P.paintEngine()->type() != QPaintEngine::Raster)
    return std::nullopt;
  QImage &image = *static_cast<QImage *>(peripherique);
  if ((image.depth() != 32 && image.depth() != 24) || image.devicePixelRatio() != 1.0 ||
      !image.isDetached())
    return std::nullopt;
  if (P.hasClipping() || P.opacity() != 1.0 ||
      P.compositionMode() != QPainter::CompositionMode_SourceOver ||
      P.backgroundMode() != Qt::TransparentMode || !DecalageEntier(P.deviceTransform()))
    return std::nullopt;
  const QPen &crayon = P.pen();
  if (crayon.style() == Qt::NoPen || crayon.brush().style() != Qt::SolidPattern)
    return std::nullopt;
  const QTransform &m = P.deviceTransform();
  TPlaceTexte place;
  place.Boite = ABoite.translated(AOrigine + QPoint(int(m.dx()), int(m.dy())));
  if (!image.rect().contains(place.Boite)) return std::nullopt;
  place.Octets = image.depth() / 8;
  if (!Unie(image, place.Boite, place.Octets, place.Cle.Fond)) return std::nullopt;
  place.Image = &image;
  place.Cle.Format = image.format();
  place.Cle.Couleur = crayon.color().rgba64();
  place.Cle.Indications = P.renderHints().toInt();
  return place;
}

}  // namespace

struct TEmpreintesTexte::TEmpreinte {
  TEmpreinte(const TPlaceTexte &APlace, const QRect &AEncre, size_t &AOctets)
      : Cle(APlace.Cle),
        Encre(AEncre),
        Pixels(size_t(AEncre.width()) * AEncre.height() * APlace.Octets),
        Octets(AOctets) {
    Octets += Taille();
  }
  ~TEmpreinte() { Octets -= Taille(); }
  TEmpreinte(const TEmpreinte &) = delete;
  TEmpreinte &operator=(const TEmpreinte &) = delete;

  size_t Taille() const { return sizeof(*this) + Pixels.size(); }

  TCleEmpreinte Cle;
  // The pixels the drawing changed, within the place's box.
  QRect Encre;
  std::vector<uchar> Pixels;
  size_t &Octets;
};

TEmpreintesTexte::TEmpreintesTexte() = default;
TEmpreintesTexte::~TEmpreintesTexte() = default;
TEmpreintesTexte::TEmpreintesTexte(TEmpreintesTexte &&) noexcept = default;
TEmpreintesTexte &TEmpreintesTexte::operator=(TEmpreintesTexte &&) noexcept = default;

std::optional<TPlaceTexte> TEmpreintesTexte::Place(QPainter &P, const QPoint &AOrigine,
                                                   const QList<QGlyphRun> &AGlyphes,
                                                   const QList<TTraitTexte> &ATraits) {
  if (!vu_) {
    vu_ = true;
    return std::nullopt;
  }
  // Lines stroked rather than filled as rows could reach past the box.
  if (!ATraits.isEmpty() && !TraitsEnRangees(P)) return std::nullopt;
  if (!boite_) boite_ = BoiteTexte(AGlyphes, ATraits);
  return PlaceTexte(P, AOrigine, *boite_);
}

bool TEmpreintesTexte::Copier(const TPlaceTexte &APlace) {
  for (auto &e : empreintes_) {
    if (!e || !(e->Cle == APlace.Cle)) continue;
    if (&e != &empreintes_[0]) std::swap(e, empreintes_[0]);
    const TEmpreinte &empreinte = *empreintes_[0];
    const QRect &encre = empreinte.Encre;
    const size_t ligne = size_t(encre.width()) * APlace.Octets;
    // The painter writes into the image's own buffer in place; so does this, never through a
    // detaching access (the image was found unshared).
    auto *destination = const_cast<uchar *>(Pixel(*APlace.Image, APlace.Boite.left() + encre.left(),
                                                  APlace.Boite.top() + encre.top(), APlace.Octets));
    const qsizetype pas = APlace.Image->bytesPerLine();
    for (int y = 0; y < encre.height(); ++y, destination += pas)
      std::memcpy(destination, empreinte.Pixels.data() + ligne * y, ligne);
    return true;
  }
  return false;
}

void TEmpreintesTexte::Capturer(const TPlaceTexte &APlace, size_t &AOctets) {
  const QImage &image = *APlace.Image;
  const QRect &boite = APlace.Boite;
  const int octets = APlace.Octets;
  // The rows the drawing changed are those that differ from a row of background; in them, the
  // first and last pixels that differ.
  const size_t octetsLigne = size_t(boite.width()) * octets;
  QVarLengthArray<uchar, 1024> fond(qsizetype(octetsLigne), 0);
  for (size_t i = 0; i < octetsLigne; i += size_t(octets))
    std::memcpy(fond.data() + i, &APlace.Cle.Fond, size_t(octets));
  const auto differe = [&](const uchar *ALigne, int X) {
    return std::memcmp(ALigne + ptrdiff_t(X) * octets, fond.constData(), size_t(octets)) != 0;
  };
  int gauche = INT_MAX, droite = -1, haut = -1, bas = -1;
  for (int y = 0; y < boite.height(); ++y) {
    const uchar *ligne = Pixel(image, boite.left(), boite.top() + y, octets);
    if (std::memcmp(ligne, fond.constData(), octetsLigne) == 0) continue;
    int x = 0;
    while (!differe(ligne, x)) ++x;
    gauche = std::min(gauche, x);
    x = boite.width() - 1;
    while (!differe(ligne, x)) --x;
    droite = std::max(droite, x);
    if (haut < 0) haut = y;
    bas = y;
  }
  if (haut >= 0 &&
      (gauche == 0 || haut == 0 || droite == boite.width() - 1 || bas == boite.height() - 1))
    return;
  const QRect encre = haut < 0 ? QRect() : QRect(QPoint(gauche, haut), QPoint(droite, bas));
  auto empreinte = std::make_unique<TEmpreinte>(APlace, encre, AOctets);
  const size_t ligne = size_t(encre.width()) * octets;
  for (int y = 0; y < encre.height(); ++y)
    std::memcpy(empreinte->Pixels.data() + ligne * y,
                Pixel(image, boite.left() + encre.left(), boite.top() + encre.top() + y, octets),
                ligne);
  empreintes_[1] = std::move(empreintes_[0]);
  empreintes_[0] = std::move(empreinte);
}

void TEmpreintesTexte::Oublier() {
  for (auto &e : empreintes_) e.reset();
}
