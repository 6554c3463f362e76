// Painting of windowed controls through their window surface (SurfaceFenetre.h): a paint brings
// the invalid part of the surface up to date (non-client area, erase, Paint, then the graphic
// children in z-order) and the widget shows the surface.
#include <QPaintEvent>
#include <QPainter>

#include "platform/vcl/Controls.h"
#include "platform/vcl/SurfaceFenetre.h"
#include "platform/vcl/WidgetControle.h"

void TWinControl::Invalidate() {
  {
    std::lock_guard l(FSurface->Verrou);
    FSurface->Invalide += QRect(0, 0, GetWidth(), GetHeight());
  }
  FWidget->update();
}

// R is in client coordinates, the surface includes the non-client border: with insets of 2, a
// rectangle from (0, 0) to (10, 10) invalidates (2, 2) to (12, 12). Nothing happens when no part
// lies inside the control.
void TWinControl::InvalidateRect(const TRect &R) {
  const TRect i = GetInsetsNonClients();
  QRect r = R.VersQt().translated(i.Left, i.Top) & QRect(0, 0, GetWidth(), GetHeight());
  if (r.isEmpty()) return;
  {
    std::lock_guard l(FSurface->Verrou);
    FSurface->Invalide += r;
  }
  FWidget->update(r);
}

// repaint paints at once, unlike update, so the region is copied and the lock released first. A
// hidden control keeps its invalid region for a later paint.
void TWinControl::Update() {
  QRegion invalide;
  {
    std::lock_guard l(FSurface->Verrou);
    invalide = FSurface->Invalide;
  }
  if (!invalide.isEmpty() && FWidget->isVisible()) FWidget->repaint(invalide);
}

void TWinControl::Repaint() {
  Invalidate();
  Update();
}

// The region passed in is ignored: only what FSurface->Invalide holds is repainted, and the rest
// of the image is reused.
void TWinControl::PaintHandler(const QRegion &) {
  std::lock_guard l(FSurface->Verrou);
  FSurface->Dimensionner(GetWidth(), GetHeight());
  const QRegion aPeindre = FSurface->Invalide & QRect(0, 0, GetWidth(), GetHeight());
  // Emptied before painting, so that an area invalidated while Paint runs stays recorded for the
  // next pass.
  FSurface->Invalide = QRegion();
  if (aPeindre.isEmpty()) return;
  QPainter p(&FSurface->Image);
  p.setClipRegion(aPeindre);
  const TRect i = GetInsetsNonClients();
  // The border is painted in surface coordinates; after the translation below, the origin is the
  // client area's corner.
  if (i != TRect()) Perform(WM_NCPAINT, reinterpret_cast<WPARAM>(&p));
  p.translate(i.Left, i.Top);
  const TRect client = GetClientRect();
  p.setClipRect(client.VersQt(), Qt::IntersectClip);
  struct TPeintre {
    // Puts the previous painter back on every exit, including an exception from a handler.
    QPainter *&courant;
    QPainter *ancien;
    TPeintre(QPainter *&c, QPainter *p) : courant(c), ancien(c) { courant = p; }
    ~TPeintre() { courant = ancien; }
  } peintre(FPeintreCourant, &p);
  if (!FControlStyle.Contains(csOpaque)) Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(&p));
  PaintWindow(p);
  PaintControls(p, aPeindre.translated(-i.Left, -i.Top));
}

void TWinControl::PaintWindow(QPainter &) {}

void TWinControl::EffacerFond(TMessage &Message) {
  auto *p = reinterpret_cast<QPainter *>(Message.WParam);
  if (p) p->fillRect(GetClientRect().VersQt(), QColor(0xF0, 0xF0, 0xF0));
  Message.Result = 1;
}

// With children A, B and C, a First of B paints B and then C; a First that is not a child paints
// nothing. ARegion is in client coordinates.
void TWinControl::PaintControls(QPainter &APainter, const QRegion &ARegion, TControl *First) {
  bool commence = First == nullptr;
  for (TControl *c : FControls) {
    if (!commence) {
      commence = c == First;
      if (!commence) continue;
    }
    auto *g = dynamic_cast<TGraphicControl *>(c);
    if (!g || !c->GetVisible()) continue;
    const QRect r = c->GetBoundsRect().VersQt();
    if (!ARegion.intersects(r)) continue;
    APainter.save();
    APainter.translate(r.topLeft());
    APainter.setClipRect(QRect(0, 0, r.width(), r.height()), Qt::IntersectClip);
    try {
      g->PeindreAvec(APainter);
    } catch (...) {
      APainter.restore();
      throw;
    }
    APainter.restore();
  }
}

// The event's region only decides what is copied to the widget.
void TWinControl::AfficherSurface(const QPaintEvent &AEvenement, QWidget *AWidget) {
  PaintHandler(AEvenement.region());
  std::lock_guard l(FSurface->Verrou);
  QPainter w(AWidget);
  for (const QRect &r : AEvenement.region()) w.drawImage(r, FSurface->Image, r);
}

// A deep copy, so later paints do not alter the caller's image.
QImage TWinControl::CopieSurface() const {
  std::lock_guard l(FSurface->Verrou);
  return FSurface->Image.copy();
}

void TCustomControl::PaintWindow(QPainter &) {
  Paint();
}

// Lends the painter for the length of Paint and restores the previous one even when Paint throws.
void TGraphicControl::PeindreAvec(QPainter &APainter) {
  QPainter *ancien = FPeintreCourant;
  FPeintreCourant = &APainter;
  try {
    Paint();
  } catch (...) {
    FPeintreCourant = ancien;
    throw;
  }
  FPeintreCourant = ancien;
}
