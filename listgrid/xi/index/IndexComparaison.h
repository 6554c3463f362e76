// The sorted index of a store: the numbers of the articles its declaration admits, in a B+ tree
// ordered by their key fields, then their mode, then their number. It follows every change of the
// store as a hook, refuses an add or a change that would give two unique articles the same key,
// and takes part in the store's transactions through the journals of its two trees.
//
// Articles admitted with equal keys allowed are not placed one by one: they wait in a plain set
// until the next reading, which sorts them all at once and mostly appends them, so a bulk add
// costs one sort instead of one tree search per article. Every reading places them first.
//
// A walk whose article has moved since its previous step goes on after the article's new place;
// one whose article has left the index ends. RangDuNumero keeps the place it answered last, so a
// walk in index order costs one step per article rather than one search.
//
// With the library option verifindexes, the tree is checked after loading, around each placing
// and after each unique insertion, and a fault raises "Erreur de tri !" or one of its variants;
// without it, duplicate unique keys found at loading are kept.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "listgrid/xi/arbre/BTreeSet.h"
#include "listgrid/xi/index/DeclarationIndex.h"
#include "listgrid/xi/index/IndexXi.h"
#include "platform/base/ResourceString.h"

DECLARE_RESOURCESTRING(XiIndex_RS_ErreurTri);         // "Erreur de tri !"
DECLARE_RESOURCESTRING(XiIndex_RS_ErreurTriMode);     // "Erreur de tri (mode indexation) !"
DECLARE_RESOURCESTRING(XiIndex_RS_ErreurTriDoublon);  // "Erreur de tri (doublon) !"
DECLARE_RESOURCESTRING(XiIndex_RS_ErreurTriNumeros);  // "Erreur de tri (numéros articles ...)"

// The tree of an index: it counts its changes, so that the places kept by the index (the place
// prepared for an add, the rank cache, a walk's position) can tell they went stale.
class TListeTrieeParNumeros : public BTreeSet {
 public:
  using BTreeSet::BTreeSet;
  int64_t FNbChangements = 0;

 protected:
  void AvantModification() override { ++FNbChangements; }
};

class TIndexComparaison_ : public TIndexXi {
 public:
  // Takes AFiltre (the object behind ADeclaration, may be nil) and AComparateur; loads the store's
  // articles, then attaches itself to the store, which owns it from then on (outside transactions
  // only, EInvalidOperation otherwise).
  TIndexComparaison_(TCustomXi *AXi, std::unique_ptr<TFiltreIndex> AFiltre,
                     TDeclarationIndex ADeclaration,
                     std::unique_ptr<TComparateurChamps> AComparateur);
  ~TIndexComparaison_() override;

  void PremierElement(int32_t &ARang, LeafNodeRef &APosition, int32_t &ANumero,
                      int64_t &AMarque) override;
  void ElementSuivant(int32_t &ARang, LeafNodeRef &APosition, int32_t &ANumero,
                      int64_t &AMarque) override;
  int32_t NumeroDuRang(int32_t ARang) override;
  // Inline (and final, so that a caller holding this class calls it directly): a walk in index
  // order spends one cache step per row here. The step is a pointer moved to the next slot of
  // the cached leaf and a rank counted on: the two values the next row reads back, each from
  // a store of its own (a pair of 32-bit fields stored as one vector lane and read back apart
  // cost the walk twice its time).
  int32_t RangDuNumero(int32_t ANumero) final {
    // One test covers a stale cache and the waiting articles (placing them changes the tree).
    if (FCacheChangements == FListe.FNbChangements && FATrier.IsEmpty()) {
      const uint32_t *p = FCacheCle;
      if (*p == uint32_t(ANumero)) return FCacheRang;
      ++p;
      if (p != FCacheFin && *p == uint32_t(ANumero)) {
        FCacheCle = p;
        return ++FCacheRang;
      }
      return RangApresCache(ANumero);
    }
    Placer();
    return RangCherche(ANumero);
  }
  std::vector<int32_t> GetNumeros() override;
  int32_t GetNombre() override;

  bool AccepterAjout(int32_t ANumero, const void *AContenu) override;
  void ApresAjout(int32_t ANumero) override;
  bool AccepterModification(int32_t ANumero, const void *AAncienContenu,
                            const void *ANouveauContenu) override;
  void ApresModification(int32_t ANumero) override;
  void AvantSuppression(const std::vector<int32_t> &ANumeros) override;
  void AvantVider() override;
  std::unique_ptr<TEtatHookXi> DebutTransaction() override;
  void AnnulerTransaction(TEtatHookXi *AEtat) override;
  void ValiderTransaction(TEtatHookXi *AEtat) override;
  // Suffixes the first text field of the key ("_dupl") up to 5 times until no article holds the
  // key; False when that never happens or the key has no text field.
  bool RendreCleUnique(void *AContenu) override;
  // Outside transactions a failed change leaves both trees as they were (see the .cpp).
  bool ModificationIndivisible() const override;

  // Key searches on the first ANiveau key fields (all when 0).
  // The first article whose key equals AContenu's, and its position.
  bool ChercherPremier(const void *AContenu, int32_t ANiveau, LeafNodeRef &APosition);
  // Its number, or 0.
  int32_t PremierNumero(const void *AContenu, int32_t ANiveau);
  // How many consecutive articles from the first one have that key (0 when none).
  int32_t CompterEgaux(const void *AContenu, int32_t ANiveau, LeafNodeRef &APosition);
  // Their numbers in index order.
  std::vector<int32_t> ChercherNumeros(const void *AContenu, int32_t ANiveau);
  // The live numbers of ANumeros that the declaration admits, in index order (a stable sort);
  // repeated numbers kept once when ASansDoublons.
  std::vector<int32_t> TrierSelonIndex(const std::vector<int32_t> &ANumeros, bool ASansDoublons);

  const std::vector<TInfoChamp *> &GetChamps() const { return FChamps; }
  const TListeTrieeParNumeros &GetListe() const { return FListe; }
  const BTreeSet &GetATrier() const { return FATrier; }
  // The searches of the tree by key that RangDuNumero made (its cache spares the others).
  int64_t GetNbRecherchesRang() const { return FNbRecherchesRang; }

  // The states of a change between AccepterModification and ApresModification.
  enum : int32_t {
    emRien = 0,       // the order does not change
    emEnAttente = 1,  // the article waits to be placed
    emNonIndexe = 2,  // the article was not in the index
    emDansListe = 3,  // the article is in the tree at rank FRangAvant
  };

 private:
  // An article as the sort of waiting articles handles it.
  struct TElement {
    const void *Contenu;
    uint32_t Numero;
    TypeModeIndexation Mode;
    // The first key field when it is a plain integer (0 otherwise): the order of its values is
    // the comparer's, so only equal ones need the records.
    int64_t Cle = 0;
  };
  TElement Element(const void *AContenu, uint32_t ANumero, TypeModeIndexation AMode) const {
    return {AContenu, ANumero, AMode, FAvecCle ? FCle.Lire(AContenu) : 0};
  }
  TElement Element(const void *AContenu, uint32_t ANumero) const {
    return Element(AContenu, ANumero, Mode(AContenu));
  }

  const void *Contenu(uint32_t ANumero) const;
  TypeModeIndexation Mode(const void *AContenu) const {
    return FSimple ? FModeSimple : FDeclaration(AContenu);
  }
  bool Admis(TypeModeIndexation AMode) const { return FSimple || AMode != modeNonIndexe; }
  // The index order: key, mode, number; an article compared with itself is equal.
  int32_t Comparer(const TElement &A, const TElement &B) const;
  // The place of the element in the tree (found when it is there).
  LeafNodeRef Chercher(const TElement &AElement) const;
  // The order of the value at a place against an element, as a search step decides it.
  int32_t ComparerPlace(const LeafNodeRef &APlace, const TElement &AElement) const;
  // Whether the element comes strictly between the values on either side of a place holding a
  // value: it would take that value's place.
  bool EntreVoisins(const LeafNodeRef &APlace, const TElement &AElement) const;
  // The place of ANumero when it holds the value just before APlace or the one at APlace (an
  // element searched there would take its rank); not found otherwise.
  LeafNodeRef NumeroAutour(const LeafNodeRef &APlace, uint32_t ANumero) const;
  // An article other than ANumero with AContenu's key and AMode on either side of the place.
  bool DoublonAutour(const LeafNodeRef &APlace, const void *AContenu, TypeModeIndexation AMode,
                     uint32_t ANumero) const;
  // RangDuNumero without the cache: a search, whose answer is cached.
  int32_t RangCherche(int32_t ANumero);
  // RangDuNumero when the number is neither the cached one nor the next in its leaf: the next
  // leaf's first value, or a search.
  int32_t RangApresCache(int32_t ANumero);
  // Keeps the answer of rank ARang at slot AIndex of leaf ANoeud.
  void GarderCache(Node *ANoeud, int32_t AIndex, int32_t ARang) {
    FCacheNoeud = ANoeud;
    FCacheCle = ANoeud->keys() + AIndex;
    FCacheFin = ANoeud->keys() + ANoeud->keysCount;
    FCacheRang = ARang;
    FCacheChangements = FListe.FNbChangements;
  }
  bool CacheValide() const { return FCacheChangements == FListe.FNbChangements; }
  // Sorts the elements in index order and inserts them, appending while they go to the end;
  // AInseres counts the ones inserted.
  void Inserer(std::vector<TElement> &AElements, std::size_t &AInseres);
  // Places the waiting articles.
  void Placer() {
    if (!FATrier.IsEmpty()) PlacerEnAttente();
  }
  void PlacerEnAttente();
  // The placing when the key is one 32-bit integer kept in the tree: the waiting numbers sorted
  // with their keys as 64-bit values. False, nothing done, when the waiting articles do not all
  // have the same mode (their order then needs the mode between key and number).
  bool PlacerParCles();
  // Adds a number to the waiting set: an add's number is usually above all waiting ones, and
  // goes last without a search.
  void MettreEnAttente(uint32_t ANumero);
  // With the library option of index checks: raises at the first pair out of order.
  void Verifier();
  void VerifierCles(const Node *ANoeud) const;
  void VerifierSiOption();
  void OublierCache() { FCacheChangements = -1; }

  TComparateurChamps *FComparateur;  // FObjetComparaison
  TListeTrieeParNumeros FListe;
  BTreeSet FATrier;
  std::vector<TInfoChamp *> FChamps;
  TCleEntiere FCle;
  bool FAvecCle = false;
  bool FCleSeule = false;  // the integer field is the only key field
  TDeclarationIndex FDeclaration;
  std::unique_ptr<TFiltreIndex> FFiltre;
  bool FSimple;
  TypeModeIndexation FModeSimple = modeNonUnique;
  TypeModeIndexation FModeCourant = modeNonIndexe;
  int32_t FEtatModification = emRien;
  int32_t FRangAvant = 0;
  int32_t FRangApres = 0;
  bool FApresDernier = false;
  // The place AccepterAjout found for a unique article.
  LeafNodeRef FPlacePreparee;
  int32_t FNumeroPrepare = 0;
  int64_t FChangementsPrepares = -1;
  // The article's place when a key change keeps its rank, and the tree's change count then.
  LeafNodeRef FPlaceEnPlace;
  int64_t FChangementsEnPlace = -1;
  // The last answer of RangDuNumero: its leaf, the slot of its number there, the end of the
  // leaf's numbers, its rank, and the tree's change count then (-1: nothing kept).
  Node *FCacheNoeud = nullptr;
  const uint32_t *FCacheCle = nullptr;
  const uint32_t *FCacheFin = nullptr;
  int32_t FCacheRang = 0;
  int64_t FCacheChangements = -1;
  int64_t FNbRecherchesRang = 0;
};
