// The grid's drawing layout kept between queries: every mouse move, hover and cell rectangle asks
// for the layout, and a still grid would otherwise be laid out again each time. The layout is
// kept with the values it was computed from and computed again as soon as one differs.
#include <cstring>
#include <type_traits>

#include "drawing/QvDPI.h"
#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"

bool TVelmoListe::TCleMiseEnPage::operator==(const TCleMiseEnPage &AAutre) const {
  static_assert(std::has_unique_object_representations_v<TCleMiseEnPage>,
                "a key compared as bytes has no padding");
  return std::memcmp(this, &AAutre, sizeof(TCleMiseEnPage)) == 0;
}

TVelmoListe::TCleMiseEnPage TVelmoListe::CleMiseEnPage(int W, int H) const {
  // Every field given at once: the key is built at every query, where zeroing it first costs
  // as much as comparing it.
  const bool traitV = FOptions.Contains(goFixedVertLine) || FOptions.Contains(goVertLine);
  const bool traitH = FOptions.Contains(goFixedHorzLine) || FOptions.Contains(goHorzLine);
  return TCleMiseEnPage{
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
}

void TVelmoListe::CalculerInfosDessinXY(TInfosDessin &AInfos, int W, int H) {
  // The columns' rectangles placed by the kept layout hold as long as the displayed table is the
  // same: only the layout places them.
  const TCleMiseEnPage cle = CleMiseEnPage(W, H);
  if (!(cle == cleMiseEnPage_)) {
    cleMiseEnPage_.Drapeaux = 0;  // no key matches a layout left half done
    MettreEnPage(miseEnPage_, W, H);
    cleMiseEnPage_ = cle;
  }
  AInfos = miseEnPage_;
}
