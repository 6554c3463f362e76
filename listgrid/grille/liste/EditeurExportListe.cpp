// Services the painting and the editors lean on: the rectangle of an in-place editor over a
// cell, the frame drawn around it, and the export passes that record what the cell painters
// draw on a canvas without a device context.
#include <algorithm>

#include "listgrid/grille/export/CanvasExportCSV.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"
#include "platform/vcl/controles/Curseurs.h"
#include "platform/vcl/controles/Ecran.h"

// Starts from the merged or plain cell rectangle, moves the left edge past the buttons of a cumul
// row, optionally blanks the area, then applies the margin and reduces the height to one text
// line.
void TVelmoListe::RectEditeur(int ACol, int ARow, TRect &ARect, bool ARepeindre, int AMarge) {
  TInfosFusion fusion;
  int colonne = ACol;
  if (InfosFusion(TListCoord{ACol, ARow}, fusion, true)) {
    ARect = fusion.Rect;
    colonne = fusion.PremiereColonne;
  } else {
    ARect = CellRect(ACol, ARow, false);
  }
  TypeInfoCumul cumul;
  if (InfosCumulLigne(ARow, cumul) && cumul.FLevel != cumul.FLevelMax &&
      (!Colonnes().GetAvecColonneNiveaux() || colonne > 0)) {
    const int fin = Peintre().FinBoutons(cumul);
    if (cumul.DessinCumul == dcLigne || cumul.DessinCumul == dcTitre) {
      // These two kinds take the end of the buttons as left edge unconditionally; the custom case
      // below does so only when that end falls strictly inside the cell.
      ARect.Left = fin;
    } else if ((cumul.DessinCumul == dcLigneCustom || colonne == cumul.CustomColIndex) &&
               fin > ARect.Left && fin < ARect.Right) {
      ARect.Left = fin;
    }
  }
  if (ARepeindre) {
    TCanvas *canvas = GetCanvasDessin();
    canvas->GetBrush()->SetColor(0xFFFFFF);
    canvas->FillRect(ARect);
    RestaurerEcran();
  }
  if (AMarge > 0) {
    const int ligne = d_->FTailleChiffre.cy;
    // With a line of 16 and a margin of 3, a cell 22 high moves its top down by 3. One 20 high is
    // too low for both margins, so the line is centred by moving the top (20 - 16) / 2 = 2.
    if (ARect.Height() >= ligne + 2 * AMarge) {
      ARect.Top += AMarge;
      ARect.Bottom -= AMarge;
    } else {
      ARect.Top += (ARect.Height() - ligne) / 2;
    }
    ARect.Left += AMarge;
    ARect.Right -= AMarge;
    ARect.Bottom = ARect.Top + ligne;
  }
}

void TVelmoListe::RectEditeurDansRect(const TRect &ARect, TRect &ARectSortie) {
  // The cell is found from the centre of the rectangle, so small differences at its edges do not
  // pick a neighbour. Off the cells, the rectangle comes back unchanged.
  const TListCoord c = MouseCoord((ARect.Left + ARect.Right) / 2, (ARect.Top + ARect.Bottom) / 2);
  if (c.X < 0 || c.Y < 0) {
    ARectSortie = ARect;
    return;
  }
  // From here until the editor area closes, DessinerCadreEditeur also fills the background under
  // the frame.
  d_->FRectEditeurDemande = true;
  RectEditeur(c.X, c.Y, ARectSortie, true, GetMargeTexte());
}

void TVelmoListe::DessinerCadreEditeur() {
  if (!d_->FEditeurOuvert || d_->FCelluleEditee.X < 0 || d_->FCelluleEditee.Y < 0) return;
  const int n = MisALEchelle(2);
  TRect r = d_->FRectEditeur;
  r.Left -= n;
  r.Right += n;
  r.Bottom += n;
  // Over the first data row or the creation row, the frame never covers the titles.
  if (d_->FModeEdition != 4 && d_->FCelluleEditee.Y > d_->FFixedRows) r.Top -= n;
  r.Left = std::max(0, r.Left);
  r.Right = std::min(GetClientWidth(), r.Right);
  if (d_->FRectEditeurDemande) Peintre().FillStdCell(r, TListEdTDrawState{});
  TCanvas *canvas = GetCanvasDessin();
  canvas->GetBrush()->SetColor(d_->FCouleurs.CadreEditeur);
  // The frame is n nested one-pixel outlines, each drawn one pixel further in; a rectangle too
  // small for all of them ends the loop early.
  for (int i = 0; i < n && r.Width() > 0 && r.Height() > 0; ++i) {
    canvas->FrameRect(r);
    r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
  }
}

// Opening a pass replaces the canvas of the previous one, so passes do not nest. FCanevasExport
// only points to the canvas that FExportPropre owns.
void TVelmoListe::OuvrirExport(TModeExport AMode) {
  PoliceNormale();
  d_->FExportPropre = std::make_unique<TCanvasExportCSV>(GetCanvasDessin(), GetMargeTexte(),
                                                         GetEcartImage(), AMode);
  d_->FCanevasExport = d_->FExportPropre.get();
  // A pass over many rows takes a while: the user sees the program is busy.
  Screen().SetCursor(crHourGlass);
}

void TVelmoListe::FermerExport() {
  Screen().SetCursor(d_->FNormalCursor);
  // The comparison has to precede the reset, while the owned pointer is still known. A canvas that
  // FExportPropre does not own stays in place.
  if (d_->FCanevasExport == d_->FExportPropre.get()) d_->FCanevasExport = nullptr;
  d_->FExportPropre.reset();
}

// Like the other export accessors below, does nothing or answers an empty value outside a pass, so
// painters may call them at any time.
void TVelmoListe::PreparerCelluleExport(const TRect &ARect) {
  if (d_->FCanevasExport) d_->FCanevasExport->PrepareNextCellExportCSV(ARect);
}

void TVelmoListe::MettreAJourRectExport(const TRect &ARect) {
  if (d_->FCanevasExport) d_->FCanevasExport->UpdateRect(ARect);
}

int TVelmoListe::GetLargeurExport() const {
  return d_->FCanevasExport ? d_->FCanevasExport->GetWidth() : 0;
}

TGraphic *TVelmoListe::GetImageExport() const {
  return d_->FCanevasExport ? d_->FCanevasExport->Graphic() : nullptr;
}

QString TVelmoListe::GetTexteExport() const {
  return d_->FCanevasExport ? d_->FCanevasExport->GetTexte() : QString();
}
