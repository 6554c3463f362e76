// The window surface of a windowed control: the image its painting goes to and its widget shows.
// Paint draws into it clipped to the invalid region; drawing on the control's canvas outside
// Paint (an overlay) or from a worker (GetDC) draws into it too, under its lock, and stays there
// until a later paint covers it. The widget only copies the surface to the screen.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>

#include <QImage>
#include <QRegion>

class TSurfaceFenetre {
 public:
  // Guards the image and the invalid region: the main thread paints and shows under it, a worker
  // draws under it.
  std::recursive_mutex Verrou;
  QImage Image;
  // What Paint must draw again (widget coordinates).
  QRegion Invalide;
  // The widget's size and where its client area lies in it, for a worker's context.
  int Largeur = 0;
  int Hauteur = 0;
  QRect Client;
  int PixelsPerInch = 96;
  // Counts the times a painter began on the image (a paint, a canvas drawing outside a paint, a
  // worker's context): while it has not moved, the image holds what it held. Under Verrou.
  uint64_t Version = 0;

  // What of the image nothing has drawn on yet: it holds no pixels, only memory never written
  // (never touched at all for most of a large image), and is white once drawn on or copied.
  // Always invalid. Under Verrou.
  QRegion Vierge;

  // Brings the image to the widget's size, keeping what was drawn; what is new is invalid and
  // blank. Under Verrou.
  void Dimensionner(int ALargeur, int AHauteur) {
    if (Image.width() == ALargeur && Image.height() == AHauteur) return;
    // Not filled: a form's panels cover most of it, and a paint whitens what it draws on.
    QImage nouvelle(std::max(ALargeur, 1), std::max(AHauteur, 1),
                    QImage::Format_ARGB32_Premultiplied);
    QRegion ancienne;
    if (!Image.isNull()) {
      const int l = std::min(ALargeur, Image.width());
      const int h = std::min(AHauteur, Image.height());
      for (int y = 0; y < h; ++y)
        std::memcpy(nouvelle.scanLine(y), Image.constScanLine(y), static_cast<size_t>(l) * 4);
      ancienne = QRegion(0, 0, l, h);
    }
    const QRegion nouveau = QRegion(0, 0, nouvelle.width(), nouvelle.height()) - ancienne;
    Invalide += nouveau;
    Vierge = (Vierge & ancienne) + nouveau;
    Image = std::move(nouvelle);
  }

  // Whitens what of AZone is still blank, before something draws there. Under Verrou.
  void Blanchir(const QRegion &AZone) {
    const QRegion blanc = Vierge & AZone;
    if (blanc.isEmpty()) return;
    for (const QRect &r : blanc)
      for (int y = r.top(); y <= r.bottom(); ++y) {
        auto *ligne = reinterpret_cast<uint32_t *>(Image.scanLine(y)) + r.left();
        std::fill(ligne, ligne + r.width(), 0xFFFFFFFFu);
      }
    Vierge -= blanc;
  }
};

class TContexteGdi;
class QObject;

// The surfaces a worker's GetDC may reach, by window.
void EnregistrerSurface(QObject *AFenetre, const std::shared_ptr<TSurfaceFenetre> &ASurface);
void RetirerSurface(QObject *AFenetre);

// The context of a window's surface for GetDC (any thread): it holds the surface's lock until
// ReleaseDC, which shows what was drawn when the window's thread next processes events. nullptr
// for a handle that is no control's window.
TContexteGdi *ContexteFenetre(void *AWnd);
// True when ADC was such a context (it is freed).
bool LibererContexteFenetre(TContexteGdi *ADC);
