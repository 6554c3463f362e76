// The drawing zone keeps its content in a buffer: growing it keeps the pixels drawn and fills
// the new strips, paints and overlays only copy it, a hidden or loading zone does not draw, the
// hint of the point and the drag image; and the icon-font image drawn into it.
#include <gtest/gtest.h>

#include <memory>

#include "drawing/CodesGlyvon.h"
#include "drawing/PoliceGlyvon.h"
#include "drawing/QvDessinGlyvon.h"
#include "drawing/QvDrawingZone.h"
#include "drawing/QvGlyvonImage.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/fiches/Fiches.h"
#include "platform/vcl/fiches/ImgList.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "tests/drawing/PixelsDessin.h"

namespace {
// A form of 300 by 200 holding a zone of 100 by 50 whose drawing handler counts its calls and
// paints a red square in the corner. The counters tell a real drawing from a mere copy of the
// buffer. The form is not shown here; a test that needs it on screen calls Show itself.
class ZoneDessin : public ::testing::Test {
 protected:
  void SetUp() override {
    FApplication = std::make_unique<TApplication>();
    FFiche = std::make_unique<TForm>(nullptr);
    FFiche->SetBounds(0, 0, 300, 200);
    FZone = new TQvDrawingZone(FFiche.get());
    FZone->SetParent(FFiche.get());
    FZone->SetBounds(10, 10, 100, 50);
    FZone->OnCustomDraw = [this](TQvDrawingZone *, TCanvas *ACnvs, TDrawContexts AContextes) {
      ++FDessins;
      // A drag drawing raises both counters, so FDessinsGlisse is a part of FDessins.
      if (AContextes.Contains(dcDrag)) ++FDessinsGlisse;
      ACnvs->GetBrush()->SetColor(clRed);
      ACnvs->FillRect(TRect(0, 0, 10, 10));
    };
  }
  void TearDown() override {
    // The form goes first: it owns the zone and frees it, while the application it was created
    // under still exists.
    FFiche.reset();
    FApplication.reset();
  }
  std::unique_ptr<TApplication> FApplication;
  std::unique_ptr<TForm> FFiche;
  // Not owned here: the form frees it, and the pointer must not be used after TearDown.
  TQvDrawingZone *FZone = nullptr;
  int FDessins = 0;
  int FDessinsGlisse = 0;
};

TEST_F(ZoneDessin, LeTamponGranditEnGardantSesPixelsEtRemplitLesBandesNeuves) {
  FZone->AjusterTampon(100, 50);
  // This reference and the canvas below are taken once and used after the resizes, so the buffer
  // must stay the same bitmap object when its size changes.
  TBitmap &t = *FZone->GetTampon();
  TCanvas &c = *FZone->CanvasDessin();
  c.GetBrush()->SetColor(clYellow);
  c.FillRect(TRect(0, 0, 100, 50));
  c.GetBrush()->SetColor(clGreen);
  c.FillRect(TRect(90, 40, 100, 50));  // the old bottom-right corner
  // The new strips take the current brush colour. Blue is set just before growing, so that they
  // stand apart from the yellow and green already drawn.
  c.GetBrush()->SetColor(clBlue);
  // From 100 by 50 to 120 by 80, the right strip covers columns 100 to 119 and the bottom one rows
  // 50 to 79.
  FZone->AjusterTampon(120, 80);
  ASSERT_EQ(t.GetWidth(), 120);
  ASSERT_EQ(t.GetHeight(), 80);
  EXPECT_EQ(dessin::Pixel(t, 0, 0), clYellow);
  EXPECT_EQ(dessin::Pixel(t, 95, 45), clGreen);
  EXPECT_EQ(dessin::Pixel(t, 99, 49), clGreen);
  EXPECT_EQ(dessin::Pixel(t, 100, 0), clBlue) << "right strip";
  EXPECT_EQ(dessin::Pixel(t, 119, 49), clBlue);
  EXPECT_EQ(dessin::Pixel(t, 0, 50), clBlue) << "bottom strip";
  EXPECT_EQ(dessin::Pixel(t, 119, 79), clBlue);
  EXPECT_EQ(c.GetBrush()->GetColor(), clBlue) << "the brush is given back";
  // A smaller size is taken exactly; a negative one stops at 0.
  FZone->AjusterTampon(30, 20);
  EXPECT_EQ(t.GetWidth(), 30);
  EXPECT_EQ(t.GetHeight(), 20);
  FZone->AjusterTampon(-5, 20);
  EXPECT_EQ(t.GetWidth(), 0);
}

TEST_F(ZoneDessin, PeindreEtAfficherLeTamponNeRedessinentPasLeContenu) {
  FFiche->Show();
  FZone->Repaint();
  // Show and Repaint together cost a single drawing: once the buffer is valid, painting only
  // copies it.
  ASSERT_EQ(FDessins, 1);
  ASSERT_TRUE(FZone->GetTamponValide());
  FFiche->Repaint();
  FZone->AfficherTampon();
  FZone->Invalidate();
  FFiche->Update();
  EXPECT_EQ(FDessins, 1);
  const QImage surface = FFiche->CopieSurface();
  // The point (5, 5) of the zone lies in the red square of the handler, so the copy did reach the
  // form's surface.
  EXPECT_EQ(surface.pixelColor(FZone->GetLeft() + 5, FZone->GetTop() + 5), QColor(Qt::red));
  // A new size draws again, once.
  FZone->SetBounds(10, 10, 120, 80);
  // No Repaint comes in between: SetBounds itself must have redrawn the buffer by the time it
  // returns.
  EXPECT_EQ(FDessins, 2);
  EXPECT_EQ(FZone->GetTampon()->GetWidth(), 120);
}

TEST_F(ZoneDessin, UneZoneCacheeOuEnChargementNeRedessinePasSonTampon) {
  FZone->SetVisible(false);
  FZone->Repaint();
  EXPECT_EQ(FDessins, 0);
  EXPECT_FALSE(FZone->GetTamponValide()) << "hiding leaves the buffer to draw again";
  FZone->SetVisible(true);
  // Visible again, the zone is now held back by the loading alone. The count below also covers the
  // return to visible, which must not draw either.
  FZone->CommencerChargement();
  FZone->Repaint();
  EXPECT_EQ(FDessins, 0);
  // Outside its parent a resize only marks the buffer.
  FZone->SetBounds(1000, 1000, 50, 50);
  // The point (1000, 1000) lies far beyond the form's 300 by 200.
  EXPECT_EQ(FDessins, 0);
  EXPECT_FALSE(FZone->GetTamponValide());
}

TEST_F(ZoneDessin, LaBulleDuPointEstBlancheEtPasseSeulementAvecUnTexte) {
  struct Cas {
    const char *nom;
    QString texte;
    int reaffichage, masquage;
  };
  for (const Cas &cas : {Cas{"texte", QStringLiteral("ici"), 300, 5000}, Cas{"vide", {}, 0, 0}}) {
    SCOPED_TRACE(cas.nom);
    TPoint demande;
    // The handler holds references to variables of this pass of the loop, so the next pass must
    // replace it before sending its own message.
    FZone->OnGetHint = [&](TComponent *, int X, int Y, QString &AHint) {
      demande = TPoint(X, Y);
      AHint = cas.texte;
    };
    THintInfo info;
    info.CursorPos = TPoint(7, 8);
    // The message carries the address of info, which the zone fills in place. The result is 0 with
    // or without a text; the difference is in the text and the two delays, which are 0 when there
    // is nothing to show.
    EXPECT_EQ(FZone->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)), 0);
    EXPECT_EQ(demande, TPoint(7, 8));
    EXPECT_EQ(info.HintStr, cas.texte);
    EXPECT_EQ(info.HintColor, static_cast<TColor>(0xFFFFFF));
    EXPECT_EQ(info.ReshowTimeout, cas.reaffichage);
    EXPECT_EQ(info.HideTimeout, cas.masquage);
  }
}

TEST_F(ZoneDessin, LImageDeGlisseVientDuContenuDessineEnGlisseEtRendLesContextes) {
  FZone->DrawContexts = TDrawContexts{dcSelected};
  // The zone draws its content once more with dcDrag among the contexts, into one image as wide as
  // itself, then puts back the contexts the caller had chosen.
  TDragImageList *liste = FZone->GetDragImages();
  ASSERT_NE(liste, nullptr);
  EXPECT_EQ(liste->GetCount(), 1);
  EXPECT_EQ(liste->GetWidth(), 100);
  EXPECT_EQ(FDessinsGlisse, 1);
  EXPECT_EQ(FZone->DrawContexts, TDrawContexts{dcSelected});
}

// --- the icon-font image ---

class ImageGlyvon : public ::testing::Test {
 protected:
  void SetUp() override {
    // The icon font is loaded before the image exists, as both the image and the reference draw
    // glyphs with it.
    ChargerPoliceGlyvon();
    FApplication = std::make_unique<TApplication>();
    FFiche = std::make_unique<TForm>(nullptr);
    FImage = new TQvGlyvonImage(FFiche.get());
    FImage->SetParent(FFiche.get());
  }
  void TearDown() override {
    FFiche.reset();
    FApplication.reset();
  }
  // The pixels the glyph of AInfo gives in ACarre on a background of AFond, as the image
  // draws it.
  static QImage Reference(int AWidth, int AHeight, const TRect &ACarre, TypeInfoChar AInfo,
                          TColor AFond) {
    // The reference goes through the glyph routine itself, so these tests check the place, state
    // and colours the image asks for, not the shape of the glyph. AInfo is a copy: clearing its
    // background does not touch the image.
    auto b = dessin::Bitmap(AWidth, AHeight, AFond);
    TRect place;
    AInfo.BkgColor = clNone;
    DessinerCaractereGlyvon(*b->GetCanvas(), ACarre, AInfo, place, clNone, taVerticalCenter,
                            taCenter);
    // Both sides of a comparison are brought to the same format, because QImage does not hold
    // images of different formats equal.
    return b->Image().convertToFormat(QImage::Format_RGB32);
  }
  QImage Tampon() const {
    return FImage->GetTampon()->Image().convertToFormat(QImage::Format_RGB32);
  }
  std::unique_ptr<TApplication> FApplication;
  std::unique_ptr<TForm> FFiche;
  TQvGlyvonImage *FImage = nullptr;
};

TEST_F(ImageGlyvon, SansTailleLeGlypheEstUnCarreDuPetitCoteCentre) {
  EXPECT_EQ(FImage->GetCaractere().FCodeChar, C_icon_bug);
  EXPECT_EQ(FImage->GetCaractere().FontColor, clNone);
  EXPECT_EQ(FImage->GetVerticalAlignment(), taVerticalCenter);
  FImage->SetBounds(0, 0, 40, 20);
  FImage->Repaint();
  const TColor fond = FImage->GetColor();
  // The small side is 20, so the square starts at (40 - 20) / 2 = 10.
  EXPECT_EQ(Tampon(), Reference(40, 20, TRect(10, 0, 30, 20), FImage->GetCaractere(), fond));
  // The same glyph against the left edge must differ, which proves that the comparison sees a
  // shift.
  EXPECT_NE(Tampon(), Reference(40, 20, TRect(0, 0, 20, 20), FImage->GetCaractere(), fond));
  // A given size is placed by the vertical alignment.
  FImage->SetBounds(0, 0, 40, 40);
  FImage->SetGlyphSize(16);
  FImage->SetVerticalAlignment(taAlignBottom);
  // Size 16 in 40 by 40: (40 - 16) / 2 = 12 from the left, and 40 - 16 = 24 from the top. No
  // Repaint is called, so the setters must bring the buffer up to date themselves.
  EXPECT_EQ(Tampon(), Reference(40, 40, TRect(12, 24, 28, 40), FImage->GetCaractere(), fond));
}

TEST_F(ImageGlyvon, InactiveLeGlypheEstDessineGriseSansChangerLeCaractere) {
  FImage->SetBounds(0, 0, 24, 24);
  FImage->SetEnabled(false);
  FImage->Repaint();
  TypeInfoChar grise = FImage->GetCaractere();
  // Only this copy is greyed. The image must choose the disabled state while drawing and keep
  // efsNormal in its own character.
  grise.PictoState = efsDisabled;
  EXPECT_EQ(Tampon(), Reference(24, 24, TRect(0, 0, 24, 24), grise, FImage->GetColor()));
  EXPECT_EQ(FImage->GetCaractere().PictoState, efsNormal);
}

TEST_F(ImageGlyvon, LaMiseALEchelleAgranditUneTailleDonneeEtGardeZero) {
  FImage->SetGlyphSize(16);
  auto autre = new TQvGlyvonImage(FFiche.get());
  autre->SetParent(FFiche.get());
  // 144 / 96 is 1.5, so 16 becomes 24. Zero means a size taken from the bounds and must stay zero,
  // or the glyph would stop following them.
  FFiche->ChangeScale(144, 96);
  EXPECT_EQ(FImage->GetGlyphSize(), 24);
  EXPECT_EQ(autre->GetGlyphSize(), 0);
}
}  // namespace
