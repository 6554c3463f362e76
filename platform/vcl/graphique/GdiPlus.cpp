/*
 * Translates GDI+ style pens, brushes, paths and drawing calls into their Qt counterparts. The
 * draw and fill methods wrap their shape in a QPainterPath, or take the one a path object has
 * gathered, and pass it to Tracer with a pen or a brush. Tracer alone touches the painter, and
 * there the smoothing and pixel offset kept by the setters take effect. The painter is borrowed
 * from the context when the graphics object is built, so it must stay alive as long as that object
 * draws.
 */
#include "platform/vcl/graphique/GdiPlus.h"

#include <QImage>
#include <QPainter>

namespace {

// The channels are passed one by one because QColor built straight from a QRgb ignores its alpha.
QColor CouleurArgb(ARGB C) {
  return QColor(qRed(C), qGreen(C), qBlue(C), qAlpha(C));
}

// The outline is left open: DrawLines strokes it so, while the polygon methods close the subpath
// themselves.
QPolygonF Polygone(std::span<const TGPPointF> APoints) {
  QPolygonF p;
  p.reserve(static_cast<qsizetype>(APoints.size()));
  for (const TGPPointF &pt : APoints) p.append(QPointF(pt.X, pt.Y));
  return p;
}

}  // namespace

TGPPen::TGPPen(ARGB AColor, float AWidth) : FPen(CouleurArgb(AColor), AWidth) {
  // Qt's defaults are square caps and bevel joins, which would lengthen line ends and cut corners.
  FPen.setCapStyle(Qt::FlatCap);
  FPen.setJoinStyle(Qt::MiterJoin);
  FPen.setCosmetic(false);
}

void TGPPen::SetColor(ARGB AColor) {
  FPen.setColor(CouleurArgb(AColor));
}
void TGPPen::SetWidth(float AWidth) {
  FPen.setWidthF(AWidth);
}

// Qt also counts dashes in pen widths, so a later SetWidth rescales them: at width 2, {3, 1} draws
// 6 and skips 2.
void TGPPen::SetDashStyle(DashStyle AStyle) {
  // GDI+'s dashes in pen widths; flat caps as GDI+ draws them.
  switch (AStyle) {
    case DashStyleDash:
      FPen.setDashPattern({3, 1});
      break;
    case DashStyleDot:
      FPen.setDashPattern({1, 1});
      break;
    case DashStyleDashDot:
      FPen.setDashPattern({3, 1, 1, 1});
      break;
    case DashStyleDashDotDot:
      FPen.setDashPattern({3, 1, 1, 1, 1, 1});
      break;
    // Keeps the pattern the pen already has, so SetDashPattern may come before or after this call.
    case DashStyleCustom:
      break;
    default:
      FPen.setStyle(Qt::SolidLine);
  }
}

void TGPPen::SetDashPattern(std::span<const float> APattern) {
  QList<qreal> motif;
  // Zero and negative lengths are raised to 0.01 so that each entry stays positive.
  for (float v : APattern) motif.append(std::max(v, 0.01f));
  // Qt wants dash and gap in pairs, so an odd list repeats its last length: {3, 1, 2} becomes {3,
  // 1, 2, 2}. An empty list leaves the pen unchanged.
  if (motif.size() % 2) motif.append(motif.back());
  if (!motif.isEmpty()) FPen.setDashPattern(motif);
}

TGPSolidBrush::TGPSolidBrush(ARGB AColor) {
  FBrush = QBrush(CouleurArgb(AColor));
}

// Each row is computed from its index alone. An unknown style returns on the first pass, before
// anything is written to ALignes.
bool TGPHatchBrush::Motif(int AStyle, uint8_t ALignes[8]) {
  for (int i = 0; i < 8; ++i) {
    uint8_t l = 0;
    switch (AStyle) {
      case HatchStyleHorizontal:
        l = i == 0 ? 0xFF : 0;
        break;
      case HatchStyleVertical:
        l = 0x80;
        break;
      case HatchStyleForwardDiagonal:
        // The set bit moves one column right per row, from the leftmost in row 0 to the rightmost
        // in row 7.
        l = static_cast<uint8_t>(0x80 >> i);
        break;
      case HatchStyleBackwardDiagonal:
        l = static_cast<uint8_t>(0x01 << i);
        break;
      case HatchStyleCross:
        l = i == 0 ? 0xFF : 0x80;
        break;
      case HatchStyleDiagonalCross:
        l = static_cast<uint8_t>((0x80 >> i) | (0x01 << i));
        break;
      case HatchStyle50Percent:
        l = i % 2 ? 0x55 : 0xAA;
        break;
      case HatchStyleLightDownwardDiagonal:
        // Two bits four columns apart move right together; the shift restarts every four rows, so
        // neither falls off: 0x88, 0x44, 0x22, 0x11.
        l = static_cast<uint8_t>(0x88 >> (i % 4));
        break;
      case HatchStyleLightUpwardDiagonal:
        l = static_cast<uint8_t>(0x11 << (i % 4));
        break;
      case HatchStyleDarkDownwardDiagonal: {
        static constexpr uint8_t Lignes[4] = {0xCC, 0x66, 0x33, 0x99};
        l = Lignes[i % 4];
        break;
      }
      case HatchStyleDarkUpwardDiagonal: {
        // Two-pixel lines rising to the right, one every four pixels.
        static constexpr uint8_t Lignes[4] = {0x33, 0x66, 0xCC, 0x99};
        l = Lignes[i % 4];
        break;
      }
      default:
        return false;
    }
    ALignes[i] = l;
  }
  return true;
}

TGPHatchBrush::TGPHatchBrush(int AStyle, ARGB AForeColor, ARGB ABackColor) {
  uint8_t lignes[8];
  if (!Motif(AStyle, lignes)) {
    // The constructor cannot return a status, so the refusal is read through GetLastStatus.
    FStatus = InvalidParameter;
    FBrush = QBrush(Qt::NoBrush);
    return;
  }
  // Not premultiplied, so the ARGB values are stored as given, translucent ones included.
  QImage motif(8, 8, QImage::Format_ARGB32);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x)
      motif.setPixel(x, y, (lignes[y] & (0x80 >> x)) ? AForeColor : ABackColor);
  }
  FBrush = QBrush(motif);
}

TGPGraphicsPath::TGPGraphicsPath(FillMode AMode) {
  FPath.setFillRule(AMode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
}

// Continues the open figure with a line to APoint, or starts a new figure there. Without the flag,
// a shape added after a closed one would be tied to it by a stray line.
void TGPGraphicsPath::Joindre(const QPointF &APoint) {
  if (FFigureOuverte) {
    FPath.lineTo(APoint);
  } else {
    FPath.moveTo(APoint);
    FFigureOuverte = true;
  }
}

void TGPGraphicsPath::AddArc(float X, float Y, float AWidth, float AHeight, float AStartAngle,
                             float ASweepAngle) {
  // Qt turns counter-clockwise on screen, GDI+ clockwise.
  const QRectF r(X, Y, AWidth, AHeight);
  // A scratch path finds the arc's first point, so that Joindre can decide between line and move
  // before the arc is added. In a 10 by 10 box at the origin, start 0 and sweep 90 run from (10,
  // 5) down to (5, 10).
  QPainterPath arc;
  arc.arcMoveTo(r, -AStartAngle);
  Joindre(arc.currentPosition());
  FPath.arcTo(r, -AStartAngle, -ASweepAngle);
}

void TGPGraphicsPath::AddLine(float X1, float Y1, float X2, float Y2) {
  Joindre(QPointF(X1, Y1));
  FPath.lineTo(X2, Y2);
}

void TGPGraphicsPath::AddLines(std::span<const TGPPointF> APoints) {
  for (const TGPPointF &p : APoints) Joindre(QPointF(p.X, p.Y));
}

void TGPGraphicsPath::AddEllipse(float X, float Y, float AWidth, float AHeight) {
  FPath.addEllipse(QRectF(X, Y, AWidth, AHeight));
  // The ellipse is a closed figure of its own; the next line or arc must start afresh.
  FFigureOuverte = false;
}

void TGPGraphicsPath::AddRectangle(const TGPRectF &ARect) {
  FPath.addRect(QRectF(ARect.X, ARect.Y, ARect.Width, ARect.Height));
  FFigureOuverte = false;
}

void TGPGraphicsPath::AddPolygon(std::span<const TGPPointF> APoints) {
  FPath.addPolygon(Polygone(APoints));
  FPath.closeSubpath();
  FFigureOuverte = false;
}

void TGPGraphicsPath::CloseFigure() {
  FPath.closeSubpath();
  FFigureOuverte = false;
}

// A null context or one without a painter is accepted here; Tracer then answers GenericError.
TGPGraphics::TGPGraphics(HDC ADC) : FPeintre(ADC ? ADC->Peintre() : nullptr) {}

Status TGPGraphics::SetSmoothingMode(SmoothingMode AMode) {
  FSmoothing = AMode;
  return Ok;
}

Status TGPGraphics::SetCompositingQuality(CompositingQuality AQuality) {
  // Qt composes in one quality; the setting is kept for whoever reads it back.
  FCompositing = AQuality;
  return Ok;
}

Status TGPGraphics::SetPixelOffsetMode(PixelOffsetMode AMode) {
  FPixelOffset = AMode;
  return Ok;
}

Status TGPGraphics::Tracer(const QPainterPath &AChemin, const QPen *APen, const QBrush *ABrush) {
  if (!FPeintre) return GenericError;
  QPainter &p = *FPeintre;
  // The painter is shared with the context, so its hints, opacity and composition mode are put
  // back after the drawing.
  p.save();
  p.setRenderHint(QPainter::Antialiasing, FSmoothing == SmoothingModeAntiAlias ||
                                              FSmoothing == SmoothingModeAntiAlias8x8 ||
                                              FSmoothing == SmoothingModeHighQuality);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.setOpacity(1);
  // Outside "half" (and high quality, which is half), integer coordinates are pixel centres:
  // the geometry moves, not the painter, so that hatch patterns stay on device pixels.
  const bool centres =
      FPixelOffset != PixelOffsetModeHalf && FPixelOffset != PixelOffsetModeHighQuality;
  // A line from (2, 3) starts at (2.5, 3.5), the centre of that pixel. Fills move too: with
  // anti-aliasing, a rectangle from 0 to 10 covers 0.5 to 10.5 and its edge pixels only partly.
  const QPainterPath chemin = centres ? AChemin.translated(0.5, 0.5) : AChemin;
  if (ABrush) p.fillPath(chemin, *ABrush);
  if (APen) p.strokePath(chemin, *APen);
  p.restore();
  return Ok;
}

Status TGPGraphics::DrawLine(const TGPPen &APen, float X1, float Y1, float X2, float Y2) {
  QPainterPath c;
  c.moveTo(X1, Y1);
  c.lineTo(X2, Y2);
  return Tracer(c, &APen.PenQt(), nullptr);
}

Status TGPGraphics::DrawLines(const TGPPen &APen, std::span<const TGPPointF> APoints) {
  // Checked before Tracer, so too few points give InvalidParameter even without a painter.
  if (APoints.size() < 2) return InvalidParameter;
  QPainterPath c;
  c.addPolygon(Polygone(APoints));
  return Tracer(c, &APen.PenQt(), nullptr);
}

Status TGPGraphics::DrawRectangle(const TGPPen &APen, float X, float Y, float AWidth,
                                  float AHeight) {
  QPainterPath c;
  c.addRect(QRectF(X, Y, AWidth, AHeight));
  return Tracer(c, &APen.PenQt(), nullptr);
}

Status TGPGraphics::FillRectangle(const TGPBrush &ABrush, float X, float Y, float AWidth,
                                  float AHeight) {
  QPainterPath c;
  c.addRect(QRectF(X, Y, AWidth, AHeight));
  return Tracer(c, nullptr, &ABrush.BrushQt());
}

Status TGPGraphics::DrawEllipse(const TGPPen &APen, float X, float Y, float AWidth, float AHeight) {
  QPainterPath c;
  c.addEllipse(QRectF(X, Y, AWidth, AHeight));
  return Tracer(c, &APen.PenQt(), nullptr);
}

Status TGPGraphics::FillEllipse(const TGPBrush &ABrush, float X, float Y, float AWidth,
                                float AHeight) {
  QPainterPath c;
  c.addEllipse(QRectF(X, Y, AWidth, AHeight));
  return Tracer(c, nullptr, &ABrush.BrushQt());
}

Status TGPGraphics::DrawPolygon(const TGPPen &APen, std::span<const TGPPointF> APoints) {
  if (APoints.size() < 2) return InvalidParameter;
  QPainterPath c;
  c.addPolygon(Polygone(APoints));
  c.closeSubpath();
  return Tracer(c, &APen.PenQt(), nullptr);
}

Status TGPGraphics::FillPolygon(const TGPBrush &ABrush, std::span<const TGPPointF> APoints,
                                FillMode AMode) {
  if (APoints.size() < 3) return InvalidParameter;
  QPainterPath c;
  c.addPolygon(Polygone(APoints));
  c.closeSubpath();
  // The rule matters where the outline crosses itself: a five-pointed star keeps a hollow centre
  // with the alternate rule and is filled whole with winding.
  c.setFillRule(AMode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
  return Tracer(c, nullptr, &ABrush.BrushQt());
}

Status TGPGraphics::DrawPath(const TGPPen &APen, const TGPGraphicsPath &APath) {
  return Tracer(APath.PathQt(), &APen.PenQt(), nullptr);
}

Status TGPGraphics::FillPath(const TGPBrush &ABrush, const TGPGraphicsPath &APath) {
  // The fill rule is the one the path received at construction.
  return Tracer(APath.PathQt(), nullptr, &ABrush.BrushQt());
}
