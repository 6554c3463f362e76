// The change of an article without an implicit level. The level a store with hooks opens around
// a change outside transactions (a saved description, a level in each collection and hook, a
// backup copy of the record, all committed at once) is what a failure half-way needs to give
// everything back. With one hook that leaves itself as it was when its part fails, the store's
// own part is the record alone: its former bytes, kept aside, are all there is to restore.
#include <cstddef>
#include <cstring>

#include "listgrid/xi/table/CustomXi.h"

#include "platform/base/ALaSortie.h"

bool TCustomXi::ModificationSansNiveauPossible() const {
  return FHooks.size() == 1 && !EstEnTransaction() && ArticlesSimples() &&
         FDescription.FTailleContenu <= OctetsSansNiveauMax &&
         FHooks.front()->ModificationIndivisible();
}

bool TCustomXi::ModifierSansNiveau(TArticleXi_ *AArticle, int32_t ANumero, const void *AContenu) {
  THookXi *hook = FHooks.front();
  void *contenu = Contenu(AArticle);
  if (!hook->AccepterModification(ANumero, contenu, AContenu)) {
    FHookRefus = hook;
    FDernierResultat = resultats_xi::ModificationRefusee;
    return false;
  }
  alignas(std::max_align_t) std::byte ancien[OctetsSansNiveauMax];
  const auto taille = std::size_t(FDescription.FTailleContenu);
  std::memcpy(ancien, contenu, taille);
  // The hook is as it was before the change: the record's former bytes are the rest.
  auto restaurer = ALaSortie([&] { std::memcpy(contenu, ancien, taille); });
  FDescription.FCopierContenu(contenu, AContenu);
  hook->ApresModification(ANumero);
  restaurer.release();
  FDernierResultat = resultats_xi::Modifie;
  return true;
}
