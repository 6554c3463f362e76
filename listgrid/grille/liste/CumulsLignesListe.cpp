// The grid's running sums of its data-row heights: the scroll bars ask for the height above the
// top row and for the whole extent at every scroll step, which a walk of the rows would make as
// slow as the grid is long. Rows of the default height with no row hidden are counted, not summed;
// otherwise the sums are built once and kept while nothing they depend on changes.
#include <algorithm>

#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"

TCleCumulsLignes TVelmoListe::CleCumulsLignes() const {
  TCleCumulsLignes cle;
  cle.Lignes = d_->FRowCount;
  cle.Fixes = d_->FFixedRows;
  cle.Zoom = d_->FZoom;
  cle.ChiffreZoome = d_->hauteurChiffreZoome_;
  cle.ChiffreBase = d_->hauteurChiffreBase_;
  cle.Defaut = d_->FDefaultRowHeight;
  cle.VersionHauteurs = d_->FVersionHauteurs;
  cle.Liste = d_->FListe;
  if (d_->FListe) {
    cle.Recherche = d_->FListe->RechercheAffichee();
    cle.VersionMasquees = d_->FListe->VersionLignesMasquees();
  }
  return cle;
}

const TCumulsHauteurs &TVelmoListe::CumulsLignes() const {
  if (const TCleCumulsLignes cle = CleCumulsLignes(); !(cle == d_->FCleCumuls)) {
    const int fixes = std::clamp(d_->FFixedRows, 0, d_->FRowCount);
    d_->FCumulsLignes.Construire(d_->FRowCount - fixes,
                                 [&](int i) { return HauteurLigne(fixes + i); });
    d_->FCleCumuls = cle;
  }
  return d_->FCumulsLignes;
}

void TVelmoListe::SuivreHauteurLigne(int ALigne) {
  // Sums that no longer hold are built again at the next question anyway.
  if (!(CleCumulsLignes() == d_->FCleCumuls) || ALigne < d_->FFixedRows) return;
  d_->FCumulsLignes.Modifier(ALigne - d_->FFixedRows, HauteurLigne(ALigne));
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
  const TCumulsHauteurs &c = CumulsLignes();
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
  return fixes + CumulsLignes().IndexAuDecalage(decalage, ALargeurTrait);
}
