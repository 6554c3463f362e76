/*
 * Holds one owned graphic and replaces it as a whole. Loading picks a concrete class, from the
 * extension for a file or from the first bytes for a stream, fills a new object and only then
 * hands it to SetGraphic. Changes of the graphic are relayed through Modifie to the picture's own
 * OnChange.
 */
#include "platform/vcl/images/Picture.h"

#include <QBuffer>
#include <QFileInfo>

#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/images/Images.h"
#include "platform/vcl/images/Png.h"

RESOURCESTRING(Picture_RS_ExtensionInconnue_S, u"Extension de fichier graphique inconnue (%s)");

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::Modifie() {
  // The handler captures this picture's address, which is one reason the picture must not be
  // copied.
  if (FGraphic) FGraphic->OnChange = [this](TGraphic *) { Modifie(); };
  if (OnChange) OnChange(this);
}

void TPicture::SetGraphic(std::unique_ptr<TGraphic> AGraphic) {
  // The former graphic is destroyed here, so pointers obtained earlier from GetGraphic or
  // GetBitmap dangle. A null graphic empties the picture and still notifies.
  FGraphic = std::move(AGraphic);
  Modifie();
}

TBitmap *TPicture::GetBitmap() {
  if (auto *b = dynamic_cast<TBitmap *>(FGraphic.get())) return b;
  SetGraphic(std::make_unique<TBitmap>());
  return static_cast<TBitmap *>(FGraphic.get());
}

std::unique_ptr<TGraphic> GraphiqueSelonSignature(const QByteArray &AOctets) {
  if (AOctets.startsWith("BM")) return std::make_unique<TBitmap>();
  if (AOctets.startsWith("\x89PNG")) return std::make_unique<TPngImage>();
  if (AOctets.startsWith("\xFF\xD8")) return std::make_unique<TJPEGImage>();
  // Unknown or empty bytes end here too; the error then comes from the load, not from this choice.
  return std::make_unique<TWICImage>();
}

void TPicture::LoadFromStream(QIODevice &AStream) {
  QBuffer tampon;
  // Buffering lets the signature be examined without moving the read position, even on a source
  // that cannot seek.
  tampon.setData(AStream.readAll());
  if (!tampon.open(QIODevice::ReadOnly)) return;
  std::unique_ptr<TGraphic> g = GraphiqueSelonSignature(tampon.data());
  g->LoadFromStream(tampon);
  // Reached only if the load did not throw, so a failure keeps the old graphic.
  SetGraphic(std::move(g));
}

void TPicture::LoadFromFile(const QString &AFileName) {
  // Lower case makes "PHOTO.JPG" match "jpg". The content is not consulted for the choice.
  const QString extension = QFileInfo(AFileName).suffix().toLower();
  std::unique_ptr<TGraphic> g;
  if (extension == u"bmp") {
    g = std::make_unique<TBitmap>();
  } else if (extension == u"png") {
    g = std::make_unique<TPngImage>();
  } else if (extension == u"jpg" || extension == u"jpeg") {
    g = std::make_unique<TJPEGImage>();
  } else if (extension == u"gif" || extension == u"tif" || extension == u"tiff" ||
             extension == u"ico" || extension == u"wdp") {
    g = std::make_unique<TWICImage>();
  } else {
    throw EInvalidGraphic(Format(Picture_RS_ExtensionInconnue_S, extension));
  }
  g->LoadFromFile(AFileName);
  SetGraphic(std::move(g));
}

void TPicture::SaveToFile(const QString &AFileName) const {
  if (FGraphic) FGraphic->SaveToFile(AFileName);
}
