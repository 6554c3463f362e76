#include "drawing/QvDrawTypes.h"

#include "platform/vcl/Canvas.h"
#include "platform/vcl/Graphique.h"

TCtrlColors TCtrlColors::CreateMulti(TColor AFontColor, TColor AClientColor, TColor ABorderColor) {
  return TCtrlColors{AFontColor, AClientColor, ABorderColor};
}

TCtrlColors TCtrlColors::CreateOne(TColor AColor) {
  return CreateMulti(AColor, AColor, AColor);
}

bool InfosCaseACocherDifferentes(const TypeEtatCaseACocher &A, const TypeEtatCaseACocher &B) {
  return A.Coche != B.Coche || A.Partiel != B.Partiel || A.Actif != B.Actif ||
         A.Surligne != B.Surligne || A.Enfonce != B.Enfonce || A.Survole != B.Survole;
}

void PlacerRectDansRect(int AWidth, int AHeight, const TRect &ARect, TRect &AResult,
                        uint8_t AVertical, uint8_t AHorizontal) {
  AResult = ARect;
  switch (AHorizontal) {
    case 0:
      AResult.Right = ARect.Left + AWidth;
      break;
    case 1:
      AResult.Left = ARect.Right - AWidth;
      break;
    case 2:
      AResult.Left = ARect.Left + (ARect.Width() - AWidth) / 2;
      AResult.Right = AResult.Left + AWidth;
      break;
    default:
      break;
  }
  switch (AVertical) {
    case 0:
      AResult.Bottom = ARect.Top + AHeight;
      break;
    case 1:
      AResult.Top = ARect.Bottom - AHeight;
      break;
    case 2:
      AResult.Top = ARect.Top + (ARect.Height() - AHeight) / 2;
      AResult.Bottom = AResult.Top + AHeight;
      break;
    default:
      break;
  }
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
  if (AResult.Width() >= ABitmap->GetWidth() && AResult.Height() >= ABitmap->GetHeight())
    ACanvas.Draw(AResult.Left, AResult.Top, ABitmap);
  else
    ACanvas.StretchDraw(AResult, ABitmap);
}
