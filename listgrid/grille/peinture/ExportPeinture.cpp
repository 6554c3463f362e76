// The export hook of the painting procedures, by which the same procedure that paints a cell
// tells what the cell shows when the grid measures a column or copies the list, and the trace of
// the procedures a cell went through, shown in a badge on the cell.
#include "drawing/QvJeuxCouleurs.h"
#include "listgrid/grille/export/CanvasExportCSV.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"
#include "platform/vcl/graphique/Canvas.h"

bool TVelmoListe::TracePeinture = false;

bool TVelmoListe::EnExport() {
  return GetCanvasDessin()->GetHandle() == nullptr;
}

bool TVelmoListe::EnCalculTaille() {
  return EnExport() && d_->FCanevasExport && d_->FCanevasExport->ModeExport() == meCalcSize;
}

bool TVelmoListe::EnCalculInfoCellule() {
  return EnExport() && d_->FCanevasExport && d_->FCanevasExport->ModeExport() == meCalcInfoCell;
}

bool TVelmoListe::ExporterTexte(const TRect &ACellRect, TRect &ARectSortie, TColor AFond,
                                TColor ATexte, TFontStyles AStyle, const QString &AText,
                                int ADecalage) {
  if (!EnExport()) {
    ARectSortie = ACellRect;
    return false;
  }
  TCanvas *canvas = GetCanvasDessin();
  canvas->GetFont()->SetStyle(AStyle);
  canvas->GetFont()->SetColor(ATexte);
  canvas->GetBrush()->SetColor(AFond);
  const int x = ACellRect.Left + ADecalage, y = ACellRect.Top;
  TSize taille;
  if (d_->FCanevasExport)
    taille = d_->FCanevasExport->AjouterTexte(x, y, AText);
  else {
    canvas->TextOut(x, y, AText);
    taille = canvas->TextExtent(AText);
  }
  if (taille.cx > 0) ARectSortie = Rect(x, y, x + taille.cx, y + taille.cy);
  return true;
}

bool TVelmoListe::ExporterTexteEnPoint(int X, int Y, TColor AFond, TColor ATexte,
                                       TFontStyles AStyle, const QString &AText) {
  TRect sortie;
  return ExporterTexte(Rect(X, Y, X, Y), sortie, AFond, ATexte, AStyle, AText, 0);
}

void TVelmoListe::DebutProcedurePeinture(const QString &ANom) {
  if (!TracePeinture) return;
  if (d_->FTraceProfondeur == 0) d_->FTraceProcedures.append(ANom);
  ++d_->FTraceProfondeur;
}

void TVelmoListe::FinProcedurePeinture() {
  if (TracePeinture && d_->FTraceProfondeur > 0) --d_->FTraceProfondeur;
}

void TVelmoListe::DebutTraceCellule() {
  if (!TracePeinture) return;
  d_->FTraceProcedures.clear();
  d_->FTraceProfondeur = 0;
}

void TVelmoListe::FinTraceCellule(TListCoord ACellule, const TRect &ARect) {
  if (!TracePeinture) return;
  const int n = static_cast<int>(d_->FTraceProcedures.size());
  // The worst cell is looked for by an export pass over every row: it is recorded there too,
  // only the badge stays off the recording canvas.
  if (n > d_->FTraceMax) {
    d_->FTraceMax = n;
    d_->FTraceCelluleMax = ACellule;
  }
  if (EnExport()) return;
  TCanvas *canvas = GetCanvasDessin();
  const TColor fond = n <= 1   ? CouleurVerte(false)
                      : n <= 3 ? CouleurOrange(false)
                               : CouleurRouge(false);
  canvas->GetBrush()->SetStyle(bsSolid);
  canvas->GetBrush()->SetColor(fond);
  canvas->GetFont()->SetColor(clWhite);
  DessinerTexteCentreV(*canvas, ARect, QStringLiteral(" %1 ").arg(n), clNone, OptionTexteUneLigne,
                       taRightJustify);
}
