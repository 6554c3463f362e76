// The central cell painter: a title, creation or data cell, a data cell as its column describes
// it (by its kind, with pictures on its left, right or centre) or as the column paints it itself,
// and the group rows in their five drawings (a whole line, a line the column completes, a centred
// title line, cells, cells the column completes) with their arrow, buttons and text.
#include <algorithm>

#include "controls/outils/OutilsAdresseMail.h"
#include "drawing/QvDrawControls.h"
#include "drawing/QvJeuxCouleurs.h"
#include "drawing/QvPNGImage.h"
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/export/CanvasExportCSV.h"
#include "listgrid/grille/liste/ControlesGrille.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "platform/base/ALaSortie.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/vcl/graphique/Canvas.h"
#include "platform/vcl/graphique/Polices.h"

namespace {
// Paints one cell at a time, and feeds the export canvas through the same path when there is no
// screen to draw on. PeindreCellule sorts titles, the creation row and data; PeindreCelluleDonnees
// then separates group rows from ordinary cells, which go through PeindreCelluleStandard to
// DessinerInfosCellule. ACell carries the description along that path, and its Initialized()
// decides whether the description is drawn or a fallback is used. The canvas's font and brush are
// shared by these steps, so the background is filled before the text and the face is put back to
// Arial. Hints are collected in FBullesDessinees along the way.
QString NomPolice(TypeFontName ANom) {
  return ANom == fontChasseFixe ? QStringLiteral("Courier New") : QStringLiteral("Arial");
}

// A phone number in pairs of digits, as "ft2par2" shows it; other characters stay where they are.
QString GrouperParDeux(const QString &ATexte) {
  // The spaces already typed are dropped first, so that the pairs are counted afresh: "012 345
  // 6789" becomes "01 23 45 67 89".
  QString chiffres;
  for (QChar c : ATexte)
    if (!c.isSpace()) chiffres += c;
  QString groupe;
  for (qsizetype i = 0; i < chiffres.size(); ++i) {
    // No space before the first pair; an odd length leaves a single character at the end, as in
    // "12 34 5".
    if (i > 0 && i % 2 == 0) groupe += QChar(u' ');
    groupe += chiffres[i];
  }
  return groupe;
}

// Centred elements are left-aligned too, because their block has already been moved to its centred
// start.
TAlignment AlignementPlacement(int APlacement) {
  return APlacement == 1 ? taRightJustify : taLeftJustify;
}
}  // namespace

// Runs the column's own painting code. Only Exception and its descendants stop here; anything else
// goes on to the guard in PeindreCellule.
void TPeintreCellules::AppelColonne(const TRect &ARect, const std::function<void()> &AAppel) {
  try {
    AAppel();
  } catch (const Exception &) {
    // One column's fault must not blank the list: its cell says so and the rest paints.
    DessinerCelluleErreur(ARect);
  }
}

void TPeintreCellules::PeindreCellule(const TInfosDessin &AInfos, int ACol, TypeInfosCell &ACell,
                                      TListEdTDrawState AEtat, TRect ARect, int ARow) {
  // ACell is handed back to the caller, so nothing of the previous cell may remain in it, even
  // when no column is found.
  ACell = TypeInfosCell{};
  {
    // The painter's own fault: the cell shows where, and the paint stops.
    auto signaler = ALaSortie([&] {
      // Runs when an exception leaves the block before the release at its end. An export has no
      // picture to mark.
      if (FGrille.EnExport()) return;
      TCanvas *canvas = FGrille.GetCanvasDessin();
      canvas->GetBrush()->SetStyle(bsSolid);
      canvas->GetBrush()->SetColor(clRed);
      canvas->FillRect(ARect);
    });
    TAbstractInfoColonne *col = FGrille.Colonnes().ColonneAffichee(ACol);
    // The creation row is the last fixed row, so it has to be tested before the titles, whose test
    // it would also pass. With two fixed rows, row 0 is a title and row 1 the creation row.
    const bool avecCreation =
        FGrille.d_->FEdTOptions.Contains(AvecCreation) && FGrille.d_->FFixedRows > 0;
    if (!col) {
      // Nothing to paint; the owner still hears of the cell.
    } else if (avecCreation && ARow == FGrille.d_->FFixedRows - 1) {
      FGrille.PoliceNormale();
      AppelColonne(ARect, [&] { col->DessinerCelluleCreation(ACol, ARow, ARect, AEtat); });
    } else if (ARow < FGrille.d_->FFixedRows) {
      DessinerTitreColonne(col, ACol, ARow, AEtat, ARect);
      // The last visible column has no neighbour to draw its right edge, so a line is added to
      // show where it can be dragged, provided the list lets this column be sized.
      if (ACol == AInfos.DerniereColVisible && FGrille.d_->FOptions.Contains(goColSizing) &&
          (!FGrille.d_->FListe || FGrille.d_->FListe->RelaiAutoriserChangerTailleColonne(
                                      ACol, ACol >= FGrille.d_->FFixedCols)) &&
          !FGrille.EnExport()) {
        TCanvas *canvas = FGrille.GetCanvasDessin();
        // Kept inside the grid when the column runs past its limit; the right side of a rectangle
        // is exclusive, hence the - 1.
        const int x = std::min(AInfos.LimiteGrilleX, ARect.Right) - 1;
        canvas->GetPen()->SetWidth(1);
        canvas->GetPen()->SetColor(FGrille.d_->FCouleurTraits);
        canvas->MoveTo(x, ARect.Top);
        canvas->LineTo(x, ARect.Bottom);
      }
    } else {
      FGrille.PoliceNormale();
      PeindreCelluleDonnees(AInfos, col, ACol, ACell, AEtat, ARect, ARow);
    }
    // Called after the cell is painted, so that the owner draws on top of it.
    if (FGrille.d_->FListe && FGrille.d_->FListe->OnDrawCell)
      FGrille.d_->FListe->OnDrawCell(FGrille.d_->FListe, ACol, AEtat, ARect, ARow);
    // Disarmed only after the owner's event, so an exception thrown by that event also turns the
    // cell red.
    signaler.release();
  }
}

// ACol is the column object and ACol_ its displayed index. The cell is first matched against the
// groups; without a group it is an ordinary one, otherwise DessinCumul chooses the drawing.
void TPeintreCellules::PeindreCelluleDonnees(const TInfosDessin &AInfos, TAbstractInfoColonne *ACol,
                                             int ACol_, TypeInfosCell &ACell,
                                             TListEdTDrawState AEtat, TRect ARect, int ARow) {
  TypeInfoCumul cumul;
  uint32_t numero = 0;
  FGrille.RecordLigne(ARow, numero, false);
  if (!FGrille.InfosCumulCellule(ACol_, ARow, ACell, cumul)) {
    // The open editor covers its own cell, so nothing is painted beneath it.
    if (!(FGrille.d_->FEditeurOuvert && FGrille.d_->FCelluleEditee == TListCoord{ACol_, ARow}))
      PeindreCelluleStandard(ACol, numero, ACol_, ACell, AEtat, ARect, ARow);
    return;
  }
  // The deepest level stands for the detail rows; a lower level is a group heading.
  const bool groupe = cumul.FLevel < cumul.FLevelMax;
  if (cumul.FLevel != cumul.FLevelMax) FGrille.d_->FAlternance = 2;
  // For a heading, ocEditable alone decides and overrides the state received; for a detail row,
  // the cell can only add the restriction.
  if (groupe) {
    if (cumul.OptionsCumul.Contains(ocEditable))
      AEtat.Exclude(gdNotEditable);
    else
      AEtat.Include(gdNotEditable);
  } else if (ACell.NonEditable) {
    AEtat.Include(gdNotEditable);
  }
  // The check box of the level column is painted without arrow or buttons, whatever the group's
  // drawing.
  if (FGrille.Colonnes().GetAvecColonneNiveaux() && ACol_ == 0 && ACell.FDrawCell == dwCoche) {
    PeindreTexteCumul(ARect, ACell, cumul, AEtat, ACell.FTxtHAlign);
    return;
  }
  TCanvas *canvas = FGrille.GetCanvasDessin();
  // ARect gets narrower as the arrow and the indents take their room; the whole cell is kept for
  // the column's own drawing and for showing its error.
  const TRect cellule = ARect;
  const int droiteCellules = AInfos.LimiteGrilleX;
  // Paints the background alone: the coloured version goes through the group's drawing with an
  // empty text.
  auto remplir = [&](const TRect &R, TListEdTDrawState AEtatFond) {
    if (FGrille.EnExport()) return;
    TRect ignore;
    if (cumul.AvecCouleurs)
      DrawStdCumul(R, QString(), ignore, 0, {}, taLeftJustify, cumul.FLevelMax, cumul.FLevel,
                   AEtatFond);
    else
      FillStdCell(R, AEtatFond);
  };
  // The arrow and the buttons at the left of R; the text starts after them.
  auto flecheEtBoutons = [&](const TRect &R) {
    TRect fleche, boutons;
    DessinerFleche(*canvas, numero, fleche, false, AEtat, cumul, R);
    DessinerBoutons(fleche, cumul, boutons, AEtat);
    // The buttons' rectangle has no width when there are none, so the larger right edge is then
    // the arrow's.
    return std::max(fleche.Right, boutons.Right);
  };
  auto personnaliser = [&](const TRect &ALigne) {
    AppelColonne(cellule,
                 [&] { ACol->DessinerCumulPersonnalise(numero, cellule, ALigne, AEtat, cumul); });
  };

  if (cumul.DessinCumul == dcCellule || cumul.DessinCumul == dcCustom) {
    // A cell taken by the group is drawn with the group's text or shading in place of the column's
    // ordinary content, on headings and detail rows alike.
    const bool prise = ACol->EstColonneRetraitCumul(numero, ACol_, cumul);
    if (groupe) {
      if (prise)
        PrendreCelluleCumul(ACol_, ACell, cumul, groupe, AEtat, ARect);
      else
        remplir(ARect, AEtat);
      int colonneFleche;
      if (cumul.CustomColIndex >= 0)
        colonneFleche = cumul.CustomColIndex;
      else if (ColonneDessinee(AInfos, cumul.FLevel - 1))
        colonneFleche = cumul.FLevel - 1;
      else
        colonneFleche = cumul.FLevel + FGrille.d_->FFixedCols - FGrille.d_->FHautGauche.X + 1;
      // A single column of the row draws the arrow, and the text of that cell starts after it.
      if (ACol_ == colonneFleche && !FGrille.EnExport()) {
        ARect.Left = flecheEtBoutons(ARect);
        // DroiteFleche already ends with a text margin, which is given back when the cell has its
        // own description.
        if (ACell.Initialized()) ARect.Left -= FGrille.GetMargeTexte();
      }
      PeindreTexteCumul(ARect, ACell, cumul, AEtat, ACell.FTxtHAlign);
      // Each cell of the row makes this call with the same line zone, from the end of the buttons
      // to the grid's limit, and not just with its own width.
      if (cumul.DessinCumul == dcCustom)
        personnaliser(Rect(FinBoutons(cumul), cellule.Top, droiteCellules, cellule.Bottom));
    } else if (prise) {
      PrendreCelluleCumul(ACol_, ACell, cumul, groupe, AEtat, ARect);
      TRect sortie;
      if (ACell.Initialized()) {
        // The selection is painted here and then removed from the state, because the description
        // is drawn over a kept background.
        if (FGrille.d_->FOptions.Contains(goCellSelect) && AEtat.Contains(gdSelected))
          FillStdCell(ARect, AEtat);
        AEtat.Exclude(gdSelected);
        DessinerInfosCellule(ARect, ACell, true, AEtat);
      } else if (cumul.OptionsCumul.Contains(ocEditable)) {
        DrawStdCell(ARect, cumul.Texte, sortie, -1, taVerticalCenter, bsClear, clBlack, {},
                    taLeftJustify, AEtat);
      } else {
        DrawShadeCell(ARect, cumul.Texte, sortie, -1, {fsBold}, taLeftJustify, AEtat);
      }
      if (cumul.DessinCumul == dcCustom)
        personnaliser(Rect(FinBoutons(cumul), cellule.Top, droiteCellules, cellule.Bottom));
    } else {
      if (cumul.CustomLastLevelOrRepetitionIndent > 0) {
        // The whole cell is filled before its left side moves, since the standard painter fills
        // only what is left of it. An indent of 2 with an open arrow of 9 and a margin of 3 leaves
        // 21 pixels that would otherwise keep their old content.
        if (!FGrille.EnExport()) FillStdCell(ARect, AEtat);
        ARect.Left +=
            cumul.CustomLastLevelOrRepetitionIndent * TailleFleche(true) + FGrille.GetMargeTexte();
      }
      PeindreCelluleStandard(ACol, numero, ACol_, ACell, AEtat, ARect, ARow);
    }
    return;
  }

  if (!groupe) {
    // The arrow's edge is measured across the row, so only a cell that starts before it is pushed.
    // With the edge at 40, a cell starting at 0 now starts at 40 and one starting at 120 does not
    // move.
    if (cumul.DessinCumul == dcLigneCustom && cumul.CustomColIndex < 0)
      ARect.Left = std::max(ARect.Left, DroiteFleche(cumul));
    PeindreCelluleStandard(ACol, numero, ACol_, ACell, AEtat, ARect, ARow);
    return;
  }
  // The line leaves the level column uncovered, as that column paints its own cell.
  TRect ligne = Rect(FinColonneNiveau(), cellule.Top, droiteCellules, cellule.Bottom);
  // The line spans all the columns, so on export its text is written once, by column 0, or it
  // would be repeated in each of them.
  if (cumul.DessinCumul != dcLigneCustom && FGrille.EnExport()) {
    if (ACol_ == 0) {
      TRect sortie;
      FGrille.ExporterTexte(Rect(0, ligne.Top, ligne.Right, ligne.Bottom), sortie, clWhite, clBlack,
                            canvas->GetFont()->GetStyle(), cumul.Texte, 0);
    }
    return;
  }
  if (cumul.DessinCumul == dcLigneCustom) {
    // The level column keeps the background it already has.
    if (!(ACol_ == 0 && FGrille.Colonnes().GetAvecColonneNiveaux())) remplir(ARect, AEtat);
    // Without a column of its own, the group draws its arrow in column 0.
    const int colonneFleche = cumul.CustomColIndex == -1 ? 0 : cumul.CustomColIndex;
    if (ACol_ == colonneFleche && !FGrille.EnExport())
      ligne.Left = flecheEtBoutons(ARect);
    else
      ligne.Left = FinBoutons(cumul);
    // Only the cell in which the arrow and buttons end has its text moved; a cell wholly before or
    // after that point keeps its full width.
    if (ligne.Left > ARect.Left && ligne.Left < ARect.Right) ARect.Left = ligne.Left;
    PeindreTexteCumul(ARect, ACell, cumul, AEtat, ACell.FTxtHAlign);
    personnaliser(ligne);
    return;
  }
  // dcLigne and dcTitre: the last column drawn paints the whole line once.
  if (ACol_ != AInfos.DerniereColVisible) return;
  // One cell paints for the entire row, so in statistics mode a selected cell anywhere in the row
  // must highlight the line, even if the painting cell is not selected itself.
  TListEdTDrawState etat = AEtat;
  if (FGrille.d_->FListe && FGrille.d_->FListe->ModeStatistiques &&
      FGrille.d_->FSelection.Cellules().ContainsY(ARow))
    etat.Include(gdSelected);
  remplir(ligne, etat);
  TRect texte = ligne;
  texte.Left = flecheEtBoutons(ligne);
  // A title is centred on the full line, so the arrow's zone is not taken off.
  if (cumul.DessinCumul == dcTitre) texte.Left = ligne.Left;
  PeindreTexteCumul(texte, ACell, cumul, etat,
                    cumul.DessinCumul == dcTitre ? taCenter : ACell.FTxtHAlign);
}

// The level column is column 0 when there is one, and the line beside it is counted: a width of 20
// and a line of 1 give 21. Without it, or without displayed columns, lines start at 0.
int TPeintreCellules::FinColonneNiveau() const {
  if (!FGrille.Colonnes().GetAvecColonneNiveaux() ||
      FGrille.Colonnes().GetColonnesAffichees()->Count() == 0)
    return 0;
  return FGrille.LargeurColonne(0) + FGrille.d_->FListLineWidth;
}

// Prepares a taken cell and draws none of its text: it shades the background, gives the
// description the shaded text colour where it has none, and moves ARect.Left past the place of the
// arrow for the caller to write there.
void TPeintreCellules::PrendreCelluleCumul(int ACol, TypeInfosCell &ACell,
                                           const TypeInfoCumul &ACumul, bool AGroupe,
                                           TListEdTDrawState AEtat, TRect &ARect) {
  if (AGroupe && !ACumul.OptionsCumul.Contains(ocEditable)) {
    // The shading is painted as if the cell were not selected; AEtat itself is left as it was.
    TListEdTDrawState sansChoix = AEtat;
    sansChoix.Exclude(gdSelected);
    TRect ignore;
    DrawShadeCell(ARect, QString(), ignore, -1, {fsBold}, taLeftJustify, sansChoix);
  }
  if (ACell.Initialized()) {
    // A font colour of 0 counts as not chosen.
    if (ACell.FFontColor == 0) ACell.FFontColor = FGrille.d_->FCouleurs.TexteOmbre;
    const TypeInfoChar &caractere = ACell.FSingleElementInfo->FInfoChar;
    if (ACell.FDrawCell == dwGlyvon && caractere.Initialized() && caractere.FontColor == clNone)
      ACell.FSingleElementInfo.Modifier().FInfoChar.FontColor = FGrille.d_->FCouleurs.TexteOmbre;
  }
  // A stand-alone level built for this column, so that DroiteFleche returns the edge an arrow
  // would have in it: column 2 gives level 3, whose cell drawing sums the columns 0 and 1.
  const TypeInfoCumul niveau =
      TypeInfoCumul::CreateLevel(ACumul.FEstDeploye, ACol + 1, ACumul.FLevelMax, dcCellule);
  ARect.Left = DroiteFleche(niveau);
  if (ACumul.CustomLastLevelOrRepetitionIndent > 0)
    ARect.Left +=
        ACumul.CustomLastLevelOrRepetitionIndent * TailleFleche(true) + FGrille.GetMargeTexte();
  if (ACell.Initialized()) ARect.Left -= FGrille.GetMargeTexte();
}

// Expects the background to be painted already, except in the editable coloured case, which is
// handed over whole. Otherwise the cell's description comes before the group's plain text.
void TPeintreCellules::PeindreTexteCumul(const TRect &ARect, TypeInfosCell &ACell,
                                         const TypeInfoCumul &ACumul, TListEdTDrawState AEtat,
                                         TAlignment AAlign) {
  TRect sortie;
  const bool decrite = ACell.Initialized();
  // A repetition of the group on a later row is kept out of the editable drawing and goes through
  // the ordinary ones below.
  if (ACumul.OptionsCumul.Contains(ocEditable) && ACumul.AvecCouleurs &&
      ACumul.FCelluleCumul != ccRepetition) {
    DrawEditableCumul(ARect, decrite ? QString() : ACumul.Texte, sortie, {}, ACumul.FLevelMax,
                      ACumul.FLevel, AAlign, AEtat);
    return;
  }
  if (decrite) {
    DessinerInfosCellule(ARect, ACell, true, AEtat);
    return;
  }
  TCanvas *canvas = FGrille.GetCanvasDessin();
  if (FGrille.EnExport()) {
    FGrille.ExporterTexte(ARect, sortie, clWhite, clBlack, canvas->GetFont()->GetStyle(),
                          ACumul.Texte, 0);
    return;
  }
  canvas->GetFont()->SetColor(ACumul.AvecCouleurs
                                  ? CouleurTexteCumul(AEtat, ACumul.FLevel, ACumul.FLevelMax)
                                  : FGrille.CouleurTexteCellule(AEtat, clNone));
  // A solid brush would paint a box behind the text, over the group's colours.
  canvas->GetBrush()->SetStyle(bsClear);
  DessinerTexteCellule(ARect, ACumul.Texte, sortie, taVerticalCenter, canvas->GetFont()->GetStyle(),
                       OptionTexteUneLigne, AAlign, 0, AEtat);
}

// Has three outcomes: a described cell is drawn from its description, a column that answers
// without describing anything gets a bare background, and a column that declines paints the cell
// itself.
void TPeintreCellules::PeindreCelluleStandard(TAbstractInfoColonne *ACol, uint32_t ANumero,
                                              int ACol_, TypeInfosCell &ACell,
                                              TListEdTDrawState AEtat, TRect ARect, int ARow) {
  ACell.DefaultsProps(ARect, TPoint{ACol_, ARow});
  bool repond = true;
  // A description already filled while the group was being looked up is kept, and the column is
  // not asked a second time.
  if (!ACell.Initialized()) repond = ACol->GetInfosCell(ANumero, AEtat, ACell);
  if (repond && ACell.Initialized()) {
    DessinerInfosCellule(ARect, ACell, false, AEtat);
  } else if (repond) {
    // The state is adjusted from the cell before the fill, because the background depends on it.
    FGrille.EtatDepuisCellule(ACell, AEtat);
    if (!FGrille.EnExport()) FillStdCell(ARect, AEtat);
  } else {
    // This is the column's own code, so its exceptions are caught and shown in this one cell.
    AppelColonne(ARect, [&] { ACol->DessinerCellule(ACol_, ARow, ARect, AEtat); });
  }
}

// AGarderFond is passed for cells whose background a group has already painted: it is left alone
// and the text is set in bold. ARect is a copy, from which the elements take their room before the
// text gets the rest.
void TPeintreCellules::DessinerInfosCellule(TRect ARect, TypeInfosCell &ACell, bool AGarderFond,
                                            TListEdTDrawState AEtat) {
  TCanvas *canvas = FGrille.GetCanvasDessin();
  // In CSV mode a cell may supply a text of its own, which replaces the drawing entirely.
  if (FGrille.EnExport() && FGrille.d_->FCanevasExport &&
      FGrille.d_->FCanevasExport->ModeExport() == meCSV && !ACell.CustomExportCSV->isEmpty()) {
    TRect sortie;
    FGrille.ExporterTexte(ARect, sortie, clWhite, ACell.FFontColor, ACell.FFontStyle,
                          *ACell.CustomExportCSV, 0);
    return;
  }
  if (AEtat.Contains(gdDeactivate)) {
    DrawDeactivatedCell(ARect);
    return;
  }
  const TRect cellule = ARect;
  TFontStyles style = ACell.FFontStyle;
  if (AGarderFond) style.Include(fsBold);
  // Must come before the background is chosen, since CouleurFondCellule reads the resulting state.
  FGrille.EtatDepuisCellule(ACell, AEtat);
  // A kept background comes first, then the cell's own colour, where 0 means none, then the colour
  // of the state.
  const TColor fond = AGarderFond                  ? canvas->GetBrush()->GetColor()
                      : ACell.FCustomBkgColor != 0 ? ACell.FCustomBkgColor
                                                   : FGrille.CouleurFondCellule(AEtat);
  if (!AGarderFond && !FGrille.EnExport()) {
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(fond);
    canvas->FillRect(ARect);
  }
  canvas->GetBrush()->SetStyle(bsClear);

  const size_t n = ACell.FLeftElementInfos->size() + ACell.FRightElementInfos->size() +
                   ACell.FCenterElementInfos->size();
  if (n > 0) {
    const int ecart = FGrille.GetEcartImage();
    // Gives each element an equal share of the width once the gaps are removed: 100 pixels, three
    // elements and gaps of 4 give (100 - 16) / 3 = 28. In a very narrow cell the result can be
    // negative, which DessinerElements brings back to 0.
    const int limite =
        static_cast<int>((ARect.Width() - static_cast<int>(n + 1) * ecart) / static_cast<int>(n));
    // Shrinks from the left and then from the right, so the centred elements and the text share
    // what remains between them.
    TRect libre = ARect;
    if (!ACell.FLeftElementInfos->empty()) {
      libre.Left += ecart;
      DessinerElements(*ACell.FLeftElementInfos, 0, AEtat, libre, limite);
    }
    if (!ACell.FRightElementInfos->empty()) {
      libre.Right -= ecart;
      DessinerElements(*ACell.FRightElementInfos, 1, AEtat, libre, limite);
    }
    if (!ACell.FCenterElementInfos->empty()) {
      const int nombre = static_cast<int>(ACell.FCenterElementInfos->size());
      const int carre = GetRectCaractere(ARect, rGrand).Width();
      // The block is centred as if each element were one square wide: two squares of 16 with a gap
      // of 4 in 100 free pixels start 32 pixels in.
      libre.Left += (libre.Width() - (nombre * carre + (nombre - 1) * ecart)) / 2;
      DessinerElements(*ACell.FCenterElementInfos, 2, AEtat, libre, limite);
      // Centred elements take the place of the text.
      return;
    }
    ARect = libre;
  }
  // A font change costs a new font for the text routines: only a cell of another face pays it.
  const QString police = NomPolice(ACell.FontName);
  if (canvas->GetFont()->GetName() != police) canvas->GetFont()->SetName(police);
  TRect sortie;
  TRectsImageTexte rects;
  const TElementInfo &seul = *ACell.FSingleElementInfo;
  switch (ACell.FDrawCell) {
    case dwDefault:
    case dwCustom:
      break;
    case dwDrawCtrl:
      FGrille.Controles().DessinerControleCellule(seul.FDrawCtrl, ARect, ACell.FVAlign,
                                                  ACell.FSinglePicHAlign);
      break;
    case dwTotal: {
      // A total's text is left out of copies and statistics, but the cell shows its value.
      const QString total =
          ACell.FTexte.isEmpty()
              ? TexteNombreCellule(ACell.FValue, ACell.FPrecision, FormatSettings())
              : ACell.FTexte;
      DrawTotalCell(ARect, total, sortie, taVerticalCenter, ACell.FFontColor, style,
                    ACell.FTotalStyle, ACell.FTxtHAlign, AEtat);
      break;
    }
    case dwImage: {
      // An empty resource name is not looked up in the cache, and the cell is drawn with a null
      // image.
      TGraphic *image = ACell.FNomRes->isEmpty() ? nullptr : ChercherImageCache(*ACell.FNomRes);
      DrawPicCell(ARect, image, rects, bsClear, ACell.FFontColor, style, ACell.FTxtHAlign,
                  ACell.FTexte, seul.FVAlign, ACell.FSinglePicHAlign, AEtat);
      // This hint belongs to the picture's rectangle; the cell's own hint, added at the end,
      // covers the whole cell.
      if (!seul.FHint.isEmpty())
        FGrille.FBullesDessinees.push_back(TypeDrawHint::CreateHint(seul.FHint, rects.Image, true));
      break;
    }
    case dwShapeTxt:
      DrawShapeCell(ARect, seul.FInfoShape, rects, bsClear, ACell.FFontColor, style,
                    ACell.FTxtHAlign, ACell.FTexte, seul.FVAlign, ACell.FSinglePicHAlign, AEtat);
      break;
    case dwGlyvon:
      DrawGlyvonCell(ARect, seul.FInfoChar, rects, bsClear, ACell.FFontColor, style,
                     ACell.FTxtHAlign, ACell.FTexte, seul.FVAlign, ACell.FSinglePicHAlign, AEtat);
      break;
    // A document already attached to the cell is drawn through the cache; otherwise the text
    // itself is taken as HTML.
    case dwHtml:
      if (ACell.FHtmlDoc)
        DrawStdHTMLCache(ARect, ACell.FHtmlDoc, sortie, true, nullptr, AEtat);
      else
        DrawStdHTML(ARect, ACell.FTexte, sortie, true, AEtat);
      break;
    case dwCoche:
      DrawStdCoche(ARect, ACell.FTypeCoche, sortie, ACell.FCocheFille);
      break;
    case dwTel: {
      QString numero = ACell.FTexte;
      if (ACell.FFormatTel == ft2par2) numero = GrouperParDeux(numero);
      // The number and its prefix are the user's text: they enter the HTML escaped.
      const QString html = ACell.FPrefix.isEmpty()
                               ? numero.toHtmlEscaped()
                               : QStringLiteral("<i>(%1)</i>&nbsp;%2")
                                     .arg(ACell.FPrefix.toHtmlEscaped(), numero.toHtmlEscaped());
      DrawStdHTML(ARect, html, sortie, true, AEtat);
      break;
    }
    case dwMail: {
      const QString texte = ACell.ToString(iceDefault);
      TColor couleur = ACell.FFontColor;
      // A malformed address is still shown, but in red, in the shade that suits the selection.
      if (!TOutilsAdresseMail::SontCorrectementFormees(texte))
        couleur = CouleurRouge(AEtat.Contains(gdSelected));
      DrawStdCell(ARect, texte, sortie, -1, ACell.FVAlign, bsClear, couleur, style,
                  ACell.FTxtHAlign, AEtat);
      break;
    }
    default:
      DrawStdCell(ARect, ACell.ToString(iceDefault), sortie, -1, ACell.FVAlign, bsClear,
                  ACell.FFontColor, style, ACell.FTxtHAlign, AEtat);
      break;
  }
  if (canvas->GetFont()->GetName() != QStringLiteral("Arial"))
    canvas->GetFont()->SetName(QStringLiteral("Arial"));
  // Uses the rectangle kept at the start, because ARect may have been reduced by the elements.
  if (!ACell.FHint.isEmpty())
    FGrille.FBullesDessinees.push_back(TypeDrawHint::CreateHint(ACell.FHint, cellule, false));
}

// Places the elements one after the other and takes each one's room off ALibre, from the right for
// placement 1 and from the left for the others. On return, ALibre is what remains for the next
// group or for the text.
void TPeintreCellules::DessinerElements(const TElementInfos &AElements, int APlacement,
                                        TListEdTDrawState AEtat, TRect &ALibre, int ALimite) {
  const int ecart = FGrille.GetEcartImage();
  const TAlignment alignement = AlignementPlacement(APlacement);
  for (const TElementInfo &e : AElements) {
    const int largeurMax = std::max(0, ALimite);
    const TRect place =
        APlacement == 1 ? Rect(ALibre.Right - largeurMax, ALibre.Top, ALibre.Right, ALibre.Bottom)
                        : Rect(ALibre.Left, ALibre.Top, ALibre.Left + largeurMax, ALibre.Bottom);
    // Starts without width, so an element that draws nothing can be told apart when its room and
    // its hint are worked out.
    TRect sortie = Rect(place.Left, place.Top, place.Left, place.Top);
    int largeur = 0;
    switch (e.FKind) {
      case pkGlyvon:
        DrawGlyvonType(place, e.FInfoChar, sortie, clNone, e.FVAlign, alignement, AEtat);
        break;
      case pkShapeEF:
        DrawShapeGlyvon(place, e.FInfoChar, sortie, e.FVAlign, alignement, e.FInfoShape.FColors,
                        e.FInfoShape, true);
        break;
      case pkShapeTxt:
        DrawShapeText(place, e.FInfoShape.FText, sortie, e.FVAlign, alignement,
                      e.FInfoShape.FColors, e.FInfoShape, e.FInfoShape.FShape);
        break;
      case pkPng: {
        TRectsImageTexte rects;
        DessinerImageEtTexte(place, ChercherImageCache(e.FText), rects, false, bsClear, clNone, {},
                             taLeftJustify, QString(), AEtat, e.FVAlign, alignement, nullptr,
                             nullptr);
        sortie = rects.Image;
        break;
      }
      case pkDrawCtrl:
        // A null control is skipped and takes only the gap.
        if (e.FDrawCtrl) {
          FGrille.Controles().DessinerControleCellule(e.FDrawCtrl, place, e.FVAlign, alignement);
          sortie = e.FDrawCtrl->GetRect();
        }
        break;
      case pkEmpty:
        // Nothing is drawn, but one square is reserved so that the following elements stay
        // aligned.
        largeur = GetRectCaractere(place, rGrand).Width();
        break;
    }
    // Counts from the outer edge of the share to the far side of the drawing, so an element
    // smaller than its share gives the rest back. On the right, a share ending at 200 and a
    // drawing starting at 184 use 16 pixels.
    if (largeur == 0 && sortie.Width() > 0)
      largeur = APlacement == 1 ? place.Right - sortie.Left : sortie.Right - place.Left;
    if (e.FKind != pkEmpty && !e.FHint.isEmpty() && sortie.Width() > 0)
      FGrille.FBullesDessinees.push_back(TypeDrawHint::CreateHint(e.FHint, sortie, true));
    // The gap is added even when nothing was drawn. Following the same numbers with a gap of 4,
    // the free zone now ends at 180.
    if (APlacement == 1)
      ALibre.Right -= largeur + ecart;
    else
      ALibre.Left += largeur + ecart;
  }
}
