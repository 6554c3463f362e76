// How the grid keeps its selection across a change of its rows: the selected rows (and the rows
// of selected cells) recorded by identity, the business key when the adapter has keys, else the
// article, and found again at their new numbers once the rows changed. A row is read as the grid
// last laid it out, so a change the store already made does not shift what a row meant.
#include <algorithm>

#include "listgrid/grille/liste/LiaisonGrille.h"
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

void TLiaisonGrille::PhotographierLignes() {
  TIndexXi *index =
      FEtat.FInterfaceurListe ? FEtat.FInterfaceurListe->GetIndexAffichage() : nullptr;
  if (index)
    FEtat.FNumerosAffiches = index->GetNumeros();
  else
    FEtat.FNumerosAffiches.clear();
}

int32_t TLiaisonGrille::ArticleAffiche(uint32_t ANumeroLigne) {
  if (ANumeroLigne >= 1 && ANumeroLigne <= FEtat.FNumerosAffiches.size())
    return FEtat.FNumerosAffiches[ANumeroLigne - 1];
  TIndexXi *index =
      FEtat.FInterfaceurListe ? FEtat.FInterfaceurListe->GetIndexAffichage() : nullptr;
  return index ? std::max(0, index->NumeroDuRang(static_cast<int32_t>(ANumeroLigne))) : 0;
}

void TLiaisonGrille::EnregistrerIdentites() {
  if (!FEtat.FInterfaceurListe) return;
  TIndexXi *index = FEtat.FInterfaceurListe->GetIndexAffichage();
  const bool cles = FEtat.FInterfaceurListe->AvecCles();
  if (cles && FEtat.FIdentitesGelees) return;
  if (!cles && !index) return;
  FEtat.FIdentitesLignes.clear();
  FEtat.FClesSelection.clear();
  // The rows of the selection then those of the cells, each once.
  std::vector<uint32_t> lignes;
  for (int32_t i = 0; i < FEtat.FSelection.Lignes().Count(); ++i)
    lignes.push_back(FEtat.FSelection.Lignes()[i]);
  for (const TListCoord &c : FEtat.FSelection.Cellules())
    if (c.Y >= FEtat.FFixedRows)
      lignes.push_back(static_cast<uint32_t>(c.Y - FEtat.FFixedRows + 1));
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
    FEtat.FInterfaceurListe->CleComposeeDeLigne(rang, cle);
    dictionnaire.emplace_back(ligne, static_cast<uint32_t>(FEtat.FClesSelection.size()));
    FEtat.FClesSelection.push_back(std::move(cle));
  }
  std::sort(dictionnaire.begin(), dictionnaire.end());
  FEtat.FIdentitesLignes = std::move(dictionnaire);
  FEtat.FIdentitesEnregistrees = true;
}

void TLiaisonGrille::GelerIdentites() {
  EnregistrerIdentites();
  FEtat.FIdentitesGelees = true;
}

void TLiaisonGrille::DegelerEtRestaurer() {
  if (!FEtat.FIdentitesGelees) return;
  FEtat.FIdentitesGelees = false;
  RestaurerIdentites();
}

void TLiaisonGrille::RestaurerIdentites() {
  if (!FEtat.FInterfaceurListe) return;
  const bool cles = FEtat.FInterfaceurListe->AvecCles();
  if (cles && FEtat.FIdentitesGelees) return;
  TIndexXi *index = FEtat.FInterfaceurListe->GetIndexAffichage();
  if (!cles && !index) return;
  const bool avecMasquees = !FEtat.FIdentitesMasquees.empty() || !FEtat.FClesMasquees.empty();
  // A restore that follows no recording (the size change already brought the rows back, or
  // nothing was recorded) would only empty the selection.
  if (!FEtat.FIdentitesEnregistrees && !avecMasquees) return;
  if (!cles && FEtat.FIdentitesLignes.empty() && !avecMasquees) return;
  // The new data-row number of an identity, 0 when it has none (hidden or deleted).
  auto nouvelleLigne = [&](uint32_t AIdentite) -> int32_t {
    if (cles)
      return AIdentite < FEtat.FClesSelection.size()
                 ? FEtat.FInterfaceurListe->LigneDeCleComposee(FEtat.FClesSelection[AIdentite])
                 : 0;
    return index->RangDuNumero(static_cast<int32_t>(AIdentite));
  };
  if (FEtat.FSelection.Cellules().empty()) {
    std::vector<int32_t> nouvelles;
    std::vector<uint32_t> masquees;
    std::vector<TCleComposee> clesMasquees;
    for (const auto &[ligne, identite] : FEtat.FIdentitesLignes) {
      const int32_t n = nouvelleLigne(identite);
      if (n > 0)
        nouvelles.push_back(n);
      else if (cles && identite < FEtat.FClesSelection.size())
        clesMasquees.push_back(FEtat.FClesSelection[identite]);
      else if (!cles && FEtat.FInterfaceurListe->NumeroValide(static_cast<int32_t>(identite)))
        masquees.push_back(identite);
    }
    // Those a collapse hid before: selected again once they show.
    for (uint32_t article : FEtat.FIdentitesMasquees) {
      const int32_t n = index ? index->RangDuNumero(static_cast<int32_t>(article)) : 0;
      if (n > 0)
        nouvelles.push_back(n);
      else if (FEtat.FInterfaceurListe->NumeroValide(static_cast<int32_t>(article)))
        masquees.push_back(article);
    }
    for (const TCleComposee &cle : FEtat.FClesMasquees) {
      const int32_t n = FEtat.FInterfaceurListe->LigneDeCleComposee(cle);
      if (n > 0)
        nouvelles.push_back(n);
      else
        clesMasquees.push_back(cle);
    }
    std::sort(nouvelles.begin(), nouvelles.end());
    nouvelles.erase(std::unique(nouvelles.begin(), nouvelles.end()), nouvelles.end());
    FEtat.FSelection.Lignes().Clear();
    FEtat.FSelection.Lignes().Grow(static_cast<int32_t>(nouvelles.size()));
    for (int32_t n : nouvelles) FGrille.Selection().AjouterLigne(static_cast<uint32_t>(n));
    FEtat.FIdentitesMasquees = std::move(masquees);
    FEtat.FClesMasquees = std::move(clesMasquees);
  } else if (!FEtat.FIdentitesLignes.empty()) {
    // Last to first, so that a removal leaves the cells still to see where they were.
    std::vector<TListCoord> cellules(FEtat.FSelection.Cellules().begin(),
                                     FEtat.FSelection.Cellules().end());
    for (size_t i = cellules.size(); i-- > 0;) {
      TListCoord &c = cellules[i];
      const uint32_t *identite =
          c.Y >= FEtat.FFixedRows
              ? IdentiteDeLigne(FEtat.FIdentitesLignes,
                                static_cast<uint32_t>(c.Y - FEtat.FFixedRows + 1))
              : nullptr;
      const int32_t n = identite ? nouvelleLigne(*identite) : 0;
      const TListCoord deplacee{c.X, n + FEtat.FFixedRows - 1};
      if (n > 0 && FGrille.EstSelectionnable(deplacee, true))
        c = deplacee;
      else
        cellules.erase(cellules.begin() + static_cast<ptrdiff_t>(i));
    }
    FEtat.FSelection.Cellules().assign(cellules.begin(), cellules.end());
  }
  FEtat.FIdentitesLignes.clear();
  FEtat.FClesSelection.clear();
  FEtat.FIdentitesEnregistrees = false;
}

void TLiaisonGrille::AvantChangementTaille() {
  if (!FEtat.FInterfaceurListe) return;
  if (FEtat.FInterfaceurListe->AvecCles() && FEtat.FIdentitesGelees) return;
  EnregistrerIdentites();
}

void TLiaisonGrille::ApresChangementTaille(bool APreserverSelection) {
  if (!FEtat.FInterfaceurListe) return;
  if (APreserverSelection) {
    if (FEtat.FInterfaceurListe->AvecCles() && FEtat.FIdentitesGelees)
      DegelerEtRestaurer();
    else
      RestaurerIdentites();
  }
  PhotographierLignes();
}
