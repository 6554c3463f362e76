// Windowed controls that nothing reads paint straight into the window's backing store and keep no
// image of their own; the first reader of the picture (a copy, a grab, Update, a canvas drawing
// outside Paint, a worker's GetDC) makes the control keep it, painted as it stands then.
#include <gtest/gtest.h>

#include <thread>

#include <QBackingStore>
#include <QCoreApplication>
#include <QImage>
#include <QWidget>

#include "platform/vcl/controles/Controls.h"
#include "tests/platform/vcl/controles/OutilsControles.h"

namespace peinture_ecran {
namespace {
using outils::NouvelleFenetre;

TColor Pixel(const QImage &image, int x, int y) {
  return CouleurDepuisQt(QColor(image.pixel(x, y)));
}

// What the window shows: its backing store once the loop has painted it.
QImage Ecran(TWinControl &AFenetre) {
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  QBackingStore *store = AFenetre.GetWidget()->backingStore();
  if (!store) return QImage();
  auto *image = dynamic_cast<QImage *>(store->paintDevice());
  return image ? image->copy() : QImage();
}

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

class TPanneau : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
};

// A form, a panel on it holding a graphic control and a windowed child.
struct TScene {
  std::unique_ptr<TWinControl> fiche = NouvelleFenetre(200, 120);
  TPanneau *panneau = nullptr;
  TWinControl *enfant = nullptr;

  TScene() {
    fiche->SetColor(clRed);
    panneau = new TPanneau(fiche.get());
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
  TScene s;
  QImage ecran = Ecran(*s.fiche);
  ASSERT_FALSE(ecran.isNull());
  EXPECT_EQ(Pixel(ecran, 5, 5), clRed);
  EXPECT_EQ(Pixel(ecran, 50, 70), clBlue);
  EXPECT_EQ(Pixel(ecran, 20, 20), clLime);
  EXPECT_EQ(Pixel(ecran, 90, 70), clYellow);
  // A change, a move and a hide paint straight to the screen too.
  s.panneau->SetColor(clFuchsia);
  ecran = Ecran(*s.fiche);
  EXPECT_EQ(Pixel(ecran, 50, 70), clFuchsia);
  EXPECT_EQ(Pixel(ecran, 20, 20), clLime);
  s.enfant->SetBounds(0, 60, 40, 20);
  ecran = Ecran(*s.fiche);
  EXPECT_EQ(Pixel(ecran, 90, 70), clFuchsia);
  EXPECT_EQ(Pixel(ecran, 20, 80), clYellow);
  s.panneau->Hide();
  ecran = Ecran(*s.fiche);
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
    TScene s;
    ASSERT_EQ(Pixel(Ecran(*s.fiche), 50, 70), clBlue);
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
    QImage ecran = Ecran(*s.fiche);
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
    ecran = Ecran(*s.fiche);
    EXPECT_EQ(Pixel(ecran, 11, 11), clNavy);
    EXPECT_EQ(Pixel(ecran, 50, 70), clNavy);
    EXPECT_EQ(Pixel(ecran, 20, 20), clLime);
    EXPECT_EQ(Pixel(s.panneau->CopieSurface(), 40, 60), clNavy);
  }
}
}  // namespace
}  // namespace peinture_ecran
