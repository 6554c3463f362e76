#include "platform/vcl/graphique/Fusion.h"

#include <QImage>
#include <QPainter>

bool AlphaBlend(HDC ADest, int AXDest, int AYDest, int ALargeurDest, int AHauteurDest, HDC ASource,
                int AXSource, int AYSource, int ALargeurSource, int AHauteurSource,
                BLENDFUNCTION AFonction) {
  if (!ADest || !ADest->Peintre() || !ASource || !ASource->Image()) return false;
  if (ALargeurDest <= 0 || AHauteurDest <= 0 || ALargeurSource <= 0 || AHauteurSource <= 0)
    return false;
  const QImage &image = *ASource->Image();
  const QRect zone(AXSource, AYSource, ALargeurSource, AHauteurSource);
  if (!image.rect().contains(zone)) return false;
  // The source's bytes as GDI reads them: B, G, R and, with AC_SRC_ALPHA, a premultiplied
  // alpha; without it the alpha byte is ignored. A copy, so that a context may blend onto itself.
  QImage pixels = image.copy(zone);
  if (pixels.depth() != 32) pixels = pixels.convertToFormat(QImage::Format_RGB32);
  const QImage::Format format = (AFonction.AlphaFormat & AC_SRC_ALPHA)
                                    ? QImage::Format_ARGB32_Premultiplied
                                    : QImage::Format_RGB32;
  if (pixels.format() != format) pixels.reinterpretAsFormat(format);
  QPainter &p = *ADest->Peintre();
  p.save();
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.setOpacity(AFonction.SourceConstantAlpha / 255.0);
  p.setRenderHint(QPainter::SmoothPixmapTransform, false);
  p.drawImage(QRect(AXDest, AYDest, ALargeurDest, AHauteurDest), pixels);
  p.restore();
  return true;
}
