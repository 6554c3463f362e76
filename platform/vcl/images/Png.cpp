/*
 * Keeps a PNG as 8-bit colour rows plus a separate plane of alpha bytes, and converts between that
 * form, the file, bitmaps and Qt images. FHeader's colour type decides the layout of FPixels and
 * whether FAlpha exists, so the three are changed together. Two images derived from them are
 * cached, one with straight alpha from ImageQt and one premultiplied for Draw; a change to the
 * pixels has to drop both, which Modifie and the row accessors do. Reading relies on a decoder for
 * the pixels but takes the colour type from the raw header, while writing builds the file's chunks
 * by hand with zlib.
 */
#include "platform/vcl/images/Png.h"

#include <cstring>

#include <zlib.h>
#include <QBuffer>
#include <QIODevice>

#include "platform/base/ResourceString.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/LectureImage.h"

RESOURCESTRING(Png_RS_ImagePngIncorrecte, u"Image PNG incorrecte");
RESOURCESTRING(Png_RS_TypePngNonGere, u"Type d'image PNG non géré");
RESOURCESTRING(Png_RS_LigneHorsLimites, u"Index de ligne de balayage hors limites");
RESOURCESTRING(Png_RS_EcriturePngImpossible, u"Impossible d'écrire l'image PNG");

namespace {

// The array also holds a terminating zero, so its users pass the length 8 explicitly.
constexpr char SignaturePng[] = "\x89PNG\r\n\x1a\n";

QImage::Format FormatPixels(uint8_t AType) {
  switch (AType) {
    case COLOR_GRAYSCALE:
    case COLOR_GRAYSCALEALPHA:
      return QImage::Format_Grayscale8;
    case COLOR_PALETTE:
      return QImage::Format_Indexed8;
    default:
      // RGB with and without alpha share this layout, since alpha is kept in FAlpha and not among
      // the colour bytes.
      return QImage::Format_BGR888;
  }
}

bool AvecAlpha(uint8_t AType) {
  return AType == COLOR_GRAYSCALEALPHA || AType == COLOR_RGBALPHA;
}

// PNG integers are big-endian: 258 is appended as 0, 0, 1, 2 whatever the machine's byte order.
void AjouterU32(QByteArray &A, uint32_t V) {
  const char o[4] = {static_cast<char>(V >> 24), static_cast<char>(V >> 16),
                     static_cast<char>(V >> 8), static_cast<char>(V)};
  A.append(o, 4);
}

// Writes one chunk: length, type, data, CRC. The length counts the data alone while the CRC covers
// type and data, which is why the two are joined in corps first. With empty data, as for IEND, the
// chunk still takes 4 + 4 + 4 = 12 bytes.
void AjouterMorceau(QByteArray &AFichier, const char *AType, const QByteArray &ADonnees) {
  AjouterU32(AFichier, static_cast<uint32_t>(ADonnees.size()));
  QByteArray corps(AType, 4);
  corps += ADonnees;
  AFichier += corps;
  AjouterU32(AFichier,
             static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef *>(corps.constData()),
                                         static_cast<uInt>(corps.size()))));
}

// The alpha bytes of a non-premultiplied ARGB image, as grey rows.
QImage ExtraireAlpha(const QImage &AArgb) {
  QImage alpha(AArgb.width(), AArgb.height(), QImage::Format_Grayscale8);
  for (int y = 0; y < AArgb.height(); ++y) {
    const auto *src = reinterpret_cast<const QRgb *>(AArgb.constScanLine(y));
    uchar *a = alpha.scanLine(y);
    for (int x = 0; x < AArgb.width(); ++x) a[x] = static_cast<uchar>(qAlpha(src[x]));
  }
  return alpha;
}

}  // namespace

TPngImage::TPngImage() = default;
TPngImage::~TPngImage() = default;

// To be called after the pixels, alpha, palette or type have changed. The caches go first, so a
// listener that redraws during Changed sees the new content.
void TPngImage::Modifie() {
  FComposee = QImage();
  FADessiner = QImage();
  Changed();
}

void TPngImage::CreateBlank(uint8_t AColorType, uint8_t ABitDepth, int AWidth, int AHeight) {
  // Checked before anything is modified, so a refused type or depth leaves the image as it was.
  if (ABitDepth != 8 ||
      (AColorType != COLOR_GRAYSCALE && AColorType != COLOR_RGB && AColorType != COLOR_PALETTE &&
       AColorType != COLOR_GRAYSCALEALPHA && AColorType != COLOR_RGBALPHA))
    throw EInvalidGraphic(Png_RS_TypePngNonGere);
  // Negative sizes become 0, and an empty image keeps its type but has null FPixels and FAlpha.
  FHeader = {std::max(AWidth, 0), std::max(AHeight, 0), ABitDepth, AColorType};
  FPixels = QImage();
  FAlpha = QImage();
  FTableTransparence = false;
  if (FHeader.Width > 0 && FHeader.Height > 0) {
    FPixels = QImage(FHeader.Width, FHeader.Height, FormatPixels(AColorType));
    // QImage does not initialise its memory, so the zeros must be written here.
    FPixels.fill(0);
    // With 256 entries, each possible index byte has a colour.
    if (AColorType == COLOR_PALETTE) FPixels.setColorTable(QList<QRgb>(256, qRgb(0, 0, 0)));
    if (AvecAlpha(AColorType)) {
      FAlpha = QImage(FHeader.Width, FHeader.Height, QImage::Format_Grayscale8);
      FAlpha.fill(0);
    }
  }
  Modifie();
}

void TPngImage::SetSize(int AWidth, int AHeight) {
  CreateBlank(FHeader.ColorType, 8, AWidth, AHeight);
}

bool TPngImage::GetTransparent() const {
  return AvecAlpha(FHeader.ColorType) || FTableTransparence || FTransparent;
}

uint8_t *TPngImage::Scanline(int ARow) {
  if (ARow < 0 || ARow >= FHeader.Height) throw EInvalidGraphicOperation(Png_RS_LigneHorsLimites);
  // The caller may write through the returned pointer, so the caches are dropped in advance.
  // Drawing or calling ImageQt fills them again, after which a row must be requested anew before
  // further writes or they will not show. No change notification is sent. Qt pads rows to 4 bytes:
  // five B-G-R pixels use 15 bytes of a 16-byte row, so rows cannot be walked as one block.
  FComposee = QImage();
  FADessiner = QImage();
  return FPixels.scanLine(ARow);
}

uint8_t *TPngImage::AlphaScanline(int ARow) {
  // The type is tested before the range, so an image without alpha gives nullptr even for a row
  // outside it.
  if (!AvecAlpha(FHeader.ColorType)) return nullptr;
  if (ARow < 0 || ARow >= FHeader.Height) throw EInvalidGraphicOperation(Png_RS_LigneHorsLimites);
  FComposee = QImage();
  FADessiner = QImage();
  return FAlpha.scanLine(ARow);
}

void TPngImage::CreateAlpha() {
  switch (FHeader.ColorType) {
    case COLOR_GRAYSCALE:
    case COLOR_RGB:
      // The type moves from 0 to 4 or from 2 to 6. The colour rows keep their layout, so only the
      // alpha plane has to be added.
      FHeader.ColorType = FHeader.ColorType == COLOR_RGB ? COLOR_RGBALPHA : COLOR_GRAYSCALEALPHA;
      if (!FPixels.isNull()) {
        FAlpha = QImage(FHeader.Width, FHeader.Height, QImage::Format_Grayscale8);
        FAlpha.fill(255);
      }
      break;
    case COLOR_PALETTE:
      // No entry is altered; the flag makes the table's alpha values count in AssignTo and be
      // written by SaveToStream.
      FTableTransparence = true;
      break;
    default:
      // The type already has alpha: nothing changes and no notification is sent.
      return;
  }
  Modifie();
}

QList<QRgb> TPngImage::Palette() const {
  return FPixels.colorTable();
}

void TPngImage::SetPalette(const QList<QRgb> &APalette) {
  if (FHeader.ColorType != COLOR_PALETTE || FPixels.isNull()) return;
  FPixels.setColorTable(APalette);
  // This can raise the flag but not lower it, so a table made transparent by CreateAlpha stays so
  // when an opaque palette is set.
  for (QRgb c : APalette) FTableTransparence = FTableTransparence || qAlpha(c) != 255;
  Modifie();
}

TColor TPngImage::GetPixel(int X, int Y) const {
  if (!FPixels.valid(X, Y)) return clNone;
  // The stored colour is returned without regard to alpha; for a palette image it is the colour of
  // the entry.
  return CouleurDepuisQt(QColor(FPixels.pixel(X, Y)));
}

void TPngImage::SetPixel(int X, int Y, TColor AColor) {
  // Points outside the image are ignored, and so are palette images, whose pixels are indices and
  // not colours.
  if (!FPixels.valid(X, Y) || FHeader.ColorType == COLOR_PALETTE) return;
  const QColor c = CouleurQt(AColor);
  if (FPixels.format() == QImage::Format_Grayscale8) {
    FPixels.setPixel(X, Y, static_cast<uint>(qGray(c.rgb())));
  } else {
    FPixels.setPixelColor(X, Y, c);
  }
  Modifie();
}

void TPngImage::Assign(const TPngImage &Source) {
  if (&Source == this) return;
  FHeader = Source.FHeader;
  // QImage shares its data until one side writes, so this copies no pixels, and a later Scanline
  // on either image detaches it.
  FPixels = Source.FPixels;
  FAlpha = Source.FAlpha;
  FTableTransparence = Source.FTableTransparence;
  FTransparent = Source.FTransparent;
  Modifie();
}

void TPngImage::AssignBitmap(const TBitmap &Source) {
  const QImage &image = Source.Image();
  // Both conditions are needed: a 32-bit bitmap whose alpha is ignored becomes plain RGB.
  const bool alpha = Source.GetPixelFormat() == pf32bit && Source.GetAlphaFormat() != afIgnored;
  FHeader = {image.width(), image.height(), 8, alpha ? COLOR_RGBALPHA : COLOR_RGB};
  FTableTransparence = false;
  if (image.isNull()) {
    FPixels = FAlpha = QImage();
  } else {
    const QImage argb = Source.GetAlphaFormat() == afPremultiplied
                            ? Source.ImageADessiner().convertToFormat(QImage::Format_ARGB32)
                            : image.convertToFormat(QImage::Format_ARGB32);
    // Going through RGB32 discards alpha without altering the colour bytes, so a fully transparent
    // red pixel still stores red.
    FPixels = argb.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_BGR888);
    FAlpha = alpha ? ExtraireAlpha(argb) : QImage();
  }
  Modifie();
}

void TPngImage::AssignTo(TBitmap &ADest) const {
  if (FPixels.isNull()) {
    ADest.SetSize(0, 0);
    return;
  }
  // FTransparent, which GetTransparent also reports, does not count here: only alpha stored in the
  // pixels or the table does.
  const bool alpha = AvecAlpha(FHeader.ColorType) || FTableTransparence;
  ADest.SetImage(alpha ? ImageQt() : ImageQt().convertToFormat(QImage::Format_RGB32));
  ADest.SetAlphaFormat(alpha ? afDefined : afIgnored);
}

QImage TPngImage::ImageQt() const {
  // An empty image yields a null QImage; otherwise the composition is reused until a change drops
  // it.
  if (!FComposee.isNull() || FPixels.isNull()) return FComposee;
  QImage r = FPixels.convertToFormat(QImage::Format_ARGB32);
  if (!FAlpha.isNull()) {
    for (int y = 0; y < r.height(); ++y) {
      auto *ligne = reinterpret_cast<QRgb *>(r.scanLine(y));
      const uchar *alpha = FAlpha.constScanLine(y);
      // The conversion left alpha at 255 for these types, so the top byte is replaced: 0xFF102030
      // with alpha 0x80 gives 0x80102030.
      for (int x = 0; x < r.width(); ++x)
        ligne[x] = (ligne[x] & 0xFFFFFFu) | (uint(alpha[x]) << 24);
    }
  }
  FComposee = r;
  return r;
}

void TPngImage::LoadFromStream(QIODevice &AStream) {
  // The minimum of 33 bytes is the signature (8) plus a whole IHDR chunk: length 4, type 4, data
  // 13, CRC 4.
  const QByteArray octets = AStream.readAll();
  // The colour type comes from the header: the decoder answers in its own formats.
  if (octets.size() < 33 || std::memcmp(octets.constData(), SignaturePng, 8) != 0 ||
      octets.mid(12, 4) != "IHDR")
    throw EInvalidGraphic(Png_RS_ImagePngIncorrecte);
  // Offset 25 is 8 for the signature, 8 for the chunk's length and type, 8 for width and height,
  // and 1 for the depth.
  const uint8_t type = static_cast<uint8_t>(octets[25]);
  QImage image = LireImageDeFormat(octets, "png");
  if (image.isNull()) throw EInvalidGraphic(Png_RS_ImagePngIncorrecte);
  // The depth is set to 8 whatever the file had: a 1-bit or 16-bit PNG is held, and saved again,
  // with 8 bits.
  FHeader = {image.width(), image.height(), 8, type};
  FTableTransparence = false;
  FAlpha = QImage();
  switch (type) {
    case COLOR_GRAYSCALE:
      FPixels = image.convertToFormat(QImage::Format_Grayscale8);
      break;
    case COLOR_RGB:
      FPixels = image.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_BGR888);
      break;
    case COLOR_PALETTE:
      // An image already indexed keeps its indices and table; another format has to be reduced to
      // a palette by Qt.
      FPixels = image.format() == QImage::Format_Indexed8
                    ? image
                    : image.convertToFormat(QImage::Format_Indexed8);
      for (QRgb c : FPixels.colorTable())
        FTableTransparence = FTableTransparence || qAlpha(c) != 255;
      break;
    case COLOR_GRAYSCALEALPHA:
    case COLOR_RGBALPHA: {
      const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
      FPixels =
          type == COLOR_RGBALPHA
              ? argb.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_BGR888)
              : argb.convertToFormat(QImage::Format_RGB32)
                    .convertToFormat(QImage::Format_Grayscale8);
      // Taken from argb because the RGB32 step used for the colours has lost the alpha.
      FAlpha = ExtraireAlpha(argb);
      break;
    }
    default:
      throw EInvalidGraphic(Png_RS_TypePngNonGere);
  }
  Modifie();
}

void TPngImage::SaveToStream(QIODevice &AStream) const {
  if (FPixels.isNull()) throw EInvalidGraphicOperation(Png_RS_EcriturePngImpossible);
  const uint8_t type = FHeader.ColorType;
  // Samples per pixel in the file; a palette index or a grey value is one.
  const int canaux = type == COLOR_RGBALPHA         ? 4
                     : type == COLOR_RGB            ? 3
                     : type == COLOR_GRAYSCALEALPHA ? 2
                                                    : 1;
  // Rows with filter 0, in the file's channel order.
  QByteArray brut;
  // Each row takes one filter byte plus its samples: 10 pixels with RGB and alpha need 1 + 10 * 4
  // = 41 bytes.
  brut.reserve(static_cast<qsizetype>(FHeader.Height) * (1 + FHeader.Width * canaux));
  for (int y = 0; y < FHeader.Height; ++y) {
    brut.append('\0');
    // Rows are fetched one by one because the padding at their end must not reach the file.
    const uchar *p = FPixels.constScanLine(y);
    const uchar *a = FAlpha.isNull() ? nullptr : FAlpha.constScanLine(y);
    for (int x = 0; x < FHeader.Width; ++x) {
      if (type == COLOR_RGB || type == COLOR_RGBALPHA) {
        // Memory holds B, G, R and the file wants R, G, B, so the triplet is read backwards.
        brut.append(static_cast<char>(p[3 * x + 2]));
        brut.append(static_cast<char>(p[3 * x + 1]));
        brut.append(static_cast<char>(p[3 * x]));
      } else {
        brut.append(static_cast<char>(p[x]));
      }
      // FAlpha exists just for the two types with alpha, so the samples appended agree with
      // canaux.
      if (a) brut.append(static_cast<char>(a[x]));
    }
  }
  // taille goes in as the capacity, the worst case given by compressBound, and comes back as the
  // size really used, to which the buffer is then cut.
  uLongf taille = compressBound(static_cast<uLong>(brut.size()));
  QByteArray comprime(static_cast<qsizetype>(taille), Qt::Uninitialized);
  if (compress2(reinterpret_cast<Bytef *>(comprime.data()), &taille,
                reinterpret_cast<const Bytef *>(brut.constData()), static_cast<uLong>(brut.size()),
                Z_DEFAULT_COMPRESSION) != Z_OK)
    throw EWriteError(Png_RS_EcriturePngImpossible);
  comprime.resize(static_cast<qsizetype>(taille));

  QByteArray fichier(SignaturePng, 8);
  QByteArray entete;
  AjouterU32(entete, static_cast<uint32_t>(FHeader.Width));
  AjouterU32(entete, static_cast<uint32_t>(FHeader.Height));
  entete.append(static_cast<char>(8));
  entete.append(static_cast<char>(type));
  // Compression method, filter method and interlace, all 0, complete the 13 bytes of IHDR.
  entete.append(3, '\0');
  AjouterMorceau(fichier, "IHDR", entete);
  if (type == COLOR_PALETTE) {
    const QList<QRgb> table = FPixels.colorTable();
    QByteArray plte;
    QByteArray trns;
    for (QRgb c : table) {
      plte.append(static_cast<char>(qRed(c)));
      plte.append(static_cast<char>(qGreen(c)));
      plte.append(static_cast<char>(qBlue(c)));
      // One alpha per entry, in palette order, as tRNS requires. Both chunks have to stand before
      // IDAT, with PLTE first.
      trns.append(static_cast<char>(qAlpha(c)));
    }
    AjouterMorceau(fichier, "PLTE", plte);
    if (FTableTransparence) AjouterMorceau(fichier, "tRNS", trns);
  }
  AjouterMorceau(fichier, "IDAT", comprime);
  AjouterMorceau(fichier, "IEND", QByteArray());
  // The file is assembled in memory and written at once; a short write counts as a failure.
  if (AStream.write(fichier) != fichier.size()) throw EWriteError(Png_RS_EcriturePngImpossible);
}

void TPngImage::Draw(TCanvas &ACanvas, const TRect &ARect, uint8_t AOpacity) {
  // Returning here leaves the caches alone; otherwise the first paint after a change fills both,
  // and later paints reuse the premultiplied one.
  if (FPixels.isNull()) return;
  // Premultiplied once: the painter blends such an image straight onto the surface, where a
  // straight-alpha one goes through its row-by-row path, which converts every row at every paint
  // and, from a hundred rows, hands the rows to helper threads it starts for it.
  if (FADessiner.isNull())
    FADessiner = ImageQt().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  DessinerImageQt(ACanvas, ARect, FADessiner, AOpacity);
}
