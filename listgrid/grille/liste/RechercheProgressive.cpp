// The type-ahead over a column that declared a text kind: its keys are gathered from the top in
// growing blocks, each searched as it comes, so that finding a row half-way down a million rows
// reads half of them, and one row near the top reads a block.
#include <algorithm>

#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"
#include "listgrid/recherche/ClesRecherche.h"
#include "listgrid/recherche/ParseurListe.h"

namespace {
// The first block is a few screens of rows; each next one is twice the last, so that a search
// reading the whole column gathers it in about twenty blocks.
constexpr int64_t PremierBloc = 4096;
constexpr int64_t BlocMax = int64_t(1) << 22;
}  // namespace

void TVelmoListe::CompleterClesRecherche(int ARang, int AJusque) {
  const int debut = static_cast<int>(d_->FClesRecherche->Taille());
  const int fin = std::min(AJusque, d_->FRowCount) - 1;
  if (fin < debut) return;
  d_->FClesRecherche->Reserver(static_cast<size_t>(fin) + 1);
  ParcourirClesColonne(ARang, debut, fin, *d_->FClesRecherche);
}

bool TVelmoListe::ChercherDebutTexteProgressif(int ARang, const QString &ACherche, int ADepuis,
                                               int AFin, TMatchParse &AResultat) {
  int64_t bloc = PremierBloc;
  for (int64_t lu = std::max(ADepuis, 0); lu <= AFin; bloc = std::min(2 * bloc, BlocMax)) {
    const int64_t faites = static_cast<int64_t>(d_->FClesRecherche->Taille());
    const int64_t jusque = std::min<int64_t>(int64_t(AFin) + 1, std::max(faites, lu + bloc));
    CompleterClesRecherche(ARang, static_cast<int>(jusque));
    if (static_cast<int64_t>(d_->FClesRecherche->Taille()) < jusque) return false;
    if (ChercherDebutTexte(ACherche, *d_->FClesRecherche, static_cast<int32_t>(lu),
                           static_cast<int32_t>(jusque - 1), AResultat))
      return true;
    lu = jusque;
  }
  return false;
}
