// Dragging the grid's rows (or cells): within the grid to change their place or to put them
// inside another row, out of the grid to delete them, and to another grid that takes drops. The
// owner names what is dragged, accepts each target and carries out the drop; the grid shows the
// target's veil and drop line in the acceptance colour.
#include <algorithm>

#include "drawing/QvDPI.h"
#include "drawing/QvDrawFunctions.h"
#include "drawing/QvDrawTypes.h"
#include "listgrid/glisser/QvDragControlVelmo.h"
#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "listgrid/types/liste/InfoCumul.h"
#include "platform/vcl/boucle/Entrees.h"
#include "platform/vcl/boucle/Messages.h"
#include "platform/vcl/fiches/ImgList.h"

namespace {
// Carries a drag from the pressed cell to its drop. DemarrerGlisser decides whether the cell may
// be dragged, builds the drag object and calls BeginDrag; DoStartDrag then hands that object to
// the drag. DragOver asks the owner about each new target and paints the mark, leaving the answer
// in the drag object, where DragDrop and DoEndDrag read it to act. The source grid owns the object
// until DoEndDrag has cleaned up.
constexpr TColor CouleurRefus = 0x0000FF;
// A TColor keeps red in its low byte, so 0x0000FF is pure red and 0x008000 a medium green.
constexpr TColor CouleurAccord = 0x008000;
constexpr uint8_t OpaciteVoileDepot = 80;

// The drag object of a drag whose source is AControle: a grid's own, else the running one.
TDragControlVelmo *ObjetDe(TControl *AControle) {
  // Falls through to the running drag when the control is no grid or holds no drag object; the
  // result is null if that drag uses another kind of object.
  if (auto *g = dynamic_cast<TVelmoListe *>(AControle); g && g->GetObjetGlisser())
    return g->GetObjetGlisser();
  return dynamic_cast<TDragControlVelmo *>(DragObjetCourant());
}
}  // namespace

// The deleters are defined here, where both types are complete, as delete needs to run the
// destructors.
void TVelmoListe::TLibererGlisser::operator()(TDragControlVelmo *AObjet) const {
  delete AObjet;
}

void TVelmoListe::TLibererGlisser::operator()(TDragImageList *AImages) const {
  delete AImages;
}

TDragImageList *TVelmoListe::GetDragImages() {
  // Created on first request and reused afterwards; release and reset hand the ownership over to
  // the grid.
  if (!d_->FImagesGlisser) d_->FImagesGlisser.reset(CreerListeImagesDragVide().release());
  return d_->FImagesGlisser.get();
}

void TVelmoListePrive::ReinitialiserCellulesGlisser() {
  // {-1, -1} means no cell; DoStartDrag refuses to supply a drag object while the source has this
  // value.
  FCelluleCible = TListCoord{-1, -1};
  FCelluleSource = TListCoord{-1, -1};
}

bool TVelmoListePrive::DemarrerGlisser() {
  // The cell comes from the point where the button went down, not from where the mouse has moved
  // since.
  const TListCoord p = FGrille.MouseCoord(FPointEnfoncement.X, FPointEnfoncement.Y);
  if (p.X < 0 || p.Y < FFixedRows) return false;
  TypeInfosCell cellule;
  TypeInfoCumul cumul;
  const bool groupe = FGrille.InfosCumulCellule(p.X, p.Y, cellule, cumul);
  // A group row above the deepest level cannot be dragged out for deletion: level 1 of 3 is
  // excluded, level 3 of 3 is not.
  const bool groupeHaut = groupe && cumul.FLevel < cumul.FLevelMax;
  const bool colonneSuppression = p.X >= FFixedCols || FEdTOptions.Contains(AvecSelectionFixedCol);
  // The owner is asked last, only once position and options allow a deletion; without an owner the
  // options decide alone.
  const bool suppression = !groupeHaut && colonneSuppression &&
                           FEdTOptions.Contains(AvecSuppression) &&
                           (!FListe || FListe->RelaiRequeteSuppression(p));
  // Tried only when deletion is ruled out, so one press never yields both kinds. Fixed columns are
  // always excluded here, whatever AvecSelectionFixedCol says.
  const bool simple = !suppression && FModeEdition == 64 && FEdTOptions.Contains(AvecDragDrop) &&
                      p.X >= FFixedCols && (!FListe || FListe->RelaiRequeteDeplacement(p));
  if (!suppression && !simple) return false;
  FGlisserDemarre = true;
  FCelluleCible = TListCoord{-1, -1};
  FCelluleSource = p;
  std::unique_ptr<TDragControlVelmo, TVelmoListe::TLibererGlisser> objet(
      new TDragControlVelmo(&FGrille, suppression ? dlaSuppression : dlaAucun));

  // The owner's title comes first, then the cell's text, or for an upper group its own text if it
  // has ocDraggable. An upper group without that option keeps an empty title.
  QString titre = FListe && FListe->OnDragTitle ? FListe->OnDragTitle(FListe, p.X, p.Y) : QString();
  if (titre.isEmpty()) {
    if (!groupe || cumul.FLevel >= cumul.FLevelMax) {
      TypeInfosCell description;
      if (FGrille.InfosCellule(p.X, p.Y, description, FGrille.CellRect(p.X, p.Y, false)))
        titre = description.ToString(iceDefault);
    } else if (cumul.OptionsCumul.Contains(ocDraggable)) {
      titre = cellule.Initialized() ? cellule.ToString(iceDefault) : QString();
      if (titre.isEmpty()) titre = cumul.Texte;
    }
  }
  objet->Title = titre;
  // A separate pointer for the handler to replace; if it is left null, the grid's own object stays
  // in use.
  TDragControlVelmo *donne = objet.get();
  const bool accepte =
      FListe && FListe->OnDragCreate ? FListe->OnDragCreate(FListe, p, donne) : true;
  // The owner may hand its own object over: the grid owns whichever the drag uses.
  if (donne && donne != objet.get()) objet.reset(donne);
  // The title is tested after the handler ran, so the handler can still supply a missing one.
  if (!accepte || !objet || objet->Title.isEmpty()) return false;
  FObjetGlisserPossede = std::move(objet);
  FGrille.BeginDrag(true);
  return FGrille.Dragging();
}

void TVelmoListe::DoStartDrag(TDragObject *&ADragObject) {
  if (d_->FCelluleSource.X == -1 && d_->FCelluleSource.Y == -1) {
    ADragObject = nullptr;
    return;
  }
  // The base runs first because the assignment after it must have the last word on the object.
  TCustomControl::DoStartDrag(ADragObject);
  ADragObject = d_->FObjetGlisserPossede.get();
  // A second, non-owning pointer to the same object; DoEndDrag clears it before the object is
  // destroyed.
  d_->FObjetGlisser = d_->FObjetGlisserPossede.get();
  d_->DemarrerTimer(TimerDefilement, 250);
  d_->FGlisserDemarre = false;
  // The pointer may already be outside when the drag starts. Posting, not sending, lets this
  // method return before the message is handled.
  if (!GetClientRect().Contains(ScreenToClient(GetCursorPos())))
    PostMessage(GetHandle(), MessageGlisserForce, 0, 0);
}

void TVelmoListe::DragOver(TControl *ASource, int X, int Y, TDragState AState, bool &AAccept) {
  TCustomControl::DragOver(ASource, X, Y, AState, AAccept);
  TDragControlVelmo *objet = ObjetDe(ASource);
  if (!objet) return;
  TControl *source = objet->GetControl();
  // Between two grids both need AvecDragDrop; a source that is no grid needs it only here. The
  // grid's own drags skip the test, so a deletion drag works without the option.
  if (source != this) {
    const auto *grille = dynamic_cast<TVelmoListe *>(source);
    if (!d_->FEdTOptions.Contains(AvecDragDrop) ||
        (grille && !grille->GetEdTOptions().Contains(AvecDragDrop)))
      return;
  }
  if (AState == dsDragLeave && objet->Cancelling) {
    AAccept = objet->GetAcceptDrag();
    RestaurerEcran();
    if (objet->DragTarget && objet->DragTarget != this) objet->DragTarget->Invalidate();
    return;
  }
  TInfosDessin infos;
  CalculerInfosDessin(infos);
  TListCoord cible{-1, -1};
  if (objet->DragTarget == this) {
    cible = MouseCoord(infos, X, Y);
    // Positions off the data area are brought back to a data cell. With one fixed column, a
    // pointer over column 0 gives column 1; below the last row, the last complete row is taken.
    if (X > infos.LimiteGrilleX)
      cible.X = infos.DerniereColVisible;
    else if (X < infos.LimiteFixeX || cible.X < 0)
      cible.X = d_->FFixedCols;
    if (Y > infos.LimiteGrilleY)
      cible.Y = infos.DerniereLigneComplete;
    else if (Y < infos.LimiteFixeY || cible.Y < 0)
      cible.Y = d_->FFixedRows;
  }
  // Only plain moves are skipped: entering, leaving or a forced pass must ask the owner again even
  // on the same cell.
  if (cible == d_->FCelluleCible && AState == dsDragMove && !d_->FGlisserForce &&
      !d_->FGlisserSurvolForce) {
    // Nothing changed: the answer given for this cell stands.
    AAccept = objet->GetAcceptDrag();
    return;
  }
  d_->FCelluleCible = cible;
  const auto *origine = dynamic_cast<TVelmoListe *>(source);
  const TListCoord celluleSource = origine ? origine->d_->FCelluleSource : TListCoord{-1, -1};
  // Without goCellSelect the column is ignored: dragging from row 5, column 2 to row 5, column 4
  // is still the origin.
  const bool surOrigine = source == this && cible.Y == celluleSource.Y &&
                          (!d_->FOptions.Contains(goCellSelect) || cible.X == celluleSource.X);
  // The previous answer is wiped before asking, so a target is refused unless OnDragInfos accepts
  // it.
  objet->SetLookDragAction(surOrigine ? dlaAucun : objet->GetDefaultAction());
  objet->OverlayRect = TRect();
  objet->OverlayLine = dlpNone;
  objet->SetAcceptDrag(false);
  if (d_->FListe && d_->FListe->OnDragInfos)
    d_->FListe->OnDragInfos(this, objet, AState, celluleSource, cible);
  AAccept = objet->GetAcceptDrag();
  RestaurerEcran();

  const TDragAction action = objet->GetLookDragAction();
  // A change of position is marked even when refused, in red; a move or an insertion only once
  // accepted.
  if (AState != dsDragLeave &&
      (action == dlaChangerPosition ||
       (AAccept && (action == dlaDeplacement || action == dlaInsererDedans)))) {
    TRect zone = objet->OverlayRect;
    // A rectangle set by the owner wins. Otherwise a move covers the client area and other actions
    // the target cell, widened to the full row without goCellSelect.
    if (zone.IsEmpty()) {
      if (action == dlaDeplacement) {
        zone = GetClientRect();
      } else if (cible.X >= 0) {
        zone = CellRect(cible.X, cible.Y, false);
        if (!d_->FOptions.Contains(goCellSelect)) {
          zone.Left = 0;
          zone.Right = infos.LargeurClient;
        }
      }
    }
    objet->OverlayRect = zone;
    const TColor couleur = AAccept ? CouleurAccord : CouleurRefus;
    TCanvas *canvas = GetCanvasControle();
    RemplirRectTransparent(*canvas, OpaciteVoileDepot, zone, couleur, clNone);
    TRect r;
    const int trois = MettreALEchelle(3);
    if (objet->OverlayLine == dlpInside) {
      const int taille = RendreImpair(zone.Height() - 2 * trois, false);
      DessinerTriangle(*canvas, zone.Left, zone.Top + trois, r, couleur, couleur, 1, taille);
    } else if (objet->OverlayLine == dlpTop || objet->OverlayLine == dlpBottom) {
      // The line is 2 pixels high and stays inside the zone: for a zone from 100 to 124, y is 100
      // at the top or 122 at the bottom.
      const int y = objet->OverlayLine == dlpTop ? zone.Top : zone.Bottom - 2;
      canvas->GetBrush()->SetStyle(bsSolid);
      canvas->GetBrush()->SetColor(couleur);
      canvas->FillRect(Rect(zone.Left, y, zone.Right, y + 2));
      const int taille = RendreImpair(MettreALEchelle(7), true);
      // Centres the arrows on the line: with a size of 7, integer division gives 3, so haut is y -
      // 3 and the arrow spans y - 3 to y + 3.
      const int haut = y + 1 - taille / 2 - 1;
      DessinerTriangle(*canvas, zone.Left, haut, r, couleur, couleur, 1, taille);
      DessinerTriangle(*canvas, zone.Right - taille / 2 - 1, haut, r, couleur, couleur, 0, taille);
    }
    d_->FMarqueDessinee = true;
  }
  objet->RecreateImgDrag(this, AState);
}

void TVelmoListe::DoEndDrag(TControl *ATarget, int X, int Y) {
  TCustomControl::DoEndDrag(ATarget, X, Y);
  if (ATarget && ATarget != this) ATarget->Invalidate();
  // Null when no drag object was supplied; the cleanup below runs all the same.
  if (TDragControlVelmo *objet = d_->FObjetGlisser) {
    const TPoint p = ScreenToClient(objet->DragPos);
    if (objet->GetLookDragAction() == dlaSuppression) {
      // Released inside, a deletion drag does nothing.
      if (!GetClientRect().Contains(p))
        DemanderSuppression(d_->FCelluleSource.X, d_->FCelluleSource.Y);
    } else if (objet->GetAcceptDrag() && objet->Dropped) {
      const TDragAction action = objet->GetLookDragAction();
      // A drop on itself is carried out here. For another target this side handles only the
      // outgoing half, the receiving grid's DragDrop the other.
      if (ATarget == this) {
        if (action == dlaChangerPosition || action == dlaInsererDedans)
          TraiterDepot(objet, dtiExchangePos);
      } else if (ATarget) {
        TraiterDepot(objet, dtiOuterDrop);
      }
    }
  }
  d_->ArreterTimer(TimerDefilement);
  // Must follow the deletion above, which still reads the source cell.
  d_->ReinitialiserCellulesGlisser();
  for (const ComPtr<TDrawControl> &c : Controles().Liste()) c->AnnulerAppui();
  d_->FObjetGlisser = nullptr;
  d_->FModeEdition = 0;
  d_->FGlisserDemarre = false;
  RestaurerEcran();
  // Destroyed last, since the code above reads the object and FObjetGlisser pointed to it.
  d_->FObjetGlisserPossede.reset();
}

void TVelmoListe::DragDrop(TControl *ASource, int X, int Y) {
  TCustomControl::DragDrop(ASource, X, Y);
  TDragControlVelmo *objet = ObjetDe(ASource);
  // Drops from this same grid are left to DoEndDrag, which keeps them from being handled twice.
  if (objet && objet->Dropped && objet->GetAcceptDrag() && objet->GetControl() != this &&
      objet->GetLookDragAction() != dlaSuppression)
    TraiterDepot(objet, dtiReceiveDrop);
}
