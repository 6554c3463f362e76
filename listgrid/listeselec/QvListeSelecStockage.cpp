// The selection list's column layout kept in a layout store through the skinned list's own
// saving and loading (order and visibility, widths, sort criteria, grouping levels, as the
// list's options allow), and the frame's columns read back from the list after a load or a move
// by the user; the total rows follow the displayed columns.
#include <algorithm>
#include <cstdlib>

#include "listgrid/grille/colonnes/TableInfoColonne.h"
#include "listgrid/grille/liste/ColonnesGrille.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/listeselec/QvListeSelec.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "listgrid/skinliste/StockageDispositionColonnes.h"

uint8_t TListeSelec::DrapeauxDisposition() const {
  const TListOptions options = ListeChoix->GetOptions();
  uint8_t drapeaux = 0;
  if (ListeChoix->GetAvecBoutonCle())
    drapeaux = pdcOrdre | pdcVisibilite;
  else if (options.Contains(goColMoving))
    drapeaux = pdcOrdre;
  if (options.Contains(goColSizing)) drapeaux |= pdcLargeurs;
  if (AvecTri()) drapeaux |= pdcTris;
  if (!FColonnesRegroupement.empty()) drapeaux |= pdcValeur | pdcNiveaux;
  return drapeaux;
}

void TListeSelec::SauverDisposition() {
  // Before the first layout was applied the list shows the defaults: writing them would lose
  // the user's stored layout.
  if (!FStockageDisposition || !FCharge) return;
  std::vector<int> montrees;
  for (int32_t id : FColonnesMasqueesSauvegarde)
    if (const int n = FGrille->Colonnes().GetNumeroColonneParNom(GetNomColonne(id));
        n > 0 && !FGrille->Colonnes().EstNumeroAffiche(n))
      montrees.push_back(n);
  SansEvenementsTri([&] {
    // The caller's hidden columns are stored shown: their visibility is the frame's, not the
    // user's, and RelireColonnes hides them again.
    for (int n : montrees) FGrille->Colonnes().SetColonneAffichee(n, true);
    ListeChoix->SauverColonnes(*FStockageDisposition, DrapeauxDisposition());
    for (int n : montrees) FGrille->Colonnes().SetColonneAffichee(n, false);
  });
}

bool TListeSelec::ChargerDisposition() {
  if (!FStockageDisposition) return false;
  if (!FColonnesRegroupement.empty()) {
    const int courant = ListeChoix->GetNiveauCourant();
    ListeChoix->SetNombreNiveaux(FNiveauxRegroupement);
    if (courant <= FNiveauxRegroupement) ListeChoix->SetNiveauCourant(courant);
  }
  const int tris = ListeChoix->NombreTris();
  const bool charge = ListeChoix->ChargerColonnes(*FStockageDisposition, DrapeauxDisposition());
  if (charge) RelireColonnes(FOptions.Contains(olsColonnesPersonnalisables));
  if (AvecTri()) {
    if (ListeChoix->NombreTris() != tris) {
      ListeChoix->SetNombreTris(tris);
    } else if (charge) {
      // Only from a layout that was read, and only the criteria the list holds: the frame's
      // own sort columns stay otherwise.
      for (int k = 1; k <= std::min(2, tris); ++k) {
        const QString nom = ListeChoix->GetNomColonneTri(k);
        const int32_t id = IdentifiantParNom(nom);
        (k == 1 ? FColonneTri1 : FColonneTri2) = nom.isEmpty() || id < 0 ? -1 : id;
      }
    }
    if (FContenu) FContenu->Trier(nullptr, FColonneTri1, FColonneTri2);
    AppliquerTriSurListe();
  }
  return charge;
}

void TListeSelec::RelireColonnes(bool ALargeurs) {
  std::vector<int32_t> toutes, affichees;
  std::vector<int> aCacher;
  FColonnesMasqueesSauvegarde = FColonnesMasquees;
  TTableInfoColonneOrdonnee *ordre = FGrille->GetColonnesOrdonnees();
  for (int i = 0; i < ordre->Count(); ++i) {
    const auto *c = dynamic_cast<const TInfoColonneListeSelec *>((*ordre)[i]);
    if (!c || c->GetIdentifiant() < 0) continue;
    const int32_t id = c->GetIdentifiant();
    toutes.push_back(id);
    const bool affiche = FGrille->Colonnes().EstNumeroAffiche(c->Numero);
    if (!FColonnesMasquees.Contains(id)) {
      if (affiche) affichees.push_back(id);
    } else if (affiche) {
      aCacher.push_back(c->Numero);
    } else {
      // The user took it away: it stays away at the next save.
      FColonnesMasqueesSauvegarde.Remove(id);
    }
  }
  if (!aCacher.empty())
    SansEvenementsTri([&] {
      for (int n : aCacher) FGrille->Colonnes().SetColonneAffichee(n, false);
    });
  FColonnes = std::move(toutes);
  FColonnesAffichees = std::move(affichees);
  if (ALargeurs) {
    for (int32_t id : FColonnesAffichees) {
      const int c = GetColonneGrille(id);
      if (c < 0 || c >= ListeChoix->GetColCount()) continue;
      const int32_t l = FGrille->LargeurColonne(c);
      // A fixed column keeps its current width negative.
      FLargeursCourantes[id] = GetLargeurDeclaree(id) < 0 ? -l : l;
    }
  }
  if (FColonnesFixesSup > 0) {
    const int affichees = int(FColonnesAffichees.size());
    ListeChoix->SetFixedCols(std::max(0, std::min(FColonnesFixesSup, affichees - 1)) +
                             (FOptions.Contains(olsAvecCoches) ? 1 : 0));
  }
  AppliquerTotaux();
}

void TListeSelec::AppliquerTotaux() {
  ListeChoix->SetColonneTitreFixedBottom(GetColonneTitreBas());
  if (FNbLignesTotaux <= 0) return;
  bool affichee = false;
  for (int32_t id : FColonnesAffichees) affichee = affichee || FColonnesTotaux.Contains(id);
  ListeChoix->SetNbFixedBottomRows(affichee ? FNbLignesTotaux : 0);
}
