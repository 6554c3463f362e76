// Image lists: equal-sized images by index, each kept as 32-bit pixels with its transparency
// (from a mask, a colour key or the bitmap's own alpha), drawn on a canvas; and the drag image
// list, which also keeps the hot spot and the position of a drag under way.
#pragma once
#include <memory>
#include <vector>

#include <QImage>

class QWidget;

#include "platform/vcl/boucle/Messages.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Canvas.h"

class TCustomImageList {
 public:
  explicit TCustomImageList(int AWidth = 16, int AHeight = 16);
  TCustomImageList(const TCustomImageList &Source) = default;
  TCustomImageList &operator=(const TCustomImageList &Source) = default;
  virtual ~TCustomImageList() = default;

  int GetWidth() const { return FWidth; }
  int GetHeight() const { return FHeight; }
  // A new size empties the list: the images held no longer fit it.
  void SetWidth(int AValue) { SetSize(AValue, FHeight); }
  void SetHeight(int AValue) { SetSize(FWidth, AValue); }
  void SetSize(int AWidth, int AHeight);
  int GetCount() const { return static_cast<int>(FImages.size()); }

  // Cuts AImage into images of Width from the left (a strip adds several; a narrower image adds
  // one, the rest transparent). Where AMask is not black the image is transparent; without a
  // mask the bitmap's own alpha and colour key hold. Returns the index of the first image
  // added, -1 for an empty bitmap.
  int Add(const TBitmap &AImage, const TBitmap *AMask);
  // The same with the pixels of AMaskColor transparent (clDefault: the bitmap's transparent
  // colour).
  int AddMasked(const TBitmap &AImage, TColor AMaskColor);
  // Nothing is drawn for an index outside the list: controls pass -1 for "no image". Disabled
  // images are drawn in grey, their transparency kept.
  void Draw(TCanvas &ACanvas, int X, int Y, int AIndex, bool AEnabled = true) const;
  // AImage becomes Width x Height (keeping the pixels it had there) with the image drawn on it.
  // Raises EInvalidOperation for an index outside the list, as does Delete.
  void GetBitmap(int AIndex, TBitmap &AImage) const;
  void Delete(int AIndex);
  void Clear() { FImages.clear(); }
  void Assign(const TCustomImageList &Source) { *this = Source; }

  // The pixels of an image, ARGB with its transparency as alpha.
  const QImage &Image(int AIndex) const;

 protected:
  void VerifierIndex(int AIndex) const;
  // The image at a valid index, as kept.
  const QImage &ImageGardee(int AIndex) const { return FImages[static_cast<size_t>(AIndex)]; }

 private:
  int AjouterDecoupe(const QImage &AImage);

  int FWidth;
  int FHeight;
  std::vector<QImage> FImages;
};

class TImageList : public TCustomImageList {
 public:
  using TCustomImageList::TCustomImageList;
};

// The drag image is kept as the image and its hot spot. While a drag is under way the image is
// shown under the pointer in a frameless tool window that takes no input (so the control under
// the pointer still hears the drag), moved with the pointer and hidden when the drag ends.
// Without a widget application nothing is shown and the position is only kept.
class TDragImageList : public TCustomImageList {
 public:
  explicit TDragImageList(int AWidth = 16, int AHeight = 16);
  // A copy takes the images and the hot spot; it is not dragging.
  TDragImageList(const TDragImageList &Source);
  TDragImageList &operator=(const TDragImageList &Source);
  ~TDragImageList() override;

  // False, the drag image unchanged, for an index outside the list. During a drag the window
  // shows the new image at once.
  bool SetDragImage(int AIndex, int AHotSpotX, int AHotSpotY);
  int GetDragImageIndex() const { return FIndexGlisse; }
  TPoint GetHotSpot() const { return FPointChaud; }

  // The drag starts at (X, Y) of AWindow; false without a drag image or while a drag is under
  // way.
  bool BeginDrag(HWND AWindow, int X, int Y);
  // False when no drag is under way. The image (which may have changed) follows the pointer.
  bool DragMove(int X, int Y);
  bool EndDrag();
  bool GetDragging() const { return FGlisse; }
  HWND FenetreGlisse() const { return FFenetre; }
  // The pointer's last position, and where the drag image lies (its hot spot on the pointer).
  TPoint PositionGlisse() const { return FPosition; }
  TRect RectangleGlisse() const;
  // The window showing the image, nil when none is shown.
  const QWidget *FenetreImage() const;

 private:
  void MontrerImage();

  int FIndexGlisse = -1;
  TPoint FPointChaud;
  bool FGlisse = false;
  HWND FFenetre = nullptr;
  TPoint FPosition;
  std::unique_ptr<QWidget> FFenetreImage;
};
