#include "listgrid/xi/liste/EcritureChampListe.h"

#include <algorithm>

#include "listgrid/xi/champs/InfosChamps.h"
#include "listgrid/xi/derives/ParentsArticles.h"
#include "listgrid/xi/index/IndexXi.h"
#include "listgrid/xi/table/CustomXi.h"
#include "platform/base/ALaSortie.h"

namespace {
// Past one article in eight, placing every article of the indexes once (a sort, mostly
// appends) costs less than moving each changed one in the trees.
constexpr std::size_t PartEnFin = 8;
}  // namespace

TEcritureChampListe::TEcritureChampListe(TCustomXi *AXi, const TInfoChamp *AChamp,
                                         std::vector<TIndexXi *> AIndexes,
                                         const std::vector<THookXi *> &AHooksPropres,
                                         TInterfaceurListe *AInterfaceur, std::size_t ANombrePrevu)
    : FXi(AXi),
      FChamp(AChamp),
      FIndexes(std::move(AIndexes)),
      FInterfaceur(AInterfaceur),
      FBooleen(AChamp->FTypeInfo == TypeInfo<bool>()) {
  const auto propre = [&](THookXi *h) {
    return std::find(AHooksPropres.begin(), AHooksPropres.end(), h) != AHooksPropres.end();
  };
  const std::vector<THookXi *> &hooks = FXi->GetHooks();
  if (FXi->EstEnTransaction() || !std::all_of(hooks.begin(), hooks.end(), propre)) return;
  FMode = ANombrePrevu * PartEnFin > std::size_t(FXi->GetNbArticles()) ? emEnFin : emDirect;
  // Room first: a former value that could not be kept would not be given back.
  FEcrits.reserve(ANombrePrevu);
  FAnciens.reserve(ANombrePrevu);
}

TEcritureChampListe::~TEcritureChampListe() {
  // Left on a raise with the indexes not yet placed: the articles take their values back.
  if (!FTermine && FMode == emEnFin) Restaurer();
  if (!FTermine) {
    try {
      Notifier();
    } catch (...) {
      // Already leaving on a raise: the grid's own failure is not the one reported.
    }
  }
  FXi->LibererTampon(FTampon, true);
}

int32_t TEcritureChampListe::Lire(const void *AContenu) const {
  return FBooleen ? int32_t(FChamp->GetBoolean(AContenu)) : LireEntierChamp(FChamp, AContenu);
}

void TEcritureChampListe::Poser(void *AContenu, int32_t AValeur) const {
  if (FBooleen)
    FChamp->SetBoolean(AContenu, AValeur != 0);
  else
    EcrireEntierChamp(FChamp, AContenu, AValeur);
}

bool TEcritureChampListe::Ecrire(int32_t ANumero, int32_t AValeur) {
  if (FBooleen) AValeur = AValeur != 0;
  void *contenu = FXi->GetContenu(ANumero);
  if (!contenu) return false;
  const int32_t ancien = Lire(contenu);
  if (ancien == AValeur) return false;
  if (!FTampon) FTampon = FXi->AllouerTampon(true);
  if (FMode == emStore) {
    FXi->LireArticle(ANumero, FTampon);
    Poser(FTampon, AValeur);
    return FXi->ModifierArticle(ANumero, FTampon);
  }
  FEcrits.push_back(ANumero);
  {
    auto retirer = ALaSortie([this] { FEcrits.pop_back(); });
    FAnciens.push_back(ancien);
    retirer.release();
  }
  if (FMode == emDirect) {
    // The indexes search the article's former place with its content still in the store, as a
    // store's change does.
    FXi->LireArticle(ANumero, FTampon);
    Poser(FTampon, AValeur);
    for (TIndexXi *index : FIndexes) {
      if (!index->AccepterModification(ANumero, contenu, FTampon)) {
        FEcrits.pop_back();
        FAnciens.pop_back();
        return false;
      }
    }
  }
  Poser(contenu, AValeur);
  if (FMode == emDirect) {
    auto restaurer = ALaSortie([this] { Restaurer(); });
    for (TIndexXi *index : FIndexes) index->ApresModification(ANumero);
    restaurer.release();
  }
  return true;
}

void TEcritureChampListe::PlacerIndexes() {
  // The store's own way of telling an index it starts again: emptied, then each article added.
  for (TIndexXi *index : FIndexes) {
    index->AvantVider();
    for (int32_t n : FXi->GetNumerosArticles())
      if (index->AccepterAjout(n, FXi->GetContenu(n))) index->ApresAjout(n);
  }
}

void TEcritureChampListe::Restaurer() noexcept {
  for (std::size_t i = FEcrits.size(); i-- > 0;)
    if (void *contenu = FXi->GetContenu(FEcrits[i])) Poser(contenu, FAnciens[i]);
  try {
    PlacerIndexes();
  } catch (...) {
    // Out of memory twice over: the first failure is the one reported.
  }
  FEcrits.clear();
  FAnciens.clear();
}

void TEcritureChampListe::Terminer() {
  if (FMode == emEnFin && !FEcrits.empty()) {
    auto restaurer = ALaSortie([this] { Restaurer(); });
    PlacerIndexes();
    restaurer.release();
  }
  FTermine = true;
  Notifier();
}

void TEcritureChampListe::Notifier() {
  if (FEcrits.empty() || !FInterfaceur) return;
  // In ascending numbers, as the grid looks them up.
  std::vector<int32_t> numeros = FEcrits;
  std::sort(numeros.begin(), numeros.end());
  FEcrits.clear();
  FInterfaceur->NotifierModification(numeros, mxModification);
}
