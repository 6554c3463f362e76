// The object store ("Xi"): an in-memory table of articles, each the content of one record type,
// under numbers that the store hands out densely (the lowest free number first). It tells its
// hooks about every change and lets them refuse it, and nests transactions that are committed or
// rolled back, contents of changed articles included.
//
// The rollback promise: whatever raises in the middle of a change (a hook, a content copy, an
// allocation), a change made inside a transaction leaves the store in a state from which
// AnnulerTransaction gives back exactly what the outermost level began with, and a change made
// outside any transaction leaves the store as it was before that change. Outside transactions,
// the steps that can fail come first where they can: an article is allocated and filled before
// it is linked, room is reserved before the lists grow. What ordering cannot cover (a hook that
// raises after the first change, a managed content whose copy raises half-way) runs the change in
// an implicit level of its own, opened only when the store has a hook, or for a change of a
// managed content; a store of plain records without hooks pays nothing for it. The store lives in
// memory only: a killed process leaves nothing to restore.
//
// Numbers are base + slot + 1. The base is 0 unless the library option decalagenumeros is set:
// each store then takes its base from a process-wide counter (steps of 1000 from 10000, starting
// over at 0x40000000; a random start under cDecalageAleatoire).
//
// Single-threaded: a store belongs to the thread that uses it. Only the counter of numbering
// bases is shared by the process (atomic).
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "core/objets/ObjetInterfacable.h"
#include "listgrid/xi/articles/ArticleXi.h"
#include "listgrid/xi/champs/InfosChamps.h"
#include "listgrid/xi/index/DeclarationIndex.h"
#include "listgrid/xi/journal/EnsembleTransactionnel.h"
#include "listgrid/xi/table/HookXi.h"
#include "listgrid/xi/table/TrousXi.h"
#include "platform/base/ALaSortie.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ResourceString.h"

class TCustomXi;
class TIndexXi;
class TIndexCreation_;

DECLARE_RESOURCESTRING(XiObj_RS_ArticleInexistant);  // "Article inexistant"

class EExceptionArticleInexistant : public Exception {
 public:
  EExceptionArticleInexistant(const TCustomXi *AXi, int32_t ANumero);
  const char *ClassName() const noexcept override { return "EExceptionArticleInexistant"; }

  const TCustomXi *FXi;
  int32_t FNumero;
};

// FDernierResultat: what the last operation did.
namespace resultats_xi {
constexpr int32_t Ajoute = 1;
constexpr int32_t Modifie = 0;  // also: articles deleted
constexpr int32_t AjoutRefuse = -2;
constexpr int32_t NumeroInvalide = -3;  // a deletion named a number without article
constexpr int32_t ArticleAbsent = -4;   // a change named a number without article
constexpr int32_t ModificationRefusee = -5;
}  // namespace resultats_xi

// GetArticle's answer for a missing number.
enum TypeModeGetArticle : uint8_t {
  gaNil = 0,
  gaException = 1,  // EExceptionArticleInexistant
  gaVide = 2,       // the placeholder with an empty content
  gaVide2 = 3,
};

struct TInfosTransaction;

// What a transaction level gives back to the store when it is rolled back.
struct TSauvegardeXi {
  TInfosTransaction *FTransaction = nullptr;
  TDescriptionArticlesXi FDescription;
  int32_t FNiveauxEnAttente = 0;
  int32_t FNbArticles = 0;
  int32_t FNumeroBase = 0;
  std::vector<std::unique_ptr<TEtatHookXi>> FEtatsHooks;  // one per hook, in hook order
};

// One materialised transaction level.
struct TInfosTransaction {
  TSauvegardeXi FSauvegarde;
  int32_t FMarque = 0;                    // the stamp: the enclosing level's + 4, or 4
  std::vector<TArticleXi_ *> FModifies;   // backup copies made in this level
  std::vector<TArticleXi_ *> FCrees;      // articles created in this level
  std::vector<TArticleXi_ *> FSupprimes;  // deleted here, destroyed at the commit
  // The article and backup allocators when the level opened: a rollback gives the articles
  // created and the backups made in it back at once when nothing else came from or went back to
  // them since.
  TPositionAllocateur FPositionArticles;
  TPositionAllocateur FPositionBackups;
};

// The process-wide counter the numbering bases come from (exposed for the tests).
int32_t CompteurBasesXi();
void DefinirCompteurBasesXi(int32_t AValeur);

class TCustomXi : public TObjetInterfacable {
 public:
  // The article class's description; with the library option of shifted numbers, the base comes
  // from the process-wide counter so that numbers of different stores do not overlap.
  explicit TCustomXi(const TDescriptionArticlesXi &ADescription);
  // Rolls back the open levels first; never raises.
  ~TCustomXi() override;

  // Takes from ASource the open transaction, the description, the pending-level count, the
  // article count and the base (each store keeps its own allocators).
  virtual void CopierDescription(const TCustomXi &ASource);
  virtual void ValiderTransaction();
  virtual void AnnulerTransaction();
  // The new number, or 0 when a hook refuses.
  virtual int32_t AjouterArticle(const void *AContenu);
  virtual bool ModifierArticle(int32_t ANumero, const void *AContenu);
  // Nothing here; a typed table answers an empty content.
  virtual void ContenuVide(void *AContenu);
  // CheckValue of the first ANbChamps fields of AChamps (all when ANbChamps <= 0).
  virtual bool VerifierValeursChamps(const void *AContenu, const std::vector<TInfoChamp *> &AChamps,
                                     int32_t ANbChamps);
  // False (-3) before any change when a number is not valid or is named twice; False too, with
  // FHookRefus and nothing deleted, when a hook refuses.
  virtual bool SupprimerArticles(const std::vector<int32_t> &ANumeros);
  virtual bool AjoutPossible() const { return true; }
  virtual bool ModificationPossible() const { return true; }
  virtual bool SuppressionPossible() const { return true; }
  // Opens a pending level: free until the first change.
  virtual TCustomXi &DebuterTransaction();
  virtual void Vider();

  bool EstEnTransaction() const { return FNiveauxEnAttente > 0 || FTransaction; }

  const TInfosChamps *GetInfosChamps();
  int32_t GetNbArticles() const { return FNbArticles; }
  static int32_t GetNbArticles(const TCustomXi *AXi) { return AXi ? AXi->FNbArticles : 0; }
  // The numbers of all live articles, ascending.
  std::vector<int32_t> GetNumerosArticles() const;
  bool NumeroValide(int32_t ANumero) const;
  // The number of rank ARang (from 1) in creation order; 0 out of 1..count.
  int32_t NumeroDuRang(int32_t ARang) const;
  // The number the next add gets: the lowest free one.
  int32_t ProchainNumero() const;

  // Copies the content of article ANumero; for a missing one the empty content, and False.
  bool LireArticle(int32_t ANumero, void *AContenu) const;
  TArticleXi_ *GetArticle(int32_t ANumero, TypeModeGetArticle AMode) const;
  void *GetContenu(int32_t ANumero) const;
  static void *GetContenu(const TCustomXi *AXi, int32_t ANumero) {
    return AXi ? AXi->GetContenu(ANumero) : nullptr;
  }
  void ViderContenu(void *AContenu) const { FDescription.FViderContenu(AContenu); }
  // Reading ahead of a walk over numbers in an order of its own (a sort field's check): a
  // number's content is two dependent reads away (its slot, then its article), each from memory
  // in a large store, so the walk asks for the slot of a number far ahead, then, once that line
  // has come, for the article's content. Neither reads more than the slot; a number without
  // article asks for nothing.
  void DemanderSlot(int32_t ANumero) const {
    const int64_t slot = int64_t(ANumero) - FNumeroBase - 1;
    if (slot >= 0 && slot < FArticles.Count()) __builtin_prefetch(FArticles.begin() + slot);
  }
  void DemanderContenu(int32_t ANumero) const {
    if (const TArticleXi_ *a = Article(ANumero)) {
      const auto *c = static_cast<const std::byte *>(FDescription.Contenu(a));
      __builtin_prefetch(c);
      __builtin_prefetch(c + FDescription.FTailleContenu - 1);
    }
  }
  // A content buffer, zero-filled when asked; give it back with LibererTampon.
  void *AllouerTampon(bool AVide);
  void LibererTampon(void *ATampon, bool AVider);

  // The store owns its hooks and frees them newest first; a hook that must outlive it removes
  // itself first. Both raise EInvalidOperation inside a transaction.
  void AjouterHook(THookXi *AHook);
  void EnleverHook(THookXi *AHook);
  const std::vector<THookXi *> &GetHooks() const { return FHooks; }

  // The declaration of an index. Without a field name: every article, as unique or not (no
  // object). With the name of a Boolean field of the article (any case): the articles whose field
  // is True, as unique or not, the others left out; a leading "!" swaps the two values. Raises
  // EExceptionErreurCreationIndex when the article has no Boolean field of that name.
  void CreerDeclarationIndex(const QString &AChampBool, bool AUnique,
                             std::unique_ptr<TFiltreIndex> &AFiltre,
                             TDeclarationIndex &ADeclaration);
  // The creation-order index, made on first use and owned by the store.
  TIndexXi *IndexCreation();

  // For a debugger's evaluation window: the key, in the process's evaluation buffer, of the text
  // of the field descriptions, or of the rows of the given ranks in creation order.
  int EvaluationDebogueurChamps();
  int EvaluationDebogueurArticles(const std::vector<int32_t> &ARangs);

  int32_t GetNumeroBase() const { return FNumeroBase; }
  int32_t GetDernierResultat() const { return FDernierResultat; }
  THookXi *GetHookRefus() const { return FHookRefus; }
  const TInfosTransaction *GetTransaction() const { return FTransaction; }
  int32_t GetNiveauxEnAttente() const { return FNiveauxEnAttente; }
  const TDescriptionArticlesXi &GetDescription() const { return FDescription; }
  const TTrousXi &GetTrous() const { return FTrous; }
  const TArticleXi_ *GetArticleVide() const { return FArticleVide; }
  // Bytes obtained by the article allocator.
  std::size_t OctetsArticles() const { return FAllocArticles->OctetsObtenus(); }

 protected:
  // Inline: every read and change by number starts here.
  TArticleXi_ *Article(int32_t ANumero) const {
    // Every slot above the highest article is nil (a deletion empties its slot), so the list's
    // own count bounds the search without counting the holes.
    const int64_t slot = int64_t(ANumero) - FNumeroBase - 1;
    if (slot < 0 || slot >= FArticles.Count()) return nullptr;
    return FArticles.begin()[slot];
  }
  bool NumerosValides(const std::vector<int32_t> &ANumeros) const;
  void *Contenu(TArticleXi_ *AArticle) const { return FDescription.Contenu(AArticle); }
  // Turns the pending levels into one transaction; nothing changes when it raises.
  void MaterialiserNiveau();
  // A finished level: the small ones are kept for the next level (a store with hooks opens one
  // around every change), the others freed.
  void RecyclerTransaction(TInfosTransaction *ATransaction) noexcept;
  // A deleted article: destroyed, or kept until the commit of the level it was not created in.
  void LibererArticle(TArticleXi_ *AArticle, TInfosTransaction *ATransaction);
  // Runs AChangement in an implicit level when it is not inside a transaction and AImplicite.
  template <class F>
  auto Implicitement(bool AImplicite, F &&AChangement);
  // A new article (or backup copy) from AAllocateur holding a copy of AContenu, its header
  // cleared; nothing stays allocated when the copy raises. A plain record (no managed field, no
  // destructor) is written once by the copy: its element is neither zero-filled nor built first
  // (inline, as the add's own steps: a call per step cost a fifth of an add).
  TArticleXi_ *NouvelArticle(TAllocateurRawObjects &AAllocateur, const void *AContenu) {
    if (!ArticlesSimples()) return NouvelArticleGere(AAllocateur, AContenu);
    auto *a = static_cast<TArticleXi_ *>(AAllocateur.Allouer());
    // A try block rather than ALaSortie: the guard counts the exceptions in flight when it is
    // made, a call into the C++ runtime's thread-local state that measured a tenth of a plain
    // add; the try block costs nothing until the copy raises.
    try {
      FDescription.FCopierContenu(Contenu(a), AContenu);
    } catch (...) {
      AAllocateur.Liberer(a);
      throw;
    }
    // The element may be a released one: every byte the article is read through is written.
    a->FMarque = marques_xi::HorsTransaction;
    a->FNumero = 0;
    a->FOriginal = nullptr;
    return a;
  }
  // The same for a record that is built and destroyed through its class.
  TArticleXi_ *NouvelArticleGere(TAllocateurRawObjects &AAllocateur, const void *AContenu);
  // Room for a new article at ASlot, before anything changes. Doubling: each growth copies the
  // whole list of slots (the article blocks allocated since keep it from growing in place), so
  // fewer growths copy half as much in all.
  void PrevoirSlot(int32_t ASlot) {
    if (ASlot == FArticles.Count() && ASlot == FArticles.Capacity())
      FArticles.Reserver(ASlot < 16 ? 16 : 2 * ASlot);
  }
  // The new article in its slot: a free one, or the one after the last.
  void PlacerDansSlot(int32_t ASlot, TArticleXi_ *AArticle) {
    if (ASlot < FArticles.Count())
      FArticles.RemplacerArticle(ASlot, AArticle);
    else
      FArticles.Insert(ASlot, AArticle);
  }
  bool ArticlesSimples() const {
    return !FDescription.FContenuGere && !FDescription.FDestructeurNecessaire &&
           !FDescription.FClasseArticle.NettoyageNecessaire;
  }

  // A change without an implicit level: outside transactions, a plain record up to this size
  // whose store has one hook that answers for its own failure (ModificationIndivisible) is
  // changed in place, its former bytes kept aside to be put back when the change raises.
  static constexpr int32_t OctetsSansNiveauMax = 256;
  bool ModificationSansNiveauPossible() const;
  bool ModifierSansNiveau(TArticleXi_ *AArticle, int32_t ANumero, const void *AContenu);

  // The add and the deletion of one article in the common case, no hook and no level open or
  // pending: nothing to ask, tell or journal, so none of the general path's passes over the hooks
  // and levels. Same answers, codes and failure guarantees as the general path.
  bool ChangementDirect() const { return FHooks.empty() && !EstEnTransaction(); }
  int32_t AjouterDirectement(const void *AContenu);
  bool SupprimerDirectement(int32_t ANumero);
  // The hole the deletion of the live article ANumero leaves, AVivants articles being live before
  // it: a free number, or, for the highest article, the free numbers above the new highest
  // forgotten. Raises (a node of the holes' tree) only before anything changes.
  void LaisserTrou(int32_t ANumero, int32_t AVivants);

  TDescriptionArticlesXi FDescription;
  int32_t FNumeroBase = 0;
  TInfosTransaction *FTransaction = nullptr;
  std::unique_ptr<TInfosTransaction> FTransactionLibre;  // a finished level, for the next one
  std::unique_ptr<TAllocateurArticlesXi> FAllocArticles;
  std::unique_ptr<TAllocateurBackups> FAllocBackups;
  std::unique_ptr<TAllocateurBufferTmp> FAllocTampons;
  std::unique_ptr<TAllocateurRawObjects> FAllocVide;  // the placeholder's own element
  int32_t FNbArticles = 0;
  std::vector<THookXi *> FHooks;
  TListeArticlesXi FArticles;
  TArticleXi_ *FArticleVide = nullptr;
  TTrousXi FTrous;  // number - base of the free numbers below the highest
  std::unique_ptr<TInfosChamps> FInfosChamps;
  std::unique_ptr<TIndexCreation_> FIndexCreation;
  THookXi *FHookRefus = nullptr;
  int32_t FNiveauxEnAttente = 0;
  int32_t FDernierResultat = 0;
};
