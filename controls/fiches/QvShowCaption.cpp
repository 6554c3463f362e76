/*
 * Paints a caption in a fixed order: settle the canvas font, fill the background, measure the
 * text, place the measured box by the two alignments, then draw into that box.
 */
#include "controls/fiches/QvShowCaption.h"

#include "drawing/QvDPI.h"
#include "drawing/QvDrawTypes.h"
#include "drawing/QvJeuxCouleurs.h"
#include "platform/vcl/graphique/Canvas.h"

void DessinerShowCaption(TCanvas &ACanvas, TColor ACouleurFond, const TRect &ARect,
                         TRect &ARectCaption, TypePCaptionFormat AFormat,
                         TVerticalAlignment AVAlign, TAlignment AHAlign, const QString &ATexte) {
  // Returning before the fill leaves whatever was already painted in ARect.
  if (ATexte.isEmpty()) {
    ARectCaption = TRect();
    return;
  }
  // The font must be settled before the measuring below, which reads its style from the canvas. It
  // stays on the canvas after the return.
  switch (AFormat) {
    case pcfDefault:
      InitialiserPoliceDefaut(ACanvas.GetFont());
      break;
    case pcfMainInformation:
      InitialiserPolice(ACanvas.GetFont(), {fsBold}, 8, clWindowText);
      break;
    case pcfCustomized:
      break;
  }
  ACanvas.GetBrush()->SetColor(ACouleurFond);
  ACanvas.GetBrush()->SetStyle(bsSolid);
  ACanvas.FillRect(ARect);
  TRect zone = ARect;
  // With a scaled inset of 2, an ARect from 0 to 100 gives a zone from 2 to 98, so the text is
  // measured for a width of 96.
  const int retrait = MettreALEchelle(2);
  zone.Left += retrait;
  zone.Right -= retrait;
  // The alignments' values are the placement codes of the text routines.
  const auto genre = static_cast<uint8_t>(AHAlign);
  TRect mesure;
  CalculerRectTexte(ACanvas, 0, 0, mesure, 0, ACanvas.GetFont()->GetStyle(), genre, ATexte,
                    zone.Width());
  PlacerRectDansRect(mesure.Width(), mesure.Height(), zone, ARectCaption,
                     static_cast<uint8_t>(AVAlign), genre);
  TRect dessine;
  DessinerTexteDansRect(ACanvas, ARectCaption, ATexte, dessine, clNone, 0,
                        ACanvas.GetFont()->GetStyle(), genre);
}
