// Decoding an image whose format the caller already knows. Told a format, Qt's reader still asks
// every installed image-format plugin whether it reads that format before it tries its own
// decoders, which loads each plugin and the libraries behind it (TIFF, WebP, JPEG, MNG, colour
// management) into the process: at start-up that is a score of libraries and several
// megabytes for a first frame that shows only PNG pictures and cursors. Reading with that
// format's decoder alone gives the same image and the same failures.
#pragma once
#include <QByteArray>
#include <QImage>

class QIODevice;

// The image the device holds in AFormat ("png", "bmp", "ico", "jpeg"...), read from its current
// position; a null image when it holds none in that format. AAutoTransform applies the
// orientation the file records, as QImageReader::setAutoTransform does.
QImage LireImageDeFormat(QIODevice &AFlux, const QByteArray &AFormat, bool AAutoTransform = false);
QImage LireImageDeFormat(const QByteArray &AOctets, const QByteArray &AFormat,
                         bool AAutoTransform = false);
