// The window surface of a windowed control: what its painting needs to keep beside the widget.
// Until something needs a kept picture, a paint draws straight into the window's backing store
// (Qt's own widget painting) and the surface keeps only its bookkeeping: the invalid region, the
// parts never drawn, the version. A reader of the picture outside the screen's paints (a canvas
// drawing outside Paint, an overlay; Update; a copy; a render into another device) makes it keep
// its image: the picture is painted into it once and from then on Paint draws into it clipped to
// the invalid region, and the widget only copies it to the screen. A worker's GetDC on a window
// that keeps no image draws on a transparent layer that the main thread lays over the picture
// when it keeps it.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include "platform/base/AnalyseThreads.h"

#include <QImage>
#include <QRegion>
#include <QSize>

class TSurfaceFenetre {
 public:
  // Guards the image and the invalid region: the main thread paints and shows under it, a worker
  // draws under it.
  TMutexRecursif Verrou;
  QImage Image;
  // What Paint must draw again (widget coordinates).
  QRegion Invalide;
  // The widget's size and where its client area lies in it, for a worker's context.
  int Largeur = 0;
  int Hauteur = 0;
  QRect Client;
  int PixelsPerInch = 96;
  // Counts the times a painter began on the picture (a paint, to the screen or into the image, a
  // canvas drawing outside a paint, a worker's context): while it has not moved, the picture is
  // what it was. Under Verrou.
  uint64_t Version = 0;

  // What of the picture nothing has drawn on yet: it holds no pixels (in a kept image, only memory
  // never written, never touched at all for most of a large image), and is white once drawn on or
  // copied. Always invalid. Under Verrou.
  QRegion Vierge;

  // Whether Image holds the control's picture (otherwise paints go straight to the screen and
  // Image is null). Under Verrou; set by the main thread only.
  bool Conservee = false;
  // The picture's size (the image's when kept). Under Verrou.
  QSize Taille;
  // A worker's drawing on a window that kept no image: transparent where nothing was drawn,
  // waiting for the main thread to lay it over the picture. Under Verrou.
  QImage Calque;

  // Brings the picture to the widget's size, keeping what was drawn; what is new is invalid and
  // blank. Under Verrou.
  void Dimensionner(int ALargeur, int AHauteur) {
    const QSize taille(std::max(ALargeur, 1), std::max(AHauteur, 1));
    if (Taille == taille && (!Conservee || Image.size() == taille)) return;
    const QSize avant = Conservee ? Image.size() : Taille;
    const int l = std::min(taille.width(), avant.width());
    const int h = std::min(taille.height(), avant.height());
    if (Conservee) {
      // Not filled: a form's panels cover most of it, and a paint whitens what it draws on.
      QImage nouvelle(taille, QImage::Format_ARGB32_Premultiplied);
      for (int y = 0; y < h; ++y)
        std::memcpy(nouvelle.scanLine(y), Image.constScanLine(y), static_cast<size_t>(l) * 4);
      Image = std::move(nouvelle);
    }
    const QRegion ancienne = l > 0 && h > 0 ? QRegion(0, 0, l, h) : QRegion();
    const QRegion nouveau = QRegion(0, 0, taille.width(), taille.height()) - ancienne;
    Invalide += nouveau;
    Vierge = (Vierge & ancienne) + nouveau;
    Taille = taille;
  }

  // From now on the picture is kept in Image, empty, wholly invalid and blank: the caller paints
  // it. Under Verrou.
  void Conserver(int ALargeur, int AHauteur) {
    if (Conservee) return;
    Conservee = true;
    Image = QImage();
    Taille = QSize();
    Vierge = QRegion();
    Dimensionner(ALargeur, AHauteur);
  }

  // Whitens what of AZone is still blank, before something draws there. Under Verrou.
  void Blanchir(const QRegion &AZone) {
    const QRegion blanc = Vierge & AZone;
    if (blanc.isEmpty() || Image.isNull()) return;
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
