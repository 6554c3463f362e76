// The GDI+ subset the system draws with, on a canvas's own painter: anti-aliasing, pixel offset
// (GDI+ "half" is Qt's pixel model, the other modes put integer coordinates on pixel centres),
// ARGB pens with width and dashes, solid and 8 x 8 hatch brushes, paths of arcs and lines,
// fills and outlines of ellipses, rectangles, polygons, lines and paths. Angles are GDI+'s:
// degrees clockwise on screen. Each drawing call saves and restores the painter's state.
#pragma once
#include <cstdint>
#include <memory>
#include <span>

#include <QBrush>
#include <QPainterPath>
#include <QPen>

#include "platform/vcl/graphique/ContexteGdi.h"

using ARGB = uint32_t;
constexpr ARGB MakeARGB(uint8_t A, uint8_t R, uint8_t G, uint8_t B) {
  return (static_cast<ARGB>(A) << 24) | (static_cast<ARGB>(R) << 16) | (static_cast<ARGB>(G) << 8) |
         B;
}

enum Status : int { Ok = 0, GenericError = 1, InvalidParameter = 2, NotImplemented = 6 };
enum SmoothingMode : int {
  SmoothingModeDefault = 0,
  SmoothingModeHighSpeed = 1,
  SmoothingModeHighQuality = 2,
  SmoothingModeNone = 3,
  SmoothingModeAntiAlias = 4,
  SmoothingModeAntiAlias8x4 = 4,
  SmoothingModeAntiAlias8x8 = 5
};
enum CompositingQuality : int {
  CompositingQualityDefault = 0,
  CompositingQualityHighSpeed = 1,
  CompositingQualityHighQuality = 2,
  CompositingQualityGammaCorrected = 3,
  CompositingQualityAssumeLinear = 4
};
enum PixelOffsetMode : int {
  PixelOffsetModeDefault = 0,
  PixelOffsetModeHighSpeed = 1,
  PixelOffsetModeHighQuality = 2,
  PixelOffsetModeNone = 3,
  PixelOffsetModeHalf = 4
};
enum DashStyle : int {
  DashStyleSolid,
  DashStyleDash,
  DashStyleDot,
  DashStyleDashDot,
  DashStyleDashDotDot,
  DashStyleCustom
};
enum FillMode : int { FillModeAlternate = 0, FillModeWinding = 1 };
// The hatch styles held (the others of GDI+'s 0..52 are refused).
enum HatchStyle : int {
  HatchStyleHorizontal = 0,
  HatchStyleVertical = 1,
  HatchStyleForwardDiagonal = 2,
  HatchStyleBackwardDiagonal = 3,
  HatchStyleCross = 4,
  HatchStyleDiagonalCross = 5,
  HatchStyle50Percent = 12,
  HatchStyleLightDownwardDiagonal = 18,
  HatchStyleLightUpwardDiagonal = 19,
  HatchStyleDarkDownwardDiagonal = 20,
  HatchStyleDarkUpwardDiagonal = 21
};

struct TGPPointF {
  float X = 0;
  float Y = 0;
};
struct TGPRectF {
  float X = 0;
  float Y = 0;
  float Width = 0;
  float Height = 0;
};
struct TGPRect {
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
  friend constexpr bool operator==(const TGPRect &, const TGPRect &) = default;
};

class TGPPen {
 public:
  explicit TGPPen(ARGB AColor, float AWidth = 1);
  void SetColor(ARGB AColor);
  void SetWidth(float AWidth);
  void SetDashStyle(DashStyle AStyle);
  // Dash and gap lengths in pen widths (DashStyleCustom).
  void SetDashPattern(std::span<const float> APattern);
  const QPen &PenQt() const { return FPen; }

 private:
  QPen FPen;
};

class TGPBrush {
 public:
  virtual ~TGPBrush() = default;
  const QBrush &BrushQt() const { return FBrush; }
  Status GetLastStatus() const { return FStatus; }

 protected:
  QBrush FBrush;
  Status FStatus = Ok;
};

class TGPSolidBrush : public TGPBrush {
 public:
  explicit TGPSolidBrush(ARGB AColor);
};

// An 8 x 8 pattern: the foreground where the style's bits are set, the background elsewhere,
// aligned on the device's pixels. An unknown style gives InvalidParameter and fills nothing.
class TGPHatchBrush : public TGPBrush {
 public:
  TGPHatchBrush(int AStyle, ARGB AForeColor, ARGB ABackColor);
  // The pattern's rows, most significant bit leftmost; false for a style not held.
  static bool Motif(int AStyle, uint8_t ALignes[8]);
};

class TGPGraphicsPath {
 public:
  explicit TGPGraphicsPath(FillMode AMode = FillModeAlternate);
  // Joined to the figure's last point by a line, as GDI+ does.
  void AddArc(float X, float Y, float AWidth, float AHeight, float AStartAngle, float ASweepAngle);
  void AddLine(float X1, float Y1, float X2, float Y2);
  void AddLines(std::span<const TGPPointF> APoints);
  void AddEllipse(float X, float Y, float AWidth, float AHeight);
  void AddRectangle(const TGPRectF &ARect);
  void AddPolygon(std::span<const TGPPointF> APoints);
  void StartFigure() { FFigureOuverte = false; }
  void CloseFigure();
  const QPainterPath &PathQt() const { return FPath; }

 private:
  void Joindre(const QPointF &APoint);
  QPainterPath FPath;
  bool FFigureOuverte = false;
};

class TGPGraphics {
 public:
  // On the context's painter; nothing is drawn without one.
  explicit TGPGraphics(HDC ADC);
  Status SetSmoothingMode(SmoothingMode AMode);
  SmoothingMode GetSmoothingMode() const { return FSmoothing; }
  Status SetCompositingQuality(CompositingQuality AQuality);
  CompositingQuality GetCompositingQuality() const { return FCompositing; }
  Status SetPixelOffsetMode(PixelOffsetMode AMode);
  PixelOffsetMode GetPixelOffsetMode() const { return FPixelOffset; }

  Status DrawLine(const TGPPen &APen, float X1, float Y1, float X2, float Y2);
  Status DrawLines(const TGPPen &APen, std::span<const TGPPointF> APoints);
  Status DrawRectangle(const TGPPen &APen, float X, float Y, float AWidth, float AHeight);
  Status FillRectangle(const TGPBrush &ABrush, float X, float Y, float AWidth, float AHeight);
  Status DrawEllipse(const TGPPen &APen, float X, float Y, float AWidth, float AHeight);
  Status FillEllipse(const TGPBrush &ABrush, float X, float Y, float AWidth, float AHeight);
  Status DrawPolygon(const TGPPen &APen, std::span<const TGPPointF> APoints);
  Status FillPolygon(const TGPBrush &ABrush, std::span<const TGPPointF> APoints,
                     FillMode AMode = FillModeAlternate);
  Status DrawPath(const TGPPen &APen, const TGPGraphicsPath &APath);
  Status FillPath(const TGPBrush &ABrush, const TGPGraphicsPath &APath);

 private:
  Status Tracer(const QPainterPath &AChemin, const QPen *APen, const QBrush *ABrush);
  QPainter *FPeintre = nullptr;
  SmoothingMode FSmoothing = SmoothingModeDefault;
  CompositingQuality FCompositing = CompositingQualityDefault;
  PixelOffsetMode FPixelOffset = PixelOffsetModeDefault;
};
