// How the grid keeps its selection across a change of its rows: the selected rows (and the rows
// of selected cells) recorded by identity, the business key when the adapter has keys, else the
// article, and found again at their new numbers once the rows changed. A row is read as the grid
// last laid it out, so a change the store already made does not shift what a row meant.
#include <algorithm>

#include "listgrid/grille/liste/VelmoListe.h"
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
  TIndexXi *index = FInterfaceurListe ? FInterfaceurListe->GetIndexAffichage() : nullptr;
  if (index)
    FNumerosAffiches = index->GetNumeros();
  else
    FNumerosAffiches.clear();
}

int32_t TVelmoListe::ArticleAffiche(uint32_t ANumeroLigne) {
  if (ANumeroLigne >= 1 && ANumeroLigne <= FNumerosAffiches.size())
    return FNumerosAffiches[ANumeroLigne - 1];
  TIndexXi *index = FInterfaceurListe ? FInterfaceurListe->GetIndexAffichage() : nullptr;
  return index ? std::max(0, index->NumeroDuRang(static_cast<int32_t>(ANumeroLigne))) : 0;
}

void TVelmoListe::EnregistrerIdentites() {
  if (!FInterfaceurListe) return;
  TIndexXi *index = FInterfaceurListe->GetIndexAffichage();
  const bool cles = FInterfaceurListe->AvecCles();
  if (cles && FIdentitesGelees) return;
  if (!cles && !index) return;
  FIdentitesLignes.clear();
  FClesSelection.clear();
  // The rows of the selection then those of the cells, each once.
  std::vector<uint32_t> lignes;
  for (int32_t i = 0; i < FLignesSelectionnees.Count(); ++i)
    lignes.push_back(FLignesSelectionnees[i]);
  for (const TListCoord &c : FCellulesSelectionnees)
    if (c.Y >= FFixedRows) lignes.push_back(static_cast<uint32_t>(c.Y - FFixedRows + 1));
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
    FInterfaceurListe->CleComposeeDeLigne(rang, cle);
    dictionnaire.emplace_back(ligne, static_cast<uint32_t>(FClesSelection.size()));
    FClesSelection.push_back(std::move(cle));
  }
  std::sort(dictionnaire.begin(), dictionnaire.end());
  FIdentitesLignes = std::move(dictionnaire);
  FIdentitesEnregistrees = true;
}

void TVelmoListe::GelerIdentites() {
  EnregistrerIdentites();
  FIdentitesGelees = true;
}

void TVelmoListe::DegelerEtRestaurer() {
  if (!FIdentitesGelees) return;
  FIdentitesGelees = false;
  RestaurerIdentites();
}

void TVelmoListe::RestaurerIdentites() {
  if (!FInterfaceurListe) return;
  const bool cles = FInterfaceurListe->AvecCles();
  if (cles && FIdentitesGelees) return;
  TIndexXi *index = FInterfaceurListe->GetIndexAffichage();
  if (!cles && !index) return;
  const bool avecMasquees = !FIdentitesMasquees.empty() || !FClesMasquees.empty();
  // A restore that follows no recording (the size change already brought the rows back, or
  // nothing was recorded) would only empty the selection.
  if (!FIdentitesEnregistrees && !avecMasquees) return;
  if (!cles && FIdentitesLignes.empty() && !avecMasquees) return;
  // The new data-row number of an identity, 0 when it has none (hidden or deleted).
  auto nouvelleLigne = [&](uint32_t AIdentite) -> int32_t {
    if (cles)
      return AIdentite < FClesSelection.size()
                 ? FInterfaceurListe->LigneDeCleComposee(FClesSelection[AIdentite])
                 : 0;
    return index->RangDuNumero(static_cast<int32_t>(AIdentite));
  };
  if (FCellulesSelectionnees.empty()) {
    std::vector<int32_t> nouvelles;
    std::vector<uint32_t> masquees;
    std::vector<TCleComposee> clesMasquees;
    for (const auto &[ligne, identite] : FIdentitesLignes) {
      const int32_t n = nouvelleLigne(identite);
      if (n > 0)
        nouvelles.push_back(n);
      else if (cles && identite < FClesSelection.size())
        clesMasquees.push_back(FClesSelection[identite]);
      else if (!cles && FInterfaceurListe->NumeroValide(static_cast<int32_t>(identite)))
        masquees.push_back(identite);
    }
    // Those a collapse hid before: selected again once they show.
    for (uint32_t article : FIdentitesMasquees) {
      const int32_t n = index ? index->RangDuNumero(static_cast<int32_t>(article)) : 0;
      if (n > 0)
        nouvelles.push_back(n);
      else if (FInterfaceurListe->NumeroValide(static_cast<int32_t>(article)))
        masquees.push_back(article);
    }
    for (const TCleComposee &cle : FClesMasquees) {
      const int32_t n = FInterfaceurListe->LigneDeCleComposee(cle);
      if (n > 0)
        nouvelles.push_back(n);
      else
        clesMasquees.push_back(cle);
    }
    std::sort(nouvelles.begin(), nouvelles.end());
    nouvelles.erase(std::unique(nouvelles.begin(), nouvelles.end()), nouvelles.end());
    FLignesSelectionnees.Clear();
    FLignesSelectionnees.Grow(static_cast<int32_t>(nouvelles.size()));
    for (int32_t n : nouvelles) AjouterLigne(static_cast<uint32_t>(n));
    FIdentitesMasquees = std::move(masquees);
    FClesMasquees = std::move(clesMasquees);
  } else if (!FIdentitesLignes.empty()) {
    // Last to first, so that a removal leaves the cells still to see where they were.
    std::vector<TListCoord> cellules(FCellulesSelectionnees.begin(), FCellulesSelectionnees.end());
    for (size_t i = cellules.size(); i-- > 0;) {
      TListCoord &c = cellules[i];
      const uint32_t *identite =
          c.Y >= FFixedRows
              ? IdentiteDeLigne(FIdentitesLignes, static_cast<uint32_t>(c.Y - FFixedRows + 1))
              : nullptr;
      const int32_t n = identite ? nouvelleLigne(*identite) : 0;
      const TListCoord deplacee{c.X, n + FFixedRows - 1};
      if (n > 0 && EstSelectionnable(deplacee, true))
        c = deplacee;
      else
        cellules.erase(cellules.begin() + static_cast<ptrdiff_t>(i));
    }
    FCellulesSelectionnees.assign(cellules.begin(), cellules.end());
  }
  FIdentitesLignes.clear();
  FClesSelection.clear();
  FIdentitesEnregistrees = false;
}

void TVelmoListe::AvantChangementTaille() {
  if (!FInterfaceurListe) return;
  if (FInterfaceurListe->AvecCles() && FIdentitesGelees) return;
  EnregistrerIdentites();
}

void TVelmoListe::ApresChangementTaille(bool APreserverSelection) {
  if (!FInterfaceurListe) return;
  if (APreserverSelection) {
    if (FInterfaceurListe->AvecCles() && FIdentitesGelees)
      DegelerEtRestaurer();
    else
      RestaurerIdentites();
  }
  PhotographierLignes();
}
