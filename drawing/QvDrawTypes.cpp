/*
 * Places boxes and pictures inside rectangles, working on each axis separately, and compares check
 * box states. A drawing call first gets the picture's reduced size, then its position, and the
 * rectangle that comes back decides between a plain draw and a stretched one. Nothing is kept
 * between calls.
 */
#include "drawing/QvDrawTypes.h"

#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/graphique/Graphique.h"

TCtrlColors TCtrlColors::CreateMulti(TColor AFontColor, TColor AClientColor, TColor ABorderColor) {
  return TCtrlColors{AFontColor, AClientColor, ABorderColor};
}

TCtrlColors TCtrlColors::CreateOne(TColor AColor) {
  return CreateMulti(AColor, AColor, AColor);
}

bool InfosCaseACocherDifferentes(const TypeEtatCaseACocher &A, const TypeEtatCaseACocher &B) {
  // The fields are compared one by one, so a field added to the state must be added here too or a
  // change in it goes unnoticed.
  return A.Coche != B.Coche || A.Partiel != B.Partiel || A.Actif != B.Actif ||
         A.Surligne != B.Surligne || A.Enfonce != B.Enfonce || A.Survole != B.Survole;
}

namespace {
// One axis of PlacerRectDansRect: 0 keeps the start, 1 the end, 2 centres; other values leave
// the bounds as they are.
void PlacerSurAxe(int ATaille, int ADebut, int AFin, uint8_t APlacement, int &ARDebut, int &ARFin) {
  switch (APlacement) {
    case 0:
      ARFin = ADebut + ATaille;
      break;
    case 1:
      ARDebut = AFin - ATaille;
      break;
    case 2:
      // A spare odd pixel goes after the box: a size of 10 in 0..25 gives 7..17. A size too large
      // sticks out on both sides: 30 in 0..25 gives -2..28.
      ARDebut = ADebut + (AFin - ADebut - ATaille) / 2;
      ARFin = ARDebut + ATaille;
      break;
    default:
      break;
  }
}
}  // namespace

void PlacerRectDansRect(int AWidth, int AHeight, const TRect &ARect, TRect &AResult,
                        uint8_t AVertical, uint8_t AHorizontal) {
  AResult = ARect;
  PlacerSurAxe(AWidth, ARect.Left, ARect.Right, AHorizontal, AResult.Left, AResult.Right);
  PlacerSurAxe(AHeight, ARect.Top, ARect.Bottom, AVertical, AResult.Top, AResult.Bottom);
}

bool PlacerBitmapDansRect(const TRect &ARect, TGraphic *ABitmap, uint8_t AHorizontal,
                          TRect &AResult, uint8_t AVertical) {
  if (!ABitmap || ABitmap->GetEmpty() || ARect.Width() < 1 || ARect.Height() < 1) {
    AResult = Rect(ARect.Left, ARect.Top, ARect.Left, ARect.Top);
    return false;
  }
  int largeur = ABitmap->GetWidth();
  int hauteur = ABitmap->GetHeight();
  // Computed in 64 bits: a large picture times a large rectangle overflows an int.
  if (largeur > ARect.Width()) {
    hauteur = static_cast<int>(int64_t{hauteur} * ARect.Width() / largeur);
    largeur = ARect.Width();
  }
  // Works on the size already reduced for the width, so both limits hold: 400x300 in 100x50
  // becomes 100x75, then 66x50. A very flat picture can come down to a height of 0.
  if (hauteur > ARect.Height()) {
    largeur = static_cast<int>(int64_t{largeur} * ARect.Height() / hauteur);
    hauteur = ARect.Height();
  }
  PlacerRectDansRect(largeur, hauteur, ARect, AResult, AVertical, AHorizontal);
  return true;
}

void DessinerBitmapDansRect(TCanvas &ACanvas, const TRect &ARect, TGraphic *ABitmap, TRect &AResult,
                            uint8_t AVertical, uint8_t AHorizontal) {
  if (!PlacerBitmapDansRect(ARect, ABitmap, AHorizontal, AResult, AVertical)) return;
  // With a placement code that keeps the whole extent, the result can exceed the picture, which is
  // then drawn at its own size from the top left corner.
  if (AResult.Width() >= ABitmap->GetWidth() && AResult.Height() >= ABitmap->GetHeight())
    ACanvas.Draw(AResult.Left, AResult.Top, ABitmap);
  else
    ACanvas.StretchDraw(AResult, ABitmap);
}
