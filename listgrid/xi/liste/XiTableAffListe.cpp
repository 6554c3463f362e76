/*
 * Turns a store of articles into the rows a grid shows: the display index holds the visible
 * articles by rank, and a row number is an article's place in that index, from 1. The constructor
 * hands the grid's adapter one closure per operation; DefinirChamps then runs once, and creates
 * the display index, the visibility refresh and the sorts. Expanding or collapsing writes an
 * article's field first, then recomputes visibility from parents to children. Searches by parent
 * or by key go through indexes created at first need, or walk the articles when a transaction
 * prevents creating them.
 */
#include "listgrid/xi/liste/XiTableAffListe.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "listgrid/xi/champs/ComparateurChamps.h"
#include "listgrid/xi/derives/ParentsArticles.h"
#include "listgrid/xi/index/IndexComparaison.h"
#include "listgrid/xi/liste/EcritureChampListe.h"
#include "listgrid/xi/liste/HookXiModification.h"
#include "platform/base/Format.h"

namespace {

// A content buffer of the store, given back on every way out.
class TTamponContenu {
 public:
  explicit TTamponContenu(TCustomXi *AXi) : FXi(AXi), FTampon(AXi->AllouerTampon(true)) {}
  ~TTamponContenu() { FXi->LibererTampon(FTampon, true); }
  TTamponContenu(const TTamponContenu &) = delete;
  TTamponContenu &operator=(const TTamponContenu &) = delete;
  void *get() const { return FTampon; }

 private:
  TCustomXi *FXi;
  void *FTampon;
};

bool EstEntier32(const TInfoChamp *AChamp) {
  return AChamp->FTypeInfo == TypeInfo<int32_t>() || AChamp->FTypeInfo == TypeInfo<uint32_t>();
}

// Copies the bytes instead of reading through a cast pointer, so the field's address needs no
// alignment. The field must be 32 bits wide.
uint32_t LireCardinal(const TInfoChamp *AChamp, const void *AContenu) {
  uint32_t v;
  std::memcpy(&v, AChamp->Adresse(AContenu), sizeof v);
  return v;
}

void EcrireCardinal(const TInfoChamp *AChamp, void *AContenu, uint32_t AValeur) {
  std::memcpy(AChamp->Adresse(AContenu), &AValeur, sizeof AValeur);
}

bool LireBooleen(const TInfoChamp *AChamp, const void *AContenu) {
  // Any byte but 0 is True, as the field's own reading and the index filters have it.
  return *static_cast<const unsigned char *>(AChamp->Adresse(AContenu)) != 0;
}

// A sorted index holding every article with equal keys allowed, on those fields in order.
TIndexComparaison_ *CreerIndexTous(TCustomXi *AXi, const std::vector<const TInfoChamp *> &AChamps) {
  auto comparateur = std::make_unique<TComparateurChamps>();
  std::vector<TInfoChamp *> champs;
  for (const TInfoChamp *c : AChamps) champs.push_back(const_cast<TInfoChamp *>(c));
  comparateur->CreerDepuisInfosChamps(champs);
  std::unique_ptr<TFiltreIndex> filtre;
  TDeclarationIndex declaration;
  AXi->CreerDeclarationIndex(QString(), false, filtre, declaration);
  return Creer<TIndexComparaison_>(AXi, std::move(filtre), declaration, std::move(comparateur));
}

}  // namespace

TXiTableAffListe_::TXiTableAffListe_(const TDescriptionArticlesXi &ADescription)
    : TCustomXi(ADescription) {
  FInterfaceur = ComPtr<TInterfaceurListe>(Creer<TInterfaceurListe>(this));
  TInterfaceurListe &i = *FInterfaceur;
  // These closures hold a bare pointer to the table: none may run once it is gone, which is why
  // the destructor detaches the adapter before anything else.
  i.FGetInfoCumul = [this](int32_t n, TypeInfoCumul &info) { return GetInfoCumul(n, info); };
  i.FDeployer = [this](int32_t n, bool d, TNumerosXi &ns, int32_t p) {
    return Deployer(n, d, ns, p);
  };
  i.FDeployerNumeros = [this](const TNumerosXi &ns, bool d, TNumerosXi &m, int32_t p) {
    return DeployerNumeros(ns, d, m, p);
  };
  i.FDeployerTout = [this](bool d, int32_t p, TNumerosXi &ns) { return DeployerTout(d, p, ns); };
  i.FEstToutDeploye = [this] { return EstToutDeploye(); };
  i.FGetEnfants = [this](int32_t n, bool d, TNumerosXi &ns, bool a) { GetEnfants(n, d, ns, a); };
  i.FGetParent = [this](int32_t n) { return GetParent(n); };
  i.FAvecCles = [this] { return AvecCles(); };
  i.FLigneDeCle = [this](uint32_t k) { return LigneDeCle(k); };
  i.FLignesDeCles = [this](const std::vector<uint32_t> &ks, TNumerosXi &ls) {
    LignesDeCles(ks, ls);
  };
  i.FLigneDeCleComposee = [this](const TCleComposee &k) { return LigneDeCleComposee(k); };
  i.FLignesDeClesComposees = [this](const std::vector<TCleComposee> &ks, TNumerosXi &ls) {
    LignesDeClesComposees(ks, ls);
  };
  i.FCleDeLigne = [this](int32_t l) { return CleDeLigne(l); };
  i.FClesDeLignes = [this](const TNumerosXi &ls, std::vector<uint32_t> &ks) {
    ClesDeLignes(ls, ks);
  };
  i.FCleComposeeDeLigne = [this](int32_t l, TCleComposee &k) { CleComposeeDeLigne(l, k); };
  i.FClesComposeesDeLignes = [this](const TNumerosXi &ls, std::vector<TCleComposee> &ks) {
    ClesComposeesDeLignes(ls, ks);
  };
  i.SetActualisation([this] { Actualiser(); });
  FHookModification = Creer<THookXiModification>(FInterfaceur.get());
  AjouterHook(FHookModification);
}

TXiTableAffListe_::~TXiTableAffListe_() {
  // The grid may hold the adapter longer: it is told now, and the adapter forgets this table,
  // its operations and the display index, which dies with the table.
  FInterfaceur->DetacherXi();
  // With a transaction open the hook is not detached below, so it must find no adapter: its
  // methods test the pointer and then do nothing.
  FHookModification->FInterfaceur = nullptr;
  if (!EstEnTransaction()) {
    EnleverHook(FHookModification);
    FHookModification->Free();
  }
  FHookModification = nullptr;
  FInterfaceur->SetActualisation(nullptr);
  FInterfaceur = nullptr;
}

// Looks one level up only, at the parent's stored visibility, instead of climbing to the root.
// This holds when parents are written first: with 2 under 1 and 3 under 2, collapsing 1 hides 2,
// and 3 is then hidden because 2 is, even though 2 is still expanded.
bool TXiTableAffListe_::EstVisible(int32_t ANumero) {
  if (!FChampVisible) return true;
  const void *contenu = GetContenu(ANumero);
  if (!contenu || !FiltreAffichage(ANumero, contenu)) return false;
  if (!FChampParent || !EstArborescent()) return true;
  const int32_t parent = ParentDe(contenu);
  // A parent that names no live article, or the article itself, makes a root, as the rank and
  // visibility fields count it.
  if (parent == 0 || parent == ANumero) return true;
  const void *contenuParent = GetContenu(parent);
  if (!contenuParent) return true;
  // The parent's visibility was refreshed before its children's.
  return Deploye(contenuParent) && LireBooleen(FChampVisible, contenuParent);
}

// Without an expandable field the level information decides: an article at its last level cannot
// be expanded, nor can one for which GetInfoCumul answers False.
bool TXiTableAffListe_::EstDeployable(int32_t ANumero, const void *AContenu) {
  if (FChampDeployable) return LireBooleen(FChampDeployable, AContenu);
  TypeInfoCumul info;
  return GetInfoCumul(ANumero, info) && info.FLevel != info.FLevelMax;
}

void TXiTableAffListe_::ApresDeploiement(int32_t, const void *, bool) {}

bool TXiTableAffListe_::GetInfoCumul(int32_t, TypeInfoCumul &AInfo) {
  AInfo = TypeInfoCumul();
  return false;
}

bool TXiTableAffListe_::Deploye(const void *AContenu) const {
  // Without an expanded field nothing can be collapsed.
  return !FChampDeploye || LireBooleen(FChampDeploye, AContenu);
}

// 0 stands for no parent, and is also the answer when the list has no parent field.
int32_t TXiTableAffListe_::ParentDe(const void *AContenu) const {
  return FChampParent ? int32_t(LireCardinal(FChampParent, AContenu)) : 0;
}

// Changes a copy and hands it to ModifierArticle, so that the hooks hear of it and may refuse it.
// The caller must have checked that FChampDeploye is set. False covers a missing article, one that
// cannot be expanded, one already in the wanted state and a refusal.
bool TXiTableAffListe_::ChangerDeploiement(int32_t ANumero, bool ADeploye) {
  TTamponContenu tampon(this);
  if (!LireArticle(ANumero, tampon.get())) return false;
  if (!EstDeployable(ANumero, tampon.get())) return false;
  if (LireBooleen(FChampDeploye, tampon.get()) == ADeploye) return false;
  FChampDeploye->SetBoolean(tampon.get(), ADeploye);
  return ModifierArticle(ANumero, tampon.get());
}

bool TXiTableAffListe_::Deployer(int32_t ANumero, bool ADeploye, TNumerosXi &ANumeros,
                                 int32_t AParam) {
  ANumeros.clear();
  if (!FChampDeploye || !NumeroValide(ANumero)) return false;
  const bool change = ChangerDeploiement(ANumero, ADeploye);
  if (change) {
    // The visibility depends on the expanded field just written, so it is refreshed after the
    // change and before the numbers to redraw are asked for.
    ActualiserVisibiliteDescendants(ANumero);
    GetNumerosAActualiser(AParam, ANumeros);
  }
  // Told in every case: a row that cannot be expanded may still react to the user's click.
  if (const void *contenu = GetContenu(ANumero)) ApresDeploiement(ANumero, contenu, ADeploye);
  return change;
}

bool TXiTableAffListe_::DeployerNumeros(const TNumerosXi &ANumeros, bool ADeploye,
                                        TNumerosXi &ANumerosModifies, int32_t AParam) {
  // The caller may give the same array twice.
  const TNumerosXi numeros = ANumeros;
  ANumerosModifies.clear();
  if (!FChampDeploye) return false;
  bool change = false;
  for (int32_t n : numeros) {
    if (!NumeroValide(n) || !ChangerDeploiement(n, ADeploye)) continue;
    change = true;
    // Unlike in Deployer, only the articles really changed are told, and before the visibility is
    // refreshed.
    if (const void *contenu = GetContenu(n)) ApresDeploiement(n, contenu, ADeploye);
  }
  if (change) {
    // One whole refresh serves all the changes, where a walk from each article would visit the
    // same descendants again when one changed article lies under another.
    ActualiserVisibilite();
    GetNumerosAActualiser(AParam, ANumerosModifies);
  }
  return change;
}

// Articles that cannot be expanded, or are already in the wanted state, are passed over one by
// one, so expanding a list already expanded answers False and refreshes nothing.
bool TXiTableAffListe_::DeployerTout(bool ADeploye, int32_t AParam, TNumerosXi &ANumeros) {
  return DeployerNumeros(GetNumerosArticles(), ADeploye, ANumeros, AParam);
}

// Articles that cannot be expanded do not count against the answer: a list made only of those is
// True, while an empty one is False.
bool TXiTableAffListe_::EstToutDeploye() {
  if (!FChampDeploye) return false;
  bool unArticle = false;
  for (int32_t n : GetNumerosArticles()) {
    const void *contenu = GetContenu(n);
    if (!contenu) continue;
    unArticle = true;
    if (EstDeployable(n, contenu) && !LireBooleen(FChampDeploye, contenu)) return false;
  }
  return unArticle;
}

TIndexComparaison_ *TXiTableAffListe_::IndexParParent() {
  // An index is a hook, and hooks are attached outside transactions only: inside one, the
  // first need is answered by a walk of the articles instead.
  if (!FIndexParParent && !EstEnTransaction())
    FIndexParParent = CreerIndexTous(this, {FChampParent});
  return FIndexParParent;
}

// An article that names itself as its parent is among its own children here, so a caller going
// down the tree must drop it or remember the articles already seen.
std::vector<int32_t> TXiTableAffListe_::EnfantsDirects(int32_t AParent) {
  if (TIndexComparaison_ *index = IndexParParent()) {
    TTamponContenu tampon(this);
    // The buffer is a search key rather than an article: the parent is the index's only key field,
    // so nothing else needs filling.
    EcrireCardinal(FChampParent, tampon.get(), uint32_t(AParent));
    return index->ChercherNumeros(tampon.get(), 1);
  }
  std::vector<int32_t> enfants;
  for (int32_t n : GetNumerosArticles())
    if (ParentDe(GetContenu(n)) == AParent) enfants.push_back(n);
  return enfants;
}

void TXiTableAffListe_::GetEnfants(int32_t ANumero, bool ADirects, TNumerosXi &ANumeros,
                                   bool ASelonAffichage) {
  ANumeros.clear();
  if (!FChampParent) return;
  std::set<int32_t> enfants;
  // Without recursion, and each article once: a loop of parent links ends where it closes.
  std::vector<int32_t> aVoir{ANumero};
  while (!aVoir.empty()) {
    const int32_t parent = aVoir.back();
    aVoir.pop_back();
    for (int32_t n : EnfantsDirects(parent)) {
      // With 2 under 1, 3 under 2 and 1 under 3, asking for the descendants of 1 answers 2 and 3:
      // the step down from 3 meets ANumero again and goes no further.
      if (n == parent || n == ANumero || !enfants.insert(n).second) continue;
      if (!ADirects) aVoir.push_back(n);
    }
  }
  // The set leaves the numbers in ascending order, which is the final order unless the display
  // order is asked for and a display index exists.
  ANumeros.assign(enfants.begin(), enfants.end());
  if (!ASelonAffichage || !GetIndexAffichage()) return;
  if (auto *affichage = dynamic_cast<TIndexComparaison_ *>(GetIndexAffichage())) {
    ANumeros = affichage->TrierSelonIndex(ANumeros, true);
    return;
  }
  TIndexXi *affichage = GetIndexAffichage();
  // Rank 0 means that the index does not hold the article. Those go before the sort, which would
  // otherwise place them ahead of row 1.
  std::erase_if(ANumeros, [affichage](int32_t n) { return affichage->RangDuNumero(n) == 0; });
  std::stable_sort(ANumeros.begin(), ANumeros.end(), [affichage](int32_t a, int32_t b) {
    return affichage->RangDuNumero(a) < affichage->RangDuNumero(b);
  });
}

int32_t TXiTableAffListe_::NbEnfants(int32_t ANumero) {
  if (!FChampParent) return 0;
  return int32_t(EnfantsDirects(ANumero).size());
}

// Answers the number as stored, even when it names a missing article or the article itself, two
// cases that EstVisible treats as a root.
int32_t TXiTableAffListe_::GetParent(int32_t ANumero) {
  if (!FChampParent) return 0;
  const void *contenu = GetContenu(ANumero);
  return contenu ? ParentDe(contenu) : 0;
}

bool TXiTableAffListe_::EstArborescent() {
  return FInterfaceur->GetArborescent();
}

void TXiTableAffListe_::SetArborescent(bool AValeur) {
  // The flag goes first because both steps below read it: EstVisible ignores parents outside tree
  // mode, and ChampTriCourant picks the sort by it.
  FInterfaceur->SetArborescent(AValeur);
  ActualiserVisibilite();
  if (IChampTri *tri = ChampTriCourant()) tri->MettreAJour();
}

void TXiTableAffListe_::GetNumerosAActualiser(int32_t, TNumerosXi &ANumeros) {
  // This version names no article, so Deployer can answer True with an empty array.
  ANumeros.clear();
}

// The tree sort exists only with both a rank and a parent field; without it the flat one serves in
// tree mode too. Null when there is no rank field, so callers must test the answer.
IChampTri *TXiTableAffListe_::ChampTriCourant() const {
  if (FInterfaceur->GetArborescent() && FChampTriArbre) return FChampTriArbre.get();
  return FChampTriPlat.get();
}

void TXiTableAffListe_::ActualiserVisibilite() {
  if (FMajVisibilite) FMajVisibilite->MettreAJour();
}

void TXiTableAffListe_::ActualiserVisibiliteDescendants(int32_t ANumero) {
  if (!FMajVisibilite) return;
  TIndexComparaison_ *parParent = FChampParent ? IndexParParent() : nullptr;
  // Without the by-parent index, EnfantsDirects would walk all the articles again for each
  // descendant; the whole refresh is run instead.
  if (!parParent) {
    ActualiserVisibilite();
    return;
  }
  // Only the descendants' visibility depends on an article's expanded state: they are computed
  // level by level, parents first, as the whole refresh would, without visiting the rest of a
  // large tree.
  std::vector<int32_t> file{ANumero};
  std::set<int32_t> vus{ANumero};
  // The queue grows while it is read, hence the index rather than an iterator, which push_back
  // could invalidate. With 2 and 3 under 1 and 4 under 2, it ends as 1, 2, 3, 4.
  for (std::size_t i = 0; i < file.size(); ++i) {
    for (int32_t n : EnfantsDirects(file[i]))
      if (vus.insert(n).second) file.push_back(n);
  }
  // Each article is written before its children read it. A write a hook refuses leaves the
  // former value, as a whole refresh does.
  TEcritureChampListe ecriture(this, FChampVisible, {FIndexAffichage}, HooksPropres(),
                               FInterfaceur.get(), file.size() - 1);
  // Starts at 1, and the count given above leaves one out, because the visibility of ANumero
  // depends on its parent and not on its own expanded state.
  for (std::size_t i = 1; i < file.size(); ++i) {
    const int32_t n = file[i];
    if (!GetContenu(n)) continue;
    ecriture.Ecrire(n, EstVisible(n));
  }
  // Needed even when nothing was written last: without it the destructor takes the writing for one
  // cut short and, when the indexes were left to the end, puts the former values back.
  ecriture.Terminer();
}

// Each hook the list attaches must be named here: one left out would count as foreign to
// TEcritureChampListe, which would then send each write through ModifierArticle. The list is built
// at each call because the two search indexes appear only when first needed.
std::vector<THookXi *> TXiTableAffListe_::HooksPropres() const {
  std::vector<THookXi *> hooks{FHookModification, FIndexAffichage};
  if (FIndexParParent) hooks.push_back(FIndexParParent);
  if (FIndexParCles) hooks.push_back(FIndexParCles);
  return hooks;
}

void TXiTableAffListe_::EcrireRangs(const std::vector<int32_t> &AOrdre) {
  // The by-key index ends its key with the rank; the by-parent index reads neither.
  std::vector<TIndexXi *> indexes{FIndexAffichage};
  if (FIndexParCles) indexes.push_back(FIndexParCles);
  // The changes are counted first because their number picks the way of writing: among 80
  // articles, 10 changes move one by one in the indexes, while 11 (11 * 8 > 80) have them placed
  // again at the end. With none, the grid is not told at all.
  std::size_t changes = 0;
  for (std::size_t i = 0; i < AOrdre.size(); ++i) {
    const void *contenu = GetContenu(AOrdre[i]);
    if (contenu && LireEntierChamp(FChampRang, contenu) != int32_t(i + 1)) ++changes;
  }
  if (changes == 0) return;
  TEcritureChampListe ecriture(this, FChampRang, std::move(indexes), HooksPropres(),
                               FInterfaceur.get(), changes);
  // Ranks start at 1 and follow the position in AOrdre: {7, 3} gives 1 to article 7 and 2 to
  // article 3. A missing article leaves a gap rather than shifting the next ones.
  for (std::size_t i = 0; i < AOrdre.size(); ++i) ecriture.Ecrire(AOrdre[i], int32_t(i + 1));
  ecriture.Terminer();
}

void TXiTableAffListe_::DefinirChamps(const QString &AChampParent, const QString &AChampDeployable,
                                      const QString &AChampDeploye, const QString &AChampRang,
                                      const QString &AChampVisible) {
  // The display index serves as the mark that the fields are set, since it is created below
  // whichever fields are present.
  if (FIndexAffichage) throw EInvalidOperation(QStringLiteral("Champs de la liste déjà définis"));
  const TInfosChamps *infos = GetInfosChamps();
  // A field that is unknown or of the wrong type counts as absent and turns its feature off
  // without an error, whereas DeclarerChampsCles raises.
  const auto champ = [infos](const QString &ANom, auto AAdmis) -> const TInfoChamp * {
    if (ANom.isEmpty()) return nullptr;
    const TInfoChamp *c = TInfosChamps::GetInfoChamp(infos, ANom);
    return c && AAdmis(c) ? c : nullptr;
  };
  const auto booleen = [](const TInfoChamp *c) { return c->FTypeInfo == TypeInfo<bool>(); };
  FChampParent =
      champ(AChampParent, [](const TInfoChamp *c) { return c->FTypeInfo == TypeInfo<uint32_t>(); });
  FChampDeployable = champ(AChampDeployable, booleen);
  FChampDeploye = champ(AChampDeploye, booleen);
  FChampRang = champ(AChampRang, EstEntier32);
  FChampVisible = champ(AChampVisible, booleen);
  FInterfaceur->SetArborescent(FChampParent != nullptr);

  if (FChampVisible) {
    TFonctionChampBool visible = [this](int32_t n) { return EstVisible(n); };
    // EstVisible reads the parent's stored value, so with a parent field the refresh must know
    // that field to go through parents before their children.
    if (FChampParent) {
      FMajVisibilite = CreerInterface<IMajChampBool, TCalculChampBoolAvecParente>(
          this, FChampVisible, FChampParent, std::move(visible));
    } else {
      FMajVisibilite =
          CreerInterface<IMajChampBool, TCalculChampBool>(this, FChampVisible, std::move(visible));
    }
  }

  // Shown: the visible articles (all without a visibility field), by rank, ties by number.
  auto comparateur = std::make_unique<TComparateurChamps>();
  std::vector<TInfoChamp *> cle;
  // Without a rank field the key stays empty: all the articles tie and are shown by number.
  if (FChampRang) cle.push_back(const_cast<TInfoChamp *>(FChampRang));
  comparateur->CreerDepuisInfosChamps(cle);
  std::unique_ptr<TFiltreIndex> filtre;
  TDeclarationIndex declaration;
  CreerDeclarationIndex(FChampVisible ? AChampVisible : QString(), false, filtre, declaration);
  FIndexAffichage =
      Creer<TIndexComparaison_>(this, std::move(filtre), declaration, std::move(comparateur));
  FInterfaceur->SetIndexAffichage(FIndexAffichage);

  if (FChampRang) {
    // Both sorts share this comparison and write the same rank field, so the ranks in the store
    // are those of the last sort that ran.
    TComparaisonContenus comparer = [this](const void *a, const void *b) {
      return ComparerAffichage(a, b);
    };
    // The ranks of a sort are the list's own: they are written as one change.
    const auto ecrireRangs = [this](const std::vector<int32_t> &AOrdre) { EcrireRangs(AOrdre); };
    auto *plat = Creer<TChampTri>(this, FChampRang, comparer);
    plat->SetEcritureRangs(ecrireRangs);
    FChampTriPlat = ComPtr<IChampTri>(static_cast<IChampTri *>(plat));
    if (FChampParent) {
      auto *arbre = Creer<TChampTriAvecParente>(this, FChampRang, FChampParent, comparer);
      arbre->SetEcritureRangs(ecrireRangs);
      FChampTriArbre = ComPtr<IChampTri>(static_cast<IChampTri *>(arbre));
    }
  }
}

// The fields are gathered in a local array, so a bad name raises before the current keys or their
// index are touched. Their order matters: key values are matched to them by position, and
// CleDeLigne answers the first.
void TXiTableAffListe_::DeclarerChampsCles(const QStringList &AChamps) {
  std::vector<const TInfoChamp *> champs;
  for (const QString &nom : AChamps) {
    const TInfoChamp *c = TInfosChamps::GetInfoChamp(GetInfosChamps(), nom);
    if (!c || c->FTypeInfo != TypeInfo<uint32_t>())
      throw EExceptionErreurCreationIndex(
          Format(QStringLiteral("Champ clé \"%s\" absent ou non entier 32 bits non signé"), nom));
    champs.push_back(c);
  }
  if (FIndexParCles && champs != FChampsCles) {
    // The index keyed on the former keys would answer for them.
    if (EstEnTransaction())
      throw EInvalidOperation(QStringLiteral("Clés de la liste changées en transaction"));
    // Detached before it is freed, so that the store keeps no hook to a dead index; the null
    // pointer then makes IndexParCles build a new one at the next search.
    EnleverHook(FIndexParCles);
    FIndexParCles->Free();
    FIndexParCles = nullptr;
  }
  FChampsCles = std::move(champs);
}

TIndexComparaison_ *TXiTableAffListe_::IndexParCles() {
  if (!FIndexParCles && !EstEnTransaction()) {
    std::vector<const TInfoChamp *> champs = FChampsCles;
    // With the rank last in the key, articles sharing the same key values come out in rank order,
    // so the first one found is the first by rank.
    if (FChampRang) champs.push_back(FChampRang);
    FIndexParCles = CreerIndexTous(this, champs);
  }
  return FIndexParCles;
}

int32_t TXiTableAffListe_::GetSensTri(int32_t ACritere) {
  const TypeSensTri sens = FInterfaceur->GetSensTri();
  // Any criterion other than 2 answers the first direction.
  return ACritere == 2 ? sens.Sens2 : sens.Sens1;
}

// Rows count from 1; 0 means that the article is not shown, or that there is no display index yet.
int32_t TXiTableAffListe_::LigneDuNumero(int32_t ANumero) {
  TIndexXi *affichage = GetIndexAffichage();
  return affichage && ANumero != 0 ? affichage->RangDuNumero(ANumero) : 0;
}

const void *TXiTableAffListe_::ContenuDeLigne(int32_t ALigne) {
  TIndexXi *affichage = GetIndexAffichage();
  if (!affichage || ALigne <= 0) return nullptr;
  const int32_t n = affichage->NumeroDuRang(ALigne);
  return n ? GetContenu(n) : nullptr;
}

// Adds to ALignes without clearing it, which lets the callers gather the rows of several keys.
// More values than there are key fields find nothing.
void TXiTableAffListe_::LignesDeCle(const uint32_t *ACle, std::size_t ANombre, bool APremiere,
                                    TNumerosXi &ALignes) {
  if (FChampsCles.empty() || ANombre > FChampsCles.size()) return;
  TTamponContenu tampon(this);
  for (std::size_t i = 0; i < ANombre; ++i) EcrireCardinal(FChampsCles[i], tampon.get(), ACle[i]);
  std::vector<int32_t> numeros;
  if (TIndexComparaison_ *index = IndexParCles()) {
    // The search covers the declared key fields but not the rank that ends the index's key, so it
    // finds the articles of any rank.
    numeros = index->ChercherNumeros(tampon.get(), int32_t(FChampsCles.size()));
  } else {
    // In the index's order: by rank, then by number.
    for (int32_t n : GetNumerosArticles()) {
      const void *c = GetContenu(n);
      if (std::all_of(FChampsCles.begin(), FChampsCles.end(), [&](const TInfoChamp *k) {
            return LireCardinal(k, c) == LireCardinal(k, tampon.get());
          }))
        numeros.push_back(n);
    }
    if (FChampRang) {
      std::stable_sort(numeros.begin(), numeros.end(), [this](int32_t a, int32_t b) {
        // The field's own comparer is used because a rank may be signed or unsigned, and the two
        // order the same 32 bits differently.
        return FChampRang->FComparateur->Comparer(FChampRang->Adresse(GetContenu(a)),
                                                  FChampRang->Adresse(GetContenu(b))) < 0;
      });
    }
  }
  if (APremiere) {
    // Gives the row of the first article by rank, which is 0 when that article is hidden, even if
    // another with the same key is shown.
    if (!numeros.empty()) ALignes.push_back(LigneDuNumero(numeros.front()));
    return;
  }
  for (int32_t n : numeros) {
    const int32_t ligne = LigneDuNumero(n);
    // Hidden articles are left out, so the rows found do not match the keys asked for one to one.
    if (ligne == 0) continue;
    // Grown by steps of ten rows, cut to the rows found at the end.
    if (ALignes.size() == ALignes.capacity()) ALignes.reserve(ALignes.size() + 10);
    ALignes.push_back(ligne);
  }
}

int32_t TXiTableAffListe_::LigneDeCle(uint32_t ACle) {
  TNumerosXi lignes;
  LignesDeCle(&ACle, 1, true, lignes);
  return lignes.empty() ? 0 : lignes.front();
}

void TXiTableAffListe_::LignesDeCles(const std::vector<uint32_t> &ACles, TNumerosXi &ALignes) {
  const std::vector<uint32_t> cles = ACles;
  ALignes.clear();
  // The rows come grouped by key, in the order the keys were given, and not sorted by row; a key
  // given twice yields its rows twice.
  for (uint32_t k : cles) LignesDeCle(&k, 1, false, ALignes);
  ALignes.shrink_to_fit();
}

int32_t TXiTableAffListe_::LigneDeCleComposee(const TCleComposee &ACle) {
  TNumerosXi lignes;
  LignesDeCle(ACle.data(), ACle.size(), true, lignes);
  return lignes.empty() ? 0 : lignes.front();
}

void TXiTableAffListe_::LignesDeClesComposees(const std::vector<TCleComposee> &ACles,
                                              TNumerosXi &ALignes) {
  const std::vector<TCleComposee> cles = ACles;
  ALignes.clear();
  for (const TCleComposee &k : cles) LignesDeCle(k.data(), k.size(), false, ALignes);
  ALignes.shrink_to_fit();
}

// A 0 may be the stored key as well as the sign of a missing row or of a list without key fields:
// the caller cannot tell them apart.
uint32_t TXiTableAffListe_::CleDeLigne(int32_t ALigne) {
  if (FChampsCles.empty()) return 0;
  const void *contenu = ContenuDeLigne(ALigne);
  return contenu ? LireCardinal(FChampsCles.front(), contenu) : 0;
}

void TXiTableAffListe_::ClesDeLignes(const TNumerosXi &ALignes, std::vector<uint32_t> &ACles) {
  const TNumerosXi lignes = ALignes;
  ACles.clear();
  if (FChampsCles.empty()) return;
  ACles.reserve(lignes.size());
  // A row that shows nothing still adds a 0, so that key i always belongs to row i.
  for (int32_t l : lignes) ACles.push_back(CleDeLigne(l));
}

void TXiTableAffListe_::CleComposeeDeLigne(int32_t ALigne, TCleComposee &ACle) {
  ACle.clear();
  if (FChampsCles.empty()) return;
  const void *contenu = ContenuDeLigne(ALigne);
  // A missing row gives a key of full length filled with zeros: {0, 0} with two key fields.
  for (const TInfoChamp *c : FChampsCles) ACle.push_back(contenu ? LireCardinal(c, contenu) : 0);
}

void TXiTableAffListe_::ClesComposeesDeLignes(const TNumerosXi &ALignes,
                                              std::vector<TCleComposee> &ACles) {
  const TNumerosXi lignes = ALignes;
  ACles.clear();
  if (FChampsCles.empty()) return;
  // Sized in advance so that each key lands at its row's position.
  ACles.resize(lignes.size());
  for (std::size_t i = 0; i < lignes.size(); ++i) CleComposeeDeLigne(lignes[i], ACles[i]);
}
