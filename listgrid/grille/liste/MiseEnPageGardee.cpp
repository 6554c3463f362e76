// The grid's drawing layout kept between queries: every mouse move, hover and cell rectangle asks
// for the layout, and a still grid would otherwise be laid out again each time. The layout is
// kept with the values it was computed from and computed again as soon as one differs.
#include "drawing/QvDPI.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"

void TVelmoListe::CalculerInfosDessinXY(TInfosDessin &AInfos, int W, int H) {
  const bool traitV = d_->FOptions.Contains(goFixedVertLine) || d_->FOptions.Contains(goVertLine);
  const bool traitH = d_->FOptions.Contains(goFixedHorzLine) || d_->FOptions.Contains(goHorzLine);
  // Every field given at once and compared field by field where it was built: a key zeroed
  // first, or compared as bytes, waits on its own stores and costs as much as the layout.
  const TCleMiseEnPage cle{
      .VersionEtendues = d_->versionEtendues_,
      .VersionColonnes = Colonnes().GetColonnesAffichees()->Version(),
      .VersionMasquees = d_->FListe ? d_->FListe->VersionLignesMasquees() : 0,
      .Largeur = W,
      .Hauteur = H,
      .TraitV = traitV ? d_->FListLineWidth : 0,
      .TraitH = traitH ? d_->FListLineWidth : 0,
      .Colonnes = d_->FColCount,
      .Lignes = d_->FRowCount,
      .ColonnesFixes = d_->FFixedCols,
      .LignesFixes = d_->FFixedRows,
      .LargeurDefaut = d_->FDefaultColWidth,
      .HauteurDefaut = d_->FDefaultRowHeight,
      .Gauche = d_->FHautGauche.X,
      .Haut = d_->FHautGauche.Y,
      .Zoom = d_->FZoom,
      .ChiffreZoome = d_->hauteurChiffreZoome_,
      .ChiffreBase = d_->hauteurChiffreBase_,
      .HauteurTitre = d_->FHauteurTitre,
      .HauteurTitreGroupe = d_->FHauteurTitreGroupe,
      .Tris = d_->FListe ? d_->FListe->NombreTris() : 0,
      // The title rows are uniform against the default height at the screen's DPI, which is
      // read only once rows have heights of their own.
      .Dpi = d_->FHauteursLignes.empty() ? 0 : DPIEcran(),
      .Drapeaux = (d_->FEdTOptions.Contains(AvecCreation) ? CleCreation : 0u) |
                  (Colonnes().GetGroupesColonnes().empty() ? 0u : CleGroupes) |
                  (d_->FListe && d_->FListe->HauteursTitresLibres ? CleTitresLibres : 0u) |
                  (d_->FListe && d_->FListe->RechercheAffichee() ? CleRecherche : 0u) | CleValide,
  };
  // The columns' rectangles placed by the kept layout hold as long as the displayed table is the
  // same: only the layout places them.
  if (!(cle == d_->cleMiseEnPage_)) {
    d_->cleMiseEnPage_.Drapeaux = 0;  // no key matches a layout left half done
    d_->MettreEnPage(d_->miseEnPage_, W, H);
    d_->cleMiseEnPage_ = cle;
  }
  AInfos = d_->miseEnPage_;
}
