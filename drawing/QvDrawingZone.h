// The drawing zone: a windowless control whose content its owner draws into an off-screen
// bitmap kept between paints, so that a paint, an exposure or the removal of an overlay only
// copies that bitmap; the content is drawn again only when the zone is repainted, resized or
// changed. The HTML viewer draws its document in one, the icon-font image derives from it.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include <QString>

#include "platform/base/Set.h"
#include "platform/vcl/controles/Controls.h"

class TBitmap;
class TDragImageList;
class TPen;
class TBrush;

enum TDrawContext : uint8_t { dcSelected, dcDrag, dcPrint, dcRollOver };
DECLARER_BORNES_ENUM(TDrawContext, dcSelected, dcRollOver);
using TDrawContexts = TSet<TDrawContext>;

// The hint of the point (X, Y) of the zone; AHint may be changed.
using TQvGetHintEvent = std::function<void(TComponent *ASender, int X, int Y, QString &AHint)>;

class TQvCustomDrawingZone : public TGraphicControl {
 public:
  explicit TQvCustomDrawingZone(TComponent *AOwner);
  ~TQvCustomDrawingZone() override;

  // The canvas every drawing goes to: the buffer's when buffered, else the screen canvas.
  TCanvas *CanvasDessin();
  bool GetTamponActif() const { return FTamponActif; }
  void SetTamponActif(bool ABuffered);
  bool GetTamponValide() const { return FTamponValide; }
  // The buffer, nullptr never (unbuffered zones keep an empty one).
  TBitmap *GetTampon() const { return FTampon.get(); }
  // Copies the buffer to the screen without drawing the content again (unless it was left to the
  // next paint): removes the overlays an owner drew on the screen canvas.
  void AfficherTampon();
  // The buffer becomes exactly AWidth x AHeight, or grows when it is smaller (each side held to
  // 0..65535); an unbuffered zone takes that size itself.
  void AjusterTampon(int AWidth, int AHeight);
  // Grows the buffer keeping its pixels, the new strips filled with the drawing canvas's brush.
  void AgrandirTampon(int ADeltaWidth, int ADeltaHeight);
  // The content is drawn again into the buffer at the next paint, not now: for an owner whose
  // content changed while the zone shows nowhere.
  void OublierTampon() { FTamponValide = false; }

  TDrawContexts DrawContexts;
  TQvGetHintEvent OnGetHint;

  void Repaint() override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  // The list holding the buffer's image as the content draws itself for a drag.
  TDragImageList *GetDragImages();

 protected:
  virtual void DessinerFond();
  virtual void DessinerZone();
  void Paint() override;
  void WndProc(TMessage &Message) override;

 private:
  std::unique_ptr<TBitmap> FTampon;
  std::unique_ptr<TPen> FCrayonSauve;
  std::unique_ptr<TBrush> FPinceauSauve;
  std::unique_ptr<TDragImageList> FImagesGlisse;
  bool FTamponActif = true;
  bool FTamponValide = false;
};

class TQvDrawingZone;
using TQvCustomDrawEvent =
    std::function<void(TQvDrawingZone *ASender, TCanvas *ACnvs, TDrawContexts ADrawContexts)>;

// The zone whose content is drawn by OnCustomDraw.
class TQvDrawingZone : public TQvCustomDrawingZone {
 public:
  using TQvCustomDrawingZone::TQvCustomDrawingZone;
  TQvCustomDrawEvent OnCustomDraw;

 protected:
  void DessinerZone() override;
};
