/*
 * Manages the side bar's grouping level buttons: it creates them, turns a click into the current
 * level, and saves, disables and restores button states around a search. Slots and levels run in
 * opposite directions, and the button's tag holds its slot, which is how a click finds its level.
 * Rebuilding the level buttons also deletes the no-grouping button, so it has to be requested
 * again afterwards.
 */
#include <algorithm>

#include "listgrid/grille/liste/LiaisonGrille.h"
#include "listgrid/grille/liste/VelmoListe.h"
#include "listgrid/skinliste/QvSkinListe.h"
#include "listgrid/skinliste/QvSkinListeBoutons.h"

namespace niveaux_skinliste {
// The slot of the no-grouping button, and its tag.
constexpr int SlotSansCumul = 9;
}  // namespace niveaux_skinliste

void TQvSkinListe::SetAvecBoutonSansCumul(bool A) {
  SetBoutonSansCumul(A);
}

bool TQvSkinListe::GetAvecBoutonSansCumul() const {
  const TQvSkinListeBoutonImage *b = FBoutonsNiveaux[niveaux_skinliste::SlotSansCumul];
  return b && b->GetVisible();
}

// An index outside the slots gives null, as does an empty slot, so callers need a single test.
TQvSkinListeBoutonImage *TQvSkinListe::GetBoutonNiveau(int ASlot) const {
  return ASlot >= 0 && ASlot < int(FBoutonsNiveaux.size()) ? FBoutonsNiveaux[size_t(ASlot)]
                                                           : nullptr;
}

void TQvSkinListe::CreerBoutonsNiveaux() {
  for (TQvSkinListeBoutonImage *&b : FBoutonsNiveaux) {
    // A search in progress keeps no state of a button that is gone.
    if (FEtatsBoutons && b)
      std::erase_if(*FEtatsBoutons, [b](const TBackupBouton &e) { return e.Flat == b; });
    delete b;
    b = nullptr;
  }
  for (TControl *&b : BoutonsNiveaux) b = nullptr;
  const int n = FNombreNiveaux;
  for (int j = 0; j < n; ++j) {
    // The deepest level comes first: with 3 levels, slot 0 holds level 3 and slot 2 holds level 1.
    const int niveau = n - j;
    TQvSkinListeBoutonImage *b = CreerBouton(this, FAscenseurV, NomBoutonNiveau(niveau), 0, 0, true,
                                             GlypheTexteNiveau(niveau));
    b->SetTag(j);
    b->SetHint(HintCumulNiveau(niveau));
    b->OnClick = [this](TComponent *Sender) { BoutonNiveauClick(Sender); };
    b->SetVisible(true);
    FBoutonsNiveaux[size_t(j)] = b;
    BoutonsNiveaux[j] = b;
  }
  FAscenseurV->MettreAJourVisibilite();
  Realigner();
}

// The button is created the first time it is shown, then only hidden or shown again. Showing it
// without any level is ignored, while hiding is still accepted.
void TQvSkinListe::SetBoutonSansCumul(bool AVisible) {
  using niveaux_skinliste::SlotSansCumul;
  if (FNombreNiveaux == 0 && AVisible) return;
  TQvSkinListeBoutonImage *&b = FBoutonsNiveaux[SlotSansCumul];
  if (b) {
    b->SetVisible(AVisible);
  } else if (AVisible) {
    b = CreerBouton(this, FAscenseurV, QStringLiteral("SansCumul"), u'0', 0, true);
    b->SetTag(SlotSansCumul);
    b->OnClick = [this](TComponent *Sender) { BoutonNiveauClick(Sender); };
    b->SetVisible(true);
    BoutonsNiveaux[SlotSansCumul] = b;
  }
  FAscenseurV->MettreAJourVisibilite();
  Realigner();
}

void TQvSkinListe::BoutonNiveauClick(TComponent *Sender) {
  const auto *b = dynamic_cast<TQvSkinListeBoutonImage *>(Sender);
  if (!b) return;
  const int tag = int(b->GetTag());
  // Reverses the numbering used at creation: with 3 levels, tag 0 gives level 3 and tag 2 gives
  // level 1. The no-grouping tag gives 0.
  SetNiveauCourant(tag == niveaux_skinliste::SlotSansCumul ? 0 : FNombreNiveaux - tag);
  // The application's handler replaces the grid's own expansion; the current level is already set
  // when it runs.
  if (OnBoutonNiveauClick) {
    OnBoutonNiveauClick(this);
    return;
  }
  if (TVelmoListe *g = GetGrille()) g->Liaison().DeployerNiveau(NiveauCourant);
  MettreAJourEtatBoutons();
}

// Call it once per restore: a second call would append buttons already disabled, and those
// entries, applied last, would win.
void TQvSkinListe::SauvegarderEtatBoutons() {
  if (!FEtatsBoutons) FEtatsBoutons = std::make_unique<std::vector<TBackupBouton>>();
  const auto garder = [this](TQvFlatBoutonImage *b) {
    if (!b) return;
    FEtatsBoutons->push_back({b, b->GetEnabled(), b->EstEnfonce()});
    b->SetEnabled(false);
  };
  for (TypeBoutonInterne g :
       {bRecherche, bCle, bPlus, bDeploiement, bStat, bCumulEnListe, bFlecheHaut, bFlecheBas})
    garder(FAscenseurV->BoutonInterne(g));
  for (TQvFlatBoutonImage *b : FAscenseurV->BoutonsSupplementaires()) garder(b);
  for (TQvSkinListeBoutonImage *b : FBoutonsNiveaux) garder(b);
}

void TQvSkinListe::RestaurerEtatBoutons() {
  if (!FEtatsBoutons) return;
  for (const TBackupBouton &e : *FEtatsBoutons) {
    e.Flat->SetEnabled(e.Enabled);
    e.Flat->SetEnfonce(e.Down);
  }
  // Dropping the saved states makes a second restore do nothing.
  FEtatsBoutons.reset();
}
