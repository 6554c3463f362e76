// What the tests of the standard controls share: a shown top-level control and its pixels.
#pragma once
#include <memory>

#include <QImage>
#include <QWidget>

#include "platform/vcl/controles/Controls.h"

namespace standards {
// A top-level control on white at a fixed place of the screen.
inline std::unique_ptr<TWinControl> Fenetre(int largeur = 300, int hauteur = 200) {
  auto f = std::make_unique<TWinControl>(nullptr);
  f->SetBounds(20, 30, largeur, hauteur);
  f->SetColor(clWhite);
  f->Show();
  return f;
}

// The control's window as it shows now (its windowed children included).
inline QImage Capture(TWinControl &c) {
  return c.GetWidget()->grab().toImage();
}

inline TColor Pixel(const QImage &image, int x, int y) {
  return CouleurDepuisQt(QColor(image.pixel(x, y)));
}

// A system colour as the pixels show it.
inline TColor Rgb(TColor couleur) {
  return static_cast<TColor>(ColorToRGB(couleur));
}
}  // namespace standards
