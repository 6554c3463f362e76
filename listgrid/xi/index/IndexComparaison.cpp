#include "listgrid/xi/index/IndexComparaison.h"

#include <span>

#include "core/systeme/OptionsDynamiques.h"
#include "listgrid/xi/index/TriMoitieHaute.h"
#include "listgrid/xi/table/CustomXi.h"
#include "listgrid/xi/tri/MergeSort.h"
#include "platform/base/ALaSortie.h"
#include "platform/base/Exceptions.h"

RESOURCESTRING(XiIndex_RS_ErreurTri, u"Erreur de tri !");
RESOURCESTRING(XiIndex_RS_ErreurTriMode, u"Erreur de tri (mode indexation) !");
RESOURCESTRING(XiIndex_RS_ErreurTriDoublon, u"Erreur de tri (doublon) !");
RESOURCESTRING(XiIndex_RS_ErreurTriNumeros, u"Erreur de tri (numéros articles sur tri non unique)");

namespace {
constexpr int32_t EssaisCleUnique = 5;

// Whether the first criterion is an integer field of 32 bits, whose key the tree can keep.
bool CleSur32Bits(const TComparateurChamps &AComparateur) {
  TCleEntiere cle;
  return AComparateur.CleEntiere(cle) && cle.Sur32Bits();
}

// The position of the value just before APlace, or an invalid one at the start.
LeafNodeRef Precedente(const LeafNodeRef &APlace) {
  if (APlace.index > 0) return {APlace.node, APlace.index - 1, true};
  if (APlace.node && APlace.node->pLeft)
    return {APlace.node->pLeft, APlace.node->pLeft->keysCount - 1, true};
  return {};
}

// The position of the value at APlace (the next leaf's first after a leaf's last), or invalid.
LeafNodeRef Courante(LeafNodeRef APlace) {
  if (!APlace.node || APlace.index < 0) return {};
  APlace.NextRealRef();
  if (APlace.index >= APlace.node->keysCount) return {};
  return APlace;
}
}  // namespace

TIndexComparaison_::TIndexComparaison_(TCustomXi *AXi, std::unique_ptr<TFiltreIndex> AFiltre,
                                       TDeclarationIndex ADeclaration,
                                       std::unique_ptr<TComparateurChamps> AComparateur)
    : FComparateur(AComparateur.get()),
      FListe(
          BTreeSet::DegreStore,
          [this](uint32_t a, uint32_t b) {
            return Comparer(Element(Contenu(a), a), Element(Contenu(b), b));
          },
          // A search then compares most numbers on the key in the node, without the record.
          CleSur32Bits(*AComparateur) ? BTreeSet::FonctionCle([this](uint32_t n) {
            return FCle.Reduire(FCle.Lire(Contenu(n)));
          })
                                      : BTreeSet::FonctionCle{}),
      FATrier(BTreeSet::DegreStore),
      FDeclaration(ADeclaration),
      FFiltre(std::move(AFiltre)),
      FSimple(TAuxDeclIndex::EstSimple(ADeclaration)) {
  FObjetComparaison = std::move(AComparateur);
  FComparaison = [c = FComparateur](const void *a, const void *b, int32_t n) {
    return c->ComparerArticles(a, b, n);
  };
  FChamps = FComparateur->GetChamps();
  FAvecCle = FComparateur->CleEntiere(FCle);
  FCleSeule = FAvecCle && FComparateur->FNbChamps == 1;
  if (FSimple) FModeSimple = FDeclaration(nullptr);
  FXi = AXi;
  // Loading: every live article the declaration admits, sorted once.
  std::vector<TElement> elements;
  elements.reserve(std::size_t(AXi->GetNbArticles()));
  for (int32_t n : AXi->GetNumerosArticles()) {
    const void *c = AXi->GetContenu(n);
    const TypeModeIndexation m = Mode(c);
    if (Admis(m)) elements.push_back(Element(c, uint32_t(n), m));
  }
  std::size_t inseres = 0;
  Inserer(elements, inseres);
  VerifierSiOption();
  AXi->AjouterHook(this);
}

TIndexComparaison_::~TIndexComparaison_() = default;

const void *TIndexComparaison_::Contenu(uint32_t ANumero) const {
  return FXi->GetContenu(int32_t(ANumero));
}

int32_t TIndexComparaison_::Comparer(const TElement &A, const TElement &B) const {
  // The first key field read into the element decides most pairs without reading the records.
  if (A.Cle != B.Cle) return A.Cle < B.Cle ? -1 : 1;
  // When that field is the whole key, equal values are equal keys. No shortcut for equal
  // numbers: a changed article's new place is searched while the tree still holds it under its
  // former content, which must then compare as any other article.
  if (!FCleSeule)
    if (const int32_t r = FComparateur->ComparerArticles(A.Contenu, B.Contenu, 0)) return r;
  if (A.Mode != B.Mode) return int32_t(A.Mode) - int32_t(B.Mode);
  return A.Numero < B.Numero ? -1 : (A.Numero > B.Numero ? 1 : 0);
}

LeafNodeRef TIndexComparaison_::Chercher(const TElement &AElement) const {
  auto chercheur = [&](uint32_t k) {
    const void *c = Contenu(k);
    return Comparer(Element(c, k), AElement);
  };
  if (FListe.AvecCles()) {
    // The key beside each number decides every step but those of equal keys, which need the
    // record's other fields, mode and number.
    const uint32_t cle = FCle.Reduire(AElement.Cle);
    return FListe.Root()->FindRefAvec(
        [&](const Node &n, int32_t &i) {
          const uint32_t *k = n.keys();
          const uint32_t *cles = FListe.Cles(&n);
          return n.SearchIndexe(
              [&](int32_t j) {
                return cles[j] != cle ? (cles[j] < cle ? -1 : 1) : chercheur(k[j]);
              },
              i);
        },
        FListe.OctetsRecherche());
  }
  return FListe.Root()->FindRefAvec(
      [&](const Node &n, int32_t &i) { return n.SearchAvec(chercheur, i); },
      FListe.OctetsRecherche());
}

int32_t TIndexComparaison_::ComparerPlace(const LeafNodeRef &APlace,
                                          const TElement &AElement) const {
  const uint32_t k = APlace.Value();
  if (FListe.AvecCles()) {
    const uint32_t cle = FListe.Cles(APlace.node)[APlace.index];
    const uint32_t cherchee = FCle.Reduire(AElement.Cle);
    if (cle != cherchee) return cle < cherchee ? -1 : 1;
  }
  return Comparer(Element(Contenu(k), k), AElement);
}

bool TIndexComparaison_::EntreVoisins(const LeafNodeRef &APlace, const TElement &AElement) const {
  const LeafNodeRef avant = Precedente(APlace);
  if (avant.node && ComparerPlace(avant, AElement) >= 0) return false;
  LeafNodeRef apres = APlace;
  return !apres.Next() || ComparerPlace(apres, AElement) > 0;
}

LeafNodeRef TIndexComparaison_::NumeroAutour(const LeafNodeRef &APlace, uint32_t ANumero) const {
  const LeafNodeRef avant = Precedente(APlace);
  if (avant.node && avant.Value() == ANumero) return avant;
  LeafNodeRef courante = Courante(APlace);
  if (!courante.node || courante.Value() != ANumero) return {};
  courante.found = true;
  return courante;
}

bool TIndexComparaison_::DoublonAutour(const LeafNodeRef &APlace, const void *AContenu,
                                       TypeModeIndexation AMode, uint32_t ANumero) const {
  const bool avecCles = FListe.AvecCles();
  const uint32_t cle = avecCles ? FCle.Reduire(FCle.Lire(AContenu)) : 0;
  auto doublon = [&](const LeafNodeRef &r) {
    // A different key in the node is a different article key: no need for the record.
    if (avecCles && FListe.Cles(r.node)[r.index] != cle) return false;
    const uint32_t k = r.Value();
    const void *c = Contenu(k);
    return FComparateur->ComparerArticles(c, AContenu, 0) == 0 && Mode(c) == AMode;
  };
  // The article itself may sit next to the place under its former key: look past it.
  LeafNodeRef avant = Precedente(APlace);
  if (avant.node && avant.Value() == ANumero) avant = Precedente(avant);
  if (avant.node && doublon(avant)) return true;
  LeafNodeRef apres = Courante(APlace);
  if (apres.node && apres.Value() == ANumero) {
    if (!apres.Next()) return false;
    apres = Courante(apres);
  }
  return apres.node && doublon(apres);
}

void TIndexComparaison_::Inserer(std::vector<TElement> &AElements, std::size_t &AInseres) {
  TMergeSort<TElement>::Sort(
      std::span<TElement>(AElements),
      [this](const TElement &a, const TElement &b) { return Comparer(a, b); });
  // Once an element went to the very end, every following one goes there too.
  bool aLaFin = FListe.IsEmpty();
  for (const TElement &e : AElements) {
    // The element holds the key already: no record read again for the tree.
    const uint32_t cle = FCle.Reduire(e.Cle);
    if (aLaFin) {
      FListe.Append(e.Numero, cle);
    } else {
      const LeafNodeRef place = Chercher(e);
      aLaFin = place.IsMaxElem();
      FListe.InsertAt(place, e.Numero, cle);
    }
    ++AInseres;
  }
}

void TIndexComparaison_::MettreEnAttente(uint32_t ANumero) {
  Node *dernier = FATrier.Root()->RightmostLeaf();
  if (dernier->keysCount == 0 || ANumero > dernier->keys()[dernier->keysCount - 1])
    FATrier.InsertAt({dernier, dernier->keysCount, false}, ANumero);
  else
    FATrier.Add(ANumero);
}

bool TIndexComparaison_::PlacerParCles() {
  std::vector<uint64_t> valeurs;
  valeurs.reserve(std::size_t(FATrier.Count()));
  TypeModeIndexation mode = modeNonIndexe;
  // The waiting set's numbers ascend, leaf by leaf: sorted on their keys alone, stably, they end
  // in the index order (key, then number; the mode is the same for all).
  for (const Node *f = FATrier.Root()->LeftmostLeaf(); f; f = f->pRight) {
    for (int32_t i = 0; i < f->keysCount; ++i) {
      const uint32_t n = f->keys()[i];
      const void *c = Contenu(n);
      const TypeModeIndexation m = Mode(c);
      if (!Admis(m)) continue;
      if (mode == modeNonIndexe) mode = m;
      if (m != mode) return false;
      valeurs.push_back(uint64_t(FCle.Reduire(FCle.Lire(c))) << 32 | n);
    }
  }
  TrierSelonMoitieHaute(valeurs);
  std::size_t inseres = 0;
  // As for the other placing: the ones not inserted stay waiting, none in both.
  auto retirer = ALaSortie([&] {
    for (std::size_t i = 0; i < inseres; ++i) FATrier.Remove(uint32_t(valeurs[i]));
  });
  // Once a value went to the very end, every following one goes there too.
  bool aLaFin = FListe.IsEmpty();
  for (uint64_t v : valeurs) {
    const uint32_t n = uint32_t(v), cle = uint32_t(v >> 32);
    if (aLaFin) {
      FListe.Append(n, cle);
    } else {
      const LeafNodeRef place = Chercher(Element(Contenu(n), n, mode));
      aLaFin = place.IsMaxElem();
      FListe.InsertAt(place, n, cle);
    }
    ++inseres;
  }
  retirer.release();
  return true;
}

void TIndexComparaison_::PlacerEnAttente() {
  VerifierSiOption();
  if (FCleSeule && FListe.AvecCles() && FATrier.Count() > 1 && PlacerParCles()) {
    FATrier.Clear();
    VerifierSiOption();
    return;
  }
  std::vector<TElement> elements;
  elements.reserve(std::size_t(FATrier.Count()));
  for (uint32_t n : FATrier.GetItems()) {
    const void *c = Contenu(n);
    const TypeModeIndexation m = Mode(c);
    if (Admis(m)) elements.push_back(Element(c, n, m));
  }
  std::size_t inseres = 0;
  {
    // The waiting set is emptied only once they are all in the tree: a failure half-way leaves
    // the ones not inserted waiting, and none in both.
    auto retirer = ALaSortie([&] {
      for (std::size_t i = 0; i < inseres; ++i) FATrier.Remove(elements[i].Numero);
    });
    if (elements.size() == 1)
      FListe.Add(elements[0].Numero);
    else
      Inserer(elements, inseres);
    retirer.release();
  }
  FATrier.Clear();
  VerifierSiOption();
}

void TIndexComparaison_::VerifierSiOption() {
  if (OptionsLibrairies().xi.verifindexes) Verifier();
}

void TIndexComparaison_::VerifierCles(const Node *ANoeud) const {
  // Separators included: a search reads their keys as much as the leaves'.
  const uint32_t *cles = FListe.Cles(ANoeud);
  for (int32_t i = 0; i < ANoeud->keysCount; ++i)
    if (cles[i] != FCle.Reduire(FCle.Lire(Contenu(ANoeud->keys()[i]))))
      throw Exception(QString(XiIndex_RS_ErreurTri));
  if (!ANoeud->isLeaf())
    for (int32_t i = 0; i <= ANoeud->keysCount; ++i) VerifierCles(ANoeud->children[i]);
}

void TIndexComparaison_::Verifier() {
  const std::vector<uint32_t> numeros = FListe.GetItems();
  for (std::size_t i = 1; i < numeros.size(); ++i) {
    const uint32_t a = numeros[i - 1], b = numeros[i];
    const void *ca = Contenu(a);
    const void *cb = Contenu(b);
    const int32_t r = FComparateur->ComparerArticles(ca, cb, 0);
    if (r > 0) throw Exception(QString(XiIndex_RS_ErreurTri));
    if (r < 0) continue;
    const TypeModeIndexation ma = Mode(ca), mb = Mode(cb);
    if (mb < ma) throw Exception(QString(XiIndex_RS_ErreurTriMode));
    if (mb != ma) continue;
    if (ma == modeUnique) throw Exception(QString(XiIndex_RS_ErreurTriDoublon));
    if (b <= a) throw Exception(QString(XiIndex_RS_ErreurTriNumeros));
  }
  // A key kept in the tree that no longer matches its record would misplace the next searches.
  if (FListe.AvecCles()) VerifierCles(FListe.Root());
}

// ---- Readings.

int32_t TIndexComparaison_::GetNombre() {
  Placer();
  return FListe.Count();
}

std::vector<int32_t> TIndexComparaison_::GetNumeros() {
  Placer();
  const std::vector<uint32_t> items = FListe.GetItems();
  return std::vector<int32_t>(items.begin(), items.end());
}

int32_t TIndexComparaison_::NumeroDuRang(int32_t ARang) {
  Placer();
  if (ARang <= 0 || ARang > FListe.Count()) return 0;
  return int32_t(FListe.FindNThElement(ARang));
}

int32_t TIndexComparaison_::RangCherche(int32_t ANumero) {
  OublierCache();
  const void *c = ANumero > 0 ? FXi->GetContenu(ANumero) : nullptr;
  if (!c) return 0;
  const TypeModeIndexation m = Mode(c);
  if (!Admis(m)) return 0;
  ++FNbRecherchesRang;
  const LeafNodeRef r = Chercher(Element(c, uint32_t(ANumero), m));
  if (!r.found) return 0;
  GarderCache(r.node, r.index, r.GetOrder(FListe.Count()));
  return FCacheRang;
}

int32_t TIndexComparaison_::RangApresCache(int32_t ANumero) {
  // The cached value was its leaf's last: the next one is the next leaf's first.
  if (FCacheCle + 1 == FCacheFin) {
    Node *n = FCacheNoeud->pRight;
    if (n && n->keysCount > 0 && n->keys()[0] == uint32_t(ANumero)) {
      GarderCache(n, 0, FCacheRang + 1);
      return FCacheRang;
    }
  }
  return RangCherche(ANumero);
}

void TIndexComparaison_::PremierElement(int32_t &ARang, LeafNodeRef &APosition, int32_t &ANumero,
                                        int64_t &AMarque) {
  Placer();
  ARang = 1;
  APosition = FListe.FindNThElementNodeRef(1);
  ANumero = int32_t(APosition.Value());
  AMarque = FListe.FNbChangements;
}

void TIndexComparaison_::ElementSuivant(int32_t &ARang, LeafNodeRef &APosition, int32_t &ANumero,
                                        int64_t &AMarque) {
  if (ANumero == 0) return;
  Placer();
  if (AMarque != FListe.FNbChangements) {
    // The tree changed under the walk: it goes on after its article's place, wherever that is
    // now, and ends when the article is no longer in the index.
    const int32_t rang = RangDuNumero(ANumero);
    AMarque = FListe.FNbChangements;
    if (rang == 0) {
      ANumero = 0;
      return;
    }
    ARang = rang;
    APosition = FListe.FindNThElementNodeRef(rang);
  }
  ++ARang;
  if (ARang > FListe.Count() || !APosition.Next()) {
    ANumero = 0;
    return;
  }
  ANumero = int32_t(APosition.Value());
}

// ---- The store's changes.

bool TIndexComparaison_::AccepterAjout(int32_t ANumero, const void *AContenu) {
  FModeCourant = Mode(AContenu);
  if (FModeCourant != modeUnique) return true;
  Placer();
  const LeafNodeRef place = Chercher(Element(AContenu, uint32_t(ANumero), modeUnique));
  if (DoublonAutour(place, AContenu, modeUnique, uint32_t(ANumero))) return false;
  FPlacePreparee = place;
  FNumeroPrepare = ANumero;
  FChangementsPrepares = FListe.FNbChangements;
  return true;
}

void TIndexComparaison_::ApresAjout(int32_t ANumero) {
  switch (FModeCourant) {
    case modeUnique:
      if (FNumeroPrepare == ANumero && FChangementsPrepares == FListe.FNbChangements) {
        FListe.InsertAt(FPlacePreparee, uint32_t(ANumero));
      } else {
        Placer();
        const void *c = Contenu(uint32_t(ANumero));
        FListe.InsertAt(Chercher(Element(c, uint32_t(ANumero), modeUnique)), uint32_t(ANumero));
      }
      FNumeroPrepare = 0;
      VerifierSiOption();
      break;
    case modeNonUnique:
      MettreEnAttente(uint32_t(ANumero));
      break;
    default:
      break;
  }
}

bool TIndexComparaison_::AccepterModification(int32_t ANumero, const void *AAncienContenu,
                                              const void *ANouveauContenu) {
  const TypeModeIndexation ancien = Mode(AAncienContenu);
  FModeCourant = Mode(ANouveauContenu);
  FEtatModification = emRien;
  FPlaceEnPlace = {};
  // A key that is one integer field is compared as that integer, without the comparer's call.
  auto memeCle = [&] {
    return FCleSeule ? FCle.Lire(AAncienContenu) == FCle.Lire(ANouveauContenu)
                     : FComparateur->ComparerArticles(AAncienContenu, ANouveauContenu, 0) == 0;
  };
  if (ancien == FModeCourant && (ancien == modeNonIndexe || memeCle())) return true;
  // The search for a unique key needs the whole order.
  if (FModeCourant == modeUnique) Placer();
  const uint32_t n = uint32_t(ANumero);
  LeafNodeRef ancienne;  // the article's place in the tree, when searched here
  LeafNodeRef nouvelle;  // the new key's place, when searched first
  bool enPlace = false;
  if (!Admis(ancien)) {
    FEtatModification = emNonIndexe;
  } else if (ancien == modeNonUnique && FATrier.Contains(n)) {
    FEtatModification = emEnAttente;
  } else {
    FEtatModification = emDansListe;
    // The article a list has just asked the rank of needs no search.
    const bool enCache = CacheValide() && *FCacheCle == n;
    if (enCache) {
      FRangAvant = FCacheRang;
      ancienne = {FCacheNoeud, int32_t(FCacheCle - FCacheNoeud->keys()), true};
    } else {
      if (FModeCourant == modeUnique && FListe.AvecCles()) {
        // The new key's place first: with the keys in the nodes its descent reads the tree
        // alone, so it runs while the record's former key is still on its way from memory.
        // The article next to that place keeps its rank, and this was the only descent.
        nouvelle = Chercher(Element(ANouveauContenu, n, modeUnique));
        ancienne = NumeroAutour(nouvelle, n);
        enPlace = ancienne.found;
      }
      if (!ancienne.found) ancienne = Chercher(Element(AAncienContenu, n, ancien));
      FRangAvant = ancienne.found ? ancienne.GetOrder(FListe.Count()) : 0;
    }
  }
  if (FModeCourant == modeUnique) {
    const TElement nouveau = Element(ANouveauContenu, n, modeUnique);
    // A new key still between the neighbours' keeps the article's place: the neighbours, in
    // the leaf the first search has just read, spare a second search and rank count.
    if (!enPlace && !nouvelle.node) enPlace = ancienne.found && EntreVoisins(ancienne, nouveau);
    const LeafNodeRef place = enPlace ? ancienne : nouvelle.node ? nouvelle : Chercher(nouveau);
    if (DoublonAutour(place, ANouveauContenu, modeUnique, n)) {
      FEtatModification = emRien;
      return false;
    }
    FRangApres = enPlace ? FRangAvant : place.GetOrder(FListe.Count());
    FApresDernier = place.index >= place.node->keysCount;
    if (enPlace) {
      // Its place, for the key's rewriting: no descent again while the tree stays as it is.
      FPlaceEnPlace = ancienne;
      FChangementsEnPlace = FListe.FNbChangements;
    }
  }
  return true;
}

void TIndexComparaison_::ApresModification(int32_t ANumero) {
  const uint32_t n = uint32_t(ANumero);
  const int32_t etat = FEtatModification;
  FEtatModification = emRien;
  switch (etat) {
    case emRien:
      return;
    case emEnAttente:
      if (FModeCourant != modeNonUnique) FATrier.Remove(n);
      break;
    case emDansListe:
      if (FModeCourant == modeUnique) {
        if (FRangAvant < FRangApres) --FRangApres;
        if (FRangApres == FRangAvant) {
          // The article keeps its rank (a key changed less than to its neighbours' keys): the
          // tree's numbers stay as they are, only the key kept beside it changes.
          if (FListe.AvecCles()) {
            const uint32_t cle = FCle.Reduire(FCle.Lire(Contenu(n)));
            if (FPlaceEnPlace.found && FChangementsEnPlace == FListe.FNbChangements)
              FListe.ChangerCle(FPlaceEnPlace, FRangAvant, cle);
            else
              FListe.ChangerCle(FRangAvant, cle);
          }
          VerifierSiOption();
          return;
        }
        // The insertion first, at the rank found before the removal: it is the step that can
        // fail, and a failure then leaves the tree as it was. The removal that follows needs no
        // memory outside a transaction.
        const int32_t rangInsertion = FRangApres < FRangAvant ? FRangApres : FRangApres + 1;
        FListe.InsertAt(FListe.Root()->FindNThRefForInsert(rangInsertion, FApresDernier), n);
        FListe.DeleteNth(FRangApres < FRangAvant ? FRangAvant + 1 : FRangAvant);
        VerifierSiOption();
        return;
      }
      // Into the waiting set before leaving the tree, for the same reason.
      if (FModeCourant == modeNonUnique) FATrier.Add(n);
      FListe.DeleteNth(FRangAvant);
      return;
    default:
      break;
  }
  if (FModeCourant == modeUnique) {
    FListe.InsertAt(FListe.Root()->FindNThRefForInsert(FRangApres, FApresDernier), n);
    VerifierSiOption();
  } else if (FModeCourant == modeNonUnique) {
    FATrier.Add(n);
  }
}

bool TIndexComparaison_::ModificationIndivisible() const {
  // Every part of ApresModification that can fail comes before its first change; the checks of
  // the option raise after the change, so with them the store keeps its level.
  return !OptionsLibrairies().xi.verifindexes;
}

void TIndexComparaison_::AvantSuppression(const std::vector<int32_t> &ANumeros) {
  for (int32_t n : ANumeros)
    if (!FATrier.Remove(uint32_t(n))) FListe.Remove(uint32_t(n));
}

void TIndexComparaison_::AvantVider() {
  FListe.Clear();
  FATrier.Clear();
}

std::unique_ptr<TEtatHookXi> TIndexComparaison_::DebutTransaction() {
  FListe.InitTrans();
  auto annuler = ALaSortie([this] { FListe.Rollback(); });
  FATrier.InitTrans();
  annuler.release();
  return nullptr;
}

void TIndexComparaison_::AnnulerTransaction(TEtatHookXi *) {
  FATrier.Rollback();
  FListe.Rollback();
}

void TIndexComparaison_::ValiderTransaction(TEtatHookXi *) {
  FListe.Commit();
  FATrier.Commit();
}

bool TIndexComparaison_::RendreCleUnique(void *AContenu) {
  TInfoChamp *texte = nullptr;
  for (TInfoChamp *c : FChamps)
    if (c && c->FTypeInfo == TypeInfo<QString>()) {
      texte = c;
      break;
    }
  if (!texte) return false;
  auto *valeur = static_cast<QString *>(texte->Adresse(AContenu));
  for (int32_t i = 0; i < EssaisCleUnique; ++i) {
    AjouterSuffixeDoublon(*valeur);
    if (PremierNumero(AContenu, 0) == 0) return true;
  }
  return false;
}

// ---- Key searches.

bool TIndexComparaison_::ChercherPremier(const void *AContenu, int32_t ANiveau,
                                         LeafNodeRef &APosition) {
  Placer();
  // An equal key counts as greater: the descent lands on the leftmost place not below the key.
  // An equal key in the tree is always met on the way down (in a leaf's search or as the
  // separator of the leaf after the place), so without one there is nothing to walk.
  bool egalVu = false;
  auto chercheur = [&](uint32_t k) {
    const int32_t r = FComparateur->ComparerArticles(Contenu(k), AContenu, ANiveau);
    if (r == 0) egalVu = true;
    return r < 0 ? -1 : 1;
  };
  LeafNodeRef r = FListe.Root()->FindRefAvec(
      [&](const Node &n, int32_t &i) { return n.SearchAvec(chercheur, i); });
  APosition = {};
  if (!egalVu) return false;
  r = Courante(r);
  if (!r.node) return false;
  do {
    const int32_t c = FComparateur->ComparerArticles(Contenu(r.Value()), AContenu, ANiveau);
    if (c > 0) return false;
    if (c == 0) {
      APosition = r;
      return true;
    }
  } while (r.Next());
  return false;
}

int32_t TIndexComparaison_::PremierNumero(const void *AContenu, int32_t ANiveau) {
  LeafNodeRef position;
  return ChercherPremier(AContenu, ANiveau, position) ? int32_t(position.Value()) : 0;
}

int32_t TIndexComparaison_::CompterEgaux(const void *AContenu, int32_t ANiveau,
                                         LeafNodeRef &APosition) {
  if (!ChercherPremier(AContenu, ANiveau, APosition)) return 0;
  int32_t nb = 0;
  LeafNodeRef r = APosition;
  do {
    if (FComparateur->ComparerArticles(Contenu(r.Value()), AContenu, ANiveau) != 0) break;
    ++nb;
  } while (r.Next());
  return nb;
}

std::vector<int32_t> TIndexComparaison_::ChercherNumeros(const void *AContenu, int32_t ANiveau) {
  std::vector<int32_t> numeros;
  LeafNodeRef r;
  const int32_t nb = CompterEgaux(AContenu, ANiveau, r);
  numeros.reserve(std::size_t(nb));
  for (int32_t i = 0; i < nb; ++i, r.Next()) numeros.push_back(int32_t(r.Value()));
  return numeros;
}

std::vector<int32_t> TIndexComparaison_::TrierSelonIndex(const std::vector<int32_t> &ANumeros,
                                                         bool ASansDoublons) {
  std::vector<TElement> elements;
  elements.reserve(ANumeros.size());
  for (int32_t n : ANumeros) {
    const void *c = n > 0 ? FXi->GetContenu(n) : nullptr;
    if (!c) continue;
    const TypeModeIndexation m = Mode(c);
    if (Admis(m)) elements.push_back(Element(c, uint32_t(n), m));
  }
  TMergeSort<TElement>::Sort(
      std::span<TElement>(elements),
      [this](const TElement &a, const TElement &b) { return Comparer(a, b); });
  std::vector<int32_t> numeros;
  numeros.reserve(elements.size());
  for (const TElement &e : elements)
    if (!ASansDoublons || numeros.empty() || numeros.back() != int32_t(e.Numero))
      numeros.push_back(int32_t(e.Numero));
  return numeros;
}
