#include "listgrid/xi/arbre/BTreeSet.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "listgrid/xi/journal/CollectionTransactionnelle.h"
#include "platform/base/ALaSortie.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/base/ResourceString.h"

RESOURCESTRING(BTreeSet_RS_DegreInvalide, u"Degré d'arbre invalide (%d) !");

namespace {
// The key slots follow the value slots (children come after both).
constexpr int32_t TailleFeuille(int32_t degre, bool avecCles) {
  return int32_t(sizeof(Node)) + (avecCles ? 4 : 2) * degre * int32_t(sizeof(uint32_t));
}
// The children, their sizes, then the totals before each.
constexpr int32_t TailleInterne(int32_t degre, bool avecCles) {
  return TailleFeuille(degre, avecCles) +
         (2 * degre + 1) * int32_t(sizeof(Node *) + 2 * sizeof(int32_t));
}
// A node's offsets to its sizes and totals are 16-bit fields.
static_assert(TailleInterne(BTreeSet::DegreMax, true) <= INT16_MAX);

// Takes back the journal's last record when one came after AAvant: the change it would undo did
// not happen, and undoing it would damage the tree.
void RetirerRecordApres(TJournalRollbackTree *AJournal, TypeOpRollback *AAvant) {
  if (AJournal->FOp == AAvant) return;
  TypeOpRollback *op = AJournal->FOp;
  AJournal->FOp = op->Next;
  AJournal->ReleaseOp(op);
}
}  // namespace

void BTreeSet::Replacer(Node *AParent, int32_t ADe) {
  for (int32_t i = ADe; i <= AParent->keysCount; ++i)
    AParent->children[i]->placeDansParent = int16_t(i);
}

// A first block of NoeudsPremierBloc nodes larger than the blocks' limit would keep that size:
// inner nodes of degree 32 (1,344 bytes) came 16 at a time, and a set of 10^5 values held a
// dozen of them never used (0.2 bytes per value). Such nodes come in blocks of the limit.
int32_t BTreeSet::NoeudsPremierBlocDe(int32_t ATailleNoeud) {
  return std::clamp(int32_t(OctetsBlocNoeudsMax / std::size_t(ATailleNoeud)), 1, NoeudsPremierBloc);
}

BTreeSet::BTreeSet(int32_t degree, NodeComparer AComparer, FonctionCle ACle)
    : degre_(degree),
      FAllocInner(TailleInterne(std::clamp(degree, 3, DegreMax), bool(ACle)),
                  NoeudsPremierBlocDe(TailleInterne(std::clamp(degree, 3, DegreMax), bool(ACle))),
                  OctetsBlocNoeudsMax),
      FAllocLeaf(TailleFeuille(std::clamp(degree, 3, DegreMax), bool(ACle)),
                 NoeudsPremierBlocDe(TailleFeuille(std::clamp(degree, 3, DegreMax), bool(ACle))),
                 OctetsBlocNoeudsMax),
      FCle(std::move(ACle)) {
  // Below 3 a leaf may empty before its rebalancing and leave a stale separator behind; above
  // DegreMax the node's offsets would not fit their fields.
  if (degree < 3 || degree > DegreMax)
    throw EArgumentOutOfRangeException(Format(BTreeSet_RS_DegreInvalide, degree));
  FParams.allocInner = [this] { return NouveauNoeudInterne(); };
  FParams.releaseInner = [this](Node *n) { FAllocInner.Liberer(n); };
  FParams.allocLeaf = [this] { return NouvelleFeuille(); };
  FParams.releaseLeaf = [this](Node *n) { FAllocLeaf.Liberer(n); };
  FParams.innerSize = TailleInterne(degree, bool(FCle));
  FParams.leafSize = TailleFeuille(degree, bool(FCle));
  FParams.minkeys = degree - 1;
  FParams.maxkeys = 2 * degree - 1;
  FParams.comparer = std::move(AComparer);
  root = NouvelleFeuille();
}

BTreeSet::~BTreeSet() {
  // The journal gives its saved trees back to the allocators, which then free everything.
  delete FJournal;
  delete FJournalLibre;
}

void BTreeSet::FinirJournal(TJournalRollbackTree *AJournal) {
  // A small journal is kept, emptied, for the next outermost level: a store with an index opens
  // one around every change.
  if (FJournalLibre || AJournal->OctetsObtenus() > OctetsJournalGarde) {
    delete AJournal;
    return;
  }
  while (AJournal->FTransactionCourante) AJournal->CloseTrans();
  while (TypeOpRollback *op = AJournal->FOp) {
    AJournal->FOp = op->Next;
    AJournal->ReleaseOp(op);
  }
  FJournalLibre = AJournal;
}

Node *BTreeSet::NouvelleFeuille() {
  return static_cast<Node *>(FAllocLeaf.ZeroAlloc());
}

Node *BTreeSet::NouveauNoeudInterne() {
  auto *n = static_cast<Node *>(FAllocInner.ZeroAlloc());
  n->children = reinterpret_cast<Node **>(reinterpret_cast<std::byte *>(n) + FParams.leafSize);
  const int32_t tailles = FParams.leafSize + (2 * degre_ + 1) * int32_t(sizeof(Node *));
  n->decalageTailles = int16_t(tailles);
  n->decalageTotaux = int16_t(tailles + (2 * degre_ + 1) * int32_t(sizeof(int32_t)));
  return n;
}

void BTreeSet::LibererNoeud(Node *ANode) {
  if (ANode->isLeaf())
    FAllocLeaf.Liberer(ANode);
  else
    FAllocInner.Liberer(ANode);
}

void BTreeSet::LibererArbre(Node *ANode) {
  if (!ANode->isLeaf() && ANode->keysCount >= 0)
    for (int32_t i = 0; i <= ANode->keysCount; ++i) LibererArbre(ANode->children[i]);
  LibererNoeud(ANode);
}

void BTreeSet::Deplacer(Node *ANode, int32_t ADest, int32_t ASource, int32_t ANombre) {
  if (ANombre <= 0) return;
  std::memmove(ANode->keys() + ADest, ANode->keys() + ASource,
               std::size_t(ANombre) * sizeof(uint32_t));
  if (FCle)
    std::memmove(Cles(ANode) + ADest, Cles(ANode) + ASource,
                 std::size_t(ANombre) * sizeof(uint32_t));
}

void BTreeSet::Copier(Node *ADest, int32_t AIndexDest, const Node *ASource, int32_t AIndexSource,
                      int32_t ANombre) {
  if (ANombre <= 0) return;
  std::memcpy(ADest->keys() + AIndexDest, ASource->keys() + AIndexSource,
              std::size_t(ANombre) * sizeof(uint32_t));
  if (FCle)
    std::memcpy(Cles(ADest) + AIndexDest, Cles(ASource) + AIndexSource,
                std::size_t(ANombre) * sizeof(uint32_t));
}

void BTreeSet::AjouterATailles(Node *ANode, int32_t ADelta) {
  for (Node *n = ANode;;) {
    n->size += ADelta;
    Node *p = n->pParent;
    if (!p) return;
    p->counts()[n->placeDansParent] += ADelta;
    p->InvaliderTotaux(n->placeDansParent);
    n = p;
  }
}

void BTreeSet::Poser(Node *ANode, int32_t AIndex, uint32_t AVal, uint32_t ACle) {
  ANode->keys()[AIndex] = AVal;
  if (FCle) Cles(ANode)[AIndex] = ACle;
}

bool BTreeSet::Contains(uint32_t AVal) const {
  const Node *n = root;
  int32_t i;
  const int32_t precharge = OctetsRecherche();
  if (!FParams.comparer) {
    for (;;) {
      if (n->SearchNaturel(AVal, i)) return true;
      if (n->isLeaf()) return false;
      n = n->children[i];
      n->Precharger(precharge);
    }
  }
  auto chercheur = [&](uint32_t k) { return FParams.comparer(k, AVal); };
  for (;;) {
    if (n->SearchAvec(chercheur, i)) return true;
    if (n->isLeaf()) return false;
    n = n->children[i];
    n->Precharger(precharge);
  }
}

LeafNodeRef BTreeSet::FindNodeRef(uint32_t ASearchVal) const {
  if (!FParams.comparer)
    return root->FindRefAvec(
        [&](const Node &n, int32_t &i) { return n.SearchNaturel(ASearchVal, i); },
        OctetsRecherche());
  auto chercheur = [&](uint32_t k) { return FParams.comparer(k, ASearchVal); };
  return root->FindRefAvec([&](const Node &n, int32_t &i) { return n.SearchAvec(chercheur, i); },
                           OctetsRecherche());
}

bool BTreeSet::Add(uint32_t AVal) {
  AvantModification();
  LeafNodeRef r = FindNodeRef(AVal);
  if (r.found) return false;
  InsererJournalise(r, AVal, CleDe(AVal));
  return true;
}

void BTreeSet::InsertAt(const LeafNodeRef &ARef, uint32_t AVal) {
  AvantModification();
  InsererJournalise(ARef, AVal, CleDe(AVal));
}

void BTreeSet::InsertAt(const LeafNodeRef &ARef, uint32_t AVal, uint32_t ACle) {
  AvantModification();
  InsererJournalise(ARef, AVal, ACle);
}

void BTreeSet::InsererJournalise(const LeafNodeRef &ARef, uint32_t AVal, uint32_t ACle) {
  if (!FJournal) return InsererA(ARef.node, ARef.index, AVal, ACle);
  // The undo record comes first (it may not be obtained); an insertion that then fails leaves
  // the tree as it was, so its record goes too.
  TypeOpRollback *avant = FJournal->FOp;
  FJournal->AddOp(opDel, ARef.GetOrder(root->size), AVal);
  auto retirer = ALaSortie([this, avant] { RetirerRecordApres(FJournal, avant); });
  InsererA(ARef.node, ARef.index, AVal, ACle);
  retirer.release();
}

bool BTreeSet::DeleteNth(int32_t N) {
  if (N < 1 || N > root->size) return false;
  AvantModification();
  LeafNodeRef r = root->FindNThRef(N);
  // The key goes into the undo record too: the value's record may have changed by then.
  if (FJournal) FJournal->AddOp(opInsert, N, r.Value() | uint64_t(CleA(r.node, r.index)) << 32);
  SupprimerA(r.node, r.index);
  return true;
}

bool BTreeSet::ChangerCle(int32_t N, uint32_t ACle) {
  if (!FCle || N < 1 || N > root->size) return false;
  ChangerCle(root->FindNThRef(N), N, ACle);
  return true;
}

void BTreeSet::ChangerCle(const LeafNodeRef &r, int32_t N, uint32_t ACle) {
  AvantModification();
  const uint32_t val = r.Value();
  if (FJournal) {
    // Undone as the removal and the insertion it stands for: the value leaves rank N, then
    // comes back there with its former key. Both records are obtained before the key changes.
    TypeOpRollback *avant = FJournal->FOp;
    FJournal->AddOp(opInsert, N, val | uint64_t(Cles(r.node)[r.index]) << 32);
    auto retirer = ALaSortie([this, avant] { RetirerRecordApres(FJournal, avant); });
    FJournal->AddOp(opDel, N, val);
    retirer.release();
  }
  Cles(r.node)[r.index] = ACle;
  // A leaf's first value is also the separator before the leaf, which keeps the key too.
  if (r.index == 0 && r.node->pParent) MettreAJourSeparateurMin(r.node, val, ACle);
}

bool BTreeSet::Remove(uint32_t AVal) {
  AvantModification();
  LeafNodeRef r = FindNodeRef(AVal);
  if (!r.found) return false;
  if (FJournal)
    FJournal->AddOp(opInsert, r.GetOrder(root->size), AVal | uint64_t(CleA(r.node, r.index)) << 32);
  SupprimerA(r.node, r.index);
  return true;
}

void BTreeSet::MettreAJourSeparateurMin(Node *ANode, uint32_t AVal, uint32_t ACle) {
  Node *c = ANode, *p = ANode->pParent;
  while (p && c->placeDansParent == 0) {
    c = p;
    p = p->pParent;
  }
  if (p) Poser(p, c->placeDansParent - 1, AVal, ACle);
}

void BTreeSet::InsererA(Node *ALeaf, int32_t AIndex, uint32_t AVal, uint32_t ACle) {
  // The nodes the splits will take are obtained before anything changes: an allocation that
  // fails half-way through the splits would leave a node over its capacity, which the next
  // insertion below it overruns.
  // Only the first nb are ever read: clearing the whole array cost every insertion 512 bytes.
  std::array<Node *, ProfondeurMax> nouveaux;
  Node *nouvelleRacine = nullptr;
  int32_t nb = 0;
  // A full leaf that cannot give to a sibling splits and shares with a full sibling, unless the
  // value goes at one of its ends: values coming in order then leave full leaves behind them.
  bool partage = false;
  if (ALeaf->keysCount >= FParams.maxkeys && ALeaf->pParent && !Deverser(ALeaf, AIndex))
    partage = AIndex > 0 && AIndex < ALeaf->keysCount;
  // An inner node that fills up in order gives children to a sibling with room instead of
  // splitting: the splits stop below it.
  {
    auto liberer = ALaSortie([&] {
      for (int32_t i = 0; i < nb; ++i) LibererNoeud(nouveaux[std::size_t(i)]);
    });
    for (Node *n = ALeaf, *enfant = nullptr; n && n->keysCount >= FParams.maxkeys;
         enfant = n, n = n->pParent) {
      if (enfant && VoisinAvecPlace(n, enfant->placeDansParent)) break;
      nouveaux[std::size_t(nb)] = n->isLeaf() ? NouvelleFeuille() : NouveauNoeudInterne();
      ++nb;
      if (n == root) nouvelleRacine = NouveauNoeudInterne();
    }
    liberer.release();
  }
  Deplacer(ALeaf, AIndex + 1, AIndex, ALeaf->keysCount - AIndex);
  Poser(ALeaf, AIndex, AVal, ACle);
  ++ALeaf->keysCount;
  AjouterATailles(ALeaf, 1);
  if (AIndex == 0 && ALeaf->pParent) MettreAJourSeparateurMin(ALeaf, AVal, ACle);
  Node *n = ALeaf;
  int32_t suivant = 0, placeScindee = 0;
  while (n->keysCount > FParams.maxkeys) {
    if (suivant == nb) return DeverserInterne(n, placeScindee);
    if (n == root) {
      Node *r = nouvelleRacine;
      r->children[0] = n;
      r->counts()[0] = n->size;
      r->size = n->size;
      n->pParent = r;
      root = r;
    }
    Node *p = n->pParent;
    const int32_t place = n->placeDansParent;
    Scinder(p, place, nouveaux[std::size_t(suivant++)]);
    if (partage && n == ALeaf) RepartirAvecVoisines(p, place);
    placeScindee = place;
    n = p;
  }
}

void BTreeSet::Scinder(Node *AParent, int32_t AEnfant, Node *ANouveau) {
  Node *nouveau = ANouveau;
  Node *c = AParent->children[AEnfant];
  nouveau->pLeft = c;
  nouveau->pRight = c->pRight;
  if (c->pRight) c->pRight->pLeft = nouveau;
  c->pRight = nouveau;
  nouveau->pParent = AParent;
  const int32_t d = degre_;
  uint32_t separateur, cleSeparateur;
  if (c->isLeaf()) {
    // 2d keys: d stay, d go.
    Copier(nouveau, 0, c, d, d);
    c->keysCount = nouveau->keysCount = d;
    c->size = nouveau->size = d;
    separateur = nouveau->keys()[0];
    cleSeparateur = CleA(nouveau, 0);
  } else {
    // 2d keys and 2d + 1 children: d keys and d + 1 children stay, key d goes up, the last
    // d - 1 keys and d children go.
    separateur = c->keys()[d];
    cleSeparateur = CleA(c, d);
    Copier(nouveau, 0, c, d + 1, d - 1);
    int32_t taille = 0;
    for (int32_t i = 0; i < d; ++i) {
      Node *e = c->children[d + 1 + i];
      nouveau->children[i] = e;
      e->pParent = nouveau;
      e->placeDansParent = int16_t(i);
      nouveau->counts()[i] = c->counts()[d + 1 + i];
      taille += nouveau->counts()[i];
    }
    nouveau->keysCount = d - 1;
    nouveau->size = taille;
    c->keysCount = d;
    c->size -= taille;
    c->InvaliderTotaux(d);
  }
  Node **e = AParent->children;
  int32_t *t = AParent->counts();
  int32_t n = AParent->keysCount;
  Deplacer(AParent, AEnfant + 1, AEnfant, n - AEnfant);
  std::memmove(e + AEnfant + 2, e + AEnfant + 1, std::size_t(n - AEnfant) * sizeof(Node *));
  std::memmove(t + AEnfant + 2, t + AEnfant + 1, std::size_t(n - AEnfant) * sizeof(int32_t));
  Poser(AParent, AEnfant, separateur, cleSeparateur);
  e[AEnfant + 1] = nouveau;
  t[AEnfant] = c->size;
  t[AEnfant + 1] = nouveau->size;
  ++AParent->keysCount;
  AParent->InvaliderTotaux(AEnfant);
  Replacer(AParent, AEnfant + 1);
}

void BTreeSet::SupprimerA(Node *ALeaf, int32_t AIndex) {
  --ALeaf->keysCount;
  Deplacer(ALeaf, AIndex, AIndex + 1, ALeaf->keysCount - AIndex);
  AjouterATailles(ALeaf, -1);
  if (AIndex == 0 && ALeaf->pParent && ALeaf->keysCount > 0)
    MettreAJourSeparateurMin(ALeaf, ALeaf->keys()[0], CleA(ALeaf, 0));
  Equilibrer(ALeaf);
  ReduireRacine();
}

void BTreeSet::Equilibrer(Node *ANode) {
  Node *n = ANode;
  while (n != root && n->keysCount < FParams.minkeys) {
    Node *p = n->pParent;
    int32_t d = n->placeDansParent;
    Node *g = d > 0 ? p->children[d - 1] : nullptr;
    Node *dr = d < p->keysCount ? p->children[d + 1] : nullptr;
    // A leaf takes half the difference, not one value: left at its minimum it would come back
    // here at its very next removal, each time reading a sibling it has no other use for. An
    // inner node takes one child.
    if (g && g->keysCount > FParams.minkeys) {
      Transferer(p, d - 1, g->keysCount - (n->isLeaf() ? (g->keysCount - n->keysCount) / 2 : 1));
      return;
    }
    if (dr && dr->keysCount > FParams.minkeys) {
      Transferer(p, d, n->keysCount + (n->isLeaf() ? (dr->keysCount - n->keysCount) / 2 : 1));
      return;
    }
    Fusionner(p, g ? d - 1 : d);
    n = p;
  }
}

void BTreeSet::Fusionner(Node *AParent, int32_t AEnfant) {
  Node *g = AParent->children[AEnfant];
  Node *d = AParent->children[AEnfant + 1];
  const uint32_t separateur = AParent->keys()[AEnfant];
  const uint32_t cleSeparateur = CleA(AParent, AEnfant);
  int32_t n = AParent->keysCount;
  Deplacer(AParent, AEnfant, AEnfant + 1, n - AEnfant - 1);
  std::memmove(AParent->children + AEnfant + 1, AParent->children + AEnfant + 2,
               std::size_t(n - AEnfant - 1) * sizeof(Node *));
  std::memmove(AParent->counts() + AEnfant + 1, AParent->counts() + AEnfant + 2,
               std::size_t(n - AEnfant - 1) * sizeof(int32_t));
  --AParent->keysCount;
  AParent->InvaliderTotaux(AEnfant);
  Replacer(AParent, AEnfant + 1);
  g->pRight = d->pRight;
  if (d->pRight) d->pRight->pLeft = g;
  if (!g->isLeaf()) {
    g->InvaliderTotaux(g->keysCount);
    Poser(g, g->keysCount++, separateur, cleSeparateur);
    for (int32_t i = 0; i <= d->keysCount; ++i) {
      Node *e = d->children[i];
      g->children[g->keysCount + i] = e;
      g->counts()[g->keysCount + i] = d->counts()[i];
      e->pParent = g;
      e->placeDansParent = int16_t(g->keysCount + i);
    }
  }
  Copier(g, g->keysCount, d, 0, d->keysCount);
  g->keysCount += d->keysCount;
  g->size += d->size;
  AParent->counts()[AEnfant] = g->size;
  // Its children now belong to g.
  d->keysCount = -1;
  LibererNoeud(d);
}

void BTreeSet::ReduireRacine() {
  if (!root->isLeaf() && root->keysCount == 0) {
    Node *ancienne = root;
    root = ancienne->children[0];
    root->pParent = nullptr;
    ancienne->keysCount = -1;
    LibererNoeud(ancienne);
  }
}

void BTreeSet::Clear() {
  AvantModification();
  // The new root first: an allocation that fails leaves the tree whole.
  Node *nouvelle = NouvelleFeuille();
  if (FJournal) {
    auto liberer = ALaSortie([&] { FAllocLeaf.Liberer(nouvelle); });
    FJournal->AddClearRestore(root);
    liberer.release();
  } else {
    // Its nodes go back to the allocators' free lists, for the next values.
    LibererArbre(root);
  }
  root = nouvelle;
}

void BTreeSet::InitTrans() {
  TJournalRollbackTree *j = FJournal;
  if (!j) {
    if (FJournalLibre) {
      j = FJournalLibre;
    } else {
      j = new TJournalRollbackTree;
      j->FBackupMemFree = [this](void *r) { LibererArbre(static_cast<Node *>(r)); };
    }
  }
  auto oublier = ALaSortie([&] {
    if (j != FJournal && j != FJournalLibre) delete j;
  });
  j->InitNewTrans();
  oublier.release();
  if (j == FJournalLibre) FJournalLibre = nullptr;
  FJournal = j;
}

void BTreeSet::Commit() {
  if (!FJournal) xi_detail::SansTransaction();
  if (FJournal->FNbTrans == 1) {
    TJournalRollbackTree *j = FJournal;
    FJournal = nullptr;
    FinirJournal(j);
    return;
  }
  TTransaction *t = FJournal->FTransactionCourante;
  if (t->FullBackup) {
    if (!t->Next->FullBackup)
      t->Next->FullBackup = t->FullBackup;
    else
      FJournal->ReleaseBackup(t->FullBackup);
    t->FullBackup = nullptr;
  }
  FJournal->CloseTrans();
}

void BTreeSet::Rollback() {
  if (!FJournal) xi_detail::SansTransaction();
  AvantModification();
  TJournalRollbackTree *j = FJournal;
  FJournal = nullptr;
  j->ReleaseOpsAfterBackup();
  TTransaction *t = j->FTransactionCourante;
  while (j->FOp && j->FOp != t->PrevOp) {
    TypeOpRollback *op = j->FOp;
    j->FOp = op->Next;
    TypeDonneesRollback *donnees = op->PData();
    switch (op->Genre) {
      case opDel: {
        LeafNodeRef r = root->FindNThRef(donnees->Valeur1);
        if (!r.found) xi_detail::PositionHorsLimites(donnees->Valeur1, root->size);
        SupprimerA(r.node, r.index);
        break;
      }
      case opInsert: {
        if (donnees->Valeur1 < 1 || donnees->Valeur1 > root->size + 1)
          xi_detail::PositionHorsLimites(donnees->Valeur1, root->size + 1);
        LeafNodeRef r = root->FindNThRefForInsert(donnees->Valeur1, false);
        InsererA(r.node, r.index, uint32_t(donnees->Valeur2), uint32_t(donnees->Valeur2 >> 32));
        break;
      }
      case opRestore:
        t->FullBackup = nullptr;
        LibererArbre(root);
        root = static_cast<Node *>(donnees->Pointeur());
        donnees->Valeur1 = -1;
        donnees->Valeur2 = 0;
        --j->FNbBackups;
        break;
      default:
        break;
    }
    j->ReleaseOp(op);
  }
  if (j->FNbTrans == 1) {
    FinirJournal(j);
    return;
  }
  j->FOp = t->PrevOp;
  j->CloseTrans();
  FJournal = j;
}
