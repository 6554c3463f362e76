#include "platform/vcl/graphique/TraitsTexte.h"

#include <algorithm>
#include <cmath>

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextLayout>

namespace {

// Keeps the lines drawn with their pens and lets the glyphs go; anything else drawn makes the
// recording unusable, since drawing the glyphs and these lines would then miss it.
class TMoteurTraits final : public QPaintEngine {
 public:
  explicit TMoteurTraits(QList<TTraitTexte> &ATraits)
      : QPaintEngine(QPaintEngine::AllFeatures), FTraits(ATraits) {}

  bool Autre = false;

  bool begin(QPaintDevice *) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState &AEtat) override {
    if (AEtat.state() & QPaintEngine::DirtyPen) FCrayon = AEtat.pen();
  }
  void drawLines(const QLineF *ALignes, int ANombre) override {
    // Transformed or clipped, they would not be the lines of the text at its origin.
    if (!painter()->transform().isIdentity() || painter()->hasClipping()) Autre = true;
    for (int i = 0; i < ANombre; ++i) FTraits.append({ALignes[i], FCrayon, {}});
  }
  void drawLines(const QLine *, int) override { Autre = true; }
  void drawTextItem(const QPointF &, const QTextItem &) override {}
  void drawRects(const QRect *, int) override { Autre = true; }
  void drawRects(const QRectF *, int) override { Autre = true; }
  void drawEllipse(const QRectF &) override { Autre = true; }
  void drawEllipse(const QRect &) override { Autre = true; }
  void drawPath(const QPainterPath &) override { Autre = true; }
  void drawPoints(const QPointF *, int) override { Autre = true; }
  void drawPoints(const QPoint *, int) override { Autre = true; }
  void drawPolygon(const QPointF *, int, PolygonDrawMode) override { Autre = true; }
  void drawPolygon(const QPoint *, int, PolygonDrawMode) override { Autre = true; }
  void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { Autre = true; }
  void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override { Autre = true; }
  void drawImage(const QRectF &, const QImage &, const QRectF &,
                 Qt::ImageConversionFlags) override {
    Autre = true;
  }
  Type type() const override { return QPaintEngine::User; }

 private:
  QList<TTraitTexte> &FTraits;
  QPen FCrayon;
};

// A surface with the metrics of the device the line was laid out for, drawn on by the engine
// above.
class TSurfaceTraits final : public QPaintDevice {
 public:
  TSurfaceTraits(const QPaintDevice &AModele, QList<TTraitTexte> &ATraits)
      : FModele(AModele), FMoteur(ATraits) {}

  QPaintEngine *paintEngine() const override { return &FMoteur; }
  bool Autre() const { return FMoteur.Autre; }

 protected:
  int metric(PaintDeviceMetric AMesure) const override {
    switch (AMesure) {
      case PdmWidth:
      case PdmHeight:
        return 1 << 20;
      case PdmWidthMM:
      case PdmHeightMM:
        return (1 << 20) * 254 / (10 * std::max(1, FModele.logicalDpiX()));
      case PdmNumColors:
        return FModele.colorCount();
      case PdmDepth:
        return FModele.depth();
      case PdmDpiX:
        return FModele.logicalDpiX();
      case PdmDpiY:
        return FModele.logicalDpiY();
      case PdmPhysicalDpiX:
        return FModele.physicalDpiX();
      case PdmPhysicalDpiY:
        return FModele.physicalDpiY();
      case PdmDevicePixelRatio:
        return FModele.devicePixelRatio();
      case PdmDevicePixelRatioScaled:
        return static_cast<int>(FModele.devicePixelRatioF() * devicePixelRatioFScale());
    }
    return 0;
  }

 private:
  const QPaintDevice &FModele;
  mutable TMoteurTraits FMoteur;
};

// The row a solid level line at most a pixel thick covers, drawn from and to whole pixels
// along the middle of a row, without antialiasing: from its first pixel to the one before its
// end. Empty for any other line.
QRect RangeeCouverte(const TTraitTexte &ATrait) {
  const QLineF &l = ATrait.Ligne;
  const QPen &c = ATrait.Crayon;
  if (c.style() != Qt::SolidLine || c.capStyle() != Qt::FlatCap || c.widthF() > 1 ||
      c.widthF() <= 0 || c.isCosmetic() || l.y1() != l.y2() || l.x2() <= l.x1())
    return {};
  const double y = l.y1() - 0.5;
  if (y != std::floor(y) || l.x1() != std::floor(l.x1()) || l.x2() != std::floor(l.x2())) return {};
  return QRect(static_cast<int>(l.x1()), static_cast<int>(y), static_cast<int>(l.x2() - l.x1()), 1);
}

}  // namespace

bool TraitsDeLigne(const QTextLine &ALigne, const QPaintDevice &APeripherique, const QPen &ACrayon,
                   QList<TTraitTexte> &ATraits) {
  ATraits.clear();
  TSurfaceTraits surface(APeripherique, ATraits);
  {
    QPainter p;
    if (!p.begin(&surface)) return false;
    p.setPen(ACrayon);
    p.setBrush(Qt::NoBrush);
    // Drawn from the baseline's left, as the glyph runs are placed.
    ALigne.draw(&p, QPointF(0, -ALigne.ascent()));
    p.end();
  }
  if (surface.Autre()) {
    ATraits.clear();
    return false;
  }
  for (TTraitTexte &t : ATraits) t.Rangee = RangeeCouverte(t);
  return true;
}

bool DecalageEntier(const QTransform &M) {
  return M.type() <= QTransform::TxTranslate && std::abs(M.dx()) < 1e6 && std::abs(M.dy()) < 1e6 &&
         M.dx() == std::floor(M.dx()) && M.dy() == std::floor(M.dy());
}

bool TraitsEnRangees(const QPainter &P) {
  // The row is the line's only where the painter places it on whole pixels, unsmoothed.
  return DecalageEntier(P.transform()) && !P.testRenderHint(QPainter::Antialiasing);
}

void DessinerTraits(QPainter &P, const QPoint &AOrigine, const QList<TTraitTexte> &ATraits) {
  if (ATraits.isEmpty()) return;
  const QPen ancien = P.pen();
  const QColor couleur = ancien.color();
  bool crayonChange = false;
  const bool rangees = TraitsEnRangees(P);
  for (const TTraitTexte &t : ATraits) {
    if (rangees && !t.Rangee.isEmpty()) {
      P.fillRect(t.Rangee.translated(AOrigine), couleur);
      continue;
    }
    // A link is mostly drawn in the colour it was first drawn in: its pen as it is.
    if (t.Crayon.color() == couleur) {
      P.setPen(t.Crayon);
    } else {
      QPen crayon = t.Crayon;
      crayon.setColor(couleur);
      P.setPen(crayon);
    }
    crayonChange = true;
    P.drawLine(t.Ligne.translated(AOrigine));
  }
  if (crayonChange) P.setPen(ancien);
}
