// The grid's drawing layout kept between queries: every mouse move, hover and cell rectangle asks
// for the layout, and a still grid would otherwise be laid out again each time. The layout is
// kept with the values it was computed from and computed again as soon as one differs.
#include "drawing/QvDPI.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"

void TVelmoListe::CalculerInfosDessinXY(TInfosDessin &AInfos, int W, int H) {
  const bool traitV = FOptions.Contains(goFixedVertLine) || FOptions.Contains(goVertLine);
  const bool traitH = FOptions.Contains(goFixedHorzLine) || FOptions.Contains(goHorzLine);
  // Every field given at once and compared field by field where it was built: a key zeroed
  // first, or compared as bytes, waits on its own stores and costs as much as the layout.
  const TCleMiseEnPage cle{
      .VersionEtendues = versionEtendues_,
      .VersionColonnes = FColonnesAffichees->Version(),
      .VersionMasquees = FListe ? FListe->VersionLignesMasquees() : 0,
      .Largeur = W,
      .Hauteur = H,
      .TraitV = traitV ? FListLineWidth : 0,
      .TraitH = traitH ? FListLineWidth : 0,
      .Colonnes = FColCount,
      .Lignes = FRowCount,
      .ColonnesFixes = FFixedCols,
      .LignesFixes = FFixedRows,
      .LargeurDefaut = FDefaultColWidth,
      .HauteurDefaut = FDefaultRowHeight,
      .Gauche = FHautGauche.X,
      .Haut = FHautGauche.Y,
      .Zoom = FZoom,
      .ChiffreZoome = hauteurChiffreZoome_,
      .ChiffreBase = hauteurChiffreBase_,
      .HauteurTitre = FHauteurTitre,
      .HauteurTitreGroupe = FHauteurTitreGroupe,
      .Tris = FListe ? FListe->NombreTris() : 0,
      // The title rows are uniform against the default height at the screen's DPI, which is
      // read only once rows have heights of their own.
      .Dpi = FHauteursLignes.empty() ? 0 : DPIEcran(),
      .Drapeaux = (FEdTOptions.Contains(AvecCreation) ? CleCreation : 0u) |
                  (FGroupesColonnes.empty() ? 0u : CleGroupes) |
                  (FListe && FListe->HauteursTitresLibres ? CleTitresLibres : 0u) |
                  (FListe && FListe->RechercheAffichee() ? CleRecherche : 0u) | CleValide,
  };
  // The columns' rectangles placed by the kept layout hold as long as the displayed table is the
  // same: only the layout places them.
  if (!(cle == cleMiseEnPage_)) {
    cleMiseEnPage_.Drapeaux = 0;  // no key matches a layout left half done
    MettreEnPage(miseEnPage_, W, H);
    cleMiseEnPage_ = cle;
  }
  AInfos = miseEnPage_;
}
