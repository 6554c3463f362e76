// The basic cells every cell kind builds on: the plain fill, the standard and fixed text cells,
// the greyed cell, the editable-field look, the deactivated cell, the error cell and the title
// separator. Each one records its text instead of drawing while the grid exports.
#include "drawing/QvDPI.h"
#include "drawing/QvFormesGdiPlus.h"
#include "drawing/QvJeuxCouleurs.h"
#include "listgrid/grille/liste/TextesListe.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"
#include "listgrid/grille/peinture/ProcedurePeinture.h"
#include "platform/vcl/graphique/Canvas.h"

namespace {
// The canvas's brush style put back when a painter leaves.
class TStyleBrosseGarde {
 public:
  // Reads the style at construction, so the guard has to be built before the painter sets its own
  // style. It holds a reference, so the canvas must outlive it.
  explicit TStyleBrosseGarde(TCanvas &ACanvas)
      : canvas_(ACanvas), style_(ACanvas.GetBrush()->GetStyle()) {}
  // Puts back the style alone: a brush colour set in the meantime stays on the canvas.
  ~TStyleBrosseGarde() { canvas_.GetBrush()->SetStyle(style_); }
  // Not copyable, since each copy would write the saved style back again at its own end.
  TStyleBrosseGarde(const TStyleBrosseGarde &) = delete;
  TStyleBrosseGarde &operator=(const TStyleBrosseGarde &) = delete;

 private:
  TCanvas &canvas_;
  TBrushStyle style_;
};

// The state comes in by value, so the caller's own set stays as it was and the result can be used
// inside an expression.
TListEdTDrawState Sans(TListEdTDrawState AEtat, TEdTDrawState ABit) {
  AEtat.Exclude(ABit);
  return AEtat;
}

TListEdTDrawState Avec(TListEdTDrawState AEtat, TEdTDrawState ABit) {
  AEtat.Include(ABit);
  return AEtat;
}
}  // namespace

// Fills with the colour the grid gives for this state. The guard restores the brush style on
// return, but the brush keeps the fill colour.
void TPeintreCellules::FillStdCell(const TRect &ARect, TListEdTDrawState AEtat) {
  TProcedurePeinture procedure(FGrille, QStringLiteral("FillStdCell"));
  TCanvas *canvas = FGrille.GetCanvasDessin();
  TStyleBrosseGarde garde(*canvas);
  canvas->GetBrush()->SetStyle(bsSolid);
  canvas->GetBrush()->SetColor(FGrille.CouleurFondCellule(AEtat));
  canvas->FillRect(ARect);
}

// Settles the indent, lets the export take the text, then fills and writes. ARectTexte comes back
// from whichever step handled the text.
void TPeintreCellules::DrawStdCell(const TRect &ARect, const QString &AText, TRect &ARectTexte,
                                   int AIndent, TVerticalAlignment AVAlign,
                                   TBrushStyle AStyleBrosse, TColor ACouleurTexte,
                                   TFontStyles AStyle, TAlignment AAlign, TListEdTDrawState AEtat) {
  TProcedurePeinture procedure(FGrille, QStringLiteral("DrawStdCell"));
  // Fixed cells leave before the indent is worked out: DrawFixedCell leaves that parameter unnamed
  // and uses the grid's margin instead.
  if (AEtat.Contains(gdFixed)) {
    DrawFixedCell(ARect, AText, ARectTexte, AIndent, AVAlign, AStyleBrosse, ACouleurTexte, AStyle,
                  AAlign, AEtat);
    return;
  }
  // -1 asks for the grid's own text margin; any other value, 0 included, is an indent to be
  // scaled.
  const int indent = AIndent == -1 ? FGrille.GetMargeTexte() : FGrille.MisALEchelle(AIndent);
  // gdSelected is taken out for the background, so the colour handed to the export is that of the
  // unselected cell.
  if (FGrille.ExporterTexte(ARect, ARectTexte, FGrille.CouleurFondCellule(Sans(AEtat, gdSelected)),
                            FGrille.CouleurTexteCellule(AEtat, ACouleurTexte), AStyle, AText,
                            indent))
    return;
  TCanvas *canvas = FGrille.GetCanvasDessin();
  canvas->GetBrush()->SetStyle(AStyleBrosse);
  // With bsClear nothing is filled, so a background painted beforehand stays visible under the
  // text.
  if (AStyleBrosse != bsClear) {
    canvas->GetBrush()->SetColor(FGrille.CouleurFondCellule(AEtat));
    canvas->FillRect(ARect);
  }
  canvas->GetFont()->SetColor(FGrille.CouleurTexteCellule(AEtat, ACouleurTexte));
  DessinerTexteCellule(ARect, AText, ARectTexte, AVAlign, AStyle, OptionTexteSansEllipse, AAlign,
                       indent, AEtat);
}

// The background is asked for with gdNotEditable added, whatever the cell's state. The state as
// received then decides between plain text and the editable look.
void TPeintreCellules::DrawFixedCell(const TRect &ARect, const QString &AText, TRect &ARectTexte,
                                     int, TVerticalAlignment AVAlign, TBrushStyle AStyleBrosse,
                                     TColor ACouleurTexte, TFontStyles AStyle, TAlignment AAlign,
                                     TListEdTDrawState AEtat) {
  TProcedurePeinture procedure(FGrille, QStringLiteral("DrawFixedCell"));
  const int indent = FGrille.GetMargeTexte();
  const TColor texte = FGrille.CouleurTexteCellule(AEtat, ACouleurTexte);
  if (FGrille.ExporterTexte(
          ARect, ARectTexte,
          FGrille.CouleurFondCellule(Avec(Sans(AEtat, gdSelected), gdNotEditable)), texte, AStyle,
          AText, indent))
    return;
  // Reached when the export did not take the text: up to here the canvas is untouched.
  TCanvas *canvas = FGrille.GetCanvasDessin();
  canvas->GetFont()->SetColor(texte);
  canvas->GetBrush()->SetStyle(AStyleBrosse);
  if (AStyleBrosse != bsClear) {
    canvas->GetBrush()->SetColor(FGrille.CouleurFondCellule(Avec(AEtat, gdNotEditable)));
    canvas->FillRect(ARect);
  }
  // An editable fixed cell gets the field look, with the fixed background just set on the brush as
  // the colour of its bands. That colour is read before the call, which then changes the brush. A
  // bsClear cell takes the plain path even when editable, because the field look would paint over
  // what lies beneath.
  if (AEtat.Contains(gdNotEditable) || AStyleBrosse == bsClear)
    DessinerTexteCellule(ARect, AText, ARectTexte, AVAlign, AStyle, OptionTexteSansEllipse, AAlign,
                         indent, AEtat);
  else
    DessinerFondEditable(ARect, AText, ARectTexte, AStyle, ACouleurTexte, AAlign,
                         canvas->GetBrush()->GetColor(), AEtat);
}

// Greyed cell, its text centred vertically. The indent follows the same rule as in DrawStdCell: -1
// for the grid's margin, otherwise a value to scale.
void TPeintreCellules::DrawShadeCell(const TRect &ARect, const QString &AText, TRect &ARectTexte,
                                     int AIndent, TFontStyles AStyle, TAlignment AAlign,
                                     TListEdTDrawState AEtat) {
  TProcedurePeinture procedure(FGrille, QStringLiteral("DrawShadeCell"));
  const int indent = AIndent == -1 ? FGrille.GetMargeTexte() : FGrille.MisALEchelle(AIndent);
  TCanvas *canvas = FGrille.GetCanvasDessin();
  if (FGrille.ExporterTexte(ARect, ARectTexte, canvas->GetBrush()->GetColor(),
                            canvas->GetFont()->GetColor(), AStyle, AText, indent))
    return;
  // The selection replaces the grey when the grid has goCellSelect; without that option a selected
  // cell stays greyed.
  if (FGrille.d_->FOptions.Contains(goCellSelect) && AEtat.Contains(gdSelected)) {
    FillStdCell(ARect, AEtat);
  } else {
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(FGrille.d_->FCouleurs.FondOmbre);
    canvas->FillRect(ARect);
    canvas->GetFont()->SetColor(FGrille.d_->FCouleurs.TexteOmbre);
  }
  DessinerTexteCellule(ARect, AText, ARectTexte, taVerticalCenter, AStyle, OptionTexteSansEllipse,
                       AAlign, indent, AEtat);
}

// Draws the look of an input field: the field colour in the middle, with a band of ACouleurBande
// along the top and bottom edges. Fixed, total and group cells share it, each passing its own
// background as the band colour.
void TPeintreCellules::DessinerFondEditable(const TRect &ARect, const QString &AText,
                                            TRect &ARectTexte, TFontStyles AStyle,
                                            TColor ACouleurTexte, TAlignment AAlign,
                                            TColor ACouleurBande, TListEdTDrawState AEtat) {
  const int marge = FGrille.GetMargeTexte();
  // Checked here as well because DrawEditableTotalCell and DrawEditableCumul come straight here
  // without asking the export themselves.
  if (FGrille.ExporterTexte(ARect, ARectTexte, CouleurFondSaisie(false),
                            FGrille.CouleurTexteCellule(AEtat, ACouleurTexte), AStyle, AText,
                            marge))
    return;
  TCanvas *canvas = FGrille.GetCanvasDessin();
  canvas->GetBrush()->SetStyle(bsSolid);
  // A selected cell is one flat colour, without bands.
  if (AEtat.Contains(gdSelected)) {
    canvas->GetBrush()->SetColor(FGrille.d_->FCouleurSelection);
    canvas->FillRect(ARect);
  } else {
    canvas->GetBrush()->SetColor(CouleurFondSaisie(false));
    canvas->FillRect(ARect);
    canvas->GetBrush()->SetColor(ACouleurBande);
    // The text margin is also the band height: with a margin of 2 and a cell from 0 to 20, the
    // bands cover 0 to 2 and 18 to 20, leaving 2 to 18 for the field.
    canvas->FillRect(Rect(ARect.Left, ARect.Top, ARect.Right, ARect.Top + marge));
    canvas->FillRect(Rect(ARect.Left, ARect.Bottom - marge, ARect.Right, ARect.Bottom));
  }
  // No text gives an empty rectangle at the top left corner, so the caller does not keep an old
  // value.
  if (AText.isEmpty()) {
    ARectTexte = Rect(ARect.Left, ARect.Top, ARect.Left, ARect.Top);
    return;
  }
  canvas->GetFont()->SetColor(FGrille.CouleurTexteCellule(AEtat, ACouleurTexte));
  // The background is finished; a clear brush lets the text lie over the field and its bands.
  canvas->GetBrush()->SetStyle(bsClear);
  DessinerTexteCellule(ARect, AText, ARectTexte, taVerticalCenter, AStyle, OptionTexteSansEllipse,
                       AAlign, marge, AEtat);
}

void TPeintreCellules::DrawDeactivatedCell(const TRect &ARect) {
  TProcedurePeinture procedure(FGrille, QStringLiteral("DrawDeactivatedCell"));
  // The cell has no text to record, so an export gets nothing from it.
  if (FGrille.EnExport()) return;
  TCanvas *canvas = FGrille.GetCanvasDessin();
  canvas->GetBrush()->SetStyle(bsSolid);
  canvas->GetBrush()->SetColor(FGrille.d_->FCouleurs.Etats[8]);
  canvas->FillRect(ARect);
  // A dash of 8 pixels, 9 in an odd width, so that it sits in the middle either way.
  const int centreX = (ARect.Left + ARect.Right) / 2, centreY = (ARect.Top + ARect.Bottom) / 2;
  // The right end is exclusive. Width 20 from 0: centre 10, dash 6 to 14, 6 pixels free on both
  // sides. Width 21: centre 10, dash 6 to 15, again 6 on both sides.
  const int fin = centreX + (ARect.Width() % 2 == 0 ? 4 : 5);
  canvas->GetBrush()->SetColor(FGrille.d_->FCouleurTraits);
  canvas->FillRect(Rect(centreX - 4, centreY, fin, centreY + 1));
}

// Writes the long error text when it fits and the short one otherwise, in red inside a rounded
// frame, or hands it to the export.
void TPeintreCellules::DessinerCelluleErreur(const TRect &ARect) {
  TCanvas *canvas = FGrille.GetCanvasDessin();
  const TColor rouge = CouleurRouge(false);
  const QString longue = TexteErreurLong();
  // Measured with the font the canvas has on entry, and without the two spaces added below. The
  // short text is not measured.
  const bool tient = canvas->TextWidth(longue) <= ARect.Width();
  const QString texte = QStringLiteral(" %1 ").arg(tient ? longue : TexteErreurCourt());
  if (FGrille.EnExport()) {
    // The export needs a rectangle to write to; this one is dropped, as the method returns none.
    TRect sortie;
    FGrille.ExporterTexte(ARect, sortie, FGrille.d_->FCouleurFond, rouge, {}, texte, 0);
    return;
  }
  canvas->GetPen()->SetColor(rouge);
  canvas->GetPen()->SetWidth(1);
  canvas->GetBrush()->SetStyle(bsSolid);
  canvas->GetBrush()->SetColor(FGrille.d_->FCouleurFond);
  DessinerRectangleArrondiGdiPlus(*canvas, ARect, 150, 5);
  canvas->GetBrush()->SetStyle(bsClear);
  canvas->GetFont()->SetColor(rouge);
  DessinerTexteCentreV(*canvas, ARect, texte, clNone, OptionTexteUneLigne, taCenter);
}

// A filled rectangle rather than a pen line, so its thickness follows the scale. It grows
// downwards from ATop, and ARight is excluded.
void TPeintreCellules::DessinerSeparateur(int ALeft, int ATop, int ARight) {
  TCanvas *canvas = FGrille.GetCanvasDessin();
  canvas->GetBrush()->SetStyle(bsSolid);
  canvas->GetBrush()->SetColor(Gris6);
  canvas->FillRect(Rect(ALeft, ATop, ARight, ATop + MettreALEchelle(1)));
}
