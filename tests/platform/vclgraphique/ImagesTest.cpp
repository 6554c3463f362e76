// Bitmaps' pixel layout, AlphaBlend, colour keys, PNG colour types round-tripped and drawn by
// their alpha, the system codecs (GIF, TIFF; metafiles refused), pictures by signature, the cubic
// scaler.
#include <gtest/gtest.h>

#include <algorithm>

#include <QBuffer>
#include <QImageWriter>

#include "platform/vcl/graphique/Fusion.h"
#include "platform/vcl/images/Images.h"
#include "platform/vcl/images/Picture.h"
#include "platform/vcl/images/Png.h"
#include "platform/vcl/images/Redimensionnement.h"
#include "tests/platform/vclgraphique/Pixels.h"

namespace {

// Masking off the alpha byte lets a pixel be compared with a plain 0xRRGGBB constant, whatever
// alpha the bitmap stores.
QRgb Pixel(const TBitmap &B, int X, int Y) {
  return B.Image().pixel(X, Y) & 0xFFFFFFu;
}

TEST(Bitmap, ScanLineDonneLesLignesDuHautEnOctetsBGRA) {
  auto b = pixels::Bitmap32(3, 2);
  b->GetCanvas()->SetPixel(1, 1, clRed);
  const uint8_t *ligne = b->ScanLine(1);
  // Four bytes per pixel put x = 1 at offsets 4 to 7, in the order blue, green, red, alpha.
  EXPECT_EQ(ligne[4], 0x00);  // B
  EXPECT_EQ(ligne[5], 0x00);  // G
  EXPECT_EQ(ligne[6], 0xFF);  // R
  EXPECT_EQ(ligne[7], 0xFF);  // A
  // The pixel starts white, so green and red have to be cleared as well, or setting blue to 0xFF
  // would change nothing.
  b->ScanLine(0)[0] = 0xFF;   // blue channel of (0, 0)
  b->ScanLine(0)[1] = 0;
  b->ScanLine(0)[2] = 0;
  EXPECT_EQ(b->GetCanvas()->GetPixel(0, 0), clBlue);
  // Rows and the canvas mix: a row written between two drawings keeps its bytes.
  b->GetCanvas()->SetPixel(2, 0, clRed);
  EXPECT_EQ(pixels::Lignes(*b), (std::vector<std::string>{"B.R", ".R."}));

  TBitmap b24(5, 2);
  EXPECT_EQ(b24.GetPixelFormat(), pf24bit);
  // Five pixels of 3 bytes make 15 bytes, rounded up to 16. Code that walks the rows must step by
  // this figure and not by width times 3.
  EXPECT_EQ(b24.BytesPerScanLine(), 16) << "3 octets par pixel, lignes alignees sur 4";
  b24.GetCanvas()->SetPixel(2, 0, clRed);
  // Pixel 2 starts at byte 2 * 3 = 6, so its blue, green and red are bytes 6, 7 and 8.
  EXPECT_EQ(b24.ScanLine(0)[8], 0xFF);
  // With a height of 2 the valid rows are 0 and 1; the first row past the end raises an exception
  // instead of giving a pointer.
  EXPECT_THROW(b24.ScanLine(2), EInvalidGraphicOperation);
}

TEST(Bitmap, UnAlphaBlendConstantDonneUnBlocUniforme) {
  auto fond = pixels::Bitmap32(80, 80);
  auto source = pixels::Bitmap32(50, 50);
  source->GetCanvas()->GetBrush()->SetColor(clGreen);
  source->GetCanvas()->FillRect(Rect(0, 0, 50, 50));
  BLENDFUNCTION f;
  f.SourceConstantAlpha = 80;
  ASSERT_TRUE(AlphaBlend(fond->GetCanvas()->GetHandle(), 10, 10, 50, 50,
                         source->GetCanvas()->GetHandle(), 0, 0, 50, 50, f));
  const QRgb c = Pixel(*fond, 10, 10);
  // The source has no red and the background has 255, so 255 * (255 - 80) / 255 = 175 remains.
  // Green mixes 128 at weight 80 with 255 at weight 175, which gives 215. The margin of 1 allows
  // for either way of rounding.
  EXPECT_NEAR(qRed(c), 175, 1);
  EXPECT_NEAR(qGreen(c), (128 * 80 + 255 * 175) / 255, 1);
  EXPECT_NEAR(qBlue(c), 175, 1);
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 80; ++x) {
      // The block covers 10 to 59 on both axes, the far edge 60 excluded. Comparing each inside
      // pixel with the first one catches uneven rounding, and the outside ones must still be
      // white.
      const bool dedans = x >= 10 && x < 60 && y >= 10 && y < 60;
      ASSERT_EQ(Pixel(*fond, x, y), dedans ? c : 0xFFFFFFu) << x << "," << y;
    }
  }
}

TEST(Bitmap, AlphaBlendParPixelLitUnAlphaPremultiplie) {
  auto fond = pixels::Bitmap32(4, 1);
  TBitmap source(4, 1);
  source.SetPixelFormat(pf32bit);
  // Colours are already multiplied by their alpha: the first pixel is pure red at alpha 128,
  // stored as red 128. Over white it gives 128 + 255 * 127 / 255 = 255 in red and 127 in green.
  // Were the alpha applied a second time, red would fall to about 191.
  const uint8_t pixelsSource[4][4] = {
      {0, 0, 128, 128}, {0, 0, 255, 255}, {0, 0, 0, 0}, {40, 40, 40, 255}};
  for (int x = 0; x < 4; ++x)
    std::copy(pixelsSource[x], pixelsSource[x] + 4, source.ScanLine(0) + 4 * x);
  BLENDFUNCTION f;
  // Only the alpha format is set, so the exact colours expected for the opaque pixels also rely on
  // the default constant alpha leaving the source at full strength.
  f.AlphaFormat = AC_SRC_ALPHA;
  ASSERT_TRUE(AlphaBlend(fond->GetCanvas()->GetHandle(), 0, 0, 4, 1,
                         source.GetCanvas()->GetHandle(), 0, 0, 4, 1, f));
  EXPECT_NEAR(qRed(Pixel(*fond, 0, 0)), 255, 1);
  EXPECT_NEAR(qGreen(Pixel(*fond, 0, 0)), 127, 1);
  EXPECT_EQ(Pixel(*fond, 1, 0), 0xFF0000u);
  // Zero colour with zero alpha adds nothing and hides nothing, so the white background stays
  // exact.
  EXPECT_EQ(Pixel(*fond, 2, 0), 0xFFFFFFu);
  EXPECT_EQ(Pixel(*fond, 3, 0), 0x282828u);
}

TEST(Bitmap, LaCouleurCleNEstPasDessinee) {
  TBitmap b(3, 2);
  TCanvas &c = *b.GetCanvas();
  c.GetBrush()->SetColor(clRed);
  c.FillRect(Rect(0, 0, 3, 2));
  c.SetPixel(1, 0, clFuchsia);
  c.SetPixel(0, 1, clLime);
  // The key is read from the pixels already drawn: (0, 1) is lime, hence lime is skipped and the
  // fuchsia pixel still shows, as '?'.
  b.SetTransparent(true);
  // Automatic key: the bottom-left pixel.
  EXPECT_EQ(b.GetTransparentColor(), clLime);
  auto fond = pixels::Bitmap32(3, 2);
  fond->GetCanvas()->Draw(0, 0, &b);
  EXPECT_EQ(pixels::Lignes(*fond), (std::vector<std::string>{"R?R", ".RR"}));
  // An explicit key takes over from the automatic one: fuchsia now lets the background through and
  // lime is drawn.
  b.SetTransparentColor(clFuchsia);
  // A fresh background is needed, because the fuchsia left by the first drawing would otherwise
  // show through the hole at (1, 0).
  fond = pixels::Bitmap32(3, 2);
  fond->GetCanvas()->Draw(0, 0, &b);
  EXPECT_EQ(pixels::Lignes(*fond), (std::vector<std::string>{"R.R", "?RR"}));
}

// A 24-bit bitmap, and a 32-bit one whose alpha is ignored, are drawn through conversions of
// their own: every pixel, the last ones of a row included (read apart from the others), comes
// out as Qt's conversion to RGB32 gives it, drawn on a 32-bit bitmap and in ImageADessiner. The
// 32-bit bitmap with stray alpha bytes takes the copy, the opaque one is drawn in place. Widths
// around the steps of four pixels.
TEST(Bitmap, UnBitmapSansAlphaSeDessineAvecSesPixelsExacts) {
  struct TCas {
    TPixelFormat Format;
    bool Opaque;
  };
  for (const TCas cas : {TCas{pf24bit, true}, TCas{pf32bit, false}, TCas{pf32bit, true}}) {
    for (int largeur : {1, 2, 3, 5, 6, 7, 9, 10, 37}) {
      SCOPED_TRACE(testing::Message() << cas.Format << " " << cas.Opaque << " " << largeur);
      TBitmap b(largeur, 3);
      b.SetPixelFormat(cas.Format);
      const int octets = cas.Format == pf32bit ? 4 : 3;
      // The seed depends on the width alone, so a failure can be repeated and the cases of one
      // width start from the same sequence. Unsigned arithmetic wraps modulo 2^32, which the
      // generator relies on.
      uint32_t graine = 0x9E3779B9u * static_cast<uint32_t>(largeur);
      for (int y = 0; y < b.GetHeight(); ++y) {
        uint8_t *ligne = b.ScanLine(y);
        // Only the pixels' bytes are filled, not the padding: a 24-bit row of 5 pixels writes 15
        // of its 16 bytes.
        for (int octet = 0; octet < octets * largeur; ++octet) {
          graine = graine * 1664525u + 1013904223u;
          const bool alpha = octets == 4 && octet % 4 == 3;
          // Every fourth byte of a 32-bit row is alpha. It is either forced to 0xFF or left as
          // noise that must not affect the drawing. The top byte of the generator is used because
          // its low bits repeat after short periods.
          ligne[octet] = alpha && cas.Opaque ? 0xFF : static_cast<uint8_t>(graine >> 24);
        }
      }
      const QImage attendue = b.Image().convertToFormat(QImage::Format_RGB32);
      EXPECT_EQ(b.ImageADessiner(), attendue);
      auto cible = pixels::Bitmap32(largeur, 3);
      cible->GetCanvas()->Draw(0, 0, &b);
      EXPECT_EQ(cible->Image().convertToFormat(QImage::Format_RGB32), attendue);
    }
  }
}
TEST(Bitmap, UnFluxBmpRestitueLesPixels) {
  auto b = pixels::Bitmap32(5, 3);
  b->GetCanvas()->SetPixel(4, 2, clBlue);
  QBuffer tampon;
  ASSERT_TRUE(tampon.open(QIODevice::ReadWrite));
  b->SaveToStream(tampon);
  // Saving leaves the position at the end of the buffer; without the rewind, loading would find
  // nothing to read.
  tampon.seek(0);
  TBitmap lu;
  lu.LoadFromStream(tampon);
  EXPECT_EQ(lu.GetWidth(), 5);
  EXPECT_EQ(Pixel(lu, 4, 2), 0x0000FFu);
  EXPECT_EQ(Pixel(lu, 0, 0), 0xFFFFFFu);
  QBuffer faux;
  faux.setData("pas une image");
  ASSERT_TRUE(faux.open(QIODevice::ReadOnly));
  // Bytes that match no picture format must raise an exception, even on a bitmap that already
  // holds an image.
  EXPECT_THROW(lu.LoadFromStream(faux), EInvalidGraphic);
}

// Canaux counts the bytes per pixel in Scanline. Alpha is not among them, since it has rows of its
// own: COLOR_RGBALPHA has 3 and not 4, and a palette pixel is one index.
struct TCasPng {
  uint8_t Type;
  int Canaux;
  bool Alpha;
};

TEST(Png, ChaqueTypeDeCouleurFaitLAllerRetour) {
  const TCasPng cas[] = {{COLOR_GRAYSCALE, 1, false},
                         {COLOR_RGB, 3, false},
                         {COLOR_PALETTE, 1, false},
                         {COLOR_GRAYSCALEALPHA, 1, true},
                         {COLOR_RGBALPHA, 3, true}};
  for (const TCasPng &c : cas) {
    SCOPED_TRACE(static_cast<int>(c.Type));
    TPngImage png;
    png.CreateBlank(c.Type, 8, 7, 3);
    if (c.Type == COLOR_PALETTE) {
      QList<QRgb> palette;
      // Entry 3 is the only transparent one. The indexes written below never reach it, so the
      // transparency expected after reading cannot come from a pixel that uses it.
      for (int i = 0; i < 16; ++i) palette.append(qRgba(i * 16, 255 - i * 16, i, i == 3 ? 0 : 255));
      png.SetPalette(palette);
    }
    for (int y = 0; y < 3; ++y) {
      uint8_t *l = png.Scanline(y);
      // For a palette the remainder by 16 keeps each index inside the 16 entries: i = 3 on row 1
      // gives 122 % 16 = 10.
      for (int i = 0; i < 7 * c.Canaux; ++i)
        l[i] = static_cast<uint8_t>((i * 37 + y * 11) % (c.Type == COLOR_PALETTE ? 16 : 256));
      if (c.Alpha) {
        // The largest value is 6 * 40 + 2 = 242, so nothing wraps and each pixel of the row has a
        // different alpha.
        for (int x = 0; x < 7; ++x) png.AlphaScanline(y)[x] = static_cast<uint8_t>(x * 40 + y);
      } else {
        EXPECT_EQ(png.AlphaScanline(y), nullptr);
      }
    }
    QBuffer tampon;
    ASSERT_TRUE(tampon.open(QIODevice::ReadWrite));
    png.SaveToStream(tampon);
    // The colour type is byte 25 of a PNG: 8 bytes of signature, 4 of chunk length, 4 of chunk
    // name, 4 of width, 4 of height and 1 of bit depth come before it. Checking it shows that the
    // type was not changed on writing.
    EXPECT_EQ(static_cast<uint8_t>(tampon.data()[25]), c.Type) << "type ecrit dans l'en-tete";
    tampon.seek(0);
    TPngImage lu;
    lu.LoadFromStream(tampon);
    EXPECT_EQ(lu.Header().ColorType, c.Type);
    EXPECT_EQ(lu.GetWidth(), 7);
    EXPECT_EQ(lu.GetTransparent(), c.Alpha || c.Type == COLOR_PALETTE);
    for (int y = 0; y < 3; ++y) {
      // The comparison stops at the last pixel's byte, so any padding at the end of a row does not
      // count.
      EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(lu.Scanline(y)), 7 * c.Canaux),
                QByteArray(reinterpret_cast<const char *>(png.Scanline(y)), 7 * c.Canaux));
      if (c.Alpha) {
        EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(lu.AlphaScanline(y)), 7),
                  QByteArray(reinterpret_cast<const char *>(png.AlphaScanline(y)), 7));
      }
    }
    // Qt's own reader sees the same pixels.
    EXPECT_EQ(QImage::fromData(tampon.data(), "PNG").convertToFormat(QImage::Format_ARGB32),
              lu.ImageQt());
  }
}

// Drawn over white, each pixel blends by its own alpha; rows written after a drawing show at the
// next one. Tall enough (128 rows) for the painter's paths that treat large pictures apart.
TEST(Png, SeDessineSelonSonAlphaEtMontreLesLignesEcritesEnsuite) {
  TPngImage png;
  png.CreateBlank(COLOR_RGBALPHA, 8, 3, 128);
  for (int y = 0; y < 128; ++y) {
    uint8_t *l = png.Scanline(y);
    // Red is stored at full strength whatever the alpha, unlike the premultiplied rows given to
    // AlphaBlend. Blue and green are left as CreateBlank set them.
    for (int x = 0; x < 3; ++x) l[3 * x + 2] = 0xFF;  // red (B, G, R triplets)
    uint8_t *a = png.AlphaScanline(y);
    a[0] = 255;
    a[1] = 128;
    a[2] = 0;
  }
  auto fond = pixels::Bitmap32(3, 128);
  fond->GetCanvas()->Draw(0, 0, &png);
  for (int y : {0, 64, 127}) {
    SCOPED_TRACE(y);
    EXPECT_EQ(Pixel(*fond, 0, y), 0xFF0000u);
    // At alpha 128 red stays 255, since source and background both have it, while green and blue
    // keep 255 * 127 / 255 = 127 of the white.
    const QRgb demi = Pixel(*fond, 1, y);
    EXPECT_EQ(qRed(demi), 255);
    EXPECT_NEAR(qGreen(demi), 127, 1);
    EXPECT_NEAR(qBlue(demi), 127, 1);
    EXPECT_EQ(Pixel(*fond, 2, y), 0xFFFFFFu);
  }
  // Row 64 turned blue and opaque after the first drawing.
  uint8_t *l = png.Scanline(64);
  for (int x = 0; x < 3; ++x) {
    l[3 * x] = 0xFF;
    l[3 * x + 2] = 0;
  }
  // Alpha has to be raised too, or columns 1 and 2 would stay half and fully transparent despite
  // their new colour.
  std::fill_n(png.AlphaScanline(64), 3, uint8_t{255});
  fond = pixels::Bitmap32(3, 128);
  fond->GetCanvas()->Draw(0, 0, &png);
  for (int x = 0; x < 3; ++x) EXPECT_EQ(Pixel(*fond, x, 64), 0x0000FFu) << x;
  // The row just above keeps its alpha of 0, which shows that only row 64 changed.
  EXPECT_EQ(Pixel(*fond, 2, 63), 0xFFFFFFu);
}

TEST(Png, CreateAlphaDonneUnCanalAlphaOpaque) {
  TPngImage png;
  png.CreateBlank(COLOR_RGB, 8, 2, 2);
  png.Scanline(0)[2] = 0xFF;
  // Adding alpha moves the colour type to its variant with alpha and keeps the pixels, which
  // become fully opaque.
  png.CreateAlpha();
  EXPECT_EQ(png.Header().ColorType, COLOR_RGBALPHA);
  ASSERT_NE(png.AlphaScanline(1), nullptr);
  EXPECT_EQ(png.AlphaScanline(1)[1], 255);
  EXPECT_EQ(png.ImageQt().pixel(0, 0), qRgba(255, 0, 0, 255));
  // Calling CreateBlank again on the same object starts a new picture, this time grey and without
  // alpha.
  png.CreateBlank(COLOR_GRAYSCALE, 8, 2, 2);
  png.CreateAlpha();
  EXPECT_EQ(png.Header().ColorType, COLOR_GRAYSCALEALPHA);
  // A depth of 16 bits per channel is refused for this colour type with an exception.
  EXPECT_THROW(png.CreateBlank(COLOR_RGB, 16, 2, 2), EInvalidGraphic);
}

TEST(WicImage, DecodeGifEtTiffEtRefuseLesMetafichiers) {
  // A one-pixel GIF whose only pixel takes the first colour of its table, red.
  const QByteArray gif = QByteArray::fromHex(
      "474946383961010001008000"
      "00ff000000000021f90400000000002c00000000010001000002024401003b");
  QBuffer tampon;
  tampon.setData(gif);
  ASSERT_TRUE(tampon.open(QIODevice::ReadOnly));
  TWICImage wic;
  wic.LoadFromStream(tampon);
  EXPECT_EQ(wic.GetImageFormat(), wifGif);
  EXPECT_EQ(wic.Image().pixel(0, 0) & 0xFFFFFFu, 0xFF0000u);

  QImage source(4, 2, QImage::Format_RGB32);
  source.fill(QColor(0, 0, 255));
  // One green pixel in the corner opposite (0, 0) would reveal rows or columns read in the wrong
  // order.
  source.setPixel(3, 1, qRgb(0, 255, 0));
  QBuffer tiff;
  ASSERT_TRUE(tiff.open(QIODevice::ReadWrite));
  // Writing depends on a Qt plugin being installed, so the test stops here with its own message
  // rather than blaming the decoder.
  ASSERT_TRUE(QImageWriter(&tiff, "tiff").write(source)) << "greffon TIFF de Qt absent";
  tiff.seek(0);
  // The same object is loaded again, so both its format and its pixels must be replaced.
  wic.LoadFromStream(tiff);
  EXPECT_EQ(wic.GetImageFormat(), wifTiff);
  EXPECT_EQ(wic.Image().pixel(3, 1) & 0xFFFFFFu, 0x00FF00u);
  EXPECT_EQ(wic.Image().pixel(0, 0) & 0xFFFFFFu, 0x0000FFu);

  QBuffer wmf;
  wmf.setData(QByteArray::fromHex("d7cdc69a0000") + QByteArray(100, '\0'));
  ASSERT_TRUE(wmf.open(QIODevice::ReadOnly));
  // The refusal uses the same exception type as unreadable bitmap data, so a caller has one type
  // to catch.
  EXPECT_THROW(wic.LoadFromStream(wmf), EInvalidGraphic);
}

TEST(Picture, LaSignatureDuFluxChoisitLaClasseDuGraphique) {
  TPngImage png;
  png.CreateBlank(COLOR_RGB, 8, 3, 3);
  QBuffer tampon;
  ASSERT_TRUE(tampon.open(QIODevice::ReadWrite));
  png.SaveToStream(tampon);
  tampon.seek(0);
  TPicture image;
  int changements = 0;
  image.OnChange = [&](TPicture *) { ++changements; };
  image.LoadFromStream(tampon);
  EXPECT_NE(dynamic_cast<TPngImage *>(image.GetGraphic()), nullptr);
  EXPECT_EQ(image.GetWidth(), 3);
  // One load must notify exactly once, even though it also replaces the graphic held by the
  // picture.
  EXPECT_EQ(changements, 1);
  // Asking for the bitmap replaces another kind of graphic.
  EXPECT_EQ(image.GetBitmap()->GetWidth(), 0);
  EXPECT_THROW(image.LoadFromFile(QStringLiteral("image.xyz")), EInvalidGraphic);
}

TEST(Redimensionnement, LeScalerCubiqueGardeLesAplatsEtNeMelangePasLeTransparent) {
  QImage aplat(6, 4, QImage::Format_RGB32);
  aplat.fill(QColor(10, 200, 30));
  // The ratios 2.5 and 2.25 are not whole, so the weights vary from pixel to pixel. They must
  // still add up to one, at the borders too, for the flat colour to come out exact.
  const QImage grand = RedimensionnerCubique(aplat, 15, 9);
  ASSERT_EQ(grand.size(), QSize(15, 9));
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < 15; ++x) ASSERT_EQ(grand.pixel(x, y), qRgb(10, 200, 30));
  }
  // Reduced four times, a checkerboard becomes its mean.
  QImage damier(8, 8, QImage::Format_RGB32);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x)
      damier.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
  }
  const QImage petit = RedimensionnerCubique(damier, 2, 2);
  // Half black and half white average 127.5; the margin of 6 leaves room for the cubic weights
  // near the border.
  EXPECT_NEAR(qRed(petit.pixel(0, 0)), 128, 6);
  // A transparent pixel's hidden colour does not leak into its neighbours.
  QImage bord(4, 1, QImage::Format_ARGB32);
  bord.setPixel(0, 0, qRgba(255, 0, 0, 255));
  bord.setPixel(1, 0, qRgba(255, 0, 0, 255));
  // Green is stored under an alpha of 0, so any green in a visible output pixel proves that
  // colours were mixed without regard to alpha.
  bord.setPixel(2, 0, qRgba(0, 255, 0, 0));
  bord.setPixel(3, 0, qRgba(0, 255, 0, 0));
  const QImage etire = RedimensionnerCubique(bord, 8, 1);
  for (int x = 0; x < 8; ++x) {
    const QColor c = QColor::fromRgba(etire.pixel(x, 0));
    // Fully transparent results are skipped, as their colour is never seen.
    if (c.alpha() > 0) {
      EXPECT_EQ(c.green(), 0) << x;
    }
  }
  // An empty target size gives a null image, not an exception.
  EXPECT_TRUE(RedimensionnerCubique(aplat, 0, 3).isNull());
}

}  // namespace
