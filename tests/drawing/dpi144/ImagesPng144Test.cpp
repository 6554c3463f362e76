// At 144 DPI a picture is scaled up when loaded, and its 96 DPI clone has the stored size again.
#include <gtest/gtest.h>

#include <memory>

#include "drawing/QvGestionPngImage.h"
#include "drawing/QvPNGImage.h"
#include "tests/drawing/RessourcesPng.h"

namespace {
// Before the test environment creates the Qt application.
[[maybe_unused]] const bool GConfigurationEcran =
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" VELMO_ECRAN_JSON);

QImage Damier(int ACote) {
  QImage image(ACote, ACote, QImage::Format_ARGB32);
  for (int y = 0; y < ACote; ++y)
    for (int x = 0; x < ACote; ++x)
      image.setPixel(x, y, (x / 4 + y / 4) % 2 ? qRgba(255, 0, 0, 255) : qRgba(0, 0, 255, 128));
  return image;
}

TEST(ImagesPng144, LaPictureEstAgrandieEtSonCloneNoDpiRevientALaTailleStockee) {
  EnregistrerRessourcesPng({{QStringLiteral("Damier16"), Damier(16)}});
  TQvPngImage png;
  png.LoadFromResourceName(QStringLiteral("Damier16"));
  EXPECT_EQ(png.GetWidth(), 24);
  EXPECT_EQ(png.GetHeight(), 24);
  EXPECT_TRUE(png.Upscaled());
  EXPECT_EQ(png.UpscaleCnt(), 1);
  EXPECT_EQ(png.Header().ColorType, COLOR_RGBALPHA);

  struct TCas {
    bool Dpi;
    int Cote;
    bool Upscaled;
  };
  for (const TCas &c : {TCas{false, 16, false}, TCas{true, 24, true}}) {
    SCOPED_TRACE(c.Cote);
    const std::unique_ptr<TQvPngImage> clone(c.Dpi ? png.CloneDPI() : png.CloneNoDPI());
    EXPECT_EQ(clone->GetWidth(), c.Cote);
    EXPECT_EQ(clone->GetHeight(), c.Cote);
    EXPECT_EQ(clone->Upscaled(), c.Upscaled);
  }
  // A state image is cut from the stored picture and then scaled to the screen.
  TQvPngImage bande;
  bande.LoadFromResourceNameNoDPI(QStringLiteral("Damier16"));
  TGraphicsEtats etats;
  TGestionPngImage::AddOrUpdateState(etats, &bande, 1, FBITI_Normal);
  ASSERT_TRUE(etats[FBITI_Normal]);
  EXPECT_EQ(etats[FBITI_Normal]->GetWidth(), 24);
  EXPECT_EQ(etats[FBITI_Normal]->GetHeight(), 24);
}
}  // namespace
