/*
 * Decodes, converts and encodes pictures through Qt's image codecs, with one QImage as the shared
 * state. Loading reads the whole stream into memory and passes it to Decoder, which brings the
 * result to a 32-bit format; saving goes through Encoder with a format name chosen by the class.
 * The JPEG class adds a quality and a grey flag, the other one remembers which format it read so
 * that saving can follow it.
 */
#include "platform/vcl/images/Images.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/LectureImage.h"

RESOURCESTRING(Images_RS_ImageIncorrecte, u"Image incorrecte");
RESOURCESTRING(Images_RS_Metafichier, u"Les métafichiers ne peuvent pas être lus");
RESOURCESTRING(Images_RS_EcritureImpossible_S, u"Impossible d'écrire l'image : %s");

void TGraphiqueImage::SetSize(int AWidth, int AHeight) {
  if (AWidth <= 0 || AHeight <= 0) {
    FImage = QImage();
  } else {
    FImage = QImage(AWidth, AHeight, QImage::Format_RGB32);
    FImage.fill(Qt::white);
  }
  Changed();
}

void TGraphiqueImage::Draw(TCanvas &ACanvas, const TRect &ARect, uint8_t AOpacity) {
  DessinerImageQt(ACanvas, ARect, FImage, AOpacity);
}

void TGraphiqueImage::AssignBitmap(const TBitmap &Source) {
  FImage = Source.ImageADessiner();
  Changed();
}

void TGraphiqueImage::AssignTo(TBitmap &ADest) const {
  ADest.SetImage(FImage);
  ADest.SetAlphaFormat(FImage.hasAlphaChannel() ? afDefined : afIgnored);
}

// A null AFormat lets Qt recognise the format from the bytes and apply the orientation stored in
// them. Both failures throw before FImage is assigned, so the previous image survives a bad load.
void TGraphiqueImage::Decoder(const QByteArray &AOctets, const char *AFormat) {
  QBuffer tampon;
  tampon.setData(AOctets);
  if (!tampon.open(QIODevice::ReadOnly)) throw EInvalidGraphic(Images_RS_ImageIncorrecte);
  QImage image;
  if (AFormat) {
    image = LireImageDeFormat(tampon, AFormat, true);
  } else {
    QImageReader lecteur(&tampon);
    lecteur.setAutoTransform(true);
    image = lecteur.read();
  }
  if (image.isNull()) throw EInvalidGraphic(Images_RS_ImageIncorrecte);
  FImage = image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_ARGB32)
                                   : image.convertToFormat(QImage::Format_RGB32);
  Changed();
}

void TGraphiqueImage::Encoder(QIODevice &AStream, const char *AFormat, int AQualite) const {
  QImageWriter ecrivain(&AStream, AFormat);
  // Zero or a negative quality, such as the -1 passed for PNG, leaves the writer's own default.
  if (AQualite > 0) ecrivain.setQuality(AQualite);
  if (!ecrivain.write(FImage))
    throw EWriteError(Format(Images_RS_EcritureImpossible_S, ecrivain.errorString()));
}

void TJPEGImage::SetCompressionQuality(int AValue) {
  FCompressionQuality = std::clamp(AValue, 1, 100);
}

void TJPEGImage::SetGrayscale(bool AValue) {
  if (AValue == FGrayscale) return;
  FGrayscale = AValue;
  // The colours are overwritten, so setting the flag back to false leaves the pixels grey.
  if (FGrayscale && !FImage.isNull())
    FImage =
        FImage.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_RGB32);
  Changed();
}

void TJPEGImage::LoadFromStream(QIODevice &AStream) {
  Decoder(AStream.readAll(), "jpeg");
  FImage = FImage.convertToFormat(QImage::Format_RGB32);
  // The flag follows the pixels: after a grey JPEG is loaded, SetGrayscale(true) returns at once.
  FGrayscale = FImage.allGray();
}

void TJPEGImage::SaveToStream(QIODevice &AStream) const {
  Encoder(AStream, "jpeg", FCompressionQuality);
}

bool EstMetafichier(const QByteArray &AOctets) {
  if (AOctets.startsWith(QByteArray::fromHex("d7cdc69a"))) return true;
  // The EMF mark fills bytes 40 to 43, hence the minimum of 44.
  return AOctets.size() >= 44 && AOctets.mid(40, 4) == " EMF";
}

void TWICImage::LoadFromStream(QIODevice &AStream) {
  const QByteArray octets = AStream.readAll();
  if (EstMetafichier(octets)) throw EInvalidGraphic(Images_RS_Metafichier);
  QBuffer tampon;
  tampon.setData(octets);
  QByteArray format;
  // The probe has a buffer of its own; Decoder opens another one on the same bytes.
  if (tampon.open(QIODevice::ReadOnly)) format = QImageReader::imageFormat(&tampon);
  Decoder(octets, nullptr);
  static const std::pair<const char *, TWICImageFormat> Formats[] = {
      {"bmp", wifBmp}, {"png", wifPng}, {"jpeg", wifJpeg}, {"gif", wifGif}, {"tiff", wifTiff}};
  // Reached only once decoding has succeeded. A format absent from the table, such as an icon,
  // stays wifOther and is later saved as PNG.
  FImageFormat = wifOther;
  for (const auto &[nom, f] : Formats) {
    if (format == nom) FImageFormat = f;
  }
}

void TWICImage::SaveToStream(QIODevice &AStream) const {
  switch (FImageFormat) {
    case wifBmp:
      Encoder(AStream, "bmp", -1);
      break;
    case wifJpeg:
      Encoder(AStream, "jpeg", 90);
      break;
    case wifTiff:
      Encoder(AStream, "tiff", -1);
      break;
    default:
      Encoder(AStream, "png", -1);
  }
}
