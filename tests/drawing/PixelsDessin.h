// Offscreen bitmaps of the drawing tests and their pixels read as colours of the toolkit
// (0x00BBGGRR), so that an expectation names the colour a routine was asked to draw.
#pragma once
#include <cstdlib>
#include <memory>

#include <QImage>

#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"

namespace dessin {

// A 32-bit bitmap of that size filled with AFond; its canvas has a black one-pixel solid pen
// and a solid brush of AFond.
inline std::unique_ptr<TBitmap> Bitmap(int AWidth, int AHeight, TColor AFond = clWhite) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf32bit);
  b->SetSize(AWidth, AHeight);
  b->GetCanvas()->GetBrush()->SetColor(AFond);
  b->GetCanvas()->FillRect(Rect(0, 0, AWidth, AHeight));
  return b;
}

inline TColor Pixel(const TBitmap &ABitmap, int X, int Y) {
  const QRgb p = ABitmap.Image().pixel(X, Y);
  return static_cast<TColor>(RGB(static_cast<uint8_t>(qRed(p)), static_cast<uint8_t>(qGreen(p)),
                                 static_cast<uint8_t>(qBlue(p))));
}

// Each channel within ATolerance.
inline bool Proche(TColor A, TColor B, int ATolerance) {
  for (int decalage : {0, 8, 16}) {
    if (std::abs(static_cast<int>((A >> decalage) & 0xFF) -
                 static_cast<int>((B >> decalage) & 0xFF)) > ATolerance)
      return false;
  }
  return true;
}

// The bounds of the pixels other than AFond; empty when there are none.
inline TRect Encre(const TBitmap &ABitmap, TColor AFond = clWhite) {
  const QImage &image = ABitmap.Image();
  TRect r{image.width(), image.height(), 0, 0};
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (Pixel(ABitmap, x, y) == AFond) continue;
      r = {std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1),
           std::max(r.Bottom, y + 1)};
    }
  }
  return r.IsEmpty() ? TRect{} : r;
}

}  // namespace dessin
