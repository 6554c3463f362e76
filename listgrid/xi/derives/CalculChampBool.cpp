/*
 * Keeps a Boolean field equal to a caller's function of the article number, writing back just the
 * articles whose stored flag differs. A refresh walks the store's article numbers; the
 * parent-aware variant first resolves the parent links into a loop-free table, then computes
 * ancestors before descendants. Both use one article buffer, allocated at the first difference
 * found and released when the refresh ends.
 */
#include "listgrid/xi/derives/CalculChampBool.h"

#include "listgrid/xi/champs/InfosChamps.h"
#include "listgrid/xi/derives/ParentsArticles.h"
#include "listgrid/xi/table/CustomXi.h"

TCalculChampBool::TCalculChampBool(TCustomXi *AXi, const TInfoChamp *AChampBool,
                                   TFonctionChampBool AFonction)
    : FXi(AXi), FChampBool(AChampBool), FFonction(std::move(AFonction)) {}

TCalculChampBool::~TCalculChampBool() {
  LibererTampon();
}

void TCalculChampBool::LibererTampon() {
  // Both the end of a refresh and the destructor come here, so a call with no buffer must do
  // nothing.
  if (!FTampon) return;
  FXi->LibererTampon(FTampon, true);
  FTampon = nullptr;
}

void TCalculChampBool::Calculer(int32_t ANumero) {
  const bool valeur = FFonction(ANumero);
  const void *contenu = FXi->GetContenu(ANumero);
  // The flag is compared in the store's own content, so an unchanged article costs neither a
  // buffer nor a write.
  if (!contenu || FChampBool->GetBoolean(contenu) == valeur) return;
  if (!FTampon) FTampon = FXi->AllouerTampon(true);
  // ModifierArticle is handed a full content, and the buffer may still hold the previous article,
  // so all of it is reloaded before the flag is set.
  FXi->LireArticle(ANumero, FTampon);
  FChampBool->SetBoolean(FTampon, valeur);
  // A refusal keeps the former value.
  FXi->ModifierArticle(ANumero, FTampon);
}

void TCalculChampBool::MettreAJour() {
  // A local guard, so that the buffer is also released when the function or a write throws.
  struct TFin {
    TCalculChampBool *calcul;
    ~TFin() { calcul->LibererTampon(); }
  } fin{this};
  for (int32_t n : FXi->GetNumerosArticles()) Calculer(n);
}

TCalculChampBoolAvecParente::TCalculChampBoolAvecParente(TCustomXi *AXi,
                                                         const TInfoChamp *AChampBool,
                                                         const TInfoChamp *AChampParent,
                                                         TFonctionChampBool AFonction)
    : TCalculChampBool(AXi, AChampBool, std::move(AFonction)), FChampParent(AChampParent) {}

void TCalculChampBoolAvecParente::MettreAJour() {
  struct TFin {
    TCalculChampBoolAvecParente *calcul;
    ~TFin() { calcul->LibererTampon(); }
  } fin{this};
  const std::vector<int32_t> parents = ParentsSansBoucle(FXi, FChampParent);
  const int32_t base = FXi->GetNumeroBase();
  auto slot = [base](int32_t n) { return std::size_t(n - base - 1); };
  std::vector<bool> visites(parents.size(), false);
  std::vector<int32_t> chaine;
  for (int32_t n : FXi->GetNumerosArticles()) {
    // The article and its ancestors not yet visited, then computed from the top down.
    chaine.clear();
    // With 5 under 3 under 1, a start at 5 gives the chain 5, 3, 1, computed as 1, 3, 5; a later
    // start at 3 gives an empty chain. Stopping at a visited ancestor is enough, as the chain that
    // marked it was computed down from its top.
    for (int32_t c = n; c != 0 && !visites[slot(c)]; c = parents[slot(c)]) {
      visites[slot(c)] = true;
      chaine.push_back(c);
    }
    for (auto it = chaine.rbegin(); it != chaine.rend(); ++it) Calculer(*it);
  }
}

void CreerCalculChampBool(TCustomXi *AXi, const QString &AChampBool, ComPtr<IMajChampBool> &AMaj,
                          TFonctionChampBool AFonction) {
  // ChampDerive raises before AMaj is assigned, so a bad field name leaves the caller's interface
  // as it was.
  const TInfoChamp *champ = ChampDerive(AXi, AChampBool, TypeInfo<bool>());
  AMaj = CreerInterface<IMajChampBool, TCalculChampBool>(AXi, champ, std::move(AFonction));
}

void CreerCalculChampBoolAvecParente(TCustomXi *AXi, const QString &AChampBool,
                                     const QString &AChampParent, ComPtr<IMajChampBool> &AMaj,
                                     TFonctionChampBool AFonction) {
  const TInfoChamp *champ = ChampDerive(AXi, AChampBool, TypeInfo<bool>());
  const TInfoChamp *parent = ChampDerive(AXi, AChampParent, TypeInfo<int32_t>());
  AMaj = CreerInterface<IMajChampBool, TCalculChampBoolAvecParente>(AXi, champ, parent,
                                                                    std::move(AFonction));
}
