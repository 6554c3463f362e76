// TPngImage: a PNG held in its own colour type (grey, RGB, palette, grey + alpha, RGB + alpha),
// rows as the toolkit gives them (B, G, R triplets, palette indices or grey bytes) with the
// alpha in rows of its own, written back in the same colour type.
#pragma once
#include <cstdint>

#include <QImage>
#include <QList>

#include "platform/vcl/graphique/Couleurs.h"
#include "platform/vcl/graphique/Graphique.h"

constexpr uint8_t COLOR_GRAYSCALE = 0;
constexpr uint8_t COLOR_RGB = 2;
constexpr uint8_t COLOR_PALETTE = 3;
constexpr uint8_t COLOR_GRAYSCALEALPHA = 4;
constexpr uint8_t COLOR_RGBALPHA = 6;

class TBitmap;

class TPngImage : public TGraphic {
 public:
  struct THeader {
    int Width = 0;
    int Height = 0;
    uint8_t BitDepth = 8;
    uint8_t ColorType = COLOR_RGB;
  };

  TPngImage();
  ~TPngImage() override;

  // A new image of that type, every pixel 0 (and, with alpha, transparent). Only 8-bit depths
  // are held; another depth raises EInvalidGraphic.
  void CreateBlank(uint8_t AColorType, uint8_t ABitDepth, int AWidth, int AHeight);
  const THeader &Header() const { return FHeader; }

  int GetWidth() const override { return FHeader.Width; }
  int GetHeight() const override { return FHeader.Height; }
  // Keeps the type; the image is made blank at the new size.
  void SetSize(int AWidth, int AHeight) override;
  bool GetTransparent() const override;

  // Row ARow from the top: grey bytes, B-G-R triplets or palette indices. Raises
  // EInvalidGraphicOperation for a row outside the image.
  uint8_t *Scanline(int ARow);
  // The alpha bytes of row ARow for the types with alpha, nullptr for the others.
  uint8_t *AlphaScanline(int ARow);
  // Gives a grey or RGB image an alpha channel (opaque) and a palette image an opaque
  // transparency table.
  void CreateAlpha();

  // The palette of a palette image (alpha in each entry).
  QList<QRgb> Palette() const;
  void SetPalette(const QList<QRgb> &APalette);

  TColor GetPixel(int X, int Y) const;
  void SetPixel(int X, int Y, TColor AColor);

  void Assign(const TPngImage &Source);
  // From a bitmap: RGB, or RGB + alpha when the bitmap's alpha is defined.
  void AssignBitmap(const TBitmap &Source);
  void AssignTo(TBitmap &ADest) const;

  // Raises EInvalidGraphic when the bytes are not a PNG image.
  void LoadFromStream(QIODevice &AStream) override;
  void SaveToStream(QIODevice &AStream) const override;
  void Draw(TCanvas &ACanvas, const TRect &ARect, uint8_t AOpacity) override;

  // The image composed for drawing (non-premultiplied ARGB).
  QImage ImageQt() const;

 private:
  void Modifie();

  THeader FHeader;
  QImage FPixels;  // grey (types 0, 4), B-G-R (2, 6) or indexed (3)
  QImage FAlpha;   // types 4 and 6
  bool FTableTransparence = false;
  mutable QImage FComposee;
  // The same, premultiplied, as it is drawn.
  mutable QImage FADessiner;
};
