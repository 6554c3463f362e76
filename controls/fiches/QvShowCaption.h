// The caption drawer of the forms, frames and skinned panels: a caption text painted in a
// rectangle with a font chosen by format and two alignments.
#pragma once
#include <cstdint>

#include <QString>

#include "platform/vcl/controles/Alignements.h"
#include "platform/vcl/graphique/Couleurs.h"
#include "platform/vcl/graphique/Geometrie.h"

class TCanvas;

enum TypePCaptionFormat : uint8_t { pcfDefault, pcfMainInformation, pcfCustomized };

// Fills ARect with ACouleurFond and draws ATexte inside it, 2 pixels (at the screen's DPI) from
// the left and right edges, placed by the two alignments; ARectCaption receives where the text
// went. An empty text draws nothing and empties ARectCaption. The format sets the canvas font:
// the default font, bold window text for the main information, or the canvas's own.
void DessinerShowCaption(TCanvas &ACanvas, TColor ACouleurFond, const TRect &ARect,
                         TRect &ARectCaption, TypePCaptionFormat AFormat,
                         TVerticalAlignment AVAlign, TAlignment AHAlign, const QString &ATexte);
