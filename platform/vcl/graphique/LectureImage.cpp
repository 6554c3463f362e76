#include "platform/vcl/graphique/LectureImage.h"

#include <QBuffer>
#include <QImageReader>

QImage LireImageDeFormat(QIODevice &AFlux, const QByteArray &AFormat, bool AAutoTransform) {
  QImageReader lecteur(&AFlux, AFormat);
  // Without detection the reader takes the plugin named by the format, or else its own decoder
  // of that format, and loads no other plugin.
  lecteur.setAutoDetectImageFormat(false);
  lecteur.setAutoTransform(AAutoTransform);
  return lecteur.read();
}

QImage LireImageDeFormat(const QByteArray &AOctets, const QByteArray &AFormat,
                         bool AAutoTransform) {
  QBuffer tampon;
  tampon.setData(AOctets);
  if (!tampon.open(QIODevice::ReadOnly)) return QImage();
  return LireImageDeFormat(tampon, AFormat, AAutoTransform);
}
