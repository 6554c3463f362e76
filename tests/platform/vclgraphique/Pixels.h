// Bitmaps of the graphics tests and their pixels as text: one character per pixel, so that a
// table states a whole expected drawing.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QImage>

#include "platform/vcl/graphique/Bitmap.h"

namespace pixels {

// A 32-bit bitmap of that size filled with white.
inline std::unique_ptr<TBitmap> Bitmap32(int AWidth, int AHeight) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf32bit);
  b->SetSize(AWidth, AHeight);
  b->GetCanvas()->GetBrush()->SetColor(clWhite);
  b->GetCanvas()->FillRect(Rect(0, 0, AWidth, AHeight));
  return b;
}

// '.' white, 'R' red, 'B' blue, '#' black, '?' anything else.
inline std::vector<std::string> Lignes(const TBitmap &ABitmap) {
  const QImage &image = ABitmap.Image();
  std::vector<std::string> lignes;
  for (int y = 0; y < image.height(); ++y) {
    std::string l;
    for (int x = 0; x < image.width(); ++x) {
      switch (image.pixel(x, y) & 0xFFFFFFu) {
        case 0xFFFFFF:
          l += '.';
          break;
        case 0xFF0000:
          l += 'R';
          break;
        case 0x0000FF:
          l += 'B';
          break;
        case 0x000000:
          l += '#';
          break;
        default:
          l += '?';
      }
    }
    lignes.push_back(l);
  }
  return lignes;
}

// The bounds of the pixels that are not white, empty when there are none.
inline TRect Encre(const TBitmap &ABitmap) {
  const QImage &image = ABitmap.Image();
  TRect r{image.width(), image.height(), 0, 0};
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if ((image.pixel(x, y) & 0xFFFFFFu) == 0xFFFFFFu) continue;
      r = {std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1),
           std::max(r.Bottom, y + 1)};
    }
  }
  return r.IsEmpty() ? TRect{} : r;
}

}  // namespace pixels
