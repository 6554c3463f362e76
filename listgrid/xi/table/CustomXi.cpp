/*
 * Keeps numbered articles in slots, with nested transactions and hooks that can refuse a change.
 * An article's number is the base plus its slot plus one, and freed slots are remembered as holes
 * to be reused. Opening a level only counts it; the first change materialises it, saving the state
 * to return to. From then on the level lists the articles it modified, created and deleted, and
 * marks on the articles tell which level did what. A commit passes these lists to the enclosing
 * level or releases them, and a rollback undoes them.
 */
#include "listgrid/xi/table/CustomXi.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include <QRandomGenerator>

#include "core/parametres/TamponEvaluationsDebogueur.h"
#include "core/systeme/OptionsDynamiques.h"
#include "listgrid/xi/champs/ComparateurChamps.h"
#include "listgrid/xi/index/IndexCreation.h"
#include "platform/base/ALaSortie.h"
#include "platform/base/Format.h"

RESOURCESTRING(XiObj_RS_ArticleInexistant, u"Article inexistant");
RESOURCESTRING(XiObj_RS_SansTransaction, u"Aucune transaction ouverte !");
RESOURCESTRING(XiObj_RS_ChampBooleenInconnu, u"Champ booléen inconnu pour l'index : %s");
RESOURCESTRING(XiObj_RS_HookEnTransaction,
               u"Un hook ne s'attache ni ne se détache pendant une transaction !");

namespace {
// Asks for the lines of an article about to be written: its header and content, up to a few
// lines (a larger content's copy streams anyway).
void DemanderArticle(const TDescriptionArticlesXi &ADescription, const TArticleXi_ *AArticle) {
  constexpr int32_t LignesMax = 4;
  const auto *p = reinterpret_cast<const std::byte *>(AArticle);
  // With the content at offset 24 and 1000 bytes long, the end is held to 256: the loop asks for
  // bytes 0, 64, 128 and 192, and the last request for byte 255, which lies on a further line when
  // the article does not start on a line boundary.
  const int32_t fin =
      std::min(ADescription.FOffsetContenu + ADescription.FTailleContenu, LignesMax * 64);
  for (int32_t o = 0; o < fin; o += 64) __builtin_prefetch(p + o, 1);
  __builtin_prefetch(p + fin - 1, 1);
}

constexpr int32_t PremiereBase = 10000;
constexpr int32_t PasBases = 1000;
constexpr int32_t LimiteBases = 0x40000000;

std::atomic<int32_t> gCompteurBases{0};

// The next base, from the process-wide counter: stores of any thread get disjoint ranges.
int32_t NouvelleBase(bool AAleatoire) {
  // Without the random part, the first base is 11000 and the next 12000. A failed exchange reloads
  // the counter into ancien, so the next turn starts from the value another thread stored. From
  // LimiteBases on, the count starts over.
  int32_t ancien = gCompteurBases.load();
  for (;;) {
    int32_t depart = ancien;
    if (depart == 0 || depart >= LimiteBases)
      depart = PremiereBase +
               (AAleatoire ? PasBases * int32_t(QRandomGenerator::global()->bounded(99)) : 0);
    const int32_t base = depart + PasBases;
    if (gCompteurBases.compare_exchange_weak(ancien, base)) return base;
  }
}

// A list that must take ANombre more items without failing.
void Prevoir(std::vector<TArticleXi_ *> &AListe, std::size_t ANombre) {
  const std::size_t besoin = AListe.size() + ANombre;
  // Doubling keeps a series of single additions from reallocating each time: a full list of 8
  // asked for one more goes to 16.
  if (besoin > AListe.capacity()) AListe.reserve(std::max(besoin, AListe.capacity() * 2));
}

// The last item takes the freed place, so the list's order is not kept. An article not in the list
// is ignored.
void Retirer(std::vector<TArticleXi_ *> &AListe, TArticleXi_ *AArticle) {
  // Usually one of the last ones created.
  auto it = std::find(AListe.rbegin(), AListe.rend(), AArticle);
  if (it == AListe.rend()) return;
  *it = AListe.back();
  AListe.pop_back();
}

// Levels' marks are 4 apart, which leaves room for the derived ones: under the level marked 8, an
// article created carries 9 and one backed up carries 10. Without a transaction the answer is
// False.
bool CreeDans(const TArticleXi_ *AArticle, const TInfosTransaction *ATransaction) {
  return ATransaction && AArticle->FMarque == ATransaction->FMarque + 1;
}
bool SauveDans(const TArticleXi_ *AArticle, const TInfosTransaction *ATransaction) {
  return ATransaction && AArticle->FMarque == ATransaction->FMarque + 2;
}

// A value of a debugger's row: ";" ends it, so ";" and "\" inside it are escaped.
void AjouterValeur(QString &ATexte, const QString &AValeur) {
  // The value "a;b" is written as "a\;b;", so a reader can tell the inner separator from the final
  // one.
  for (QChar c : AValeur) {
    if (c == u';' || c == u'\\') ATexte += u'\\';
    ATexte += c;
  }
  ATexte += u';';
}
}  // namespace

int32_t CompteurBasesXi() {
  return gCompteurBases.load();
}
// Storing 0 makes the next base start again from PremiereBase.
void DefinirCompteurBasesXi(int32_t AValeur) {
  gCompteurBases.store(AValeur);
}

// The store's class name is added only when the debug option is on and a store is given.
EExceptionArticleInexistant::EExceptionArticleInexistant(const TCustomXi *AXi, int32_t ANumero)
    : Exception(OptionsLibrairies().debug && AXi
                    ? AXi->ClassName() + u' ' + QString(XiObj_RS_ArticleInexistant)
                    : QString(XiObj_RS_ArticleInexistant)),
      FXi(AXi),
      FNumero(ANumero) {}

TCustomXi::TCustomXi(const TDescriptionArticlesXi &ADescription) : FDescription(ADescription) {
  const TypeOptionDecalage decalage = OptionsLibrairies().xi.decalagenumeros;
  if (decalage != cDecalageAucun) FNumeroBase = NouvelleBase(decalage == cDecalageAleatoire);
  FAllocArticles = std::make_unique<TAllocateurArticlesXi>(FDescription);
  FAllocBackups = std::make_unique<TAllocateurBackups>(FDescription);
  FAllocTampons = std::make_unique<TAllocateurBufferTmp>(FDescription);
  FAllocVide = std::make_unique<TAllocateurRawObjects>(FDescription.FClasseArticle, 1,
                                                       FDescription.FDestructeurNecessaire);
  // One empty article serves all the reads of absent numbers, so a caller that receives it must
  // not write to it: the change would show in later reads.
  FArticleVide = static_cast<TArticleXi_ *>(FAllocVide->AllouerObjet());
}

// The levels are rolled back while the hooks still exist, because a rollback calls them. The hooks
// are freed afterwards, the last attached first.
TCustomXi::~TCustomXi() {
  try {
    while (EstEnTransaction()) AnnulerTransaction();
  } catch (...) {
    // A destructor does not raise; what could not be rolled back goes with the allocators.
    while (FTransaction) {
      // The enclosing level is read from the record before the record is deleted.
      TInfosTransaction *t = FTransaction;
      FTransaction = t->FSauvegarde.FTransaction;
      delete t;
    }
  }
  for (auto it = FHooks.rbegin(); it != FHooks.rend(); ++it) {
    try {
      (*it)->Free();
    } catch (...) {
      // Still referenced: its owner frees it once the references are gone.
    }
  }
  FHooks.clear();
}

// Takes over the description, the counts, the base and the current level; the articles, holes and
// hooks are not copied.
void TCustomXi::CopierDescription(const TCustomXi &ASource) {
  FTransaction = ASource.FTransaction;
  FDescription = ASource.FDescription;
  FNiveauxEnAttente = ASource.FNiveauxEnAttente;
  FNbArticles = ASource.FNbArticles;
  FNumeroBase = ASource.FNumeroBase;
}

const TInfosChamps *TCustomXi::GetInfosChamps() {
  if (!FInfosChamps) FInfosChamps = CreerInfosChamps(FDescription.FTypeInfo, true);
  return FInfosChamps.get();
}

std::vector<int32_t> TCustomXi::GetNumerosArticles() const {
  std::vector<int32_t> numeros;
  numeros.reserve(std::size_t(FNbArticles));
  // The live articles and the holes together fill the slots up to the highest number: 5 articles
  // and 2 holes occupy the first 7 slots, and nothing beyond needs reading.
  const int32_t n = std::min(FArticles.Count(), FNbArticles + FTrous.Count());
  for (int32_t i = 0; i < n; ++i)
    if (FArticles.begin()[i]) numeros.push_back(FNumeroBase + i + 1);
  return numeros;
}

bool TCustomXi::NumeroValide(int32_t ANumero) const {
  return Article(ANumero) != nullptr;
}

// Ranks start at 1, and a rank out of range gives 0. With base 11000 and no hole, rank 3 is 11003;
// with a hole at 11002 it is 11004, one further for the hole passed.
int32_t TCustomXi::NumeroDuRang(int32_t ARang) const {
  if (ARang <= 0 || ARang > FNbArticles) return 0;
  if (FTrous.IsEmpty()) return FNumeroBase + ARang;
  return FNumeroBase + ARang + FTrous.NombreAvantRang(ARang, TIndexCreation_::TrousParcourus);
}

int32_t TCustomXi::ProchainNumero() const {
  if (FTrous.IsEmpty()) return FNumeroBase + FNbArticles + 1;
  // Holes are recorded as slot plus one, so the first one is added to the base as it is.
  return FNumeroBase + int32_t(FTrous.Premier());
}

template <class F>
auto TCustomXi::Implicitement(bool AImplicite, F &&AChangement) {
  // Inside an open transaction the change runs directly, and the caller's level covers it.
  // Otherwise a level is opened for it alone, and an exception rolls it back. A refusal returned
  // before the level was materialised still reaches the commit, which then only lowers the pending
  // count.
  if (!AImplicite || EstEnTransaction()) return AChangement();
  DebuterTransaction();
  auto annuler = ALaSortie([this] { AnnulerTransaction(); });
  auto resultat = AChangement();
  ValiderTransaction();
  annuler.release();
  return resultat;
}

// Turns all the pending levels into one record. After three openings without a change, the record
// saves 2 pending levels: a rollback leaves these 2 pending again, while a commit lowers the saved
// count to 1, the changes then belonging to the next outer level. Must run before the first
// change, since it saves the state a rollback returns to.
void TCustomXi::MaterialiserNiveau() {
  if (FNiveauxEnAttente == 0) return;
  std::unique_ptr<TInfosTransaction> t =
      FTransactionLibre ? std::move(FTransactionLibre) : std::make_unique<TInfosTransaction>();
  TSauvegardeXi &s = t->FSauvegarde;
  s.FTransaction = FTransaction;
  s.FDescription = FDescription;
  s.FNiveauxEnAttente = FNiveauxEnAttente - 1;
  s.FNbArticles = FNbArticles;
  s.FNumeroBase = FNumeroBase;
  t->FMarque = FTransaction ? FTransaction->FMarque + 4 : 4;
  // The allocators' positions let a rollback give back what the level allocated in one go, when
  // they accept it.
  t->FPositionArticles = FAllocArticles->Position();
  t->FPositionBackups = FAllocBackups->Position();
  // With the room reserved, keeping a hook's state cannot fail once that hook has begun, so the
  // number begun matches the states held.
  s.FEtatsHooks.reserve(FHooks.size());
  std::size_t commences = 0;
  {
    // If a later hook, the holes or the slots fail to begin, the hooks already begun are rolled
    // back in reverse order.
    auto annulerHooks = ALaSortie([&] {
      for (std::size_t i = commences; i-- > 0;) {
        try {
          FHooks[i]->AnnulerTransaction(s.FEtatsHooks[i].get());
        } catch (...) {
          // The first failure is the one reported.
        }
      }
    });
    for (THookXi *h : FHooks) {
      s.FEtatsHooks.push_back(h->DebutTransaction());
      ++commences;
    }
    FTrous.InitTrans();
    auto annulerTrous = ALaSortie([this] { FTrous.Rollback(); });
    FArticles.InitTrans();
    annulerTrous.release();
    annulerHooks.release();
  }
  // The store's own fields change only here, after the steps that can fail, so a failure leaves
  // the levels pending as they were.
  FNiveauxEnAttente = 0;
  FTransaction = t.release();
}

// Only counts the level: one that changes nothing needs no record, and the hooks are not told of
// it.
TCustomXi &TCustomXi::DebuterTransaction() {
  ++FNiveauxEnAttente;
  return *this;
}

void TCustomXi::ValiderTransaction() {
  if (FNiveauxEnAttente > 0) {
    --FNiveauxEnAttente;
    return;
  }
  TInfosTransaction *t = FTransaction;
  if (!t) throw EInvalidOperation(QString(XiObj_RS_SansTransaction));
  // The record also stands for outer levels that had no change of their own. Lowering the count
  // hands them the changes, with nothing to move.
  if (t->FSauvegarde.FNiveauxEnAttente > 0) {
    --t->FSauvegarde.FNiveauxEnAttente;
    return;
  }
  TInfosTransaction *englobante = t->FSauvegarde.FTransaction;
  if (englobante) {
    // Room first: the commit itself then cannot fail half-way.
    Prevoir(englobante->FModifies, t->FModifies.size());
    Prevoir(englobante->FSupprimes, t->FSupprimes.size());
    Prevoir(englobante->FCrees, t->FCrees.size());
  }
  for (TArticleXi_ *b : t->FModifies) {
    TArticleXi_ *a = b->FOriginal;
    // The backup holds the mark the article had before this level. Putting it back first lets the
    // next test see whether the enclosing level already created or backed up the article.
    a->FMarque = b->FMarque;
    if (!englobante || CreeDans(a, englobante) || SauveDans(a, englobante)) {
      FAllocBackups->DetruireObjet(b);
    } else {
      // The backup holds the content from before the enclosing level touched the article, so it
      // becomes that level's own. If the enclosing level is marked 4, the article's mark goes from
      // 10 to 6.
      englobante->FModifies.push_back(b);
      a->FMarque = englobante->FMarque + 2;
    }
  }
  // Every backup released: the next level's come from the blocks in order again, and its
  // rollback can give them back at once.
  if (!englobante) FAllocBackups->Recommencer();
  // Comes after the backups, because their loop still writes to the originals, and an article both
  // modified and deleted needs its earlier mark back for LibererArticle to choose rightly.
  for (TArticleXi_ *a : t->FSupprimes) LibererArticle(a, englobante);
  for (TArticleXi_ *a : t->FCrees) {
    if (englobante) {
      a->FMarque = englobante->FMarque + 1;
      englobante->FCrees.push_back(a);
    } else {
      a->FMarque = marques_xi::Valide;
    }
  }
  // The record is recycled on leaving the method, even when a hook raises, and not sooner, since
  // the hooks still read their states from it.
  struct TFinNiveau {
    TCustomXi *Xi;
    TInfosTransaction *T;
    ~TFinNiveau() { Xi->RecyclerTransaction(T); }
  } fin{this, t};
  // The enclosing level is current again before the hooks are told, so they see the store as it is
  // after the commit.
  FTransaction = englobante;
  FTrous.Commit();
  FArticles.Commit();
  for (std::size_t i = 0; i < FHooks.size() && i < t->FSauvegarde.FEtatsHooks.size(); ++i)
    FHooks[i]->ValiderTransaction(t->FSauvegarde.FEtatsHooks[i].get());
}

void TCustomXi::AnnulerTransaction() {
  if (FNiveauxEnAttente > 0) {
    --FNiveauxEnAttente;
    return;
  }
  TInfosTransaction *t = FTransaction;
  if (!t) throw EInvalidOperation(QString(XiObj_RS_SansTransaction));
  struct TFinNiveau {
    TCustomXi *Xi;
    TInfosTransaction *T;
    ~TFinNiveau() { Xi->RecyclerTransaction(T); }
  } fin{this, t};
  // The articles backed up lie anywhere in the store, in the order they were first changed: the
  // lines of each are asked for backups ahead, so that their misses overlap instead of each
  // restore waiting for its own (the backups themselves follow one another in memory). 32 ahead
  // rather than 8: once the journal and the new articles cost nothing, these misses are most of
  // a long rollback, and more of them in flight measured about a tenth faster.
  constexpr std::size_t Avance = 32;
  TArticleXi_ *const *sauves = t->FModifies.data();
  const std::size_t nbSauves = t->FModifies.size();
  // Asked before the loop, because the answer decides whether each backup is destroyed there or
  // all of them go back together afterwards.
  const bool backupsEnBloc =
      FAllocBackups->RendreObjetsPossible(t->FPositionBackups, int32_t(nbSauves));
  for (std::size_t i = 0; i < nbSauves; ++i) {
    if (i + Avance < nbSauves) DemanderArticle(FDescription, sauves[i + Avance]->FOriginal);
    TArticleXi_ *b = sauves[i];
    TArticleXi_ *a = b->FOriginal;
    // An article is backed up at most once in a level, so each gets one restore, to its content
    // and mark from before the level.
    FDescription.FCopierContenu(Contenu(a), Contenu(b));
    a->FMarque = b->FMarque;
    if (!backupsEnBloc) FAllocBackups->DetruireObjet(b);
  }
  if (backupsEnBloc) FAllocBackups->RendreDepuis(t->FPositionBackups, int32_t(nbSauves));
  t->FModifies.clear();
  // In a long level the articles created have left the cache: handing them back one by one
  // would write to each once more, where they can all go back at once.
  if (!FAllocArticles->RendreObjetsDepuis(t->FPositionArticles, int32_t(t->FCrees.size())))
    for (TArticleXi_ *a : t->FCrees) FAllocArticles->DetruireObjet(a);
  t->FCrees.clear();
  TSauvegardeXi &s = t->FSauvegarde;
  // The deleted articles need no step of their own: they stayed allocated in FSupprimes, and
  // rolling back the slots puts them back in place.
  FTrous.Rollback();
  FArticles.Rollback();
  FTransaction = s.FTransaction;
  FDescription = s.FDescription;
  // Restores the outer levels counted as pending when this one was materialised.
  FNiveauxEnAttente = s.FNiveauxEnAttente;
  FNbArticles = s.FNbArticles;
  FNumeroBase = s.FNumeroBase;
  // The hooks come last, when the articles, holes and counts are back to their earlier state.
  for (std::size_t i = 0; i < FHooks.size() && i < s.FEtatsHooks.size(); ++i)
    FHooks[i]->AnnulerTransaction(s.FEtatsHooks[i].get());
}

// Takes ownership of the record. One record at most is kept for the next level, and only if its
// lists have room for no more than 64 articles, so a long level does not hold its memory
// afterwards.
void TCustomXi::RecyclerTransaction(TInfosTransaction *ATransaction) noexcept {
  constexpr std::size_t Garde = 64;
  std::unique_ptr<TInfosTransaction> t(ATransaction);
  if (FTransactionLibre || t->FModifies.capacity() > Garde || t->FCrees.capacity() > Garde ||
      t->FSupprimes.capacity() > Garde)
    return;
  t->FModifies.clear();
  t->FCrees.clear();
  t->FSupprimes.clear();
  t->FSauvegarde.FEtatsHooks.clear();
  t->FSauvegarde.FTransaction = nullptr;
  FTransactionLibre = std::move(t);
}

// Outside a transaction the article is destroyed at once. One created in this same level is too,
// and it leaves FCrees so that the end of the level does not touch it again. Any other is kept in
// FSupprimes, since a rollback may need it.
void TCustomXi::LibererArticle(TArticleXi_ *AArticle, TInfosTransaction *ATransaction) {
  if (!ATransaction) {
    FAllocArticles->DetruireObjet(AArticle);
  } else if (CreeDans(AArticle, ATransaction)) {
    Retirer(ATransaction->FCrees, AArticle);
    FAllocArticles->DetruireObjet(AArticle);
  } else {
    ATransaction->FSupprimes.push_back(AArticle);  // room made by the caller
  }
}

int32_t TCustomXi::AjouterArticle(const void *AContenu) {
  FHookRefus = nullptr;
  if (ChangementDirect()) return AjouterDirectement(AContenu);
  // With hooks attached the addition gets a level of its own, so a hook that raises after the
  // article is placed undoes it. The number is settled first because the hooks receive it, and a
  // refusal returns 0.
  return Implicitement(!FHooks.empty(), [&]() -> int32_t {
    const int32_t numero = ProchainNumero();
    for (THookXi *h : FHooks) {
      if (!h->AccepterAjout(numero, AContenu)) {
        FHookRefus = h;
        FDernierResultat = resultats_xi::AjoutRefuse;
        return 0;
      }
    }
    MaterialiserNiveau();
    TInfosTransaction *t = FTransaction;
    const int32_t slot = numero - FNumeroBase - 1;
    // What can fail comes before the first change.
    if (t) Prevoir(t->FCrees, 1);
    PrevoirSlot(slot);
    TArticleXi_ *a = NouvelArticle(*FAllocArticles, AContenu);
    a->FNumero = numero;
    a->FMarque = t ? t->FMarque + 1 : marques_xi::HorsTransaction;
    // From here on, inside a transaction the level destroys the article when it is rolled back.
    if (t) t->FCrees.push_back(a);
    // The hole that gave the number is removed only now, once the article exists; had its creation
    // failed, the hole would still be there.
    if (!FTrous.IsEmpty()) FTrous.RetirerPremier();
    PlacerDansSlot(slot, a);
    ++FNbArticles;
    for (THookXi *h : FHooks) h->ApresAjout(numero);
    FDernierResultat = resultats_xi::Ajoute;
    return numero;
  });
}

// Copying the content may raise; the new object is then destroyed instead of being left allocated.
TArticleXi_ *TCustomXi::NouvelArticleGere(TAllocateurRawObjects &AAllocateur,
                                          const void *AContenu) {
  auto *a = static_cast<TArticleXi_ *>(AAllocateur.AllouerObjet());
  auto detruire = ALaSortie([&] { AAllocateur.DetruireObjet(a); });
  FDescription.FCopierContenu(Contenu(a), AContenu);
  detruire.release();
  return a;
}

bool TCustomXi::ModifierArticle(int32_t ANumero, const void *AContenu) {
  FHookRefus = nullptr;
  TArticleXi_ *a = Article(ANumero);
  if (!a) {
    FDernierResultat = resultats_xi::ArticleAbsent;
    return false;
  }
  if (ModificationSansNiveauPossible()) return ModifierSansNiveau(a, ANumero, AContenu);
  // Managed contents get a level even without hooks: if their copy raises half-way, the backup
  // gives the article its old content back.
  return Implicitement(!FHooks.empty() || FDescription.FContenuGere, [&]() -> bool {
    for (THookXi *h : FHooks) {
      if (!h->AccepterModification(ANumero, Contenu(a), AContenu)) {
        FHookRefus = h;
        FDernierResultat = resultats_xi::ModificationRefusee;
        return false;
      }
    }
    MaterialiserNiveau();
    TInfosTransaction *t = FTransaction;
    // The first change in a level makes the backup. Later changes find the level's mark and write
    // directly, and an article created in the level needs none, since a rollback removes it.
    if (t && !CreeDans(a, t) && !SauveDans(a, t)) {
      Prevoir(t->FModifies, 1);
      TArticleXi_ *b = NouvelArticle(*FAllocBackups, Contenu(a));
      b->FNumero = a->FNumero;
      // The backup keeps the article's earlier mark, which the commit and the rollback both put
      // back.
      b->FMarque = a->FMarque;
      b->FOriginal = a;
      a->FMarque = t->FMarque + 2;
      t->FModifies.push_back(b);
    }
    FDescription.FCopierContenu(Contenu(a), AContenu);
    for (THookXi *h : FHooks) h->ApresModification(ANumero);
    FDernierResultat = resultats_xi::Modifie;
    return true;
  });
}

void TCustomXi::ContenuVide(void *) {}

bool TCustomXi::VerifierValeursChamps(const void *AContenu,
                                      const std::vector<TInfoChamp *> &AChamps, int32_t ANbChamps) {
  // A count of 0 or less checks the whole list, a larger one at most that many fields. Null
  // entries are skipped.
  std::size_t n = AChamps.size();
  if (ANbChamps > 0) n = std::min(n, std::size_t(ANbChamps));
  for (std::size_t i = 0; i < n; ++i)
    if (AChamps[i] && !AChamps[i]->CheckValue(AContenu)) return false;
  return true;
}

// Every number names an article, and none twice (it would be deleted twice).
bool TCustomXi::NumerosValides(const std::vector<int32_t> &ANumeros) const {
  for (int32_t n : ANumeros)
    if (!NumeroValide(n)) return false;
  // Short lists are compared pair by pair, at most 28 comparisons, without allocating. Longer ones
  // are sorted in a copy, where equal numbers become neighbours and the caller's order is
  // untouched.
  if (ANumeros.size() <= 8) {
    for (std::size_t i = 1; i < ANumeros.size(); ++i)
      for (std::size_t j = 0; j < i; ++j)
        if (ANumeros[i] == ANumeros[j]) return false;
    return true;
  }
  std::vector<int32_t> tries(ANumeros);
  std::sort(tries.begin(), tries.end());
  return std::adjacent_find(tries.begin(), tries.end()) == tries.end();
}

bool TCustomXi::SupprimerArticles(const std::vector<int32_t> &ANumeros) {
  FDernierResultat = resultats_xi::Modifie;
  FHookRefus = nullptr;
  if (ANumeros.size() == 1 && ChangementDirect()) return SupprimerDirectement(ANumeros[0]);
  if (!NumerosValides(ANumeros)) {
    FDernierResultat = resultats_xi::NumeroInvalide;
    return false;
  }
  // An empty list succeeds without consulting the hooks.
  if (ANumeros.empty()) return true;
  // A hole may need a node of the holes' tree: deleting one article outside transactions adds its
  // hole before anything else changes, but the articles deleted before a failing one could not be
  // given back, so several run in an implicit level.
  return Implicitement(!FHooks.empty() || ANumeros.size() > 1, [&]() -> bool {
    // A refused deletion is answered False (with the hook that refused), never as done.
    for (THookXi *h : FHooks) {
      if (!h->AccepterSuppression(ANumeros)) {
        FHookRefus = h;
        return false;
      }
    }
    MaterialiserNiveau();
    TInfosTransaction *t = FTransaction;
    // LibererArticle appends without reserving, so the room for all the deletions is made here,
    // before the first one.
    if (t) Prevoir(t->FSupprimes, ANumeros.size());
    for (THookXi *h : FHooks) h->AvantSuppression(ANumeros);
    // LaisserTrou works out the highest number from the live count and the holes, so the count
    // must drop with each deletion. With 5 articles and no hole, deleting the third leaves 4 and 1
    // hole, and the highest is still the fifth.
    int32_t vivants = FNbArticles;
    for (int32_t numero : ANumeros) {
      const int32_t slot = numero - FNumeroBase - 1;
      // The hole is recorded first because this step can fail; the article is still in its slot
      // then.
      LaisserTrou(numero, vivants);
      TArticleXi_ *a = FArticles.RemplacerArticle(slot, nullptr);
      LibererArticle(a, t);
      --vivants;
    }
    // Hooks told after the deletion see the store as it is now, its count included (a bound
    // grid reads the rows left).
    FNbArticles = vivants;
    for (THookXi *h : FHooks) h->ApresSuppression(ANumeros);
    return true;
  });
}

void TCustomXi::Vider() {
  Implicitement(!FHooks.empty(), [&]() -> bool {
    MaterialiserNiveau();
    for (THookXi *h : FHooks) h->AvantVider();
    TInfosTransaction *t = FTransaction;
    if (t) {
      // The live articles are listed before the slots are cleared, as the slots are the way to
      // find them.
      std::vector<TArticleXi_ *> vivants;
      vivants.reserve(std::size_t(FNbArticles));
      for (TArticleXi_ *a : FArticles)
        if (a) vivants.push_back(a);
      Prevoir(t->FSupprimes, vivants.size());
      FTrous.Clear();
      FArticles.Clear();
      for (TArticleXi_ *a : vivants) {
        if (CreeDans(a, t))
          FAllocArticles->DetruireObjet(a);
        else
          t->FSupprimes.push_back(a);
      }
      // The articles listed here were live, since a deletion takes them out of the list, so the
      // loop above has already destroyed them.
      t->FCrees.clear();
    } else {
      // The holes first: their new root is the one thing here that can fail.
      FTrous.Clear();
      FAllocArticles->Clear();
      FArticles.Clear();
    }
    FNbArticles = 0;
    return true;
  });
}

bool TCustomXi::LireArticle(int32_t ANumero, void *AContenu) const {
  TArticleXi_ *a = Article(ANumero);
  // An absent number fills the caller's buffer with the empty article's content, so the buffer is
  // written in both cases and the result tells them apart.
  FDescription.FCopierContenu(AContenu, FDescription.Contenu(a ? a : FArticleVide));
  return a != nullptr;
}

TArticleXi_ *TCustomXi::GetArticle(int32_t ANumero, TypeModeGetArticle AMode) const {
  if (TArticleXi_ *a = Article(ANumero)) return a;
  // An absent number raises, gives the shared empty article or gives null, according to the mode.
  switch (AMode) {
    case gaException:
      throw EExceptionArticleInexistant(this, ANumero);
    case gaVide:
    case gaVide2:
      return FArticleVide;
    default:
      return nullptr;
  }
}

void *TCustomXi::GetContenu(int32_t ANumero) const {
  TArticleXi_ *a = Article(ANumero);
  return a ? FDescription.Contenu(a) : nullptr;
}

void *TCustomXi::AllouerTampon(bool AVide) {
  void *p = FAllocTampons->Allouer();
  if (AVide) std::memset(p, 0, std::size_t(FDescription.FTailleContenu));
  return p;
}

void TCustomXi::LibererTampon(void *ATampon, bool AVider) {
  if (!ATampon) return;
  if (AVider) FDescription.FViderContenu(ATampon);
  FAllocTampons->Liberer(ATampon);
}

void TCustomXi::AjouterHook(THookXi *AHook) {
  // The states saved by a level are matched to the hooks by position, so the list must not change
  // while a level is open.
  if (EstEnTransaction()) throw EInvalidOperation(QString(XiObj_RS_HookEnTransaction));
  FHooks.push_back(AHook);
  AHook->FXi = this;
}

void TCustomXi::EnleverHook(THookXi *AHook) {
  if (EstEnTransaction()) throw EInvalidOperation(QString(XiObj_RS_HookEnTransaction));
  // The search runs from the end, so a hook attached twice loses its latest attachment. FXi is
  // cleared only when no other attachment remains.
  auto it = std::find(FHooks.rbegin(), FHooks.rend(), AHook);
  if (it == FHooks.rend()) return;
  // A reverse iterator's base lies one element further on; advancing it by one first gives the
  // forward iterator to the hook found.
  FHooks.erase(std::next(it).base());
  if (std::find(FHooks.begin(), FHooks.end(), AHook) == FHooks.end()) AHook->FXi = nullptr;
}

int TCustomXi::EvaluationDebogueurChamps() {
  QString texte;
  const TInfosChamps *infos = GetInfosChamps();
  for (const auto &c : infos->Champs())
    if (TInfosChamps::Passe(*c, mfStd)) AjouterValeur(texte, c->ToString());
  return TTamponEvaluationsDebogueur::AjouterEvaluation(texte);
}

int TCustomXi::EvaluationDebogueurArticles(const std::vector<int32_t> &ARangs) {
  QString texte;
  const TInfosChamps *infos = GetInfosChamps();
  for (int32_t rang : ARangs) {
    // Each row is built apart and added once complete, so a row that fails leaves no part of
    // itself in the text.
    QString ligne;
    try {
      const int32_t numero = NumeroDuRang(rang);
      AjouterValeur(ligne, QString::number(numero));
      const void *contenu = GetContenu(numero);
      const QStringList valeurs =
          contenu ? infos->StrContenuSimple(contenu, mfStd) : infos->ContenuInexistant(mfStd);
      for (const QString &v : valeurs) AjouterValeur(ligne, v);
    } catch (...) {
      break;  // the listing stops at the row that failed
    }
    texte += ligne;
  }
  return TTamponEvaluationsDebogueur::AjouterEvaluation(texte);
}

// The declaration points into the filter handed back in AFiltre, so the caller must keep AFiltre
// alive as long as the declaration is used. Without a field name there is no filter.
void TCustomXi::CreerDeclarationIndex(const QString &AChampBool, bool AUnique,
                                      std::unique_ptr<TFiltreIndex> &AFiltre,
                                      TDeclarationIndex &ADeclaration) {
  const TypeModeIndexation admis = AUnique ? modeUnique : modeNonUnique;
  AFiltre.reset();
  if (AChampBool.isEmpty()) {
    ADeclaration = {AUnique ? &TAuxDeclIndex::DeclIndexUnique : &TAuxDeclIndex::DeclIndexNonUnique,
                    nullptr};
    return;
  }
  // A leading "!" swaps the modes given for the field's two values, so the articles indexed are
  // those the plain name would leave out.
  const bool inverse = AChampBool.startsWith(u'!');
  const QString nom = inverse ? AChampBool.mid(1) : AChampBool;
  const TInfoChamp *champ = TInfosChamps::GetInfoChamp(GetInfosChamps(), nom);
  if (!champ || champ->FTypeInfo != TypeInfo<bool>())
    throw EExceptionErreurCreationIndex(Format(XiObj_RS_ChampBooleenInconnu, AChampBool));
  auto filtre = inverse ? std::make_unique<TFiltreChampBool>(champ->FOffset, admis, modeNonIndexe)
                        : std::make_unique<TFiltreChampBool>(champ->FOffset, modeNonIndexe, admis);
  // The address is taken before the filter moves to AFiltre; only the ownership moves, so it stays
  // valid.
  ADeclaration = {&TFiltreChampBool::Declaration, filtre.get()};
  AFiltre = std::move(filtre);
}

// The index is made at the first request and then kept by the store, which owns it.
TIndexXi *TCustomXi::IndexCreation() {
  if (!FIndexCreation) FIndexCreation = std::make_unique<TIndexCreation_>(this);
  return FIndexCreation.get();
}
