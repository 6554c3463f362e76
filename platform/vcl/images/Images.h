// Pictures decoded by the system codecs: TJPEGImage and TWICImage (PNG, JPEG, GIF, TIFF, BMP,
// icons; metafiles are refused, as nothing here can play them), over a common QImage holder.
#pragma once
#include <cstdint>

#include <QImage>

#include "platform/vcl/graphique/Graphique.h"

class TBitmap;

// A graphic held as one QImage: sizes, drawing, and the copy to and from bitmaps.
class TGraphiqueImage : public TGraphic {
 public:
  int GetWidth() const override { return FImage.width(); }
  int GetHeight() const override { return FImage.height(); }
  // A new blank (white) image of that size.
  void SetSize(int AWidth, int AHeight) override;
  void Draw(TCanvas &ACanvas, const TRect &ARect, uint8_t AOpacity) override;

  void AssignBitmap(const TBitmap &Source);
  void AssignTo(TBitmap &ADest) const;
  const QImage &Image() const { return FImage; }

 protected:
  // Decodes AOctets (in the format named, or any when empty) or raises EInvalidGraphic.
  void Decoder(const QByteArray &AOctets, const char *AFormat);
  void Encoder(QIODevice &AStream, const char *AFormat, int AQualite) const;
  QImage FImage;
};

class TJPEGImage : public TGraphiqueImage {
 public:
  // 1..100, 90 unless set.
  int GetCompressionQuality() const { return FCompressionQuality; }
  void SetCompressionQuality(int AValue);
  bool GetGrayscale() const { return FGrayscale; }
  void SetGrayscale(bool AValue);

  void LoadFromStream(QIODevice &AStream) override;
  void SaveToStream(QIODevice &AStream) const override;

 private:
  int FCompressionQuality = 90;
  bool FGrayscale = false;
};

enum TWICImageFormat : uint8_t { wifBmp, wifPng, wifJpeg, wifGif, wifTiff, wifWMPhoto, wifOther };

class TWICImage : public TGraphiqueImage {
 public:
  // The format read from the stream, or the one SaveToStream writes.
  TWICImageFormat GetImageFormat() const { return FImageFormat; }
  void SetImageFormat(TWICImageFormat AValue) { FImageFormat = AValue; }

  // Raises EInvalidGraphic for a metafile or bytes no codec reads.
  void LoadFromStream(QIODevice &AStream) override;
  // GIF and the formats without an encoder are written as PNG.
  void SaveToStream(QIODevice &AStream) const override;

 private:
  TWICImageFormat FImageFormat = wifPng;
};

// True for the bytes of a Windows metafile (placeable WMF or EMF).
bool EstMetafichier(const QByteArray &AOctets);
