// Painting of windowed controls (SurfaceFenetre.h): a paint draws the part Qt asks for (non-client
// area, erase, Paint, then the graphic children in z-order) straight into the window's backing
// store, or, once something needs the picture kept, brings the invalid part of the kept image up
// to date and the widget shows the image.
#include <unordered_map>

#include <QBackingStore>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>

#include "platform/base/ALaSortie.h"
#include "platform/base/AnalyseThreads.h"
#include "platform/vcl/controles/Controls.h"
#include "platform/vcl/controles/WidgetControle.h"
#include "platform/vcl/graphique/SurfaceFenetre.h"

void TWinControl::Invalidate() {
  {
    TVerrouRecursif l(FSurface->Verrou);
    FSurface->Invalide += QRect(0, 0, GetWidth(), GetHeight());
  }
  FWidget->update();
}

void TWinControl::InvalidateRect(const TRect &R) {
  const TRect i = GetInsetsNonClients();
  QRect r = R.VersQt().translated(i.Left, i.Top) & QRect(0, 0, GetWidth(), GetHeight());
  if (r.isEmpty()) return;
  {
    TVerrouRecursif l(FSurface->Verrou);
    FSurface->Invalide += r;
  }
  FWidget->update(r);
}

void TWinControl::Update() {
  QRegion invalide;
  {
    TVerrouRecursif l(FSurface->Verrou);
    invalide = FSurface->Invalide;
  }
  if (invalide.isEmpty() || !GetShowing()) return;
  // Paint runs now into the kept image (a control painting straight to the screen starts keeping
  // one, painted whole); the screen takes it at the next flush.
  ConserverSurface(QRect(0, 0, GetWidth(), GetHeight()));
  PaintHandler(invalide);
  FWidget->update(invalide.boundingRect());
}

void TWinControl::Repaint() {
  Invalidate();
  Update();
}

void TWinControl::PaintHandler(const QRegion &ARegion) {
  // Drawing outside a paint ends before the paint draws on the same image.
  while (!FCanvasHors.empty()) FCanvasHors.back()->FreeHandle();
  TVerrouRecursif l(FSurface->Verrou);
  FSurface->Dimensionner(GetWidth(), GetHeight());
  // Only what is asked: Qt does not ask for the parts its opaque children cover, and painting
  // them would be lost work on a form whose panels cover it whole. They stay invalid until a
  // child uncovers them or a copy of the surface needs them.
  FSurface->Invalide &= QRect(0, 0, GetWidth(), GetHeight());
  const QRegion aPeindre = FSurface->Invalide & ARegion;
  FSurface->Invalide -= aPeindre;
  if (aPeindre.isEmpty()) return;
  FSurface->Blanchir(aPeindre);
  ++FSurface->Version;
  QPainter p(&FSurface->Image);
  p.setClipRegion(aPeindre);
  PeindreRegion(p, aPeindre);
}

void TWinControl::PeindreRegion(QPainter &p, const QRegion &aPeindre) {
  const TRect i = GetInsetsNonClients();
  if (i != TRect()) Perform(WM_NCPAINT, reinterpret_cast<WPARAM>(&p));
  p.translate(i.Left, i.Top);
  const TRect client = GetClientRect();
  p.setClipRect(client.VersQt(), Qt::IntersectClip);
  struct TPeintre {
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
  // A control on its parent's background shows the parent's colour.
  const TColor couleur =
      GetParentBackground() && GetParent() ? GetParent()->GetColor() : GetColor();
  if (p) p->fillRect(GetClientRect().VersQt(), CouleurQt(couleur));
  Message.Result = 1;
}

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
    const auto restaurer = ALaSortie([&APainter] { APainter.restore(); });
    g->PeindreAvec(APainter);
  }
}

void TWinControl::AfficherSurface(const QPaintEvent &AEvenement, QWidget *AWidget) {
  const QRegion region = AEvenement.region();
  QPainter w(AWidget);
  // Qt paints the window's backing store, which keeps the picture: the control needs no image of
  // its own. A render into another device (a grab) is served from a kept image, so that what is
  // valid is copied, not painted again.
  const QPaintEngine *moteur = w.paintEngine();
  QBackingStore *store = AWidget->backingStore();
  const bool ecran = moteur && store && moteur->paintDevice() == store->paintDevice();
  TVerrouRecursif l(FSurface->Verrou);
  if (ecran && !FSurface->Conservee && FSurface->Calque.isNull()) {
    PeindreDirect(w, region);
    return;
  }
  ConserverSurface(region);
  PaintHandler(region);
  for (const QRect &r : region) w.drawImage(r, FSurface->Image, r);
}

// Under the surface's lock. Everything asked is drawn: nothing else holds the picture.
void TWinControl::PeindreDirect(QPainter &AEcran, const QRegion &ARegion) {
  FSurface->Dimensionner(GetWidth(), GetHeight());
  const QRegion aPeindre = ARegion & QRect(0, 0, GetWidth(), GetHeight());
  FSurface->Invalide &= QRect(0, 0, GetWidth(), GetHeight());
  FSurface->Invalide -= aPeindre;
  if (aPeindre.isEmpty()) return;
  // What was never drawn is white beneath, as in a kept image, for a control that does not
  // cover all of its area.
  const QRegion blanc = FSurface->Vierge & aPeindre;
  FSurface->Vierge -= aPeindre;
  ++FSurface->Version;
  AEcran.setClipRegion(aPeindre);
  for (const QRect &r : blanc) AEcran.fillRect(r, Qt::white);
  PeindreRegion(AEcran, aPeindre);
}

// Makes the surface keep its picture in an image: painted where APeindre says when it starts
// keeping one, and a worker's layer laid over it (its control's picture painted first where no
// windowed child covers it). True when the image is new.
bool TWinControl::ConserverSurface(const QRegion &APeindre) {
  TVerrouRecursif l(FSurface->Verrou);
  const bool calque = !FSurface->Calque.isNull();
  if (FSurface->Conservee && !calque) return false;
  const bool nouvelle = !FSurface->Conservee;
  FSurface->Conserver(GetWidth(), GetHeight());
  QRegion aPeindre = APeindre;
  if (calque) aPeindre += QRegion(0, 0, GetWidth(), GetHeight()) - PartieCouverte();
  if (!aPeindre.isEmpty()) PaintHandler(aPeindre);
  if (calque) {
    FSurface->Dimensionner(GetWidth(), GetHeight());
    // The worker drew on white where nothing was drawn yet, as on a kept image.
    FSurface->Blanchir(FSurface->Client);
    ++FSurface->Version;
    QPainter p(&FSurface->Image);
    p.drawImage(0, 0, FSurface->Calque);
    FSurface->Calque = QImage();
  }
  return nouvelle;
}

QRegion TWinControl::PartieCouverte() const {
  QRegion couvert;
  for (const TWinControl *w : FWinControls)
    if (w->GetVisible()) couvert += w->FWidget->geometry();
  return couvert;
}

bool TWinControl::PeindreSansConserver(QPainter &APainter, const QRegion &ARegion) {
  TVerrouRecursif l(FSurface->Verrou);
  if (FSurface->Conservee || !FSurface->Calque.isNull()) return false;
  const QRegion aPeindre = ARegion & QRect(0, 0, GetWidth(), GetHeight());
  if (aPeindre.isEmpty()) return true;
  APainter.save();
  APainter.setClipRegion(aPeindre);
  // A kept image starts white, and its first paint covers all that is asked.
  for (const QRect &r : aPeindre) APainter.fillRect(r, Qt::white);
  {
    const auto restaurer = ALaSortie([&APainter] { APainter.restore(); });
    PeindreRegion(APainter, aPeindre);
  }
  return true;
}

bool TWinControl::GetSurfaceConservee() const {
  TVerrouRecursif l(FSurface->Verrou);
  return FSurface->Conservee;
}

QImage TWinControl::CopieSurface() const {
  auto *moi = const_cast<TWinControl *>(this);
  // A control painting straight to the screen keeps its picture from now on, painted whole.
  const bool nouvelle = moi->ConserverSurface(QRect(0, 0, GetWidth(), GetHeight()));
  if (!nouvelle && GetShowing()) {
    // A show leaves invalid what the windowed children cover: the copy gives those parts
    // painted, so that it holds the control's whole picture, not only what reaches the screen.
    const QRegion couvert = PartieCouverte();
    TVerrouRecursif l(FSurface->Verrou);
    if (FSurface->Invalide.intersects(couvert)) moi->PaintHandler(FSurface->Invalide & couvert);
  }
  TVerrouRecursif l(FSurface->Verrou);
  FSurface->Blanchir(FSurface->Vierge);
  return FSurface->Image.copy();
}

uint64_t TWinControl::GetVersionSurface() const {
  TVerrouRecursif l(FSurface->Verrou);
  return FSurface->Version;
}

void TWinControl::MettreAJourSurface() {
  TVerrouRecursif l(FSurface->Verrou);
  FSurface->Largeur = GetWidth();
  FSurface->Hauteur = GetHeight();
  const TRect i = GetInsetsNonClients();
  FSurface->Client = GetClientRect().VersQt().translated(i.Left, i.Top);
  FSurface->PixelsPerInch = GetCurrentPPI();
}

// The canvas draws through the paint's painter for the time of Paint.
void PeindreAvecCanvas(TControlCanvas &ACanvas, QPainter &APainter, int APpi,
                       const std::function<void()> &APeindre) {
  ACanvas.FreeHandle();
  TContexteGdi dc(&APainter, APpi);
  // The canvas is at the control's DPI: the control's font (scaled with it) is drawn at its own
  // pixel height, a font still at 96 DPI is scaled up.
  ACanvas.GetFont()->SetPixelsPerInch(APpi);
  ACanvas.SetHandle(&dc);
  ACanvas.Lock();
  struct TFin {
    TControlCanvas &c;
    ~TFin() {
      c.SetHandle(nullptr);
      c.Unlock();
    }
  } fin{ACanvas};
  APeindre();
}

TCustomControl::TCustomControl(TComponent *AOwner)
    : TWinControl(AOwner), FCanvas(std::make_unique<TControlCanvas>(this)) {}

TCustomControl::~TCustomControl() = default;

void TCustomControl::PaintWindow(QPainter &APainter) {
  APainter.save();
  PeindreAvecCanvas(*FCanvas, APainter, GetCurrentPPI(), [this] { Paint(); });
  APainter.restore();
}

TGraphicControl::TGraphicControl(TComponent *AOwner)
    : TControl(AOwner), FCanvas(std::make_unique<TControlCanvas>(this)) {}

TGraphicControl::~TGraphicControl() {
  FCanvas.reset();
}

void TGraphicControl::PeindreAvec(QPainter &APainter) {
  PeindreAvecCanvas(*FCanvas, APainter, GetCurrentPPI(), [this] { Paint(); });
}

// ---- Drawing outside a paint ----

struct TControlCanvas::THorsPeinture {
  std::shared_ptr<TSurfaceFenetre> surface;
  TDetentionRecursive verrou;
  QPainter peintre;
  std::unique_ptr<TContexteGdi> dc;
  TWinControl *fenetre = nullptr;
  QRect zone;  // widget coordinates
  // Context of the deferred end: going with this record, it cancels a pending end.
  QObject jeton;
};

TControlCanvas::TControlCanvas(TControl *AControl) : FControl(AControl) {}

TControlCanvas::~TControlCanvas() {
  FreeHandle();
}

void TControlCanvas::CreateHandle() {
  if (FHors) return;
  auto *fenetre = dynamic_cast<TWinControl *>(FControl);
  QRect zone;
  if (fenetre) {
    const TRect i = fenetre->GetInsetsNonClients();
    zone = fenetre->GetClientRect().VersQt().translated(i.Left, i.Top);
  } else {
    fenetre = FControl->GetParent();
    if (!fenetre) return;
    const TRect i = fenetre->GetInsetsNonClients();
    zone = FControl->GetBoundsRect().VersQt().translated(i.Left, i.Top);
  }
  // The drawing goes over the picture as it stands: a window painting straight to the screen
  // keeps it from now on (painted where shown; a window not shown yet paints it whole later).
  fenetre->ConserverSurface(fenetre->GetShowing()
                                ? QRegion(0, 0, fenetre->GetWidth(), fenetre->GetHeight()) -
                                      fenetre->PartieCouverte()
                                : QRegion());
  auto h = std::make_unique<THorsPeinture>();
  h->surface = fenetre->FSurface;
  h->verrou = TDetentionRecursive(h->surface->Verrou);
  h->surface->Dimensionner(fenetre->GetWidth(), fenetre->GetHeight());
  h->surface->Blanchir(zone);
  ++h->surface->Version;
  if (!h->peintre.begin(&h->surface->Image)) return;
  h->peintre.translate(zone.topLeft());
  h->peintre.setClipRect(QRect(QPoint(0, 0), zone.size()));
  h->dc = std::make_unique<TContexteGdi>(&h->peintre, FControl->GetCurrentPPI());
  h->fenetre = fenetre;
  h->zone = zone;
  fenetre->FCanvasHors.push_back(this);
  // The drawing ends when the thread next processes events, as the platform frees a control's
  // device context after the message that drew.
  QMetaObject::invokeMethod(
      &h->jeton, [this] { FreeHandle(); }, Qt::QueuedConnection);
  FHors = std::move(h);
  GetFont()->SetPixelsPerInch(FControl->GetCurrentPPI());
  SetHandle(FHors->dc.get());
}

void TControlCanvas::FreeHandle() {
  if (FHors) FinirHorsPeinture(FHors->zone);
}

void TControlCanvas::FreeHandle(const TRect &AZone) {
  if (FHors) FinirHorsPeinture(AZone.VersQt().translated(FHors->zone.topLeft()) & FHors->zone);
}

void TControlCanvas::FinirHorsPeinture(const QRect &AMontree) {
  std::unique_ptr<THorsPeinture> h = std::move(FHors);
  SetHandle(nullptr);
  h->dc.reset();
  h->peintre.end();
  h->verrou.Relacher();
  std::erase(h->fenetre->FCanvasHors, this);
  // Shown without being invalid: the next paint of that part draws over it.
  if (!AMontree.isEmpty()) h->fenetre->GetWidget()->update(AMontree);
}

// ---- A worker's context on a window ----

namespace {
TMutex &VerrouSurfaces() {
  static auto *m = new TMutex;
  return *m;
}
std::unordered_map<QObject *, std::weak_ptr<TSurfaceFenetre>> &TableSurfaces() {
  static auto *t = new std::unordered_map<QObject *, std::weak_ptr<TSurfaceFenetre>>;
  return *t;
}

struct TPeintureFenetre {
  std::shared_ptr<TSurfaceFenetre> surface;
  TDetentionRecursive verrou;
  QPainter peintre;
};

class TContexteFenetre final : private TPeintureFenetre, public TContexteGdi {
 public:
  TContexteFenetre(HWND AFenetre, std::shared_ptr<TSurfaceFenetre> ASurface)
      : TPeintureFenetre{std::move(ASurface), {}, {}},
        TContexteGdi(&peintre, surface->PixelsPerInch),
        fenetre_(AFenetre) {
    verrou = TDetentionRecursive(surface->Verrou);
    surface->Dimensionner(surface->Largeur, surface->Hauteur);
    ++surface->Version;
    QImage *cible = &surface->Image;
    if (surface->Conservee) {
      surface->Blanchir(surface->Client);
    } else {
      // No kept picture to draw over, and only the main thread paints: the drawing waits on a
      // transparent layer (an earlier one not laid yet kept) until the window lays it over.
      if (surface->Calque.size() != surface->Taille) {
        QImage calque(surface->Taille, QImage::Format_ARGB32_Premultiplied);
        calque.fill(Qt::transparent);
        if (!surface->Calque.isNull()) QPainter(&calque).drawImage(0, 0, surface->Calque);
        surface->Calque = std::move(calque);
      }
      cible = &surface->Calque;
    }
    if (peintre.begin(cible)) {
      peintre.translate(surface->Client.topLeft());
      peintre.setClipRect(QRect(QPoint(0, 0), surface->Client.size()));
    }
  }
  ~TContexteFenetre() override {
    if (peintre.isActive()) peintre.end();
    verrou.Relacher();
    // The window shows it when its thread next processes events (nothing when it is gone).
    PostMessage(fenetre_, CM_SURFACEMODIFIEE, 0, 0);
  }

 private:
  HWND fenetre_;
};
}  // namespace

void EnregistrerSurface(QObject *AFenetre, const std::shared_ptr<TSurfaceFenetre> &ASurface) {
  TVerrou l(VerrouSurfaces());
  TableSurfaces()[AFenetre] = ASurface;
}

void RetirerSurface(QObject *AFenetre) {
  TVerrou l(VerrouSurfaces());
  TableSurfaces().erase(AFenetre);
}

TContexteGdi *ContexteFenetre(void *AWnd) {
  std::shared_ptr<TSurfaceFenetre> surface;
  {
    TVerrou l(VerrouSurfaces());
    auto it = TableSurfaces().find(static_cast<QObject *>(AWnd));
    if (it == TableSurfaces().end()) return nullptr;
    surface = it->second.lock();
  }
  if (!surface) return nullptr;
  return new TContexteFenetre(static_cast<QObject *>(AWnd), std::move(surface));
}

bool LibererContexteFenetre(TContexteGdi *ADC) {
  auto *c = dynamic_cast<TContexteFenetre *>(ADC);
  if (!c) return false;
  delete c;
  return true;
}
