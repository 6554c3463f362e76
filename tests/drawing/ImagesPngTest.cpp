// PNG images of the owned controls: loading at the stored size at 96 DPI, the six states cut
// out of one strip, the screen-image trace, the placement helpers and the names of the imaging
// errors.
#include <gtest/gtest.h>

#include <memory>

#include "core/systeme/OptionsDynamiques.h"
#include "drawing/QvDrawTypes.h"
#include "drawing/QvGestionPngImage.h"
#include "drawing/QvPNGImage.h"
#include "drawing/QvWicImage.h"
#include "drawing/TracePngEcran.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"
#include "tests/drawing/RessourcesPng.h"

namespace {
// Column x of a strip: red x, green 2x, blue 255 - x, alpha 100 + x (RGBA), so that any slice
// taken from the wrong place shows.
QImage Bande(int ALargeur, int AHauteur, QImage::Format AFormat) {
  // Painted in ARGB32, which keeps all four channels, and converted only at the end: RGB888 then
  // drops the alpha and Grayscale8 merges the three colours into one.
  QImage image(ALargeur, AHauteur, QImage::Format_ARGB32);
  // Column 48, for instance, gets red 48, green 96, blue 207 and alpha 148. The strips are at most
  // 100 wide, so no channel wraps round and two columns never share a colour before conversion.
  for (int y = 0; y < AHauteur; ++y)
    for (int x = 0; x < ALargeur; ++x)
      image.setPixel(x, y, qRgba(x % 256, (2 * x) % 256, 255 - x % 256, 100 + x % 150));
  return image.convertToFormat(AFormat);
}

// The source images are registered once for the whole suite and then fetched by name; each test
// loads its own copies and may resize or redraw them without touching another test.
class ImagesPng : public ::testing::Test {
 protected:
  // The two traced names serve a single test, because the trace list is read through a static call
  // and could otherwise already hold a name drawn elsewhere.
  static void SetUpTestSuite() {
    EnregistrerRessourcesPng({
        {QStringLiteral("Carre16"), Bande(16, 16, QImage::Format_RGB888)},
        {QStringLiteral("Bande6Rgb"), Bande(100, 10, QImage::Format_RGB888)},
        {QStringLiteral("Bande6Alpha"), Bande(100, 10, QImage::Format_ARGB32)},
        {QStringLiteral("Bande6Gris"), Bande(100, 10, QImage::Format_Grayscale8)},
        {QStringLiteral("TraceeDeuxFois"), Bande(4, 4, QImage::Format_RGB888)},
        {QStringLiteral("TraceeSansOption"), Bande(4, 4, QImage::Format_RGB888)},
    });
  }
  // The option is shared by the whole program. Clearing it here, and not at the end of the test,
  // also covers a test stopped halfway by a fatal assertion.
  void TearDown() override { OptionsLibrairies().EspionStructureVelmo = false; }

  // Goes through the loader without DPI handling, so the columns of the image are those of the
  // strip above.
  static std::unique_ptr<TQvPngImage> Charger(const QString &ANom) {
    auto png = std::make_unique<TQvPngImage>();
    png->LoadFromResourceNameNoDPI(ANom);
    return png;
  }
};

TEST_F(ImagesPng, A96DpiLaTailleStockeeEstGardee) {
  TQvPngImage png;
  png.LoadFromResourceName(QStringLiteral("Carre16"));
  EXPECT_EQ(png.GetWidth(), 16);
  EXPECT_EQ(png.GetHeight(), 16);
  EXPECT_FALSE(png.Upscaled());
  EXPECT_EQ(png.UpscaleCnt(), 1);
  // CloneDPI returns a raw pointer that the test takes over and frees.
  const std::unique_ptr<TQvPngImage> clone(png.CloneDPI());
  EXPECT_EQ(clone->GetWidth(), 16);
  EXPECT_EQ(clone->NomRessource(), QStringLiteral("Carre16"));
}

// An image read from no resource (the cache's stand-in for a missing picture) is copied as it
// is: there is no resource to rebuild it from.
TEST_F(ImagesPng, UneImageSansRessourceSeClonePixelAPixel) {
  const auto source = Charger(QStringLiteral("Carre16"));
  TQvPngImage dessinee;
  TBitmap bitmap;
  // The detour through a bitmap carries the pixels over without the resource name, which is the
  // state this test needs.
  source->AssignTo(bitmap);
  dessinee.AssignBitmap(bitmap);
  // Without this premise the loop would test copies rebuilt from a resource.
  ASSERT_TRUE(dessinee.NomRessource().isEmpty());
  for (const bool dpi : {false, true}) {
    SCOPED_TRACE(dpi);
    const std::unique_ptr<TQvPngImage> clone(dpi ? dessinee.CloneDPI() : dessinee.CloneNoDPI());
    EXPECT_EQ(clone->GetWidth(), 16);
    EXPECT_EQ(clone->GetHeight(), 16);
    EXPECT_TRUE(clone->NomRessource().isEmpty());
  }
}

// A strip 100 wide cut in six gives slices of 100 / 6 = 16 columns: the last one covers 80 to 95
// and the four remaining columns belong to no state.
TEST_F(ImagesPng, LesEtatsSontDecoupesDansLaBande) {
  struct TCas {
    const char *Nom;
    int LargeurAttendue;  // 0: no state image
    bool AvecAlpha;
  };
  for (const TCas &c : {TCas{"Bande6Rgb", 16, false}, TCas{"Bande6Alpha", 16, true},
                        TCas{"Bande6Gris", 0, false}}) {
    SCOPED_TRACE(c.Nom);
    const auto complet = Charger(QString::fromLatin1(c.Nom));
    for (int k = 0; k < 6; ++k) {
      SCOPED_TRACE(k);
      // A new image for every slice, so the width of 0 expected of the grey strip cannot hide
      // behind the result of the previous one.
      TQvPngImage etat;
      TGestionPngImage::CopierGraphicEtatDepuisGraphicComplet(etat, *complet, 6, k);
      ASSERT_EQ(etat.GetWidth(), c.LargeurAttendue);
      // With no state image there are no pixels or scanlines to read.
      if (c.LargeurAttendue == 0) continue;
      EXPECT_EQ(etat.GetHeight(), 10);
      // The first and last columns are enough to show a slice that is shifted or too wide: for
      // state 5 they are columns 80 and 95 of the strip.
      for (int x : {0, 15}) {
        const int source = k * 16 + x;
        EXPECT_EQ(etat.GetPixel(x, 3), complet->GetPixel(source, 3));
        if (c.AvecAlpha) {
          EXPECT_EQ(etat.AlphaScanline(3)[x], 100 + source);
        }
      }
      // Only the slice cut from the strip with alpha keeps the resource name; the RGB one comes
      // out without a name.
      EXPECT_EQ(etat.NomRessource(), c.AvecAlpha ? complet->NomRessource() : QString());
      // A null scanline is how an image without alpha answers.
      EXPECT_EQ(etat.AlphaScanline(0) != nullptr, c.AvecAlpha);
    }
  }
}

TEST_F(ImagesPng, AddOrUpdateStateNeDecoupePasDeuxFois) {
  const auto complet = Charger(QStringLiteral("Bande6Rgb"));
  TGraphicsEtats etats;
  TGestionPngImage::AddOrUpdateState(etats, complet.get(), 6, FBITI_Down);
  ASSERT_TRUE(etats[FBITI_Down]);
  EXPECT_EQ(etats[FBITI_Down]->GetWidth(), 16);
  // FBITI_Down is the fourth state, so its slice starts at column 48.
  EXPECT_EQ(etats[FBITI_Down]->GetPixel(0, 0), complet->GetPixel(3 * 16, 0));
  EXPECT_FALSE(etats[FBITI_Normal]);
  // The address is kept because a second cut would give equal pixels; only the identity of the
  // object shows that nothing was redone.
  TQvPngImage *avant = etats[FBITI_Down].get();
  TGestionPngImage::AddOrUpdateState(etats, complet.get(), 6, FBITI_Down);
  EXPECT_EQ(etats[FBITI_Down].get(), avant);
}

// Six cells of 16 pixels make the width of 96.
TEST_F(ImagesPng, LaBandeDAttenteMontreLesSixCouleurs) {
  TPngImage png;
  TGestionPngImage::GenericPngLoadFromRessError(&png, 16);
  ASSERT_EQ(png.GetWidth(), 96);
  ASSERT_EQ(png.GetHeight(), 16);
  // Written as 0x00BBGGRR: 0x00008B is a dark red, not a blue.
  const TColor couleurs[6] = {0xC0DCC0, 0xC0C0C0, 0xF0CAA6, 0x00008B, 0x2FFFAD, 0x7280FA};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(png.GetPixel(i * 16 + 8, 2), couleurs[i]);  // off the diagonals
    // Each cell is crossed by two diagonals; on row 4 they pass at columns 4 and 15 - 4 = 11.
    EXPECT_EQ(png.GetPixel(i * 16 + 4, 4), clBlack);
    EXPECT_EQ(png.GetPixel(i * 16 + 11, 4), clBlack);
  }
}

TEST_F(ImagesPng, LaTraceGardeChaqueNomUneFoisEtSeTaitSansLOption) {
  TBitmap cible(8, 8);
  auto tracee = Charger(QStringLiteral("TraceeDeuxFois"));
  auto muette = Charger(QStringLiteral("TraceeSansOption"));
  // Drawn before the option is switched on; turning the two lines round would put this name on the
  // list as well.
  muette->Draw(*cible.GetCanvas(), Rect(0, 0, 4, 4), 255);
  OptionsLibrairies().EspionStructureVelmo = true;
  tracee->Draw(*cible.GetCanvas(), Rect(0, 0, 4, 4), 255);
  // Another place on the bitmap but the same name, which must not be added again.
  tracee->Draw(*cible.GetCanvas(), Rect(4, 4, 8, 8), 255);
  const TypeEnsemble<QString> liste = TDebuggerListeImage::Liste(TDebuggerListeImage::dtPng);
  EXPECT_TRUE(liste.Contains(QStringLiteral("TraceeDeuxFois")));
  EXPECT_FALSE(liste.Contains(QStringLiteral("TraceeSansOption")));
  int fois = 0;
  // Contains would answer the same for one entry or two, so the entries are counted.
  for (int i = 0; i < liste.Count(); ++i) fois += liste[i] == QStringLiteral("TraceeDeuxFois");
  EXPECT_EQ(fois, 1);
  // The kinds of trace are kept apart: a PNG name does not turn up under another kind.
  EXPECT_FALSE(TDebuggerListeImage::Liste(TDebuggerListeImage::dtTextBrut)
                   .Contains(QStringLiteral("TraceeDeuxFois")));
}

TEST_F(ImagesPng, RedimensionnerPngNeFaitRienPourUnPixelOuLaMemeTaille) {
  // 1 is the degenerate size and 16 the size the image already has; both are refused, and the WIC
  // pointer stays null.
  for (int cote : {1, 16}) {
    SCOPED_TRACE(cote);
    TWICImage *wic = nullptr;
    const auto png = Charger(QStringLiteral("Carre16"));
    EXPECT_FALSE(PngVersWIC(wic, png.get(), cote, cote));
    EXPECT_EQ(wic, nullptr);
    RedimensionnerPng(png.get(), cote, cote);
    EXPECT_EQ(png->GetWidth(), 16);
  }
  const auto png = Charger(QStringLiteral("Carre16"));
  // The counter-check: a real change of size does go through.
  RedimensionnerPng(png.get(), 24, 24);
  EXPECT_EQ(png->GetWidth(), 24);
  EXPECT_EQ(png->GetHeight(), 24);
}

TEST(ErreursWic, ChaqueCodeANomDeConstante) {
  struct TCas {
    uint32_t Code;
    const char *Nom;
  };
  // Several rows fall just outside the named codes: 0x88982F96 comes right after the last one, and
  // 0x88982F06 lies between two that have names. Zero gets the same fallback text.
  for (const TCas &c :
       {TCas{2200, "FACILITY_WINCODEC_ERR"}, TCas{8192, "WINCODEC_ERR_BASE"},
        TCas{0x80070057, "WINCODEC_ERR_INVALIDPARAMETER"},
        TCas{0x80070216, "WINCODEC_ERR_VALUEOVERFLOW"}, TCas{0x88982F04, "WINCODEC_ERR_WRONGSTATE"},
        TCas{0x88982F95, "WINCODEC_ERR_INVALIDPROGRESSIVELEVEL"},
        TCas{0x88982F96, "Unknown WinCodec Error"}, TCas{0x88982F06, "Unknown WinCodec Error"},
        TCas{0, "Unknown WinCodec Error"}}) {
    SCOPED_TRACE(c.Nom);
    EXPECT_EQ(NomErreurWIC(c.Code), QString::fromLatin1(c.Nom));
  }
  EXPECT_EQ(TexteErreurWIC(0x88982F07),
            QStringLiteral("Erreur lors de l'utilisation de windowscodecs.dll "
                           "(ERR WINCODEC_ERR_UNKNOWNIMAGEFORMAT)"));
}

TEST(PlacementDansRect, TailleImpaireEtPaireEtPositions) {
  // The flag chooses the direction, up when true and down when false; a number that already has
  // the wanted parity is returned as it is.
  EXPECT_EQ(RendreImpair(8, true), 9);
  EXPECT_EQ(RendreImpair(8, false), 7);
  EXPECT_EQ(RendreImpair(7, false), 7);
  EXPECT_EQ(RendrePair(7, true), 8);
  EXPECT_EQ(RendrePair(7, false), 6);
  struct TCas {
    uint8_t Vertical, Horizontal;
    TRect Attendu;
  };
  const TRect cadre = Rect(10, 20, 110, 70);
  // 0 places at the top or left, 1 at the bottom or right, 2 in the middle, and another value such
  // as 9 gives the whole frame. Centred: left = 10 + (100 - 20) / 2 = 50, top = 20 + (50 - 10) / 2
  // = 40.
  for (const TCas &c : {TCas{0, 0, Rect(10, 20, 30, 30)}, TCas{1, 1, Rect(90, 60, 110, 70)},
                        TCas{2, 2, Rect(50, 40, 70, 50)}, TCas{9, 9, cadre}}) {
    TRect r;
    PlacerRectDansRect(20, 10, cadre, r, c.Vertical, c.Horizontal);
    EXPECT_EQ(r, c.Attendu);
  }
  TBitmap large(200, 50);
  TRect place;
  // 200 x 50 in a frame of 100 x 50 is halved to 100 x 25, hence a bottom at 20 + 25 = 45.
  ASSERT_TRUE(PlacerBitmapDansRect(cadre, &large, 0, place, 0));
  EXPECT_EQ(place, Rect(10, 20, 110, 45));  // shrunk to the width, aspect kept
  TBitmap vide;
  // An empty bitmap has no proportions to keep: the answer is false, and the rectangle left from
  // the previous call is replaced by an empty one at the frame's corner.
  EXPECT_FALSE(PlacerBitmapDansRect(cadre, &vide, 2, place, 2));
  EXPECT_EQ(place, Rect(10, 20, 10, 20));
}

TEST(PlacementDansRect, UnEtatDeCaseDifferentDemandeUnRepeint) {
  TypeEtatCaseACocher a, b;
  // Two default states count as equal, so a control that has not changed asks for no repaint.
  EXPECT_FALSE(InfosCaseACocherDifferentes(a, b));
  b.Survole = true;
  EXPECT_TRUE(InfosCaseACocherDifferentes(a, b));
}
}  // namespace
