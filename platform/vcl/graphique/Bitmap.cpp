#include "platform/vcl/graphique/Bitmap.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <QIODevice>
#include <QImageWriter>
#include <QPainter>

#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"
#include "platform/base/Ressources.h"
#include "platform/vcl/graphique/LectureImage.h"

RESOURCESTRING(Graphics_RS_LigneHorsLimites, u"Index de ligne de balayage hors limites");
RESOURCESTRING(Graphics_RS_BitmapIncorrect, u"Image bitmap incorrecte");

namespace {

QImage::Format FormatQt(TPixelFormat AFormat) {
  return AFormat == pf32bit ? QImage::Format_ARGB32 : QImage::Format_BGR888;
}

void RemplirNeuf(QImage &AImage, TPixelFormat AFormat) {
  AImage.fill(AFormat == pf32bit ? QColor(0, 0, 0, 0) : QColor(Qt::white));
}

// One row of B, G, R pixels as opaque 32-bit ones, the values Qt's conversion gives. Qt has no
// fast path from these bytes and spends about ten times as long per pixel, which a drawing zone
// paid at every paint. Reading four bytes per pixel takes the next pixel's first byte too, so
// the last pixels of the row, whose reads would pass the row's end, are read byte by byte.
void LigneOpaqueEn32BitsOctetParOctet(const uint8_t *ASource, uint32_t *ACible, int ADebut,
                                      int AFin) {
  for (int x = ADebut; x < AFin; ++x) {
    const uint8_t *p = ASource + 3 * x;
    ACible[x] =
        0xFF000000u | static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
  }
}

void LigneOpaqueEn32Bits(const uint8_t *ASource, uint32_t *ACible, int ALargeur) {
  static_assert(std::endian::native == std::endian::little, "B, G, R bytes read as 0x..RRGGBB");
  int x = 0;
  for (; x + 1 < ALargeur; ++x) {
    uint32_t bgr;
    std::memcpy(&bgr, ASource + 3 * x, sizeof bgr);
    ACible[x] = bgr | 0xFF000000u;
  }
  LigneOpaqueEn32BitsOctetParOctet(ASource, ACible, x, ALargeur);
}

#if defined(__x86_64__)
// Four pixels a step: 16 bytes read, 12 used, so a step starts only 6 pixels or more before the
// row's end.
__attribute__((target("ssse3"))) void LigneOpaqueEn32BitsSsse3(const uint8_t *ASource,
                                                               uint32_t *ACible, int ALargeur) {
  const __m128i ordre = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  int x = 0;
  for (; x + 6 <= ALargeur; x += 4) {
    const __m128i bgr = _mm_loadu_si128(reinterpret_cast<const __m128i *>(ASource + 3 * x));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(ACible + x),
                     _mm_or_si128(_mm_shuffle_epi8(bgr, ordre), alpha));
  }
  LigneOpaqueEn32BitsOctetParOctet(ASource, ACible, x, ALargeur);
}
#endif

QImage OpaqueEn32Bits(const QImage &AImage) {
  QImage image(AImage.width(), AImage.height(), QImage::Format_RGB32);
  if (image.isNull()) return image;
  auto ligne = &LigneOpaqueEn32Bits;
#if defined(__x86_64__)
  if (__builtin_cpu_supports("ssse3")) ligne = &LigneOpaqueEn32BitsSsse3;
#endif
  for (int y = 0; y < AImage.height(); ++y)
    ligne(AImage.constScanLine(y), reinterpret_cast<uint32_t *>(image.scanLine(y)), AImage.width());
  return image;
}

// A 32-bit image whose alpha is ignored, as opaque pixels: the alpha byte set, the colour bytes
// kept, the values Qt's conversion to RGB32 gives. Qt shares that conversion out to its thread
// pool from 64 KiB on, so a drawing zone's buffer shown at every paint cost several threads'
// wake-ups and waits; this plain loop does it on the calling thread.
QImage OpaqueDepuis32Bits(const QImage &AImage) {
  QImage image(AImage.width(), AImage.height(), QImage::Format_RGB32);
  if (image.isNull()) return image;
  // QImage's accessors are calls the compiler cannot hoist: read once, not per pixel.
  const int largeur = AImage.width(), hauteur = AImage.height();
  for (int y = 0; y < hauteur; ++y) {
    const auto *source = reinterpret_cast<const uint32_t *>(AImage.constScanLine(y));
    auto *cible = reinterpret_cast<uint32_t *>(image.scanLine(y));
    for (int x = 0; x < largeur; ++x) cible[x] = source[x] | 0xFF000000u;
  }
  return image;
}

// The AND of a row's pixels, whose alpha byte is 0xFF where every one is opaque. A drawing zone's
// buffer is read whole at every paint: on x86-64, sixteen pixels a step into four registers of
// their own, where the compiler's loop chains four pixels a step through one.
uint32_t EtLigne(const uint32_t *ALigne, int ALargeur) {
  int x = 0;
  uint32_t et = 0xFFFFFFFFu;
#if defined(__x86_64__)
  __m128i a = _mm_set1_epi32(-1), b = a, c = a, d = a;
  for (; x + 16 <= ALargeur; x += 16) {
    const auto *p = reinterpret_cast<const __m128i *>(ALigne + x);
    a = _mm_and_si128(a, _mm_loadu_si128(p));
    b = _mm_and_si128(b, _mm_loadu_si128(p + 1));
    c = _mm_and_si128(c, _mm_loadu_si128(p + 2));
    d = _mm_and_si128(d, _mm_loadu_si128(p + 3));
  }
  alignas(16) uint32_t mots[4];
  _mm_store_si128(reinterpret_cast<__m128i *>(mots),
                  _mm_and_si128(_mm_and_si128(a, b), _mm_and_si128(c, d)));
  et = mots[0] & mots[1] & mots[2] & mots[3];
#endif
  for (; x < ALargeur; ++x) et &= ALigne[x];
  return et;
}

// Whether every pixel of a 32-bit image has its alpha byte set, tested once per row.
bool ToutOpaque(const QImage &AImage) {
  const int largeur = AImage.width(), hauteur = AImage.height();
  for (int y = 0; y < hauteur; ++y) {
    const auto *ligne = reinterpret_cast<const uint32_t *>(AImage.constScanLine(y));
    if ((EtLigne(ligne, largeur) & 0xFF000000u) != 0xFF000000u) return false;
  }
  return true;
}

}  // namespace

// The bitmap's canvas paints on its image through a painter made on demand and ended when the
// image is reallocated (size, format, new pixels). The raster painter writes straight into the
// image's memory, so rows and pixels may be read and written while it is active, as long as no
// shallow copy of the image shares that memory: the bitmap keeps none and gives out deep ones.
class TBitmap::TCanvasBitmap : public TCanvas {
 public:
  explicit TCanvasBitmap(TBitmap &ABitmap) : bitmap_(ABitmap) {
    GetFont()->SetResolutionDeLaSource(true);
  }
  ~TCanvasBitmap() override { Liberer(); }

  void Liberer() {
    if (!contexte_) return;
    SetHandle(nullptr);
    contexte_.reset();
    peintre_.reset();
  }

 protected:
  void CreateHandle() override {
    if (bitmap_.FImage.isNull()) return;
    auto peintre = std::make_unique<QPainter>();
    if (!peintre->begin(&bitmap_.FImage)) return;
    peintre_ = std::move(peintre);
    contexte_ = std::make_unique<TContexteGdi>(peintre_.get(), 96, &bitmap_.FImage);
    SetHandle(contexte_.get());
  }

 private:
  TBitmap &bitmap_;
  std::unique_ptr<QPainter> peintre_;
  std::unique_ptr<TContexteGdi> contexte_;
};

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int AWidth, int AHeight) {
  SetSize(AWidth, AHeight);
}

TBitmap::~TBitmap() {
  FCanvas.reset();
}

void TBitmap::TerminerPeinture() const {
  if (FCanvas) FCanvas->Liberer();
}

void TBitmap::SetSize(int AWidth, int AHeight) {
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  if (AWidth == GetWidth() && AHeight == GetHeight()) return;
  TerminerPeinture();
  QImage neuve;
  if (AWidth > 0 && AHeight > 0) {
    neuve = QImage(AWidth, AHeight, FormatQt(FPixelFormat));
    RemplirNeuf(neuve, FPixelFormat);
    const int l = std::min(AWidth, GetWidth());
    const int h = std::min(AHeight, GetHeight());
    const int octets = l * (FPixelFormat == pf32bit ? 4 : 3);
    for (int y = 0; y < h; ++y)
      std::memcpy(neuve.scanLine(y), FImage.constScanLine(y), static_cast<size_t>(octets));
  }
  FImage = std::move(neuve);
  Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat AValue) {
  if (AValue != pf32bit) AValue = pf24bit;
  if (AValue == FPixelFormat) return;
  TerminerPeinture();
  FPixelFormat = AValue;
  if (!FImage.isNull()) {
    // 24 to 32 bits: opaque pixels; 32 to 24: the alpha byte is dropped as it is.
    FImage =
        AValue == pf32bit
            ? FImage.convertToFormat(QImage::Format_ARGB32)
            : FImage.convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_BGR888);
  }
  Changed();
}

uint8_t *TBitmap::ScanLine(int ARow) {
  if (ARow < 0 || ARow >= GetHeight()) throw EInvalidGraphicOperation(Graphics_RS_LigneHorsLimites);
  return FImage.scanLine(ARow);
}

const uint8_t *TBitmap::ScanLine(int ARow) const {
  if (ARow < 0 || ARow >= GetHeight()) throw EInvalidGraphicOperation(Graphics_RS_LigneHorsLimites);
  return FImage.constScanLine(ARow);
}

TCanvas *TBitmap::GetCanvas() {
  if (!FCanvas) FCanvas = std::make_unique<TCanvasBitmap>(*this);
  return FCanvas.get();
}

TColor TBitmap::GetTransparentColor() const {
  if (FTransparentMode == tmFixed && FTransparentColor != clDefault) return FTransparentColor;
  if (FImage.isNull()) return clDefault;
  return CouleurDepuisQt(QColor(FImage.pixel(0, GetHeight() - 1)));
}

void TBitmap::SetTransparentColor(TColor AValue) {
  FTransparentColor = AValue;
  FTransparentMode = AValue == clDefault ? tmAuto : tmFixed;
  Changed();
}

void TBitmap::Assign(const TBitmap &Source) {
  if (&Source == this) return;
  TerminerPeinture();
  FImage = Source.FImage.copy();
  FPixelFormat = Source.FPixelFormat;
  FAlphaFormat = Source.FAlphaFormat;
  FTransparentColor = Source.FTransparentColor;
  FTransparentMode = Source.FTransparentMode;
  FTransparent = Source.FTransparent;
  Changed();
}

const QImage &TBitmap::Image() const {
  return FImage;
}

void TBitmap::SetImage(const QImage &AImage) {
  TerminerPeinture();
  FPixelFormat = AImage.hasAlphaChannel() ? pf32bit : pf24bit;
  FImage = AImage.isNull() ? QImage() : AImage.convertToFormat(FormatQt(FPixelFormat));
  Changed();
}

QImage TBitmap::ImageADessiner() const {
  if (FImage.isNull()) return {};
  QImage image;
  if (FPixelFormat == pf32bit && FAlphaFormat == afPremultiplied) {
    image = QImage(FImage.constBits(), FImage.width(), FImage.height(), FImage.bytesPerLine(),
                   QImage::Format_ARGB32_Premultiplied)
                .copy();
  } else if (FPixelFormat == pf32bit && FAlphaFormat == afDefined) {
    image = FImage.copy();
  } else if (FPixelFormat == pf32bit) {
    image = OpaqueDepuis32Bits(FImage);
  } else {
    image = OpaqueEn32Bits(FImage);
  }
  if (!FTransparent) return image;
  const QRgb cle = CouleurQt(GetTransparentColor()).rgb() & 0xFFFFFFu;
  image = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto *ligne = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if ((ligne[x] & 0xFFFFFFu) == cle) ligne[x] = 0;
    }
  }
  return image;
}

void TBitmap::Draw(TCanvas &ACanvas, const TRect &ARect, uint8_t AOpacity) {
  if (FImage.isNull()) return;
  // The destination made ready first: a control's canvas outside a paint takes its surface by
  // painting the control, and that paint may give this bitmap new pixels, freeing the ones a
  // drawing in place would be reading.
  if (!ACanvas.PeintrePret() || FImage.isNull()) return;
  // A 32-bit bitmap whose alpha is ignored and whose pixels are all opaque (a drawing zone's
  // buffer, filled before it is drawn on) is already what its conversion would give: drawn in
  // place, without the copy. Onto its own canvas it is still copied first, its pixels read before
  // the drawing writes them.
  if (FPixelFormat == pf32bit && FAlphaFormat == afIgnored && !FTransparent &&
      !(FCanvas && &ACanvas == FCanvas.get()) && ToutOpaque(FImage)) {
    DessinerImageQt(ACanvas, ARect,
                    QImage(FImage.constBits(), FImage.width(), FImage.height(),
                           FImage.bytesPerLine(), QImage::Format_RGB32),
                    AOpacity);
    return;
  }
  DessinerImageQt(ACanvas, ARect, ImageADessiner(), AOpacity);
}

void TBitmap::LoadFromStream(QIODevice &AStream) {
  QImage image = LireImageDeFormat(AStream, "bmp");
  if (image.isNull()) throw EInvalidGraphic(Graphics_RS_BitmapIncorrect);
  SetImage(image);
}

void TBitmap::SaveToStream(QIODevice &AStream) const {
  QImageWriter ecrivain(&AStream, "bmp");
  if (!ecrivain.write(Image())) throw EWriteError(ecrivain.errorString());
}

QString TBitmap::TypeRessource() const {
  return RT_BITMAP;
}
