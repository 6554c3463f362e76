#include "platform/vcl/graphique/Canvas.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>

#include <QFontMetrics>
#include <QImage>
#include <QList>
#include <QPaintEngine>
#include <QPainter>

#include "platform/base/AnalyseThreads.h"
#include "platform/vcl/graphique/DessinTexte.h"
#include "platform/vcl/graphique/Graphique.h"

struct TCanvas::TVerrou {
  TMutexRecursif Mutex;
  // The holds of Mutex not yet released.
  int LockCount VELMO_GUARDED_BY(Mutex) = 0;
};

namespace {

QRect EnQRect(const TRect &R) {
  return QRect(R.Left, R.Top, R.Width(), R.Height());
}

TRect Normaliser(int X1, int Y1, int X2, int Y2) {
  return {std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2)};
}

// Whether P's one-pixel line along an axis sets exactly the pixels of the one-pixel-wide
// rectangle it runs over: drawn by the raster engine, unsmoothed, moved by whole pixels at most,
// with a plain opaque pen copied or laid over what is there.
bool LigneEnRectangle(const QPainter &P) {
  const QPen &crayon = P.pen();
  const QTransform &t = P.transform();
  return P.paintEngine() && P.paintEngine()->type() == QPaintEngine::Raster &&
         !P.testRenderHint(QPainter::Antialiasing) && crayon.style() == Qt::SolidLine &&
         crayon.widthF() <= 1 && crayon.brush().style() == Qt::SolidPattern &&
         crayon.color().alpha() == 255 && P.opacity() == 1.0 &&
         (P.compositionMode() == QPainter::CompositionMode_SourceOver ||
          P.compositionMode() == QPainter::CompositionMode_Source) &&
         t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) &&
         t.dy() == std::floor(t.dy());
}

QPainter::CompositionMode ModeComposition(TPenMode AMode) {
  switch (AMode) {
    case pmXor:
      return QPainter::RasterOp_SourceXorDestination;
    case pmNotXor:
      return QPainter::RasterOp_NotSourceXorDestination;
    case pmNot:
      return QPainter::RasterOp_NotDestination;
    case pmNotCopy:
      return QPainter::RasterOp_NotSource;
    case pmMask:
      return QPainter::RasterOp_SourceAndDestination;
    case pmMerge:
      return QPainter::RasterOp_SourceOrDestination;
    default:
      return QPainter::CompositionMode_SourceOver;
  }
}

// GDI's styles of one-pixel pens, in pixels drawn and skipped; wider styled pens draw solid.
QPen CrayonQt(const TPen &APen) {
  if (APen.GetStyle() == psClear) return QPen(Qt::NoPen);
  const int largeur = APen.GetWidth();
  QPen q(CouleurQt(APen.GetColor()), largeur);
  if (largeur > 1) {
    q.setCapStyle(Qt::RoundCap);
    q.setJoinStyle(Qt::RoundJoin);
    return q;
  }
  q.setCapStyle(Qt::FlatCap);
  q.setJoinStyle(Qt::MiterJoin);
  QList<qreal> motif;
  switch (APen.GetStyle()) {
    case psDash:
      motif = {18, 6};
      break;
    case psDot:
      motif = {3, 3};
      break;
    case psDashDot:
      motif = {9, 6, 3, 6};
      break;
    case psDashDotDot:
      motif = {9, 3, 3, 3, 3, 3};
      break;
    case psAlternate:
      motif = {1, 1};
      break;
    case psUserStyle:
      for (int l : APen.GetUserStyle()) motif.append(std::max(l, 1));
      if (motif.size() % 2) motif.append(motif.back());
      break;
    default:
      break;
  }
  if (!motif.isEmpty()) q.setDashPattern(motif);
  return q;
}

QBrush PinceauQt(const TBrush &ABrush) {
  const QColor c = CouleurQt(ABrush.GetColor());
  switch (ABrush.GetStyle()) {
    case bsClear:
      return QBrush(Qt::NoBrush);
    case bsHorizontal:
      return QBrush(c, Qt::HorPattern);
    case bsVertical:
      return QBrush(c, Qt::VerPattern);
    case bsFDiagonal:
      return QBrush(c, Qt::FDiagPattern);
    case bsBDiagonal:
      return QBrush(c, Qt::BDiagPattern);
    case bsCross:
      return QBrush(c, Qt::CrossPattern);
    case bsDiagCross:
      return QBrush(c, Qt::DiagCrossPattern);
    default:
      return QBrush(c);
  }
}

}  // namespace

TCanvas::TCanvas() : FVerrou(std::make_unique<TVerrou>()) {
  FFont.FNotifierCanvas = [this] { PoliceChangee(); };
  FPen.FNotifierCanvas = [this] { FCrayonAJour = false; };
  FBrush.FNotifierCanvas = [this] { FPinceauAJour = false; };
}

TCanvas::~TCanvas() {
  if (FHandle && FHandle->FCanvas == this) FHandle->FCanvas = nullptr;
}

HDC TCanvas::GetHandle() {
  // A canvas painting with a context pays no call: only one without asks for it.
  if (!FHandle) RequiredState({csHandleValid});
  return FHandle;
}

void TCanvas::RequiredState(TCanvasState AEtat) {
  // Fonts, pens and brushes are applied to the painter as each operation needs them; only the
  // context is acquired here.
  if (AEtat.Contains(csHandleValid) && !FHandle) CreateHandle();
}

void TCanvas::SetHandle(HDC AValue) {
  if (AValue == FHandle) return;
  if (FHandle && FHandle->FCanvas == this) FHandle->FCanvas = nullptr;
  FHandle = AValue;
  FCrayonAJour = FPinceauAJour = false;
  FFacePeintre.reset();
  FEtat = TEtatPeintre::Inconnu;
  if (FHandle) {
    FHandle->FCanvas = this;
    if (QPainter *p = FHandle->Peintre()) {
      p->setRenderHint(QPainter::Antialiasing, false);
      p->setRenderHint(QPainter::TextAntialiasing, true);
    }
  }
}

void TCanvas::Changing() {
  if (OnChanging) OnChanging(this);
}

void TCanvas::Changed() {
  if (OnChange) OnChange(this);
}

QPainter *TCanvas::PeintreFormes() {
  HDC h = GetHandle();
  QPainter *p = h ? h->Peintre() : nullptr;
  if (!p) return nullptr;
  if (FEtat != TEtatPeintre::Formes || !FCrayonAJour) {
    p->setPen(CrayonQt(FPen));
    p->setCompositionMode(ModeComposition(FPen.GetMode()));
    FCrayonAJour = true;
  }
  if (FEtat != TEtatPeintre::Formes || !FPinceauAJour) {
    p->setBrush(PinceauQt(FBrush));
    // Hatches leave the background as it is (the toolkit draws them transparent).
    p->setBackgroundMode(Qt::TransparentMode);
    FPinceauAJour = true;
  }
  FEtat = TEtatPeintre::Formes;
  return p;
}

QPainter *TCanvas::PeintreTexte(bool AAvecPolice) {
  HDC h = GetHandle();
  QPainter *p = h ? h->Peintre() : nullptr;
  if (!p) return nullptr;
  if (FEtat != TEtatPeintre::Texte) {
    p->setBrush(Qt::NoBrush);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    FCrayonAJour = FPinceauAJour = false;
    FCouleurPeintreValide = false;
  }
  // Words in turns of a few colours: a pen made only when the colour changes.
  if (!FCouleurPeintreValide || FCouleurPeintre != FFont.GetColor()) {
    p->setPen(CouleurQt(FFont.GetColor()));
    FCouleurPeintre = FFont.GetColor();
    FCouleurPeintreValide = true;
  }
  if (AAvecPolice) {
    // Setting a font resolves it again in the painter, which costs more than a short word.
    const QFont &police = FFont.PoliceQt();
    if (FFacePeintre != FFont.Face() || FSoulignePeintre != police.underline() ||
        FBarrePeintre != police.strikeOut()) {
      p->setFont(police);
      FFacePeintre = FFont.Face();
      FSoulignePeintre = police.underline();
      FBarrePeintre = police.strikeOut();
    }
  }
  FEtat = TEtatPeintre::Texte;
  return p;
}

QPainter *TCanvas::PeintrePret() {
  // Its user may change the painter's font before putting it back.
  FFacePeintre.reset();
  return PeintreFormes();
}

void TCanvas::LigneSansDernierPoint(QPainter &P, TPoint A, TPoint B) {
  if (A == B) return;
  if (FPen.GetWidth() > 1 || FPen.GetStyle() == psClear) {
    P.drawLine(A.X, A.Y, B.X, B.Y);
    return;
  }
  // The last pixel of a one-pixel line is GDI's to leave out: stop one step before it along
  // the major axis.
  const int dx = B.X - A.X;
  const int dy = B.Y - A.Y;
  // Qt rasterises an upright line one row at a time and hands more than a few dozen rows to its
  // thread pool, whose waking cost more than a list's whole paint of its cells: a line along an
  // axis is filled as the rectangle of the pixels it sets.
  if ((dx == 0 || dy == 0) && LigneEnRectangle(P)) {
    const int gauche = dx < 0 ? B.X + 1 : A.X;
    const int haut = dy < 0 ? B.Y + 1 : A.Y;
    P.fillRect(QRect(gauche, haut, std::max(std::abs(dx), 1), std::max(std::abs(dy), 1)),
               P.pen().color());
    return;
  }
  const int n = std::max(std::abs(dx), std::abs(dy));
  const QPointF fin(A.X + static_cast<double>(dx) * (n - 1) / n,
                    A.Y + static_cast<double>(dy) * (n - 1) / n);
  QPen crayon = P.pen();
  const Qt::PenCapStyle cap = crayon.capStyle();
  crayon.setCapStyle(Qt::SquareCap);
  P.setPen(crayon);
  P.drawLine(QPointF(A.X, A.Y), fin);
  crayon.setCapStyle(cap);
  P.setPen(crayon);
}

void TCanvas::MoveTo(int X, int Y) {
  FPenPos.Placer({X, Y});
}

void TCanvas::LineTo(int X, int Y) {
  Changing();
  if (QPainter *p = PeintreFormes()) LigneSansDernierPoint(*p, FPenPos.Lire(), {X, Y});
  FPenPos.Placer({X, Y});
  Changed();
}

void TCanvas::Polyline(std::span<const TPoint> APoints) {
  if (APoints.empty()) return;
  Changing();
  if (QPainter *p = PeintreFormes()) {
    for (size_t i = 1; i < APoints.size(); ++i)
      LigneSansDernierPoint(*p, APoints[i - 1], APoints[i]);
  }
  Changed();
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  const TRect r = Normaliser(X1, Y1, X2, Y2);
  if (r.IsEmpty()) return;
  Changing();
  if (QPainter *p = PeintreFormes()) {
    const int largeur = FPen.GetWidth();
    if (FPen.GetStyle() == psClear) {
      // Without a pen GDI fills one pixel less to the right and at the bottom.
      if (FBrush.GetStyle() != bsClear)
        p->fillRect(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1), p->brush());
    } else if (largeur == 1) {
      p->drawRect(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
    } else {
      // A wide pen is centred on the one-pixel outline, or inside the bounds for psInsideFrame.
      TRect ext = r;
      if (FPen.GetStyle() != psInsideFrame) {
        const int avant = largeur / 2;
        const int apres = (largeur - 1) / 2;
        ext = {r.Left - avant, r.Top - avant, r.Right + apres, r.Bottom + apres};
      }
      const TRect inter = {ext.Left + largeur, ext.Top + largeur, ext.Right - largeur,
                           ext.Bottom - largeur};
      if (FBrush.GetStyle() != bsClear && !inter.IsEmpty()) p->fillRect(EnQRect(inter), p->brush());
      QRegion contour(EnQRect(ext));
      if (!inter.IsEmpty()) contour -= EnQRect(inter);
      const QColor c = CouleurQt(FPen.GetColor());
      for (const QRect &morceau : contour) p->fillRect(morceau, c);
    }
  }
  Changed();
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
  const TRect r = Normaliser(X1, Y1, X2, Y2);
  if (r.IsEmpty()) return;
  Changing();
  if (QPainter *p = PeintreFormes()) {
    if (FPen.GetStyle() == psInsideFrame && FPen.GetWidth() > 1) {
      const int d = FPen.GetWidth() / 2;
      p->drawEllipse(QRect(r.Left + d, r.Top + d, r.Width() - 1 - 2 * d, r.Height() - 1 - 2 * d));
    } else {
      p->drawEllipse(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
    }
  }
  Changed();
}

void TCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) {
  const TRect r = Normaliser(X1, Y1, X2, Y2);
  if (r.IsEmpty()) return;
  Changing();
  if (QPainter *p = PeintreFormes())
    p->drawRoundedRect(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1), X3 / 2.0, Y3 / 2.0);
  Changed();
}

void TCanvas::Polygon(std::span<const TPoint> APoints) {
  if (APoints.empty()) return;
  Changing();
  if (QPainter *p = PeintreFormes()) {
    QPolygon poly;
    poly.reserve(static_cast<qsizetype>(APoints.size()));
    for (const TPoint &pt : APoints) poly.append(QPoint(pt.X, pt.Y));
    p->drawPolygon(poly, Qt::OddEvenFill);
  }
  Changed();
}

void TCanvas::FillRect(const TRect &R) {
  if (R.IsEmpty() || FBrush.GetStyle() == bsClear) return;
  Changing();
  if (QPainter *p = PeintreFormes()) p->fillRect(EnQRect(R), p->brush());
  Changed();
}

void TCanvas::FrameRect(const TRect &R) {
  if (R.IsEmpty() || FBrush.GetStyle() == bsClear) return;
  Changing();
  if (QPainter *p = PeintreFormes()) {
    QRegion cadre(EnQRect(R));
    if (R.Width() > 2 && R.Height() > 2)
      cadre -= QRect(R.Left + 1, R.Top + 1, R.Width() - 2, R.Height() - 2);
    for (const QRect &morceau : cadre) p->fillRect(morceau, p->brush());
  }
  Changed();
}

TColor TCanvas::GetPixel(int X, int Y) {
  HDC h = GetHandle();
  const QImage *image = h ? h->Image() : nullptr;
  if (!image || !image->valid(X, Y)) return clNone;
  return CouleurDepuisQt(QColor(image->pixel(X, Y)));
}

void TCanvas::SetPixel(int X, int Y, TColor AColor) {
  Changing();
  if (QPainter *p = PeintreFormes()) p->fillRect(QRect(X, Y, 1, 1), CouleurQt(AColor));
  Changed();
}

void TCanvas::DessinerTexte(QPainter &P, int X, int Y, const QString &Text) {
  const TMetriquesTexte &m = FFont.Metriques();
  if (FFont.GetOrientation() == 0) {
    P.drawText(QPointF(X, Y + m.Ascent), Text);
    return;
  }
  P.save();
  P.translate(X, Y);
  P.rotate(-FFont.GetOrientation() / 10.0);
  P.drawText(QPointF(0, m.Ascent), Text);
  P.restore();
}

void TCanvas::TextOut(int X, int Y, const QString &Text) {
  Changing();
  if (QPainter *p = PeintreTexte(true)) {
    if (FBrush.GetStyle() == bsSolid && FFont.GetOrientation() == 0)
      p->fillRect(QRect(X, Y, LargeurTexte(Text), FFont.Metriques().Height),
                  CouleurQt(FBrush.GetColor()));
    // A text drawn again is drawn from its kept shaping and pixels, as DrawText draws its lines;
    // the first time, QPainter shapes it: keeping a layout for a text drawn once (a number that
    // changes at each paint) costs more than drawText's own shaping.
    if (FFont.GetOrientation() == 0 && TexteRedessine(Text))
      DessinerLigne(*p, X, Y + FFont.Metriques().Ascent, Text);
    else
      DessinerTexte(*p, X, Y, Text);
  }
  if (const std::optional<int> largeur = LargeurConnue(Text))
    FPenPos.PlacerApres({X, Y}, *largeur);
  else
    FPenPos.PlacerApres({X, Y}, Text, FFont.PoliceQt());
  Changed();
}

TPoint TCanvas::TPositionCrayon::Lire() const {
  if (!FTexte.isEmpty()) {
    FPoint.X += QFontMetrics(FPolice).horizontalAdvance(FTexte);
    FTexte.clear();
  }
  return FPoint;
}

TPoint TCanvas::GetPenPos() const {
  return FPenPos.Lire();
}

void TCanvas::TextRect(const TRect &ARect, int X, int Y, const QString &Text) {
  Changing();
  if (QPainter *p = PeintreTexte(true)) {
    if (FBrush.GetStyle() == bsSolid) p->fillRect(EnQRect(ARect), CouleurQt(FBrush.GetColor()));
    const bool avaitClip = p->hasClipping();
    const QRegion clip = avaitClip ? p->clipRegion() : QRegion();
    p->setClipRect(EnQRect(ARect), avaitClip ? Qt::IntersectClip : Qt::ReplaceClip);
    DessinerTexte(*p, X, Y, Text);
    if (avaitClip) {
      p->setClipRegion(clip);
    } else {
      p->setClipping(false);
    }
  }
  Changed();
}

void TCanvas::TextRect(TRect &ARect, QString &AText, uint32_t AFormat) {
  Changing();
  // Without a context DrawText draws nothing, and still measures with DT_CALCRECT.
  DrawText(*this, AText, ARect, AFormat);
  Changed();
}

TSize TCanvas::TextExtent(const QString &Text) {
  return {LargeurTexte(Text), FFont.Metriques().Height};
}

void TCanvas::Draw(int X, int Y, TGraphic *AGraphic) {
  Draw(X, Y, AGraphic, 255);
}

void TCanvas::Draw(int X, int Y, TGraphic *AGraphic, uint8_t AOpacity) {
  if (!AGraphic || AGraphic->GetEmpty()) return;
  Changing();
  AGraphic->Draw(*this, Bounds(X, Y, AGraphic->GetWidth(), AGraphic->GetHeight()), AOpacity);
  Changed();
}

void TCanvas::StretchDraw(const TRect &ARect, TGraphic *AGraphic) {
  if (!AGraphic || AGraphic->GetEmpty()) return;
  Changing();
  AGraphic->Draw(*this, ARect, 255);
  Changed();
}

void TCanvas::CopyRect(const TRect &ADest, TCanvas *ACanvas, const TRect &ASource) {
  HDC source = ACanvas ? ACanvas->GetHandle() : nullptr;
  if (!source || !source->Image()) return;
  Changing();
  if (QPainter *p = PeintreFormes()) {
    // A copy within one image reads the pixels as they were before the copy.
    const QImage pixels = source->Image()->copy(EnQRect(ASource));
    p->save();
    p->setCompositionMode(QPainter::CompositionMode_Source);
    p->drawImage(EnQRect(ADest), pixels);
    p->restore();
  }
  Changed();
}

TRect TCanvas::GetClipRect() {
  TRect r;
  if (GetClipBox(GetHandle(), r) == RGN_ERROR) return {};
  return r;
}

// Lock and Unlock hand the canvas's mutex over from one call to the other, which the analysis
// cannot follow; GetLockCount is checked.
void TCanvas::Lock() VELMO_NO_THREAD_SAFETY_ANALYSIS {
  FVerrou->Mutex.lock();
  ++FVerrou->LockCount;
}

void TCanvas::Unlock() VELMO_NO_THREAD_SAFETY_ANALYSIS {
  --FVerrou->LockCount;
  FVerrou->Mutex.unlock();
}

bool TCanvas::TryLock() VELMO_NO_THREAD_SAFETY_ANALYSIS {
  if (!FVerrou->Mutex.try_lock()) return false;
  ++FVerrou->LockCount;
  return true;
}

int TCanvas::GetLockCount() const {
  FVerrou->Mutex.lock();
  const int n = FVerrou->LockCount;
  FVerrou->Mutex.unlock();
  return n;
}
