// Device contexts (HDC): a painter on a paint device with its resolution, the image behind it
// when it is a bitmap's, and the clipping saved and restored by SaveDC/RestoreDC. A canvas
// draws through one; a control hands its paint event's painter to its canvas through one.
#pragma once
#include <memory>
#include <optional>
#include <vector>

#include <QRegion>

#include "platform/vcl/graphique/Geometrie.h"

class QImage;
class QPainter;
class TCanvas;

class TContexteGdi {
 public:
  // APeintre is not owned and must be active; AImage, when given, is the image it paints on.
  TContexteGdi(QPainter *APeintre, int APixelsPerInch, QImage *AImage = nullptr);
  virtual ~TContexteGdi();
  TContexteGdi(const TContexteGdi &) = delete;
  TContexteGdi &operator=(const TContexteGdi &) = delete;

  QPainter *Peintre() const { return FPeintre; }
  int PixelsPerInch() const { return FPixelsPerInch; }
  // The bitmap image drawn on, nullptr for a window or the screen.
  QImage *Image() const { return FImage; }
  // The whole surface in device pixels.
  TRect Surface() const;

  int Sauver();
  bool Restaurer(int ANiveau);

  // The canvas currently bound to this context (for DrawText on an HDC), nullptr if none.
  TCanvas *Canvas() const { return FCanvas; }

 private:
  friend class TCanvas;
  QPainter *FPeintre;
  int FPixelsPerInch;
  QImage *FImage;
  TCanvas *FCanvas = nullptr;
  // The clip of each saved level; nullopt where nothing clipped.
  std::vector<std::optional<QRegion>> FPile;
};

using HDC = TContexteGdi *;

// The screen's context: measures text at the screen's resolution; what is drawn on it goes
// nowhere. Free it with ReleaseDC.
HDC GetDC(void *AWnd);
int ReleaseDC(void *AWnd, HDC ADC);

// Saves the clipping of the context; RestoreDC(dc, -1) goes back one level, a positive level
// back to that level.
int SaveDC(HDC ADC);
bool RestoreDC(HDC ADC, int ANiveau);

constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;
constexpr int RGN_ERROR = 0;
int IntersectClipRect(HDC ADC, int ALeft, int ATop, int ARight, int ABottom);
int ExcludeClipRect(HDC ADC, int ALeft, int ATop, int ARight, int ABottom);
// Clips to ARect (in device pixels); nullptr removes the clipping.
int SelectClipRect(HDC ADC, const TRect *ARect);
// The bounds of the clipping, the whole surface when nothing clips.
int GetClipBox(HDC ADC, TRect &ARect);

constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
int GetDeviceCaps(HDC ADC, int AIndex);
