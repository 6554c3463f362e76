// TBitmap over a QImage: 24- and 32-bit pixels laid out as Windows lays them (B, G, R[, A],
// rows padded to 4 bytes), a canvas on the image, the transparent colour key, BMP streams.
#pragma once
#include <cstdint>
#include <memory>

#include <QImage>

#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/graphique/Graphique.h"

enum TPixelFormat : uint8_t {
  pfDevice,
  pf1bit,
  pf4bit,
  pf8bit,
  pf15bit,
  pf16bit,
  pf24bit,
  pf32bit,
  pfCustom
};
enum TAlphaFormat : uint8_t { afIgnored, afDefined, afPremultiplied };
enum TTransparentMode : uint8_t { tmAuto, tmFixed };

class TBitmap : public TGraphic {
 public:
  TBitmap();
  TBitmap(int AWidth, int AHeight);
  ~TBitmap() override;

  int GetWidth() const override { return FImage.width(); }
  int GetHeight() const override { return FImage.height(); }
  void SetWidth(int AValue) { SetSize(AValue, GetHeight()); }
  void SetHeight(int AValue) { SetSize(GetWidth(), AValue); }
  // Keeps the pixels that stay inside; new ones are white (24 bits) or zero (32 bits).
  void SetSize(int AWidth, int AHeight) override;

  TPixelFormat GetPixelFormat() const { return FPixelFormat; }
  // pf32bit keeps 32 bits, every other format is held as 24 bits.
  void SetPixelFormat(TPixelFormat AValue);
  TAlphaFormat GetAlphaFormat() const { return FAlphaFormat; }
  void SetAlphaFormat(TAlphaFormat AValue) { FAlphaFormat = AValue; }

  // Row ARow from the top: bytes B, G, R (and A in 32 bits), mixed freely with the canvas's
  // drawing. Valid until the size or the format changes. Raises EInvalidGraphic for a row outside
  // the bitmap.
  uint8_t *ScanLine(int ARow);
  const uint8_t *ScanLine(int ARow) const;
  int BytesPerScanLine() const { return static_cast<int>(FImage.bytesPerLine()); }

  TCanvas *GetCanvas();

  // The colour key: with Transparent, pixels of TransparentColor are not drawn. tmAuto takes
  // the bottom-left pixel.
  TColor GetTransparentColor() const;
  void SetTransparentColor(TColor AValue);
  TTransparentMode GetTransparentMode() const { return FTransparentMode; }
  void SetTransparentMode(TTransparentMode AValue) { FTransparentMode = AValue; }

  void Assign(const TBitmap &Source);
  void LoadFromStream(QIODevice &AStream) override;
  void SaveToStream(QIODevice &AStream) const override;
  void Draw(TCanvas &ACanvas, const TRect &ARect, uint8_t AOpacity) override;
  QString TypeRessource() const override;

  // The pixels, as drawn so far. Keep no shallow copy while the canvas draws (take .copy()):
  // a shared image would be detached under the painter.
  const QImage &Image() const;
  // Replaces the pixels (32 bits when AImage has alpha, 24 otherwise).
  void SetImage(const QImage &AImage);
  // What the bitmap draws: the colour key made transparent, the alpha kept when defined.
  QImage ImageADessiner() const;

 private:
  class TCanvasBitmap;
  void TerminerPeinture() const;

  QImage FImage;
  TPixelFormat FPixelFormat = pf24bit;
  TAlphaFormat FAlphaFormat = afIgnored;
  TColor FTransparentColor = clDefault;
  TTransparentMode FTransparentMode = tmAuto;
  std::unique_ptr<TCanvasBitmap> FCanvas;
};
