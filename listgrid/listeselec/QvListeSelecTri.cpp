// The selection list's sorting: the frame's two sort columns against the list's two criteria,
// read back after the user sorts (an unsortable column gives way to the first displayed one),
// given to the list without its sort event, moved off hidden columns, and the list's sort
// requests answered by the frame and the content.
#include <algorithm>

#include "listgrid/grille/colonnes/InfoColonne.h"
#include "listgrid/listeselec/QvListeSelec.h"
#include "listgrid/skinliste/QvSkinListe.h"

void TListeSelec::SetColonnesTri(int32_t ATri1, int32_t ATri2) {
  FColonneTri1 = ATri1 < 0 ? -1 : ATri1;
  FColonneTri2 = ATri2 < 0 || ATri2 == FColonneTri1 ? -1 : ATri2;
}

void TListeSelec::SetColonnesNonTriables(const std::vector<int32_t> &AColonnes) {
  FColonnesNonTriables.Clear();
  for (int32_t c : AColonnes) FColonnesNonTriables.Add(c);
}

int32_t TListeSelec::IdentifiantParNom(const QString &ANom) const {
  if (ANom.isEmpty()) return -2;
  const auto *c = dynamic_cast<const TInfoColonneListeSelec *>(ListeChoix->GetColonneParNom(ANom));
  if (!c || c->GetIdentifiant() < 0) return -2;
  return c->GetIdentifiant();
}

int32_t TListeSelec::ReplacerTrisMasques() {
  const auto affichee = [this](int32_t AId) {
    return std::find(FColonnesAffichees.begin(), FColonnesAffichees.end(), AId) !=
           FColonnesAffichees.end();
  };
  int32_t drapeaux = 0;
  // The first displayed columns rather than the first declared ones: those may be hidden too,
  // and a sort by a hidden column shows nowhere.
  if (FColonneTri1 >= 0 && !affichee(FColonneTri1)) {
    FColonneTri1 = FColonnesAffichees.empty() ? -1 : FColonnesAffichees.front();
    drapeaux |= 2;
  }
  if (FColonneTri2 >= 0 && (!affichee(FColonneTri2) || FColonneTri2 == FColonneTri1)) {
    FColonneTri2 = -1;
    for (int32_t id : FColonnesAffichees)
      if (id != FColonneTri1) {
        FColonneTri2 = id;
        break;
      }
    drapeaux |= 4;
  }
  return drapeaux;
}

void TListeSelec::SurChangementTri(int32_t AFlags) {
  for (int k = 1; k <= 2; ++k) {
    if (!(AFlags & (k == 1 ? 2 : 4))) continue;
    int32_t &colonne = k == 1 ? FColonneTri1 : FColonneTri2;
    const int32_t id = IdentifiantParNom(ListeChoix->GetNomColonneTri(k));
    if (id >= 0 && FColonnesNonTriables.Contains(id)) {
      colonne = FColonnesAffichees.empty() ? -1 : FColonnesAffichees.front();
      SansEvenementsTri([&] { ListeChoix->SetNomColonneTri(k, GetNomColonne(colonne)); });
    } else if (id >= 0 && std::find(FColonnes.begin(), FColonnes.end(), id) != FColonnes.end()) {
      colonne = id;
    } else {
      // Not one of the frame's columns: the criterion goes back to the previous one.
      SansEvenementsTri([&] { ListeChoix->SetNomColonneTri(k, GetNomColonne(colonne)); });
    }
  }
  if (!FContenu) return;
  FContenu->Trier(this, FColonneTri1, FColonneTri2);
  SauverDisposition();
  Rafraichir(true);
}

void TListeSelec::AppliquerTriSurListe() {
  SansEvenementsTri([this] {
    for (int k = 1; k <= 2; ++k) {
      const int32_t colonne = k == 1 ? FColonneTri1 : FColonneTri2;
      if (colonne >= 0 && GetColonneGrille(colonne) >= 0)
        ListeChoix->SetNomColonneTri(k, GetNomColonne(colonne));
    }
  });
}

void TListeSelec::ListeChoixSurAutoriserTri(int X, int Y, const QString &AColName, bool &AAccept) {
  // The check column is known by its descriptor's identifier, -1.
  const auto *c =
      dynamic_cast<const TInfoColonneListeSelec *>(ListeChoix->GetColonneParNom(AColName));
  if (FOptions.Contains(olsAvecCoches) && c && c->GetIdentifiant() == -1) {
    AAccept = false;
    return;
  }
  const int32_t id = IdentifiantParNom(AColName);
  if (id < 0) return;
  if (FColonnesNonTriables.Contains(id))
    AAccept = false;
  else if (FContenu)
    AAccept = FContenu->PeutTrier(this, id, TPoint{X, Y});
}
