// The store's add and deletion of one article when no hook listens and no level is open or
// pending, the common case of a store filled and emptied by its owner: the general path's steps
// that only hooks and levels need are left out, the order of the steps that can fail kept (what
// can raise comes before the first change, so a failure leaves the store as it was).
#include <cstdint>

#include "listgrid/xi/table/CustomXi.h"

void TCustomXi::LaisserTrou(int32_t ANumero, int32_t AVivants) {
  const int32_t slot = ANumero - FNumeroBase - 1;
  const int32_t plusHaut = FNumeroBase + AVivants + FTrous.Count();
  if (ANumero < plusHaut) {
    FTrous.Ajouter(uint32_t(slot + 1));
  } else {
    // The highest article goes: the holes above the one before it are no longer holes.
    // (Slot i holds the number i + 1 above the base; the run of holes below it is skipped.)
    int32_t precedent = int32_t(FTrous.SousLaSuite(uint32_t(slot))) - 2;
    while (precedent >= 0 && !FArticles.begin()[precedent]) --precedent;
    FTrous.OublierAuDessusDe(uint32_t(precedent + 1));
  }
}

int32_t TCustomXi::AjouterDirectement(const void *AContenu) {
  const bool sansTrous = FTrous.IsEmpty();
  const int32_t slot = sansTrous ? FNbArticles : int32_t(FTrous.Premier()) - 1;
  const int32_t numero = FNumeroBase + slot + 1;
  PrevoirSlot(slot);
  TArticleXi_ *a = NouvelArticle(*FAllocArticles, AContenu);
  a->FNumero = numero;
  a->FMarque = marques_xi::HorsTransaction;
  if (!sansTrous) FTrous.RetirerPremier();
  PlacerDansSlot(slot, a);
  ++FNbArticles;
  FDernierResultat = resultats_xi::Ajoute;
  return numero;
}

bool TCustomXi::SupprimerDirectement(int32_t ANumero) {
  TArticleXi_ *a = Article(ANumero);
  if (!a) {
    FDernierResultat = resultats_xi::NumeroInvalide;
    return false;
  }
  const int32_t slot = ANumero - FNumeroBase - 1;
  // The hole first: it is the one step that can fail (a node of the holes' tree).
  LaisserTrou(ANumero, FNbArticles);
  FArticles.RemplacerArticle(slot, nullptr);
  // A plain record has nothing to destroy: its element goes back as NouvelArticle took it.
  if (ArticlesSimples())
    FAllocArticles->Liberer(a);
  else
    FAllocArticles->DetruireObjet(a);
  --FNbArticles;
  return true;
}
