/*
 * Stores equal-sized images cut from bitmaps and draws one of them as a drag image that follows
 * the pointer. Both ways of adding convert the source to 32-bit ARGB, clear the pixels chosen by
 * mask or colour key, then cut the result into cells; drawing and greying rely on that format. The
 * drag half keeps a chosen index, a hot spot and a position, and each change made during a drag
 * passes through one routine that creates, moves or removes the window. An image must be chosen
 * before a drag can begin.
 */
#include "platform/vcl/fiches/ImgList.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"
#include "platform/vcl/graphique/Couleurs.h"

RESOURCESTRING(ImgList_RS_IndexImage_D, u"Index de liste d'images hors limites (%d)");
RESOURCESTRING(ImgList_RS_TailleImage_DD, u"Taille d'image incorrecte (%d x %d)");

namespace {

// Alpha 0 wherever ATransparent holds for the pixel at that place.
template <typename F>
void RendreTransparent(QImage &AImage, F ATransparent) {
  // Each line is read as QRgb values, so the image must have 32 bits per pixel; callers convert to
  // ARGB32 first.
  for (int y = 0; y < AImage.height(); ++y) {
    auto *ligne = reinterpret_cast<QRgb *>(AImage.scanLine(y));
    for (int x = 0; x < AImage.width(); ++x) {
      if (ATransparent(x, y, ligne[x])) ligne[x] = 0;
    }
  }
}

// Grey by luminance, the alpha kept, lightened halfway to white as disabled images are shown.
QImage EnGris(const QImage &AImage) {
  // The deep copy keeps the stored image in colour, since the loop writes through scanLine.
  QImage gris = AImage.copy();
  for (int y = 0; y < gris.height(); ++y) {
    auto *ligne = reinterpret_cast<QRgb *>(gris.scanLine(y));
    for (int x = 0; x < gris.width(); ++x) {
      // Black becomes (0 + 255) / 2 = 127, a grey of 100 becomes 177, and white stays 255.
      const int g = (qGray(ligne[x]) + 255) / 2;
      ligne[x] = qRgba(g, g, g, qAlpha(ligne[x]));
    }
  }
  return gris;
}

}  // namespace

// The members start at 16 x 16 so that SetSize has defined values to compare with; an invalid size
// makes the constructor throw.
TCustomImageList::TCustomImageList(int AWidth, int AHeight) : FWidth(16), FHeight(16) {
  SetSize(AWidth, AHeight);
}

void TCustomImageList::SetSize(int AWidth, int AHeight) {
  if (AWidth < 1 || AHeight < 1)
    throw EInvalidOperation(Format(ImgList_RS_TailleImage_DD, AWidth, AHeight));
  // Setting the current size again keeps the images; only a real change reaches Clear.
  if (AWidth == FWidth && AHeight == FHeight) return;
  FWidth = AWidth;
  FHeight = AHeight;
  Clear();
}

void TCustomImageList::VerifierIndex(int AIndex) const {
  if (AIndex < 0 || AIndex >= GetCount())
    throw EInvalidOperation(Format(ImgList_RS_IndexImage_D, AIndex));
}

const QImage &TCustomImageList::Image(int AIndex) const {
  VerifierIndex(AIndex);
  return FImages[static_cast<size_t>(AIndex)];
}

int TCustomImageList::AjouterDecoupe(const QImage &AImage) {
  if (AImage.isNull()) return -1;
  const int premier = GetCount();
  // With a width of 16, a 40-pixel strip gives 2 images and its last 8 columns are dropped; a
  // 10-pixel bitmap gives 0, raised to 1.
  const int nombre = std::max(1, AImage.width() / FWidth);
  // Outside the source (a narrower or shorter bitmap) copy() gives zero: transparent pixels.
  for (int i = 0; i < nombre; ++i) FImages.push_back(AImage.copy(i * FWidth, 0, FWidth, FHeight));
  return premier;
}

int TCustomImageList::Add(const TBitmap &AImage, const TBitmap *AMask) {
  QImage image = AImage.ImageADessiner().convertToFormat(QImage::Format_ARGB32);
  if (AMask && !AMask->Image().isNull()) {
    const QImage masque = AMask->Image().convertToFormat(QImage::Format_RGB32);
    RendreTransparent(image, [&](int x, int y, QRgb) {
      // RGB32 pixels carry an alpha of 0xFF, so it is masked off, or black would count as
      // non-zero. Pixels beyond a smaller mask keep their own alpha.
      return x < masque.width() && y < masque.height() && (masque.pixel(x, y) & 0xFFFFFFu) != 0;
    });
  }
  return AjouterDecoupe(image);
}

int TCustomImageList::AddMasked(const TBitmap &AImage, TColor AMaskColor) {
  // The default must be resolved before the key is computed from the colour.
  if (AMaskColor == clDefault) AMaskColor = AImage.GetTransparentColor();
  QImage image = AImage.ImageADessiner().convertToFormat(QImage::Format_ARGB32);
  // Only the 24 colour bits are compared, so a pixel matches the key whatever its alpha.
  const QRgb cle = CouleurQt(AMaskColor).rgb() & 0xFFFFFFu;
  RendreTransparent(image, [&](int, int, QRgb c) { return (c & 0xFFFFFFu) == cle; });
  return AjouterDecoupe(image);
}

void TCustomImageList::Draw(TCanvas &ACanvas, int X, int Y, int AIndex, bool AEnabled) const {
  if (AIndex < 0 || AIndex >= GetCount()) return;
  const QImage &image = FImages[static_cast<size_t>(AIndex)];
  DessinerImageQt(ACanvas, Rect(X, Y, X + FWidth, Y + FHeight), AEnabled ? image : EnGris(image),
                  255);
}

void TCustomImageList::GetBitmap(int AIndex, TBitmap &AImage) const {
  // Checked before the resize, so a bad index leaves the caller's bitmap untouched.
  VerifierIndex(AIndex);
  AImage.SetSize(FWidth, FHeight);
  Draw(*AImage.GetCanvas(), 0, 0, AIndex);
}

void TCustomImageList::Delete(int AIndex) {
  VerifierIndex(AIndex);
  // Later images move down one place: after deleting index 1, the former index 2 is found at 1.
  FImages.erase(FImages.begin() + AIndex);
}

namespace {

// The drag image under the pointer: a top-level tool window without frame, focus or input, so
// the windows under it keep the pointer and the keyboard.
class TFenetreImageGlisse : public QWidget {
 public:
  TFenetreImageGlisse()
      : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                             Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
  }
  void Montrer(const QImage &AImage, const QRect &AGeometrie) {
    image_ = AImage;
    setGeometry(AGeometrie);
    // The geometry is set before the first show, so the window appears in place. The update
    // repaints a window already visible whose image changed.
    if (!isVisible()) show();
    update();
  }
  const QImage &Image() const { return image_; }

 protected:
  void paintEvent(QPaintEvent *) override {
    QPainter p(this);
    // Source mode writes the image's alpha as it is instead of blending it with what the window
    // already holds.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, image_);
  }

 private:
  QImage image_;
};

}  // namespace

TDragImageList::TDragImageList(int AWidth, int AHeight) : TCustomImageList(AWidth, AHeight) {}

// The drag flag, window and position keep their defaults, and the image window, held by a
// unique_ptr, stays with the source.
TDragImageList::TDragImageList(const TDragImageList &Source)
    : TCustomImageList(Source),
      FIndexGlisse(Source.FIndexGlisse),
      FPointChaud(Source.FPointChaud) {}

TDragImageList &TDragImageList::operator=(const TDragImageList &Source) {
  // Without this test, assigning a list to itself would end its own drag.
  if (this == &Source) return *this;
  EndDrag();
  TCustomImageList::operator=(Source);
  FIndexGlisse = Source.FIndexGlisse;
  FPointChaud = Source.FPointChaud;
  return *this;
}

// Defined here because the header only forward-declares QWidget, and destroying the unique_ptr
// needs the complete type.
TDragImageList::~TDragImageList() = default;

bool TDragImageList::SetDragImage(int AIndex, int AHotSpotX, int AHotSpotY) {
  if (AIndex < 0 || AIndex >= GetCount()) return false;
  FIndexGlisse = AIndex;
  FPointChaud = Point(AHotSpotX, AHotSpotY);
  if (FGlisse) MontrerImage();
  return true;
}

bool TDragImageList::BeginDrag(HWND AWindow, int X, int Y) {
  // The image may have been deleted since it was chosen.
  if (FGlisse || FIndexGlisse < 0 || FIndexGlisse >= GetCount()) return false;
  FGlisse = true;
  FFenetre = AWindow;
  // The state is set before MontrerImage, which places the window from FPosition.
  FPosition = Point(X, Y);
  MontrerImage();
  return true;
}

bool TDragImageList::DragMove(int X, int Y) {
  if (!FGlisse) return false;
  FPosition = Point(X, Y);
  MontrerImage();
  return true;
}

bool TDragImageList::EndDrag() {
  if (!FGlisse) return false;
  // The chosen index and hot spot are kept, so another drag can begin without choosing the image
  // again.
  FGlisse = false;
  FFenetre = nullptr;
  FFenetreImage.reset();
  return true;
}

const QWidget *TDragImageList::FenetreImage() const {
  return FFenetreImage.get();
}

void TDragImageList::MontrerImage() {
  // Only a widget application has windows; elsewhere the drag keeps its position alone.
  if (!qobject_cast<QApplication *>(QCoreApplication::instance())) return;
  // The image may have been deleted during the drag: nothing to show then.
  if (FIndexGlisse < 0 || FIndexGlisse >= GetCount()) {
    // The drag itself goes on; a later call with a valid index creates the window again.
    FFenetreImage.reset();
    return;
  }
  if (!FFenetreImage) FFenetreImage = std::make_unique<TFenetreImageGlisse>();
  const TRect r = RectangleGlisse();
  // The cast holds because FFenetreImage is only ever filled with this type, just above.
  static_cast<TFenetreImageGlisse *>(FFenetreImage.get())
      ->Montrer(ImageGardee(FIndexGlisse),
                QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top));
}

TRect TDragImageList::RectangleGlisse() const {
  // With the pointer at (100, 80), a hot spot of (4, 6) and 16 x 16 images, the rectangle runs
  // from (96, 74) to (112, 90).
  const int x = FPosition.X - FPointChaud.X;
  const int y = FPosition.Y - FPointChaud.Y;
  return Rect(x, y, x + GetWidth(), y + GetHeight());
}
