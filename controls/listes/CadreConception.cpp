// The design-mode frame of the skinned panels.
#include <algorithm>

#include "controls/listes/QvListBox.h"
#include "core/objets/ObjetInterfacable.h"
#include "drawing/GardesCanvas.h"
#include "platform/base/Format.h"
#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/graphique/DessinTexte.h"

// Draws a dotted outline around the control's client area, then a label chosen by the bits of
// AOptions: 1 adds name and class, 2 adds position and size, 4 drops the label when the control
// contains others. The label is measured first, because its height decides where it starts.
void DessinerCadreConception(TCanvas &ACanvas, TControl *AControl, uint8_t AOptions,
                             TVerticalAlignment AVAlign, TAlignment AHAlign) {
  if (!AControl) return;
  TGardeCrayonPinceau garde(ACanvas);
  TGardePolice gardePolice(ACanvas);
  const TRect r = AControl->GetClientRect();
  ACanvas.GetPen()->SetStyle(psDot);
  ACanvas.GetPen()->SetColor(clGrayText);
  ACanvas.GetBrush()->SetStyle(bsClear);
  ACanvas.Rectangle(r);
  ACanvas.GetFont()->SetColor(clGrayText);
  ACanvas.GetFont()->SetStyle(TFontStyles{fsBold, fsUnderline});
  // The outline is already drawn at this point, so a container with children loses only its label.
  if ((AOptions & 4) != 0)
    if (auto *w = dynamic_cast<TWinControl *>(AControl); w && w->GetControlCount() > 0) return;
  const TRect zone = Rect(r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2);
  QString texte;
  if ((AOptions & 1) != 0)
    texte =
        Format(QStringLiteral("%s: %s"), AControl->GetName(), NomClasseObjet(typeid(*AControl)));
  if ((AOptions & 2) != 0)
    texte +=
        Format(QStringLiteral(", Left: %d, Top: %d, Width: %d, Height: %d"), AControl->GetLeft(),
               AControl->GetTop(), AControl->GetWidth(), AControl->GetHeight());
  if (texte.isEmpty()) return;
  UINT drapeaux = DT_WORDBREAK;
  if (AHAlign == taCenter) drapeaux |= DT_CENTER;
  if (AHAlign == taRightJustify) drapeaux |= DT_RIGHT;
  TRect mesure = zone;
  // DT_CALCRECT draws nothing and resizes the rectangle it is given, hence the copy of zone.
  DrawText(ACanvas, texte, mesure, drapeaux | DT_CALCRECT);
  // Capped so that a label taller than the zone starts at its top. With a zone of 40 and a text of
  // 16, bottom alignment starts 24 down and centring 12 down.
  const int hauteur = std::min(mesure.Height(), zone.Height());
  TRect cible = zone;
  if (AVAlign == taAlignBottom)
    cible.Top = zone.Bottom - hauteur;
  else if (AVAlign == taVerticalCenter)
    cible.Top = zone.Top + (zone.Height() - hauteur) / 2;
  DrawText(ACanvas, texte, cible, drapeaux);
}
