// The grid's mouse: a press, the moves while it is held and its release become selections, row
// and column sizing, row and column moves, range selections, row drags, edits, group-row
// expansions and buttons, and links opened from mail, link and HTML cells. The owner hears every
// press, move and release.
#include <algorithm>
#include <cstdlib>

#include "controls/outils/OutilsShell.h"
#include "drawing/QvDrawControls.h"
#include "html/QvDrawHTML.h"
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "listgrid/types/liste/InfoCumul.h"
#include "platform/vcl/controles/Curseurs.h"
#include "platform/vcl/controles/Ecran.h"

namespace {
// Smallest grab widths, in pixels, that EtatDimension passes to DansZone: 10 across a column edge,
// 7 across a row edge. A wider grid line widens the zone to its own width.
constexpr int ZoneColonne = 10;
constexpr int ZoneLigne = 7;

// A grab zone of at least AMin pixels around an edge: centred on a line narrower than that,
// else starting at the edge.
bool DansZone(int APoint, int ABord, int ALargeurTrait, int AMin) {
  const int debut = ALargeurTrait < AMin ? ABord - (AMin - ALargeurTrait) / 2 : ABord;
  return APoint >= debut && APoint < debut + std::max(ALargeurTrait, AMin);
}

bool EstCelluleLien(const TypeInfosCell &ACell) {
  return ACell.FDrawCell == dwMail || ACell.FDrawCell == dwLink;
}

// The link node under a point of the painted HTML cells; null when none.
THtmlInLine *LienHtmlEn(const std::vector<THtmlDocument *> &ADocuments, int X, int Y) {
  // A link that is not a THtmlInLine does not end the search: the next document is tried.
  for (THtmlDocument *d : ADocuments) {
    THtmlContent *noeud = nullptr;
    if (d->HitTest(X, Y, noeud) && noeud)
      if (auto *a = dynamic_cast<THtmlInLine *>(THtmlDocument::GetAHrefParent(noeud))) return a;
  }
  return nullptr;
}
}  // namespace

// True while the pointer is still close enough to the recorded press to count as a click. The
// system's double-click size at the grid's DPI is the limit on each side, itself excluded: if it
// is 4, a shift of 3 pixels passes and 4 does not. With no press recorded, (-1, -1), the answer is
// false, so false alone does not mean that the pointer moved away.
bool TVelmoListePrive::DansToleranceClic(int X, int Y) {
  if (FPointEnfoncement.X == -1 && FPointEnfoncement.Y == -1) return false;
  const int ppp = FGrille.GetCurrentPPI();
  return std::abs(X - FPointEnfoncement.X) < GetSystemMetricsForDpi(SM_CXDOUBLECLK, ppp) &&
         std::abs(Y - FPointEnfoncement.Y) < GetSystemMetricsForDpi(SM_CYDOUBLECLK, ppp);
}

// Tells whether a press should start an edit. The column decides from the row's article; where
// there is no column, only a double click edits.
bool TVelmoListePrive::ActionEditionClic(TListCoord ACoord, TShiftState AShift) {
  const bool double_ = AShift.Contains(ssDouble);
  TAbstractInfoColonne *colonne = FGrille.Colonnes().ColonneAffichee(ACoord.X);
  if (!colonne) return double_;
  uint32_t numero = 0;
  // The result is not tested: numero starts at 0 and the column is asked in either case.
  FGrille.RecordLigne(ACoord.Y, numero, false);
  switch (colonne->GetActionEdition(numero, ACoord.X)) {
    case aeDblClick:
      return double_;
    case aeClick:
      // The second press of a double click also holds ssLeft; excluding it keeps one double click
      // from asking for two edits.
      return AShift.Contains(ssLeft) && !double_;
    default:
      return false;
  }
}

// Finds the sizing edge under a point. AEtat becomes 2 for a column edge, 1 for a row edge and 0
// for none; ANum is the column or row that ends at the edge, APos the edge and ADecalage the edge
// minus the pointer. APos and ADecalage are written only when an edge is found, so the caller
// initialises them.
void TVelmoListePrive::EtatDimension(int X, int Y, const TInfosDessin &AInfos, int &ADecalage,
                                     int &APos, int &ANum, uint8_t &AEtat) {
  AEtat = 0;
  ANum = -1;
  // In the designer columns can be sized even without goColSizing; rows always need their option.
  const bool colonnes =
      FOptions.Contains(goColSizing) || FGrille.GetComponentState().Contains(csDesigning);
  const bool lignes = FOptions.Contains(goRowSizing);
  if (!colonnes && !lignes) return;
  // The title rows end where the creation row starts, when there is one.
  int basTitres = AInfos.LimiteFixeY;
  // The creation row is the last fixed row. Ending the titles at its top leaves presses in it to
  // the cell, even close to a column edge.
  if (FEdTOptions.Contains(AvecCreation) && FFixedRows > 0)
    basTitres = PositionLigne(AInfos, FFixedRows - 1, false);
  if (colonnes && X > 0 && X < AInfos.EtendueX && Y < basTitres) {
    // Right of the fixed columns the walk starts at the first scrolled column, whose left side is
    // at LimiteFixeX; otherwise it starts at column 0 and x 0.
    const bool defilee = X > AInfos.LimiteFixeX;
    int c = defilee ? FHautGauche.X : 0;
    int x = defilee ? AInfos.LimiteFixeX : 0;
    const int largeurZone = std::max(AInfos.LargeurTraitV, ZoneColonne);
    while (c < FColCount) {
      const int bord = x + FGrille.LargeurColonne(c);
      bool dedans;
      bool fin = false;
      if (bord > AInfos.EtendueX) {
        // The last column is cut by the window: its edge is the window's.
        dedans = X >= AInfos.EtendueX - largeurZone && X < AInfos.EtendueX;
        fin = true;
      } else {
        dedans = DansZone(X, bord, AInfos.LargeurTraitV, ZoneColonne);
      }
      if (dedans) {
        // The owner, when there is one, has the last word and is told whether the column lies past
        // the fixed ones; without an owner fixed columns cannot be sized. A refusal ends the
        // search with AEtat still 0, so a neighbouring edge is not tried instead.
        bool permis = FListe ? FListe->RelaiAutoriserChangerTailleColonne(c, c >= FFixedCols)
                             : c >= FFixedCols;
        if (permis) {
          AEtat = 2;
          APos = bord;
          ADecalage = bord - X;
          ANum = c;
        }
        return;
      }
      if (fin) return;
      x = bord + AInfos.LargeurTraitV;
      // With two fixed columns and the first scrolled one at 7, c runs 0, 1, 7: the columns
      // scrolled out of view have no place on screen and must not add to x.
      ++c;
      // After the fixed columns the scrolled ones follow on screen.
      if (c == FFixedCols && c < FHautGauche.X) c = FHautGauche.X;
    }
    return;
  }
  // Row edges are grabbed only beside the data, within the fixed columns and below the fixed rows.
  if (Y > AInfos.LimiteFixeY && lignes && X < AInfos.LimiteFixeX) {
    int y = AInfos.LimiteFixeY;
    for (int r = FHautGauche.Y; r < FRowCount; ++r) {
      const int bord = y + FGrille.HauteurLigne(r);
      // Unlike a column, a row cut by the bottom of the window has no edge to grab.
      if (bord > AInfos.HauteurClient) return;
      if (DansZone(Y, bord, AInfos.LargeurTraitH, ZoneLigne)) {
        AEtat = 1;
        APos = bord;
        ADecalage = bord - Y;
        ANum = r;
        return;
      }
      y = bord + AInfos.LargeurTraitH;
    }
  }
}

// Offers the press in turn to the drawn controls, the HTML inputs, the search and an open editor,
// then to sizing, and only then to the cell under it. The returns placed before fin, and the one
// for sizing, end the press without RelaiMouseDown; RelaiAvantMouseDown has run by then in each
// case.
void TVelmoListe::MouseDown(TMouseButton AButton, TShiftState AShift, int X, int Y) {
  // The owner first: the pressed cell may switch between row and cell selection.
  if (d_->FListe) d_->FListe->RelaiAvantMouseDown(AButton, AShift, X, Y);
  // The capture of an earlier press must go before a control can take this one, since MouseMove
  // and MouseUp route by it.
  Controles().OublierCapture();
  d_->MasquerToastGrille();
  const bool statistiques = d_->FListe && d_->FListe->ModeStatistiques;
  if (!(d_->FGenreCurseur >= 1 && d_->FGenreCurseur <= 4) && !statistiques) {
    const TPoint origine = ClientToScreen(Point(0, 0));
    for (const ComPtr<TDrawControl> &c : Controles().Liste()) c->SetPointSouris(origine);
    if (Controles().SourisEnfonceeControle(AButton, AShift, X, Y)) {
      // The release is measured against this press.
      d_->FSeuilDimensionFranchi = false;
      d_->FSeuilDeplacementFranchi = false;
      d_->FPointEnfoncement = Point(X, Y);
      return;
    }
    // An input of an HTML cell takes its own presses.
    for (THtmlDocument *d : d_->FDocumentsHtml.Documents()) {
      // A disabled input does not hold the press, which then goes on as a press on the grid.
      THtmlInLine *entree = nullptr;
      if (d->HitTestInline(X, Y, TypeHtmlsInLine{hiInput, hiSelect, hiTextArea}, entree) &&
          entree && !entree->Disabled())
        return;
    }
  }
  // While the search is shown with no text, the press only closes it and selects nothing. With
  // text in it the press goes on and reaches ReinitialiserRecherche below.
  if (d_->FListe && d_->FListe->RechercheAffichee() && d_->FListe->TexteRecherche.isEmpty()) {
    d_->FListe->FermerRechercheParGrille(true);
    return;
  }
  d_->FSeuilDimensionFranchi = false;
  d_->FSeuilDeplacementFranchi = false;
  // With an editor open the press only brings the focus back to the grid; no cell is selected and
  // no state is armed.
  if (d_->FEditeurOuvert) {
    if (CanFocus()) SetFocus();
    return;
  }
  ReinitialiserRecherche();
  // These three start the press afresh: MouseMove may start a drag only while FGlisserDemarre is
  // false, (-1, -1) says that no cell has been swept yet, and the point is what DansToleranceClic
  // measures from.
  d_->FGlisserDemarre = false;
  d_->FDerniereCelluleBalayee = TListCoord{-1, -1};
  d_->FPointEnfoncement = Point(X, Y);
  if (!CanFocus()) {
    if (GetCaptureControl() == this) SetCaptureControl(nullptr);
    return;
  }
  SetFocus();

  d_->FModeEdition = 0;
  // Whatever ends the press's own handling, the owner hears it.
  auto fin = [&] {
    if (CanFocus()) SetFocus();
    if (d_->FListe) d_->FListe->RelaiMouseDown(AButton, AShift, X, Y);
    SuivreSouris(AShift, X, Y);
  };
  TInfosDessin infos;
  CalculerInfosDessin(infos);
  if (AButton == mbLeft) {
    int decalage = 0, pos = 0, num = -1;
    uint8_t etat = 0;
    // Edges are tested before cells because the grab zone overlaps the cells on both sides;
    // otherwise a press meant for the edge would select.
    d_->EtatDimension(X, Y, infos, decalage, pos, num, etat);
    if (etat != 0) {
      // FEtatSouris says what the held button is doing until MouseUp resets it: 1 sizes a row, 2
      // sizes a column, 3 moves a row, 4 moves a column, 5 sweeps a range, 0 is none of these.
      d_->FEtatSouris = etat;
      d_->FNumDimension = num;
      d_->FPosDimension = pos;
      d_->FDecalageDimension = decalage;
      return;
    }
    const TListCoord c = MouseCoord(infos, X, Y);
    if (c.X < 0 || c.Y < 0 || Y > infos.LimiteGrilleY) return fin();
    const bool ligneDonnees = c.Y >= d_->FFixedRows;
    // -1 when there is no creation row; it matches no cell, since negative coordinates have
    // already left.
    const int ligneCreation = d_->FEdTOptions.Contains(AvecCreation) ? d_->FFixedRows - 1 : -1;
    if (Colonnes().GetAvecColonneNiveaux() && c.X == 0 && c.Y != ligneCreation && ligneDonnees) {
      SequenceEdition(c);
      return fin();
    }
    TypeInfosCell cellule;
    TypeInfoCumul cumul;
    if (ligneDonnees && InfosCumulCellule(c.X, c.Y, cellule, cumul)) {
      TypeBoutonCumul genre = bcPlus;
      // A group row's button acts on release, in RelacherClicCellule, so the press neither selects
      // nor edits.
      if (Peintre().BoutonEnX(cumul, X, genre) >= 0) return fin();
      const bool surFleche = Peintre().SurFleche(cumul, X);
      const bool editable = cumul.OptionsCumul.Contains(ocEditable);
      // The arrow is left out because its release already toggles the row: on a double click, this
      // press and the release after it would cancel each other. An editable group row keeps its
      // double click for the edit test below.
      if (AShift.Contains(ssDouble) && cumul.EstDeployable() && !editable && !surFleche) {
        Liaison().DeployerLigne(cumul, !cumul.FEstDeploye);
        return fin();
      }
      if (d_->ActionEditionClic(c, AShift) && !surFleche) {
        // A repetition cell at the deepest level, say FLevel 2 with FLevelMax 2, is edited only if
        // the group row has ocEditable. Edited or not, the press stops here and does not select.
        const bool repetee = cumul.FCelluleCumul == ccRepetition && cumul.FLevel >= cumul.FLevelMax;
        if (!repetee || editable) SequenceEdition(c);
        return fin();
      }
      // A group row that cannot be selected, or a press on its arrow, leaves the current selection
      // as it is.
      if (!cumul.OptionsCumul.Contains(ocSelectionnable) || surFleche) return fin();
    }
    const bool modificateur =
        AShift.Contains(ssShift) || AShift.Contains(ssCtrl) || AShift.Contains(ssAlt);
    // Shift, Ctrl and Alt are kept for selecting, so a press with one of them goes to
    // SelectionnerAuClic even where a plain one would edit.
    if (ligneDonnees && d_->FEdTOptions.Contains(AvecModification) && d_->FEditable &&
        !modificateur && d_->ActionEditionClic(c, AShift)) {
      // The selection is set before the edit starts. A row that is already selected is not
      // selected again, so a selection of several rows survives the edit. Selected rows are
      // numbered from 1 after the fixed rows: with two fixed rows, grid row 5 is row 5 - 2 + 1 =
      // 4.
      if (d_->FOptions.Contains(goCellSelect))
        Selection().SelectionnerCellule(c);
      else if (!Selection().EstLigneSelectionnee(static_cast<uint32_t>(c.Y - d_->FFixedRows + 1)))
        Selection().SelectionnerLigne(c);
      SequenceEdition(c);
      return fin();
    }
    // Only a press that did not select can start a creation, a row move or a column move.
    if (!Selection().SelectionnerAuClic(c, AShift)) {
      if (c.Y == ligneCreation && ligneCreation >= 0 && d_->FEditable) {
        // Cells of the creation row left of FColonneLibelleCreation start nothing.
        if (c.X >= d_->FColonneLibelleCreation) SequenceCreation(c.X);
      } else if (c.X < d_->FFixedCols && ligneDonnees && d_->FOptions.Contains(goRowMoving)) {
        // The move is only armed here. Source and target are equal, and AcheverDeplacement does
        // nothing until MouseMove changes the target. The rectangle spans the window's width and
        // includes the lines above and below the row.
        d_->FEtatSouris = 3;
        d_->FNumDeplacement = d_->FPosDeplacement = c.Y;
        Update();
        const TRect r = CellRect(c.X, c.Y, false);
        d_->FRectDeplacement = Rect(0, r.Top - infos.LargeurTraitH, infos.LargeurClient,
                                    r.Bottom + infos.LargeurTraitH);
      } else if (!ligneDonnees && c.X >= d_->FFixedCols && d_->FOptions.Contains(goColMoving) &&
                 (!d_->FListe || d_->FListe->RelaiAutoriserDeplacementColonne(c.X, c.X))) {
        // The owner was asked with the column as both source and target, that is whether it may
        // move at all; MouseMove asks again for each target.
        d_->FEtatSouris = 4;
        d_->FNumDeplacement = d_->FPosDeplacement = c.X;
        Update();
        const TRect r = CellRect(c.X, c.Y, false);
        d_->FRectDeplacement = Rect(r.Left - infos.LargeurTraitV, 0, r.Right + infos.LargeurTraitV,
                                    infos.HauteurClient);
      }
    } else if (!GetComponentState().Contains(csDesigning)) {
      // Dragging out takes precedence over suppression when both options are set, and suppression
      // also needs an editable grid. With neither, the 0 set at the start of the press stays.
      if (d_->FEdTOptions.Contains(AvecDragDrop))
        d_->FModeEdition = 64;
      else if (d_->FEditable && d_->FEdTOptions.Contains(AvecSuppression))
        d_->FModeEdition = 8;
    }
  } else if (AButton == mbRight && d_->FSelectionClicDroit) {
    // A right press on something already selected leaves the selection whole; elsewhere it selects
    // the cell or row under it. A cell is looked up by its master cell, so any part of a merged
    // cell finds it.
    const TListCoord c = MouseCoord(infos, X, Y);
    if (c.X >= 0 && c.Y >= d_->FFixedRows) {
      if (d_->FOptions.Contains(goCellSelect)) {
        if (!d_->FSelection.Cellules().Contains(CelluleMaitre(c)) && EstSelectionnable(c, true))
          Selection().SelectionnerCellule(c);
      } else if (!Selection().EstLigneSelectionnee(
                     static_cast<uint32_t>(c.Y - d_->FFixedRows + 1)) &&
                 EstSelectionnable(c, false)) {
        Selection().SelectionnerLigne(c);
      }
    }
  }
  fin();
}

// The first part follows what the press armed, by FEtatSouris; the second looks for links under
// the pointer whatever that state; the owner and the hover come last. A drag in progress takes no
// part in this.
void TVelmoListe::MouseMove(TShiftState AShift, int X, int Y) {
  if (Dragging()) return;
  const bool gauche = AShift.Contains(ssLeft);
  if (gauche && Controles().ControleCapture()) {
    Controles().SourisDeplaceeControle(AShift, X, Y);
    DemarrerSuiviSortie();
    EffacerMarque();
  }
  TInfosDessin infos;
  CalculerInfosDessin(infos);
  // The test on X sorts out the case where no button press is recorded, for which
  // DansToleranceClic also answers false.
  const bool horsTolerance = !d_->DansToleranceClic(X, Y) && d_->FPointEnfoncement.X != -1;
  const bool plage = d_->FOptions.Contains(goRangeSelect) && !d_->FEditeurOuvert &&
                     d_->FEdTOptions.Contains(AvecMultiSelec) && horsTolerance;
  if (gauche && plage && (d_->FEtatSouris == 0 || d_->FEtatSouris == 5)) {
    const TListCoord c = MouseCoord(infos, X, Y);
    if (c.X >= 0 && c.Y >= d_->FFixedRows) {
      if (d_->FOptions.Contains(goCellSelect)) {
        // The first cell reached is only remembered. After a press that selected (2,5), entering
        // (2,6) records it and entering (2,7) selects from (2,5), the front of the selection, to
        // (2,7). Moves inside one cell do nothing.
        if (c != d_->FDerniereCelluleBalayee) {
          if (d_->FDerniereCelluleBalayee.X != -1 && !d_->FSelection.Cellules().empty()) {
            Selection().SelectionnerPlage(d_->FSelection.Cellules().front(), c);
            d_->FEtatSouris = 5;
          }
          d_->FDerniereCelluleBalayee = c;
        }
      } else if (!d_->FEdTOptions.Contains(AvecDragDrop) &&
                 !d_->FEdTOptions.Contains(AvecSuppression) &&
                 c.Y != d_->FDerniereCelluleBalayee.Y) {
        d_->FDerniereCelluleBalayee = c;
        if (NbLignesSelectionnees() > 0) Selection().EtendreLignes(c);
        d_->FEtatSouris = 5;
      }
    }
  } else if (d_->FEtatSouris == 1 || d_->FEtatSouris == 2) {
    const int ppp = GetCurrentPPI();
    const bool franchi =
        d_->FEtatSouris == 1
            ? std::abs(Y - d_->FPointEnfoncement.Y) >= GetSystemMetricsForDpi(SM_CYDOUBLECLK, ppp)
            : std::abs(X - d_->FPointEnfoncement.X) >= GetSystemMetricsForDpi(SM_CXDOUBLECLK, ppp);
    // Once crossed the threshold stays crossed, so the pointer can come back for a small change.
    // Before that a slightly shaky click on an edge changes no size.
    if (franchi) d_->FSeuilDimensionFranchi = true;
    if (d_->FSeuilDimensionFranchi) {
      d_->FPosDimension = d_->FEtatSouris == 1 ? Y : X;
      DessinerMarqueDimension();
    }
  } else if (d_->FEtatSouris == 3 || d_->FEtatSouris == 4) {
    // A pointer outside the window still aims at the nearest cell on its border. The inner max
    // keeps the upper bound from falling below 0 in an empty window, which std::clamp does not
    // allow.
    const int px = std::clamp(X, 0, std::max(0, infos.LargeurClient - 1));
    const int py = std::clamp(Y, 0, std::max(0, infos.HauteurClient - 1));
    const TListCoord c = MouseCoord(infos, px, py);
    const bool lignes = d_->FEtatSouris == 3;
    const int cible = lignes ? c.Y : c.X;
    const bool fixe = lignes ? cible < d_->FFixedRows : cible < d_->FFixedCols;
    // Only a column move asks the owner about the columns.
    const bool permis = lignes || !d_->FListe ||
                        d_->FListe->RelaiAutoriserDeplacementColonne(d_->FNumDeplacement, cible);
    // A move goes on when the target changes, or the first time the pointer leaves the click
    // tolerance while still over the source, so that the mark shows at once. Fixed rows and
    // columns are refused as targets.
    if (c.X >= 0 && c.Y >= 0 && permis && !fixe &&
        (cible != d_->FPosDeplacement || (!d_->FSeuilDeplacementFranchi && horsTolerance))) {
      // Selected cells are dropped as the move begins, since their coordinates would no longer
      // name the same contents.
      if (!d_->FSelection.Cellules().empty()) {
        d_->FSelection.Cellules().clear();
        d_->NotifierSelection();
      }
      d_->FSeuilDeplacementFranchi = true;
      d_->FPosDeplacement = cible;
      DessinerMarqueDeplacement();
    }
  } else if (gauche && horsTolerance && !d_->FOptions.Contains(goRangeSelect) &&
             !d_->FGlisserDemarre) {
    d_->DemarrerGlisser();
  }

  // Only Ctrl shows the hand: without it no cell needs to be read.
  const bool ctrl = AShift.Contains(ssCtrl);
  const TListCoord sous = ctrl ? MouseCoord(infos, X, Y) : TListCoord{-1, -1};
  TypeInfosCell cellule;
  const bool lienCellule = sous.X >= 0 && sous.Y >= d_->FFixedRows &&
                           InfosCellule(sous.X, sous.Y, cellule, CellRect(sous.X, sous.Y, false)) &&
                           EstCelluleLien(cellule);
  // The normal cursor comes back only in place of a hand, and not while an HTML link holds it, so
  // a cursor set for another reason is left alone.
  if (lienCellule)
    SetCursor(crHandPoint);
  else if (GetCursor() == crHandPoint && FLienSurvole.isEmpty())
    SetCursor(d_->FNormalCursor);
  bool lienTrouve = false;
  for (THtmlDocument *d : d_->FDocumentsHtml.Documents()) {
    std::vector<THtmlBlock *> blocs;
    std::vector<THtmlInLine *> inlines;
    THtmlContent *noeud = nullptr;
    if (d->HitTest(X, Y, noeud) && noeud) {
      if (THtmlContent *a = THtmlDocument::GetAHrefParent(noeud)) {
        const QString lien = a->URL();
        // FLienSurvole is filled only while Ctrl is held over a link. The release reads it to
        // choose between opening this link and treating the press as one on a cell.
        if (ctrl && !lien.isEmpty()) {
          FLienSurvole = lien;
          SetCursor(crHandPoint);
        } else {
          FLienSurvole.clear();
        }
        lienTrouve = true;
        break;
      }
    }
    d->GetContentsAt(Point(X, Y), blocs, inlines);
    if (blocs.empty() && inlines.empty()) continue;
    // Reached only where no link was found: the first document with nodes under the pointer is
    // reported and the others are not.
    if (d_->FListe && d_->FListe->OnHtmlNodeMouseMove)
      d_->FListe->OnHtmlNodeMouseMove(d_->FListe, d, blocs, inlines, AShift, X, Y);
    break;
  }
  if (!lienTrouve && !FLienSurvole.isEmpty()) {
    FLienSurvole.clear();
    SetCursor(d_->FNormalCursor);
  }
  if (d_->FListe) d_->FListe->RelaiMouseMove(AShift, X, Y);
  SuivreSouris(AShift, X, Y);
}

// The control handles its click before the owner's event. The event receives the article of the
// row, 0 if none was filled in, and the column under the point.
void TVelmoListePrive::ClicControleDessine(TDrawControl *AControle, TShiftState AShift, int X,
                                           int Y) {
  if (!FGrille.GetEnabled() || !AControle) return;
  AControle->Click(AShift);
  if (!FListe || !FListe->OnDrawControlClick) return;
  const TListCoord c = FGrille.MouseCoord(X, Y);
  uint32_t numero = 0;
  FGrille.RecordLigne(c.Y, numero, false);
  FListe->OnDrawControlClick(FListe, AControle, numero, 0, FGrille.Colonnes().ColonneAffichee(c.X));
}

// The release goes either to the drawn controls or to the grid's own action for FEtatSouris. The
// pressed state is then cleared on both paths, and a title click is handled last.
void TVelmoListe::MouseUp(TMouseButton AButton, TShiftState AShift, int X, int Y) {
  const bool dansTolerance = d_->DansToleranceClic(X, Y);
  // Copied now because the state is reset before the title click is tested.
  const uint8_t etat = d_->FEtatSouris;
  const bool franchi = d_->FSeuilDimensionFranchi || d_->FSeuilDeplacementFranchi;
  const bool gauche = AButton == mbLeft;
  TInfosDessin infos;
  CalculerInfosDessin(infos);
  // A release on a drawn control, or away from the one the press went to, belongs to the
  // controls: only the pressed control released over it is clicked.
  const bool surControle = dansTolerance && Controles().ControleDessineEn(X, Y);
  if (surControle || (!dansTolerance && Controles().ControleCapture() && gauche)) {
    Controles().SourisRelacheeControle(AButton, AShift, X, Y);
    if (!dansTolerance) Invalidate();
  } else {
    switch (etat) {
      case 2:
        if (d_->FSeuilDimensionFranchi) {
          // The new size runs from the column's left side to the pointer: left 120 and pointer 200
          // give 80. A result of 1 or less is ignored, so a column cannot be dragged shut; rows
          // follow the same rule.
          const int largeur =
              d_->FPosDimension - d_->PositionColonne(infos, d_->FNumDimension, false);
          if (largeur > 1) SetColWidth(d_->FNumDimension, largeur);
        }
        break;
      case 1:
        if (d_->FSeuilDimensionFranchi) {
          const int hauteur =
              d_->FPosDimension - d_->PositionLigne(infos, d_->FNumDimension, false);
          if (hauteur > 1) {
            SetRowHeight(d_->FNumDimension, hauteur);
            RowHeightsChanged();
          }
        }
        break;
      case 3:
      case 4:
        // The mark is erased even when the target never left the source and nothing is moved.
        d_->AcheverDeplacement(etat == 4);
        EffacerMarque();
        break;
      default:
        if (d_->FGlisserDemarre) break;
        if (Dragging()) {
          EndDrag(true);
          break;
        }
        // A plain click reduces a multiple selection to what is under it. This waits for a release
        // within the tolerance, so a drag that has begun, caught just above, keeps the whole
        // selection. In row mode a single selected row is also replaced when another one is
        // clicked.
        if (gauche && dansTolerance && d_->FEdTOptions.Contains(AvecMultiSelec) &&
            d_->FEdTOptions.Contains(AvecDragMulti) && !AShift.Contains(ssShift) &&
            !AShift.Contains(ssCtrl) && !d_->FOptions.Contains(goRangeSelect)) {
          const TListCoord c = MouseCoord(infos, X, Y);
          if (c.X >= 0 && c.Y >= d_->FFixedRows) {
            if (d_->FOptions.Contains(goCellSelect)) {
              if (d_->FSelection.Cellules().size() > 1) Selection().SelectionnerCellule(c);
            } else if (NbLignesSelectionnees() > 1 ||
                       (NbLignesSelectionnees() == 1 &&
                        !Selection().EstLigneSelectionnee(
                            static_cast<uint32_t>(c.Y - d_->FFixedRows + 1)))) {
              if (EstSelectionnable(c, false)) Selection().SelectionnerLigne(c);
            }
          }
        }
        break;
    }
    // Group arrows, buttons and links answer only a true click: nothing armed or swept, and the
    // pointer still near the press.
    if (etat == 0 && dansTolerance) d_->RelacherClicCellule(AButton, AShift, X, Y, infos);
    if (!d_->FSansSurMouseUp && d_->FListe) d_->FListe->RelaiMouseUp(AButton, AShift, X, Y);
  }

  // FSansSurMouseUp silences the owner for one release only. The hover is updated after all of
  // this so that it sees a grid with nothing pressed.
  d_->FSansSurMouseUp = false;
  d_->FEtatSouris = 0;
  d_->ReinitialiserEnfoncement();
  for (const ComPtr<TDrawControl> &c : Controles().Liste()) c->AnnulerAppui();
  Controles().OublierCapture();
  SuivreSouris(AShift, X, Y);
  // State 4 is not excluded: where columns can be moved, a press on a title arms a move, and a
  // release that never crossed the threshold must still count as a title click.
  if (etat != 1 && etat != 2 && !franchi && gauche && dansTolerance && Y < infos.LimiteFixeY &&
      d_->FListe && d_->FListe->NombreTris() > 0)
    if (TAbstractInfoColonne *colonne = ColonneEnX(X)) CliquerTitre(colonne->Nom, X, Y);
}

// Carries out an armed row or column move from FNumDeplacement to FPosDeplacement, keeping the
// current cell on its contents.
void TVelmoListePrive::AcheverDeplacement(bool AColonnes) {
  if (FPosDeplacement == FNumDeplacement) return;
  const int de = FNumDeplacement, vers = FPosDeplacement;
  // The current cell stays on what it showed.
  auto suivre = [de, vers](int AIndex) {
    // Moving 2 to 5 sends 2 to 5, shifts 3, 4 and 5 down to 2, 3 and 4, and leaves 6 alone. Moving
    // 5 to 2 sends 5 to 2 and shifts 2, 3 and 4 up by one.
    if (AIndex == de) return vers;
    if (de < vers && AIndex > de && AIndex <= vers) return AIndex - 1;
    if (vers < de && AIndex >= vers && AIndex < de) return AIndex + 1;
    return AIndex;
  };
  if (AColonnes) {
    // DeplacerCourante still goes through SelectCell, which can refuse; the current cell then
    // keeps its old coordinates. Passing true takes the range anchor along.
    FGrille.DeplacerCourante(suivre(FCourante.X), FCourante.Y, true);
    FGrille.Colonnes().DeplacerColonneAffichee(de, vers);
  } else {
    // Heights move with their rows only if the list reaches both indexes: with 10 entries, a move
    // from 3 to 12 leaves it untouched.
    if (std::max(de, vers) < NombreEtendues(FHauteursLignes))
      DeplacerEtendue(FHauteursLignes, de, vers);
    OublierCumulsLignes();
    OublierMiseEnPage();
    FGrille.RowHeightsChanged();
    FGrille.DeplacerCourante(FCourante.X, suivre(FCourante.Y), true);
    FGrille.Colonnes().NotifierLigneDeplacee(de, vers);
  }
  FGrille.Repaint();
}

// Handles a click on a data cell: first the group row's arrow or button, then the HTML nodes, then
// the links. MouseUp calls it with the layout it has already computed.
void TVelmoListePrive::RelacherClicCellule(TMouseButton AButton, TShiftState AShift, int X, int Y,
                                           const TInfosDessin &AInfos) {
  const bool gauche = AButton == mbLeft;
  const TListCoord c = FGrille.MouseCoord(AInfos, X, Y);
  TypeInfosCell cellule;
  TypeInfoCumul cumul;
  if (gauche && c.X >= 0 && c.Y >= FFixedRows &&
      FGrille.InfosCumulCellule(c.X, c.Y, cellule, cumul)) {
    TypeBoutonCumul genre = bcPlus;
    // The arrow is tested before the buttons, so one release never does both.
    if (cumul.EstDeployable() && FGrille.Peintre().SurFleche(cumul, X)) {
      FGrille.Liaison().DeployerLigne(cumul, !cumul.FEstDeploye);
    } else if (FListe && FListe->OnBoutonCumulClick &&
               FGrille.Peintre().BoutonEnX(cumul, X, genre) >= 0) {
      const TRect r = FGrille.CellRect(c.X, c.Y, false);
      // The owner receives the button's square in grid coordinates, centred in the row's height: a
      // row from 100 to 124 with a side of 14 gives a top of 105. BoutonEnX has filled in genre,
      // which GaucheBouton needs.
      const int cote = FTailleChiffre.cy;
      const int gaucheBouton = FGrille.Peintre().GaucheBouton(cumul, genre);
      const int haut = r.Top + (r.Height() - cote) / 2;
      FListe->OnBoutonCumulClick(FListe, cumul.NumeroArticle, genre,
                                 Rect(gaucheBouton, haut, gaucheBouton + cote, haut + cote));
      FGrille.FermerZoneEditeur();
    }
  }
  // The HTML documents under the release, until one has nodes there.
  auto offrirHtml = [&] {
    // The answer tells whether the owner took the release. It is false without a handler, and a
    // document that was offered but not taken still ends the search.
    for (THtmlDocument *d : FDocumentsHtml.Documents()) {
      std::vector<THtmlBlock *> blocs;
      std::vector<THtmlInLine *> inlines;
      d->GetContentsAt(Point(X, Y), blocs, inlines);
      if (blocs.empty() && inlines.empty()) continue;
      bool pris = false;
      if (FListe && FListe->OnHtmlNodeMouseUp)
        FListe->OnHtmlNodeMouseUp(FListe, d, blocs, inlines, AButton, AShift, X, Y, pris);
      return pris;
    }
    return false;
  };
  const bool ctrl = AShift.Contains(ssCtrl);
  if (AButton == mbRight) {
    offrirHtml();
  } else if (gauche && FGrille.FLienSurvole.isEmpty()) {
    // The owner's HTML handler comes first; if it takes the release, the mail or link cell below
    // is not opened.
    if (!offrirHtml() && ctrl && c.X >= 0 && c.Y >= FFixedRows) {
      TypeInfosCell lien;
      if (FGrille.InfosCellule(c.X, c.Y, lien, FGrille.CellRect(c.X, c.Y, false))) {
        const QString texte = lien.FTexte.trimmed();
        if (lien.FDrawCell == dwMail && !texte.isEmpty()) {
          OuvrirLienShell(QStringLiteral("mailto:") + texte);
        } else if (lien.FDrawCell == dwLink && !texte.isEmpty()) {
          uint32_t numero = 0;
          FGrille.RecordLigne(c.Y, numero, false);
          // A link cell with its own procedure gets the article number and the text, and the shell
          // is not called.
          if (*lien.FLinkProc)
            (*lien.FLinkProc)(numero, texte);
          else
            OuvrirLienShell(texte);
        }
      }
    }
  } else if (gauche && ctrl) {
    // Ctrl is tested again because it may have been let go since the move that stored the link.
    // The link opens unless the owner's handler clears accepte; the node handed to it can be null.
    bool accepte = true;
    if (FListe && FListe->OnHtmlBeforeBrowse)
      FListe->OnHtmlBeforeBrowse(&FGrille, c.X, c.Y, LienHtmlEn(FDocumentsHtml.Documents(), X, Y),
                                 accepte);
    if (accepte) OuvrirLienShell(FGrille.FLienSurvole);
  }
}
