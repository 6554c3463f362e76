// Pictures by name: the red stand-in of a missing PNG, JPEG and bitmap resources found under
// their own resource type only, and the image-cache service looked up at each call.
#include <gtest/gtest.h>

#include <memory>

#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/ObjetInterfacable.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "core/systeme/OptionsDynamiques.h"
#include "drawing/QvDrawControls.h"
#include "drawing/QvPNGImage.h"
#include "drawing/TracePngEcran.h"
#include "platform/base/Ressources.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/images/Images.h"
#include "tests/drawing/RessourcesPng.h"

namespace {
// Loads pictures by name from small single-colour resources and tells by their size, colour or
// recorded name which one came back. The fixture registers the resources once for its suite, under
// distinct resource types, and its tests then ask for names that exist, are missing, or exist
// under another type. The screen-image trace is a shared option that two tests switch on and the
// fixture switches off again. The image-cache test works without the fixture: it adds its own
// service to the shared extension dictionary and removes it before ending.
QImage Uni(int ALargeur, int AHauteur, QRgb ACouleur) {
  QImage image(ALargeur, AHauteur, QImage::Format_RGB32);
  image.fill(ACouleur);
  return image;
}

class ChargementImages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The same name under RCDATA and under JPEG, with pictures of different sizes, so that the
    // type looked under shows.
    EnregistrerRessources(
        RT_RCDATA,
        {{QStringLiteral("Photo"), OctetsImage(Uni(7, 5, 0xFF00FF00), "JPG")},
         {QStringLiteral("SeulementRcdata"), OctetsImage(Uni(3, 3, 0xFF0000FF), "JPG")}});
    // "Photo" is 12 x 9 here and 7 x 5 under RCDATA, so the size alone shows which type was
    // searched.
    EnregistrerRessources(RT_JPEG,
                          {{QStringLiteral("Photo"), OctetsImage(Uni(12, 9, 0xFF00FF00), "JPG")}});
    // Bitmaps get a name of their own, which leaves "Photo" unknown as a bitmap for the failing
    // lookup below.
    EnregistrerRessources(RT_BITMAP,
                          {{QStringLiteral("Logo"), OctetsImage(Uni(6, 4, 0xFF0000FF), "BMP")}});
    EnregistrerRessourcesPng({{QStringLiteral("Vert"), Uni(5, 5, 0xFF00FF00)}});
  }
  // Runs even when an ASSERT has ended the test early, so the trace never stays on for the next
  // one.
  void TearDown() override { OptionsLibrairies().EspionStructureVelmo = false; }
};

// An unknown PNG name does not throw, unlike the JPEG and bitmap loaders: the caller gets a real
// 20 x 20 picture that can be drawn.
TEST_F(ChargementImages, UnPngInconnuDonneLeCarreRougeSansTrace) {
  OptionsLibrairies().EspionStructureVelmo = true;
  const std::unique_ptr<TQvPngImage> png(ChargerPngRessource(QStringLiteral("PngInconnu")));
  ASSERT_EQ(png->GetWidth(), 20);
  ASSERT_EQ(png->GetHeight(), 20);
  for (int x : {0, 10, 19}) EXPECT_EQ(png->GetPixel(x, x), clRed);
  TBitmap cible(20, 20);
  png->Draw(*cible.GetCanvas(), Rect(0, 0, 20, 20), 255);
  EXPECT_FALSE(TDebuggerListeImage::Liste(TDebuggerListeImage::dtPng)
                   .Contains(QStringLiteral("PngInconnu")));
}

TEST_F(ChargementImages, UnPngConnuEstTraceEtGardeSonNom) {
  OptionsLibrairies().EspionStructureVelmo = true;
  const std::unique_ptr<TQvPngImage> png(ChargerPngRessource(QStringLiteral("Vert")));
  EXPECT_EQ(png->GetWidth(), 5);
  // Opaque green 0xFF00FF00 reads back as clLime; green is the middle byte, so the red and blue
  // order does not matter.
  EXPECT_EQ(png->GetPixel(2, 2), clLime);
  EXPECT_EQ(png->NomRessource(), QStringLiteral("Vert"));
  EXPECT_TRUE(
      TDebuggerListeImage::Liste(TDebuggerListeImage::dtPng).Contains(QStringLiteral("Vert")));
}

// The name is asked for in lower case but was registered as "Photo", so the lookup must ignore
// case.
TEST_F(ChargementImages, UnJpegNeSeCherchePasParmiLesRcdata) {
  const std::unique_ptr<TJPEGImage> photo(ChargerJpegRessource(QStringLiteral("photo")));
  EXPECT_EQ(photo->GetWidth(), 12);
  EXPECT_EQ(photo->GetHeight(), 9);
  // The unique_ptr frees the picture if the call returns one instead of throwing.
  EXPECT_THROW(std::unique_ptr<TJPEGImage>(ChargerJpegRessource(QStringLiteral("SeulementRcdata"))),
               EResNotFound);
}

TEST_F(ChargementImages, UnBitmapSeChercheParmiLesBitmaps) {
  const std::unique_ptr<TBitmap> logo(ChargerBitmapRessource(QStringLiteral("Logo")));
  EXPECT_EQ(logo->GetWidth(), 6);
  EXPECT_EQ(logo->GetHeight(), 4);
  EXPECT_THROW(std::unique_ptr<TBitmap>(ChargerBitmapRessource(QStringLiteral("Photo"))),
               EResNotFound);
}

TEST(ImagesDaltoniennes, AucuneImageNALaVariante) {
  EXPECT_FALSE(EstImageDaltonienne(QStringLiteral("CocheVerte")));
  EXPECT_FALSE(EstImageDaltonienne(QString()));
}

// A minimal cache that hands out one picture and renames it at each request, so the name read back
// proves that the request reached this object. The picture belongs to the service, and a pointer
// to it must not be used once the service is gone.
class TCacheImagesTest : public TObjetInterfacable, public IGestionCacheImages {
  INTERFACES_OBJET(TCacheImagesTest, TObjetInterfacable, IGestionCacheImages);

 public:
  TCacheImagesTest() : TObjetInterfacable(true) {}
  TQvPngImage *GetImage(const QString &AName) override {
    FImage.SetNomRessource(AName);
    return &FImage;
  }
  void BaliseImageHtml(const QString &, const TRect &, QString &, const QString &,
                       const QString &) override {}
  void AjouterTraitementImage(const QString &, std::shared_ptr<ITraitementImage>) override {}
  QString CleImage(const QString &) override { return {}; }
  void Purger() override {}

 private:
  TQvPngImage FImage;
};

TEST(CacheImages, LeServiceEstChercheAChaqueAppel) {
  TDictionnaireExtensions &services = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  // This needs a dictionary without a cache service, so a test that leaves one registered in the
  // same process would break it.
  EXPECT_THROW(ChercherImageCache(QStringLiteral("CocheVerte")),
               EExtensionNonSupportee_GraveNePasIgnorer);
  services.Ajouter<IGestionCacheImages>(CreerInterface<IGestionCacheImages, TCacheImagesTest>());
  const TQvPngImage *image = ChercherImageCache(QStringLiteral("CocheVerte"));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->NomRessource(), QStringLiteral("CocheVerte"));
  // The image is read before this line because removing the service may free it. If the service
  // were remembered from the earlier successful call, the last lookup would not throw.
  services.SupprimerExtension(IGestionCacheImages::IID);
  EXPECT_THROW(ChercherImageCache(QStringLiteral("CocheVerte")),
               EExtensionNonSupportee_GraveNePasIgnorer);
}
}  // namespace
