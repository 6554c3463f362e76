// How the grid keeps its selection across a change of its rows: the selected rows (and the rows
// of selected cells) recorded by identity, the business key when the adapter has keys, else the
// article, and found again at their new numbers once the rows changed. A row is read as the grid
// last laid it out, so a change the store already made does not shift what a row meant.
#include <algorithm>

#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/grille/liste/VelmoListePrive.h"
#include "listgrid/grille/proprietaire/QvCustomSkinListe.h"
#include "listgrid/xi/index/IndexXi.h"
#include "listgrid/xi/interfaceur/I_InterfaceurListe.h"

namespace {

bool LigneDansDictionnaire(const std::vector<std::pair<uint32_t, uint32_t>> &ADictionnaire,
                           uint32_t ALigne) {
  return std::any_of(ADictionnaire.begin(), ADictionnaire.end(),
                     [ALigne](const auto &p) { return p.first == ALigne; });
}

const uint32_t *IdentiteDeLigne(const std::vector<std::pair<uint32_t, uint32_t>> &ADictionnaire,
                                uint32_t ALigne) {
  const auto it = std::lower_bound(
      ADictionnaire.begin(), ADictionnaire.end(), ALigne,
      [](const std::pair<uint32_t, uint32_t> &p, uint32_t l) { return p.first < l; });
  return it != ADictionnaire.end() && it->first == ALigne ? &it->second : nullptr;
}

}  // namespace

void TVelmoListe::PhotographierLignes() {
  TIndexXi *index = d_->FInterfaceurListe ? d_->FInterfaceurListe->GetIndexAffichage() : nullptr;
  if (index)
    d_->FNumerosAffiches = index->GetNumeros();
  else
    d_->FNumerosAffiches.clear();
}

int32_t TVelmoListe::ArticleAffiche(uint32_t ANumeroLigne) {
  if (ANumeroLigne >= 1 && ANumeroLigne <= d_->FNumerosAffiches.size())
    return d_->FNumerosAffiches[ANumeroLigne - 1];
  TIndexXi *index = d_->FInterfaceurListe ? d_->FInterfaceurListe->GetIndexAffichage() : nullptr;
  return index ? std::max(0, index->NumeroDuRang(static_cast<int32_t>(ANumeroLigne))) : 0;
}

void TVelmoListe::EnregistrerIdentites() {
  if (!d_->FInterfaceurListe) return;
  TIndexXi *index = d_->FInterfaceurListe->GetIndexAffichage();
  const bool cles = d_->FInterfaceurListe->AvecCles();
  if (cles && d_->FIdentitesGelees) return;
  if (!cles && !index) return;
  d_->FIdentitesLignes.clear();
  d_->FClesSelection.clear();
  // The rows of the selection then those of the cells, each once.
  std::vector<uint32_t> lignes;
  for (int32_t i = 0; i < d_->FSelection.Lignes().Count(); ++i)
    lignes.push_back(d_->FSelection.Lignes()[i]);
  for (const TListCoord &c : d_->FSelection.Cellules())
    if (c.Y >= d_->FFixedRows) lignes.push_back(static_cast<uint32_t>(c.Y - d_->FFixedRows + 1));
  std::vector<std::pair<uint32_t, uint32_t>> dictionnaire;
  for (uint32_t ligne : lignes) {
    if (LigneDansDictionnaire(dictionnaire, ligne)) continue;
    const int32_t article = ArticleAffiche(ligne);
    if (article <= 0) continue;
    if (!cles) {
      dictionnaire.emplace_back(ligne, static_cast<uint32_t>(article));
      continue;
    }
    // The key is read on the row the article has now: a deleted article has none.
    const int32_t rang = index ? index->RangDuNumero(article) : static_cast<int32_t>(ligne);
    if (rang <= 0) continue;
    TCleComposee cle;
    d_->FInterfaceurListe->CleComposeeDeLigne(rang, cle);
    dictionnaire.emplace_back(ligne, static_cast<uint32_t>(d_->FClesSelection.size()));
    d_->FClesSelection.push_back(std::move(cle));
  }
  std::sort(dictionnaire.begin(), dictionnaire.end());
  d_->FIdentitesLignes = std::move(dictionnaire);
  d_->FIdentitesEnregistrees = true;
}

void TVelmoListe::GelerIdentites() {
  EnregistrerIdentites();
  d_->FIdentitesGelees = true;
}

void TVelmoListe::DegelerEtRestaurer() {
  if (!d_->FIdentitesGelees) return;
  d_->FIdentitesGelees = false;
  RestaurerIdentites();
}

void TVelmoListe::RestaurerIdentites() {
  if (!d_->FInterfaceurListe) return;
  const bool cles = d_->FInterfaceurListe->AvecCles();
  if (cles && d_->FIdentitesGelees) return;
  TIndexXi *index = d_->FInterfaceurListe->GetIndexAffichage();
  if (!cles && !index) return;
  const bool avecMasquees = !d_->FIdentitesMasquees.empty() || !d_->FClesMasquees.empty();
  // A restore that follows no recording (the size change already brought the rows back, or
  // nothing was recorded) would only empty the selection.
  if (!d_->FIdentitesEnregistrees && !avecMasquees) return;
  if (!cles && d_->FIdentitesLignes.empty() && !avecMasquees) return;
  // The new data-row number of an identity, 0 when it has none (hidden or deleted).
  auto nouvelleLigne = [&](uint32_t AIdentite) -> int32_t {
    if (cles)
      return AIdentite < d_->FClesSelection.size()
                 ? d_->FInterfaceurListe->LigneDeCleComposee(d_->FClesSelection[AIdentite])
                 : 0;
    return index->RangDuNumero(static_cast<int32_t>(AIdentite));
  };
  if (d_->FSelection.Cellules().empty()) {
    std::vector<int32_t> nouvelles;
    std::vector<uint32_t> masquees;
    std::vector<TCleComposee> clesMasquees;
    for (const auto &[ligne, identite] : d_->FIdentitesLignes) {
      const int32_t n = nouvelleLigne(identite);
      if (n > 0)
        nouvelles.push_back(n);
      else if (cles && identite < d_->FClesSelection.size())
        clesMasquees.push_back(d_->FClesSelection[identite]);
      else if (!cles && d_->FInterfaceurListe->NumeroValide(static_cast<int32_t>(identite)))
        masquees.push_back(identite);
    }
    // Those a collapse hid before: selected again once they show.
    for (uint32_t article : d_->FIdentitesMasquees) {
      const int32_t n = index ? index->RangDuNumero(static_cast<int32_t>(article)) : 0;
      if (n > 0)
        nouvelles.push_back(n);
      else if (d_->FInterfaceurListe->NumeroValide(static_cast<int32_t>(article)))
        masquees.push_back(article);
    }
    for (const TCleComposee &cle : d_->FClesMasquees) {
      const int32_t n = d_->FInterfaceurListe->LigneDeCleComposee(cle);
      if (n > 0)
        nouvelles.push_back(n);
      else
        clesMasquees.push_back(cle);
    }
    std::sort(nouvelles.begin(), nouvelles.end());
    nouvelles.erase(std::unique(nouvelles.begin(), nouvelles.end()), nouvelles.end());
    d_->FSelection.Lignes().Clear();
    d_->FSelection.Lignes().Grow(static_cast<int32_t>(nouvelles.size()));
    for (int32_t n : nouvelles) Selection().AjouterLigne(static_cast<uint32_t>(n));
    d_->FIdentitesMasquees = std::move(masquees);
    d_->FClesMasquees = std::move(clesMasquees);
  } else if (!d_->FIdentitesLignes.empty()) {
    // Last to first, so that a removal leaves the cells still to see where they were.
    std::vector<TListCoord> cellules(d_->FSelection.Cellules().begin(),
                                     d_->FSelection.Cellules().end());
    for (size_t i = cellules.size(); i-- > 0;) {
      TListCoord &c = cellules[i];
      const uint32_t *identite =
          c.Y >= d_->FFixedRows ? IdentiteDeLigne(d_->FIdentitesLignes,
                                                  static_cast<uint32_t>(c.Y - d_->FFixedRows + 1))
                                : nullptr;
      const int32_t n = identite ? nouvelleLigne(*identite) : 0;
      const TListCoord deplacee{c.X, n + d_->FFixedRows - 1};
      if (n > 0 && EstSelectionnable(deplacee, true))
        c = deplacee;
      else
        cellules.erase(cellules.begin() + static_cast<ptrdiff_t>(i));
    }
    d_->FSelection.Cellules().assign(cellules.begin(), cellules.end());
  }
  d_->FIdentitesLignes.clear();
  d_->FClesSelection.clear();
  d_->FIdentitesEnregistrees = false;
}

void TVelmoListe::AvantChangementTaille() {
  if (!d_->FInterfaceurListe) return;
  if (d_->FInterfaceurListe->AvecCles() && d_->FIdentitesGelees) return;
  EnregistrerIdentites();
}

void TVelmoListe::ApresChangementTaille(bool APreserverSelection) {
  if (!d_->FInterfaceurListe) return;
  if (APreserverSelection) {
    if (d_->FInterfaceurListe->AvecCles() && d_->FIdentitesGelees)
      DegelerEtRestaurer();
    else
      RestaurerIdentites();
  }
  PhotographierLignes();
}
