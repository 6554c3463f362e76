#include <gtest/gtest.h>

#include <future>
#include <thread>

#include <QBackingStore>
#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include "platform/vcl/controles/Controls.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "tests/platform/vcl/controles/OutilsControles.h"

namespace {
using outils::NouvelleFenetre;

TColor Pixel(const QImage &image, int x, int y) {
  return CouleurDepuisQt(QColor(image.pixel(x, y)));
}

// Fills its client area with a colour and notes the clip of each paint.
class TZone : public TGraphicControl {
 public:
  TZone(TComponent *AOwner, TColor ACouleur) : TGraphicControl(AOwner), couleur_(ACouleur) {}

 protected:
  void Paint() override {
    GetCanvas()->GetBrush()->SetColor(couleur_);
    GetCanvas()->FillRect(GetClientRect());
  }

 private:
  TColor couleur_;
};

class TPeint : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  std::vector<TRect> clips;

 protected:
  void Paint() override { clips.push_back(GetCanvas()->GetClipRect()); }
};

// Gives a bitmap it shares new pixels at each paint, then draws it, as a viewer's overlay does.
class TZoneRepeinte : public TGraphicControl {
 public:
  TZoneRepeinte(TComponent *AOwner, TBitmap &ABitmap) : TGraphicControl(AOwner), bitmap_(ABitmap) {}

 protected:
  void Paint() override {
    TBitmap neuf;
    neuf.SetPixelFormat(pf32bit);
    neuf.SetSize(50, 50);
    neuf.GetCanvas()->GetBrush()->SetColor(clLime);
    neuf.GetCanvas()->FillRect(Rect(0, 0, 50, 50));
    bitmap_.Assign(neuf);
    GetCanvas()->Draw(0, 0, &bitmap_);
  }

 private:
  TBitmap &bitmap_;
};

// Drawn outside a paint, the control's canvas takes its surface by painting the control, whose
// paint replaces the very bitmap being drawn: the drawing reads the pixels the bitmap has then.
TEST(Peinture, UnBitmapRemplaceParLaPeintureQueSonDessinProvoqueSeDessineEntier) {
  auto f = NouvelleFenetre(200, 100);
  TBitmap b;
  b.SetPixelFormat(pf32bit);
  b.SetSize(50, 50);
  b.GetCanvas()->GetBrush()->SetColor(clBlue);
  b.GetCanvas()->FillRect(Rect(0, 0, 50, 50));
  auto *z = new TZoneRepeinte(f.get(), b);
  z->SetBounds(0, 0, 50, 50);
  z->SetParent(f.get());
  f->Show();
  QCoreApplication::processEvents();
  ASSERT_FALSE(z->GetCanvas()->HandleAllocated());
  z->GetCanvas()->Draw(0, 0, &b);
  QCoreApplication::processEvents();
  const QImage image = f->GetWidget()->grab().toImage();
  EXPECT_EQ(Pixel(image, 25, 25), clLime);
}

TEST(Peinture, UnControleGraphiqueSePeintSurSonParentDansLOrdreDesPlans) {
  auto f = NouvelleFenetre(200, 100);
  f->SetColor(clRed);
  auto *bleu = new TZone(f.get(), clBlue);
  bleu->SetBounds(10, 10, 50, 50);
  bleu->SetParent(f.get());
  auto *vert = new TZone(f.get(), clLime);
  vert->SetBounds(40, 40, 50, 50);
  vert->SetParent(f.get());
  QImage image = f->GetWidget()->grab().toImage();
  EXPECT_EQ(Pixel(image, 5, 5), clRed);
  EXPECT_EQ(Pixel(image, 20, 20), clBlue);
  EXPECT_EQ(Pixel(image, 45, 45), clLime);  // the later one lies above
  EXPECT_EQ(Pixel(image, 59, 59), clLime);
  EXPECT_EQ(Pixel(image, 60, 20), clRed);  // right edge excluded
  bleu->BringToFront();
  image = f->GetWidget()->grab().toImage();
  EXPECT_EQ(Pixel(image, 45, 45), clBlue);
  bleu->Hide();
  image = f->GetWidget()->grab().toImage();
  EXPECT_EQ(Pixel(image, 20, 20), clRed);
  EXPECT_EQ(Pixel(image, 45, 45), clLime);
}

TEST(Peinture, PaintEstLimiteALaRegionInvalide) {
  auto f = NouvelleFenetre(200, 100);
  auto *c = new TPeint(f.get());
  c->SetBounds(0, 0, 100, 80);
  c->SetParent(f.get());
  f->GetWidget()->grab();
  ASSERT_FALSE(c->clips.empty());
  EXPECT_EQ(c->clips.back(), Rect(0, 0, 100, 80));
  c->clips.clear();
  c->InvalidateRect(Rect(10, 20, 30, 40));
  c->Update();
  ASSERT_EQ(c->clips.size(), 1u);
  EXPECT_EQ(c->clips[0], Rect(10, 20, 30, 40));
  // Showing again without anything invalid paints nothing.
  f->GetWidget()->grab();
  EXPECT_EQ(c->clips.size(), 1u);
}

TEST(Peinture, UnDessinHorsDePaintResteJusquALaPeintureSuivante) {
  auto f = NouvelleFenetre(200, 100);
  auto *c = new TPeint(f.get());
  c->SetColor(clRed);
  c->SetBounds(0, 0, 100, 80);
  c->SetParent(f.get());
  f->GetWidget()->grab();
  TCanvas *canvas = c->GetCanvas();
  canvas->GetBrush()->SetColor(clBlue);
  canvas->FillRect(Rect(10, 10, 20, 20));
  // Shown once the thread processes events, and kept by the paints that follow.
  QCoreApplication::processEvents();
  EXPECT_FALSE(canvas->HandleAllocated());
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const QImage image = f->GetWidget()->grab().toImage();
    EXPECT_EQ(Pixel(image, 15, 15), clBlue);
    EXPECT_EQ(Pixel(image, 25, 15), clRed);
  }
  c->Invalidate();
  const QImage image = f->GetWidget()->grab().toImage();
  EXPECT_EQ(Pixel(image, 15, 15), clRed);
}

TEST(Peinture, UnOuvrierDessineParGetDCSousLeVerrouEtLaFenetreLeMontre) {
  auto f = NouvelleFenetre(200, 100);
  f->SetColor(clRed);
  f->GetWidget()->grab();
  HWND h = f->GetHandle();
  std::thread ouvrier([h] {
    HDC dc = GetDC(h);
    ASSERT_NE(dc, nullptr);
    TCanvas canvas;
    canvas.SetHandle(dc);
    canvas.GetBrush()->SetColor(clBlue);
    canvas.FillRect(Rect(0, 0, 50, 10));
    canvas.SetHandle(nullptr);
    EXPECT_EQ(ReleaseDC(h, dc), 1);
  });
  ouvrier.join();
  EXPECT_EQ(Pixel(f->CopieSurface(), 10, 5), clBlue);
  // The window's own paints keep it until its part is invalidated.
  QCoreApplication::processEvents();
  EXPECT_EQ(Pixel(f->GetWidget()->grab().toImage(), 10, 5), clBlue);
  f->InvalidateRect(Rect(0, 0, 20, 10));
  const QImage image = f->GetWidget()->grab().toImage();
  EXPECT_EQ(Pixel(image, 10, 5), clRed);
  EXPECT_EQ(Pixel(image, 30, 5), clBlue);
  // No context for a handle that is no window.
  QObject autre;
  EXPECT_EQ(GetDC(&autre), nullptr);
}

TEST(Peinture, CouleurEtPoliceSuiventLeParentTantQueParentColorEtParentFont) {
  auto f = NouvelleFenetre(200, 100);
  auto *p = new TWinControl(f.get());
  p->SetParent(f.get());
  auto *e = new TGraphicControl(f.get());
  e->SetParent(p);
  f->SetColor(clYellow);
  f->GetFont()->SetName("Courier New");
  EXPECT_EQ(p->GetColor(), clYellow);
  EXPECT_EQ(e->GetColor(), clYellow);
  EXPECT_EQ(e->GetFont()->GetName(), "Courier New");
  EXPECT_TRUE(e->GetParentFont());
  p->SetColor(clBlue);
  EXPECT_FALSE(p->GetParentColor());
  EXPECT_EQ(e->GetColor(), clBlue);
  f->SetColor(clLime);
  EXPECT_EQ(p->GetColor(), clBlue);
  p->SetParentColor(true);
  EXPECT_EQ(p->GetColor(), clLime);
  EXPECT_EQ(e->GetColor(), clLime);
  e->GetFont()->SetSize(20);
  EXPECT_FALSE(e->GetParentFont());
  f->GetFont()->SetName("Arial");
  EXPECT_EQ(e->GetFont()->GetName(), "Courier New");
}
// A freed control leaves its part of the parent to the parent's own picture, whatever it held:
// the children it frees with it go without a trace and the siblings keep theirs.
TEST(Peinture, UnControleLibereLaisseVoirSonParent) {
  enum Libere { Panneau, EnfantFenetre, EnfantGraphique };
  for (Libere cas : {Panneau, EnfantFenetre, EnfantGraphique}) {
    SCOPED_TRACE(cas);
    auto f = NouvelleFenetre(200, 100);
    f->SetColor(clRed);
    auto *panneau = new TWinControl(f.get());
    panneau->SetColor(clBlue);
    panneau->SetBounds(10, 10, 100, 60);
    panneau->SetParent(f.get());
    auto *fenetre = new TWinControl(panneau);
    fenetre->SetColor(clYellow);
    fenetre->SetBounds(0, 0, 40, 40);
    fenetre->SetParent(panneau);
    auto *graphique = new TZone(panneau, clLime);
    graphique->SetBounds(50, 0, 40, 40);
    graphique->SetParent(panneau);
    auto *voisin = new TZone(f.get(), clFuchsia);
    voisin->SetBounds(150, 10, 20, 20);
    voisin->SetParent(f.get());
    QImage image = f->GetWidget()->grab().toImage();
    ASSERT_EQ(Pixel(image, 20, 20), clYellow);
    ASSERT_EQ(Pixel(image, 70, 20), clLime);
    switch (cas) {
      case Panneau:
        delete panneau;
        break;
      case EnfantFenetre:
        delete fenetre;
        break;
      case EnfantGraphique:
        delete graphique;
        break;
    }
    QCoreApplication::processEvents();
    image = f->GetWidget()->grab().toImage();
    const TColor dessous = cas == Panneau ? clRed : clBlue;
    EXPECT_EQ(Pixel(image, cas == EnfantGraphique ? 70 : 20, 20), dessous);
    if (cas != Panneau) {
      EXPECT_EQ(Pixel(image, cas == EnfantGraphique ? 20 : 70, 20),
                cas == EnfantGraphique ? clYellow : clLime);
    }
    EXPECT_EQ(Pixel(image, 160, 20), clFuchsia);
    EXPECT_EQ(f->GetControlCount(), cas == Panneau ? 1 : 2);
  }
}

// A worker still drawing on a child's window when the form goes: its context keeps the surface
// it holds, and its release reaches no window.
TEST(Peinture, UneFicheLibereePendantQuUnOuvrierDessineSurUnEnfant) {
  auto f = NouvelleFenetre(200, 100);
  auto *enfant = new TWinControl(f.get());
  enfant->SetBounds(10, 10, 100, 60);
  enfant->SetParent(f.get());
  f->GetWidget()->grab();
  HWND h = enfant->GetHandle();
  std::promise<void> pris, libere;
  bool obtenu = false;
  std::thread ouvrier([&] {
    HDC dc = GetDC(h);
    obtenu = dc != nullptr;
    pris.set_value();
    if (!dc) return;
    libere.get_future().wait();
    TCanvas canvas;
    canvas.SetHandle(dc);
    canvas.GetBrush()->SetColor(clBlue);
    canvas.FillRect(Rect(0, 0, 50, 10));
    canvas.SetHandle(nullptr);
    ReleaseDC(h, dc);
  });
  pris.get_future().wait();
  EXPECT_TRUE(obtenu);
  f.reset();
  libere.set_value();
  ouvrier.join();
  QCoreApplication::processEvents();
  EXPECT_EQ(GetDC(h), nullptr);
}
// What a windowed child covers is painted when something shows it: the child hidden, moved away
// or freed uncovers the parent's picture as it stands then, and a copy of the parent's surface
// holds it under the child too.
TEST(Peinture, UnePartieCouverteParUnEnfantSePeintQuandElleSeDecouvre) {
  enum Decouverte { Cache, Deplace, Libere };
  for (Decouverte cas : {Cache, Deplace, Libere}) {
    SCOPED_TRACE(cas);
    auto f = NouvelleFenetre(200, 100);
    f->SetColor(clRed);
    auto *dessous = new TZone(f.get(), clYellow);
    dessous->SetBounds(20, 20, 10, 10);
    dessous->SetParent(f.get());
    auto *enfant = new TWinControl(f.get());
    enfant->SetColor(clBlue);
    enfant->SetBounds(10, 10, 100, 60);
    enfant->SetParent(f.get());
    QImage image = f->GetWidget()->grab().toImage();
    ASSERT_EQ(Pixel(image, 5, 5), clRed);
    ASSERT_EQ(Pixel(image, 50, 50), clBlue);
    // Changed while covered.
    f->SetColor(clLime);
    f->Invalidate();
    QCoreApplication::processEvents();
    image = f->CopieSurface();
    EXPECT_EQ(Pixel(image, 50, 50), clLime);
    EXPECT_EQ(Pixel(image, 25, 25), clYellow);
    switch (cas) {
      case Cache:
        enfant->Hide();
        break;
      case Deplace:
        enfant->SetBounds(150, 70, 20, 20);
        break;
      case Libere:
        delete enfant;
        break;
    }
    QCoreApplication::processEvents();
    image = f->GetWidget()->grab().toImage();
    EXPECT_EQ(Pixel(image, 5, 5), clLime);
    EXPECT_EQ(Pixel(image, 50, 50), clLime);
    EXPECT_EQ(Pixel(image, 25, 25), clYellow);
  }
}

// Windowed controls that nothing reads paint straight into the window's backing store and keep no
// image of their own; the first reader of the picture (a copy, a grab, Update, a canvas drawing
// outside Paint, a worker's GetDC) makes the control keep it, painted as it stands then.
// What the window shows: its backing store once the loop has painted it.
QImage ImageEcran(TWinControl &AFenetre) {
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  QBackingStore *store = AFenetre.GetWidget()->backingStore();
  if (!store) return QImage();
  auto *image = dynamic_cast<QImage *>(store->paintDevice());
  return image ? image->copy() : QImage();
}

class TPanneauEcran : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
};

// A form, a panel on it holding a graphic control and a windowed child.
struct TSceneEcran {
  std::unique_ptr<TWinControl> fiche = NouvelleFenetre(200, 120);
  TPanneauEcran *panneau = nullptr;
  TWinControl *enfant = nullptr;

  TSceneEcran() {
    fiche->SetColor(clRed);
    panneau = new TPanneauEcran(fiche.get());
    panneau->SetColor(clBlue);
    panneau->SetBounds(10, 10, 120, 80);
    panneau->SetParent(fiche.get());
    auto *zone = new TZone(panneau, clLime);
    zone->SetBounds(5, 5, 10, 10);
    zone->SetParent(panneau);
    enfant = new TWinControl(panneau);
    enfant->SetColor(clYellow);
    enfant->SetBounds(60, 40, 40, 30);
    enfant->SetParent(panneau);
  }
};

TEST(PeintureEcran, DesControlesQueRienNeLitSePeignentSansImageAEux) {
  TSceneEcran s;
  QImage ecran = ImageEcran(*s.fiche);
  ASSERT_FALSE(ecran.isNull());
  EXPECT_EQ(Pixel(ecran, 5, 5), clRed);
  EXPECT_EQ(Pixel(ecran, 50, 70), clBlue);
  EXPECT_EQ(Pixel(ecran, 20, 20), clLime);
  EXPECT_EQ(Pixel(ecran, 90, 70), clYellow);
  // A change, a move and a hide paint straight to the screen too.
  s.panneau->SetColor(clFuchsia);
  ecran = ImageEcran(*s.fiche);
  EXPECT_EQ(Pixel(ecran, 50, 70), clFuchsia);
  EXPECT_EQ(Pixel(ecran, 20, 20), clLime);
  s.enfant->SetBounds(0, 60, 40, 20);
  ecran = ImageEcran(*s.fiche);
  EXPECT_EQ(Pixel(ecran, 90, 70), clFuchsia);
  EXPECT_EQ(Pixel(ecran, 20, 80), clYellow);
  s.panneau->Hide();
  ecran = ImageEcran(*s.fiche);
  EXPECT_EQ(Pixel(ecran, 50, 70), clRed);
  for (TWinControl *c : {s.fiche.get(), static_cast<TWinControl *>(s.panneau), s.enfant})
    EXPECT_FALSE(c->GetSurfaceConservee()) << c->GetWidth();
}

// The picture a reader gets is the control's as it stands, not what the screen showed before a
// change, and what the reader drew lies over it (the panel's colour around it, not white) until
// the next paint of that part.
TEST(PeintureEcran, LePremierLecteurVoitLImageCouranteEtLaGarde) {
  enum Lecteur { Copie, Capture, MiseAJour, DessinHorsPaint, Ouvrier };
  for (Lecteur cas : {Copie, Capture, MiseAJour, DessinHorsPaint, Ouvrier}) {
    SCOPED_TRACE(cas);
    TSceneEcran s;
    ASSERT_EQ(Pixel(ImageEcran(*s.fiche), 50, 70), clBlue);
    ASSERT_FALSE(s.panneau->GetSurfaceConservee());
    // Changed, not painted yet.
    s.panneau->SetColor(clAqua);
    const bool dessine = cas == DessinHorsPaint || cas == Ouvrier;
    QImage vue;
    switch (cas) {
      case Copie:
        vue = s.panneau->CopieSurface();
        break;
      case Capture:
        vue = s.panneau->GetWidget()->grab().toImage();
        break;
      case MiseAJour:
        s.panneau->Update();
        break;
      case DessinHorsPaint: {
        TCanvas *canvas = s.panneau->GetCanvas();
        canvas->GetBrush()->SetColor(clFuchsia);
        canvas->FillRect(Rect(0, 0, 4, 4));
        canvas->FillRect(Rect(30, 0, 34, 4));
        break;
      }
      case Ouvrier: {
        // Two contexts before the window shows either: both drawings stay.
        HWND h = s.panneau->GetHandle();
        std::thread ouvrier([h] {
          for (int x : {0, 30}) {
            HDC dc = GetDC(h);
            ASSERT_NE(dc, nullptr);
            TCanvas canvas;
            canvas.SetHandle(dc);
            canvas.GetBrush()->SetColor(clFuchsia);
            canvas.FillRect(Rect(x, 0, x + 4, 4));
            canvas.SetHandle(nullptr);
            ReleaseDC(h, dc);
          }
        });
        ouvrier.join();
        break;
      }
    }
    if (!vue.isNull()) {
      EXPECT_EQ(Pixel(vue, 40, 60), clAqua);
      EXPECT_EQ(Pixel(vue, 10, 10), clLime);
      // A copy holds the panel's own picture under its windowed child, a grab the child.
      EXPECT_EQ(Pixel(vue, 70, 50), cas == Copie ? clAqua : clYellow);
    }
    QImage ecran = ImageEcran(*s.fiche);
    EXPECT_TRUE(s.panneau->GetSurfaceConservee());
    EXPECT_EQ(Pixel(ecran, 50, 70), clAqua);
    EXPECT_EQ(Pixel(ecran, 20, 20), clLime);
    EXPECT_EQ(Pixel(ecran, 90, 70), clYellow);
    EXPECT_EQ(Pixel(ecran, 5, 5), clRed);
    EXPECT_EQ(Pixel(ecran, 11, 11), dessine ? clFuchsia : clAqua);
    EXPECT_EQ(Pixel(ecran, 41, 11), dessine ? clFuchsia : clAqua);
    EXPECT_EQ(Pixel(ecran, 16, 11), clAqua);
    if (dessine) {
      const QImage copie = s.panneau->CopieSurface();
      EXPECT_EQ(Pixel(copie, 1, 1), clFuchsia);
      EXPECT_EQ(Pixel(copie, 6, 1), clAqua);
    }
    // The next paint of the part covers the drawing; the kept picture follows changes.
    s.panneau->Invalidate();
    s.panneau->SetColor(clNavy);
    ecran = ImageEcran(*s.fiche);
    EXPECT_EQ(Pixel(ecran, 11, 11), clNavy);
    EXPECT_EQ(Pixel(ecran, 50, 70), clNavy);
    EXPECT_EQ(Pixel(ecran, 20, 20), clLime);
    EXPECT_EQ(Pixel(s.panneau->CopieSurface(), 40, 60), clNavy);
  }
}
}  // namespace
