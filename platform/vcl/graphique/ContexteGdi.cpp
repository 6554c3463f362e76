/*
 * Gives GDI-style calls on device contexts a QPainter to work on. GetDC hands out a control's
 * window context or a new screen context, and ReleaseDC chooses the way back from its window
 * argument, which must therefore match. The clipping calls change the painter's own clip and
 * answer with the kind of region that results. SaveDC and RestoreDC keep copies of that clip, and
 * of nothing else the painter holds, on a stack in the context.
 */
#include "platform/vcl/graphique/ContexteGdi.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>

#include "platform/vcl/graphique/SurfaceFenetre.h"

namespace {

// Right and bottom are exclusive, so 10 to 30 is 20 wide. Reversed edges give a zero size, not a
// negative one.
QRect EnQRectBornes(int ALeft, int ATop, int ARight, int ABottom) {
  return QRect(ALeft, ATop, std::max(0, ARight - ALeft), std::max(0, ABottom - ATop));
}

int GenreRegion(const QPainter &P) {
  // No clipping counts as one plain rectangle; an active but empty clip is NULLREGION.
  if (!P.hasClipping()) return SIMPLEREGION;
  const QRegion r = P.clipRegion();
  if (r.isEmpty()) return NULLREGION;
  return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int ResolutionEcran() {
  const QScreen *ecran = QGuiApplication::primaryScreen();
  return ecran ? static_cast<int>(std::lround(ecran->logicalDotsPerInchY())) : 96;
}

// The screen's context: a one-pixel image painted at the screen's resolution.
struct TSurfaceEcran {
  QImage ImageEcran{1, 1, QImage::Format_ARGB32_Premultiplied};
  QPainter PeintreEcran{&ImageEcran};
};
// The surface is the first base so that the image and painter exist before TContexteGdi receives
// their addresses, and outlive it on destruction.
class TContexteEcran : private TSurfaceEcran, public TContexteGdi {
 public:
  TContexteEcran() : TContexteGdi(&PeintreEcran, ResolutionEcran(), &ImageEcran) {}
};

}  // namespace

TContexteGdi::TContexteGdi(QPainter *APeintre, int APixelsPerInch, QImage *AImage)
    : FPeintre(APeintre),
      FPixelsPerInch(APixelsPerInch > 0 ? APixelsPerInch : 96),
      FImage(AImage) {}

TContexteGdi::~TContexteGdi() = default;

TRect TContexteGdi::Surface() const {
  const QPaintDevice *d = FPeintre ? FPeintre->device() : nullptr;
  if (!d) return {};
  return {0, 0, d->width(), d->height()};
}

int TContexteGdi::Sauver() {
  if (FPeintre && FPeintre->hasClipping()) {
    FPile.emplace_back(FPeintre->clipRegion());
  } else {
    FPile.emplace_back(std::nullopt);
  }
  return static_cast<int>(FPile.size());
}

bool TContexteGdi::Restaurer(int ANiveau) {
  const int n = static_cast<int>(FPile.size());
  // Levels count from 1: with three saved, -1 gives index 2 and level 1 gives index 0. Level 0, or
  // one beyond the stack, is refused and changes nothing.
  const int index = ANiveau < 0 ? n + ANiveau : ANiveau - 1;
  if (index < 0 || index >= n) return false;
  if (FPeintre) {
    if (const auto &clip = FPile[static_cast<size_t>(index)]) {
      FPeintre->setClipRegion(*clip);
    } else {
      FPeintre->setClipping(false);
    }
  }
  // The restored level goes too, with those saved after it.
  FPile.resize(static_cast<size_t>(index));
  return true;
}

HDC GetDC(void *AWnd) {
  // A control's window: its surface, drawn on under its lock (SurfaceFenetre.h).
  if (AWnd) return ContexteFenetre(AWnd);
  return new TContexteEcran;
}

int ReleaseDC(void *AWnd, HDC ADC) {
  if (AWnd) return LibererContexteFenetre(ADC) ? 1 : 0;
  // Null or a context of another type gives null here, so only one made by GetDC(nullptr) is
  // deleted.
  auto *ecran = dynamic_cast<TContexteEcran *>(ADC);
  if (!ecran) return 0;
  delete ecran;
  return 1;
}

int SaveDC(HDC ADC) {
  return ADC ? ADC->Sauver() : 0;
}
bool RestoreDC(HDC ADC, int ANiveau) {
  return ADC && ADC->Restaurer(ANiveau);
}

int IntersectClipRect(HDC ADC, int ALeft, int ATop, int ARight, int ABottom) {
  if (!ADC || !ADC->Peintre()) return RGN_ERROR;
  QPainter &p = *ADC->Peintre();
  p.setClipRect(EnQRectBornes(ALeft, ATop, ARight, ABottom),
                p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  return GenreRegion(p);
}

int ExcludeClipRect(HDC ADC, int ALeft, int ATop, int ARight, int ABottom) {
  if (!ADC || !ADC->Peintre()) return RGN_ERROR;
  QPainter &p = *ADC->Peintre();
  const TRect s = ADC->Surface();
  // With no clip there is no region to cut from, so the whole surface stands in.
  const QRegion base =
      p.hasClipping() ? p.clipRegion() : QRegion(EnQRectBornes(s.Left, s.Top, s.Right, s.Bottom));
  p.setClipRegion(base.subtracted(EnQRectBornes(ALeft, ATop, ARight, ABottom)));
  return GenreRegion(p);
}

int SelectClipRect(HDC ADC, const TRect *ARect) {
  if (!ADC || !ADC->Peintre()) return RGN_ERROR;
  QPainter &p = *ADC->Peintre();
  if (!ARect) {
    p.setClipping(false);
  } else {
    p.setClipRect(EnQRectBornes(ARect->Left, ARect->Top, ARect->Right, ARect->Bottom));
  }
  return GenreRegion(p);
}

int GetClipBox(HDC ADC, TRect &ARect) {
  if (!ADC || !ADC->Peintre()) return RGN_ERROR;
  QPainter &p = *ADC->Peintre();
  if (!p.hasClipping()) {
    ARect = ADC->Surface();
    return SIMPLEREGION;
  }
  const QRect r = p.clipBoundingRect().toAlignedRect();
  // QRect::right() is left + width - 1, so the exclusive edge is computed from the width: left 10
  // and width 20 give Right 30.
  ARect = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  return GenreRegion(p);
}

int GetDeviceCaps(HDC ADC, int AIndex) {
  if (!ADC) return 0;
  switch (AIndex) {
    case LOGPIXELSX:
    case LOGPIXELSY:
      return ADC->PixelsPerInch();
    case HORZRES:
      return ADC->Surface().Width();
    case VERTRES:
      return ADC->Surface().Height();
    case BITSPIXEL:
      return 32;
    default:
      return 0;
  }
}
