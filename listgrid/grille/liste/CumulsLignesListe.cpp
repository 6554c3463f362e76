// The grid's running sums of its data-row heights: the scroll bars ask for the height above the
// top row and for the whole extent at every scroll step, which a walk of the rows would make as
// slow as the grid is long. Rows of the default height with no row hidden are counted, not summed;
// otherwise the sums are built once and kept while nothing they depend on changes.
#include <algorithm>

#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"

TCleCumulsLignes TVelmoListePrive::CleCumulsLignes() {
  TCleCumulsLignes cle;
  cle.Lignes = FRowCount;
  cle.Fixes = FFixedRows;
  cle.Zoom = FZoom;
  cle.ChiffreZoome = hauteurChiffreZoome_;
  cle.ChiffreBase = hauteurChiffreBase_;
  cle.Defaut = FDefaultRowHeight;
  cle.VersionHauteurs = FVersionHauteurs;
  cle.Liste = FListe;
  if (FListe) {
    cle.Recherche = FListe->RechercheAffichee();
    cle.VersionMasquees = FListe->VersionLignesMasquees();
  }
  return cle;
}

const TCumulsHauteurs &TVelmoListePrive::CumulsLignes() {
  if (const TCleCumulsLignes cle = CleCumulsLignes(); !(cle == FCleCumuls)) {
    const int fixes = std::clamp(FFixedRows, 0, FRowCount);
    FCumulsLignes.Construire(FRowCount - fixes,
                             [&](int i) { return FGrille.HauteurLigne(fixes + i); });
    FCleCumuls = cle;
  }
  return FCumulsLignes;
}

void TVelmoListePrive::SuivreHauteurLigne(int ALigne) {
  // Sums that no longer hold are built again at the next question anyway.
  if (!(CleCumulsLignes() == FCleCumuls) || ALigne < FFixedRows) return;
  FCumulsLignes.Modifier(ALigne - FFixedRows, FGrille.HauteurLigne(ALigne));
}

int64_t TVelmoListe::HauteurCumulee(int ADebut, int AFin, int ALargeurTrait) const {
  const int debut = std::clamp(ADebut, 0, d_->FRowCount), fin = std::clamp(AFin, 0, d_->FRowCount);
  if (fin <= debut) return 0;
  const int fixes = std::clamp(d_->FFixedRows, 0, d_->FRowCount);
  int64_t total = 0;
  // The few fixed rows are walked: their heights follow the titles, not the sums.
  for (int i = debut; i < std::min(fin, fixes); ++i)
    if (const int h = HauteurLigne(i); h > 0) total += h + ALargeurTrait;
  const int de = std::max(debut, fixes) - fixes, a = fin - fixes;
  if (a <= de) return total;
  if (d_->FHauteursLignes.empty() && !(d_->FListe && d_->FListe->RechercheAffichee())) {
    const int h = Zoome(d_->FDefaultRowHeight);
    return total + (h > 0 ? int64_t(a - de) * (h + ALargeurTrait) : 0);
  }
  const TCumulsHauteurs &c = d_->CumulsLignes();
  return total + c.Somme(a, ALargeurTrait) - c.Somme(de, ALargeurTrait);
}

int TVelmoListe::LigneAuDecalage(int64_t ADecalage, int ALargeurTrait) const {
  const int fixes = std::clamp(d_->FFixedRows, 0, d_->FRowCount);
  const int64_t decalage = std::max<int64_t>(0, ADecalage);
  if (d_->FHauteursLignes.empty() && !(d_->FListe && d_->FListe->RechercheAffichee())) {
    const int h = Zoome(d_->FDefaultRowHeight);
    if (h <= 0) return d_->FRowCount;
    return int(std::min<int64_t>(fixes + decalage / (h + ALargeurTrait), d_->FRowCount));
  }
  return fixes + d_->CumulsLignes().IndexAuDecalage(decalage, ALargeurTrait);
}
