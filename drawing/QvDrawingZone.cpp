/*
 * Keeps a control's content in an off-screen bitmap and copies it to the screen when asked to
 * paint. FTamponValide links the two halves: changes that can wait clear it, and the next Paint or
 * AfficherTampon then runs DessinerZone before copying, while Repaint draws at once. Drawing goes
 * through CanvasDessin, which gives the bitmap's canvas or the screen's, so the same drawing code
 * serves buffered and unbuffered zones. The bitmap takes the zone's size inside DessinerZone.
 */
#include "drawing/QvDrawingZone.h"

#include <algorithm>

#include "drawing/QvJeuxCouleurs.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/fiches/ImgList.h"
#include "platform/vcl/graphique/Bitmap.h"
#include "platform/vcl/graphique/Crayons.h"

namespace {
constexpr int TailleMaxZone = 65535;
constexpr int DelaiReaffichageBulle = 300;
constexpr int DelaiMasquageBulle = 5000;
}  // namespace

TQvCustomDrawingZone::TQvCustomDrawingZone(TComponent *AOwner)
    : TGraphicControl(AOwner),
      FTampon(std::make_unique<TBitmap>()),
      FCrayonSauve(std::make_unique<TPen>()),
      FPinceauSauve(std::make_unique<TBrush>()),
      FImagesGlisse(std::make_unique<TDragImageList>()) {
  FControlStyle.Include(csOpaque);
  InitialiserPoliceDefaut(GetFont());
  InitialiserPoliceDefaut(GetCanvas()->GetFont());
  InitialiserPoliceDefaut(FTampon->GetCanvas()->GetFont());
  // Qt paints text and fills into 32-bit pixels through its fast paths, into 24-bit ones through
  // conversions. The buffer is filled before anything is drawn on it, so it stays opaque and
  // its alpha, ignored, never shows.
  FTampon->SetPixelFormat(pf32bit);
  SetBounds(GetLeft(), GetTop(), 65, 17);
  FTamponValide = false;
}

TQvCustomDrawingZone::~TQvCustomDrawingZone() = default;

TCanvas *TQvCustomDrawingZone::CanvasDessin() {
  TCanvas *c = FTamponActif ? FTampon->GetCanvas() : GetCanvas();
  // The buffer is drawn at the zone's DPI, which follows the monitor the zone is on.
  c->GetFont()->SetPixelsPerInch(GetCurrentPPI());
  return c;
}

void TQvCustomDrawingZone::SetTamponActif(bool ABuffered) {
  if (ABuffered == FTamponActif) return;
  FTamponActif = ABuffered;
  FTamponValide = false;
  if (GetParent()) Repaint();
}

void TQvCustomDrawingZone::AfficherTampon() {
  if (!FTamponActif || !GetParent()) return;
  // A buffer left to the next paint is drawn first: a copy never shows an earlier content.
  if (!FTamponValide) DessinerZone();
  GetCanvas()->Draw(0, 0, FTampon.get());
}

void TQvCustomDrawingZone::AjusterTampon(int AWidth, int AHeight) {
  AWidth = std::clamp(AWidth, 0, TailleMaxZone);
  AHeight = std::clamp(AHeight, 0, TailleMaxZone);
  if (!FTamponActif) {
    // DessinerZone calls this with the zone's own size; SetBounds then finds no buffer in use and
    // returns without repainting, which keeps the two from calling each other endlessly.
    SetBounds(GetLeft(), GetTop(), AWidth, AHeight);
    return;
  }
  // One side may grow while the other shrinks: going from 100x50 to 120x40 passes deltas of 20 and
  // -10, and only the grown side gets a filled strip.
  if (FTampon->GetWidth() < AWidth || FTampon->GetHeight() < AHeight)
    AgrandirTampon(AWidth - FTampon->GetWidth(), AHeight - FTampon->GetHeight());
  else
    FTampon->SetSize(AWidth, AHeight);
}

void TQvCustomDrawingZone::AgrandirTampon(int ADeltaWidth, int ADeltaHeight) {
  if (ADeltaWidth < 1 && ADeltaHeight < 1) return;
  TCanvas &c = *CanvasDessin();
  FPinceauSauve->Assign(*c.GetBrush());
  FCrayonSauve->Assign(*c.GetPen());
  const int ancienneLargeur = FTampon->GetWidth(), ancienneHauteur = FTampon->GetHeight();
  const int largeur = std::clamp(ancienneLargeur + ADeltaWidth, 0, TailleMaxZone);
  const int hauteur = std::clamp(ancienneHauteur + ADeltaHeight, 0, TailleMaxZone);
  FTampon->SetSize(largeur, hauteur);
  TCanvas &t = *FTampon->GetCanvas();
  t.SetBrush(*FPinceauSauve);
  t.GetBrush()->SetStyle(bsSolid);
  if (ADeltaWidth > 0) t.FillRect(TRect(ancienneLargeur, 0, largeur, hauteur));
  if (ADeltaHeight > 0) t.FillRect(TRect(0, ancienneHauteur, largeur, hauteur));
  t.SetBrush(*FPinceauSauve);
  t.SetPen(*FCrayonSauve);
}

void TQvCustomDrawingZone::DessinerFond() {
  TCanvas &c = *CanvasDessin();
  c.SetFont(*GetFont());
  c.GetBrush()->SetStyle(bsSolid);
  c.GetBrush()->SetColor(GetColor());
  c.FillRect(c.GetClipRect());
}

void TQvCustomDrawingZone::DessinerZone() {
  // Set before drawing, so a handler that calls AfficherTampon meanwhile starts no second drawing,
  // and one that calls OublierTampon still gets its redraw at the next paint.
  FTamponValide = true;
  // The background comes first because it leaves the brush in the zone's colour, with which
  // AgrandirTampon fills the strips added by the resize.
  DessinerFond();
  AjusterTampon(GetWidth(), GetHeight());
}

void TQvCustomDrawingZone::Paint() {
  if (!FTamponActif) {
    DessinerZone();
    return;
  }
  if (!FTamponValide) DessinerZone();
  GetCanvas()->Draw(0, 0, FTampon.get());
}

void TQvCustomDrawingZone::Repaint() {
  const TComponentState etat = GetComponentState();
  if (etat.Contains(csLoading) || etat.Contains(csReading) || etat.Contains(csDestroying) ||
      !GetVisible())
    return;
  DessinerZone();
  TGraphicControl::Repaint();
}

void TQvCustomDrawingZone::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TGraphicControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  // The size is compared with the buffer's, not with the former bounds, so a mere move draws
  // nothing and a size still waiting for its drawing is noticed.
  const bool change = FTamponActif
                          ? GetWidth() != FTampon->GetWidth() || GetHeight() != FTampon->GetHeight()
                          : false;
  if (!change) return;
  // Only a zone that shows somewhere in its parent is worth drawing now.
  TRect commun;
  if (GetParent() && IntersectRect(commun, GetParent()->GetClientRect(), GetBoundsRect()))
    Repaint();
  else
    FTamponValide = false;
}

TDragImageList *TQvCustomDrawingZone::GetDragImages() {
  FImagesGlisse->Clear();
  FImagesGlisse->SetSize(std::max(1, FTampon->GetWidth()), std::max(1, FTampon->GetHeight()));
  const bool avaitGlisse = DrawContexts.Contains(dcDrag);
  DrawContexts.Include(dcDrag);
  // The content is drawn once with dcDrag for the image, then again without it so the buffer
  // returns to its normal look; a dcDrag set by the caller stays.
  DessinerZone();
  if (FTampon->GetWidth() > 0 && FTampon->GetHeight() > 0) FImagesGlisse->Add(*FTampon, nullptr);
  if (!avaitGlisse) DrawContexts.Exclude(dcDrag);
  DessinerZone();
  return FImagesGlisse.get();
}

void TQvCustomDrawingZone::WndProc(TMessage &Message) {
  switch (Message.Msg) {
    case CM_VISIBLECHANGED:
    case CM_FONTCHANGED:
    case CM_COLORCHANGED:
      FTamponValide = false;
      break;
    case CM_HINTSHOW: {
      auto *info = reinterpret_cast<THintInfo *>(Message.LParam);
      // A result of 0 lets the hint show. The message ends here and does not reach the base class.
      Message.Result = 0;
      if (!info) return;
      QString texte = GetHint();
      if (OnGetHint) {
        OnGetHint(this, info->CursorPos.X, info->CursorPos.Y, texte);
        info->HintColor = static_cast<TColor>(0xFFFFFF);
      }
      info->HintStr = texte;
      if (!texte.isEmpty()) {
        // After this delay the control is asked again, so a text that depends on the cursor
        // position follows the mouse.
        info->ReshowTimeout = DelaiReaffichageBulle;
        info->HideTimeout = DelaiMasquageBulle;
      }
      return;
    }
    default:
      break;
  }
  TGraphicControl::WndProc(Message);
}

void TQvDrawingZone::DessinerZone() {
  TQvCustomDrawingZone::DessinerZone();
  // The base may have resized the buffer after filling it, so the tools are set and the background
  // filled again over the final size before the owner draws.
  TCanvas &c = *CanvasDessin();
  c.GetBrush()->SetStyle(bsSolid);
  c.SetFont(*GetFont());
  c.GetBrush()->SetColor(GetColor());
  c.FillRect(c.GetClipRect());
  if (OnCustomDraw) OnCustomDraw(this, &c, DrawContexts);
}
