// The object store: numbering, holes, hooks and nested transactions, checked by a table of
// scripts, by random scripts against a map with its own stack of copies, and by making a hook, a
// content copy or an allocation fail at every point of a transaction.
#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "core/parametres/TamponEvaluationsDebogueur.h"
#include "core/systeme/OptionsDynamiques.h"
#include "listgrid/xi/table/CustomXi.h"
#include "listgrid/xi/table/EnumerateursXi.h"
#include "platform/rtti/Descriptions.h"
#include "tests/listgrid/xi/EchecsAllocation.h"

namespace {
// The content stored in the tests. The defaulted equality compares all four fields at once, and a
// value-initialised record is what reading an absent article is expected to give.
struct TFicheXi {
  QString Nom;
  int32_t A = 0;
  int32_t B = 0;
  bool Actif = false;
  bool operator==(const TFicheXi &) const = default;
};
}  // namespace

RTTI_DECLARER_TYPE(TFicheXi);
RTTI_DECRIRE_TYPE(TFicheXi, t) {
  // The order of the fields here is the order the debugger views show them in: the view test
  // expects the name first, then A, B and Actif.
  DecrireRecord<TFicheXi>(t, "TFicheXi")
      .Champ("Nom", &TFicheXi::Nom)
      .Champ("A", &TFicheXi::A)
      .Champ("B", &TFicheXi::B)
      .Champ("Actif", &TFicheXi::Actif);
}

namespace {

// The whole record follows from one number, so a test can keep A alone and rebuild the rest to
// compare it. Fiche(7) gives the name "n;7\", A 7, B -7 and Actif false; Fiche(4) has Actif true.
// The semicolon and the backslash in the name are there for the views that must escape them.
TFicheXi Fiche(int32_t AValeur) {
  return {QStringLiteral("n;%1\\").arg(AValeur), AValeur, -AValeur, AValeur % 2 == 0};
}

// A store whose content copy can be replaced (to make it fail).
class TXiEssai : public TCustomXi {
 public:
  TXiEssai() : TCustomXi(TArticle<TFicheXi>::Description()) {}
  // Changes the description held by this store alone. The function given must suit TFicheXi, since
  // that is the type the constructor describes; Preparer calls this before the first add so that
  // the copies made by the adds go through it too.
  void RemplacerCopie(void (*ACopie)(void *, const void *)) {
    FDescription.FCopierContenu = ACopie;
  }
  // The pointer is dereferenced without a test, and GetContenu gives null for an absent number, so
  // call this with live numbers only.
  const TFicheXi &Lire(int32_t ANumero) const {
    return *static_cast<const TFicheXi *>(GetContenu(ANumero));
  }
};

// Options changed for one test only.
class TOptionsXi {
 public:
  // The options are global, so they are copied here and put back by the destructor, which also
  // runs when a failed ASSERT leaves the test early. Declare it before the first change of an
  // option.
  TOptionsXi() : sauve_(OptionsLibrairies()) {}
  ~TOptionsXi() { OptionsLibrairies() = sauve_; }

 private:
  TypeOptionsLibrairies sauve_;
};

// ---- Failures on demand: the N-th call of a hook or of the content copy raises.
struct EEchecVoulu : std::exception {};
// The counters are raised before the comparison, so the first call has rank 1. A threshold of 0 or
// -1 is then never met, which lets a run count its calls without failing. Once the chosen call has
// raised, the counter is past the threshold and later calls go through, such as those made while
// undoing.
int64_t gAppelsHook = 0, gEchecHook = 0;
int64_t gAppelsCopie = 0, gEchecCopie = 0;

void CompterAppelHook() {
  if (++gAppelsHook == gEchecHook) throw EEchecVoulu();
}

// Raises before the assignment, so a failed copy leaves the destination as it was.
void CopieQuiEchoue(void *ADestination, const void *ASource) {
  if (++gAppelsCopie == gEchecCopie) throw EEchecVoulu();
  *static_cast<TFicheXi *>(ADestination) = *static_cast<const TFicheXi *>(ASource);
}

// A hook with a state of its own (the numbers it has seen, as an index would), saved and given
// back by the transactions; it may refuse adds of a given A value, and counts its calls.
class THookEssai : public THookXi {
 public:
  // A full copy of the set, taken when a level opens. Each level has its own, so nested levels can
  // be undone one after the other.
  struct TEtat : TEtatHookXi {
    std::set<int32_t> Vus;
  };
  std::set<int32_t> FVus;
  // The two refusals are on different things: this one on the A value of an added record, the next
  // on an article number. The tests give neither a negative A nor a negative live number, so -1
  // refuses nothing.
  int32_t FRefuserA = -1;
  int32_t FRefuserSuppression = -1;

  bool AccepterAjout(int32_t, const void *AContenu) override {
    CompterAppelHook();
    return static_cast<const TFicheXi *>(AContenu)->A != FRefuserA;
  }
  // The call is counted before the set changes, here and in the other hooks, so a call that raises
  // has not touched FVus. The number is recorded only after the store has accepted the article.
  void ApresAjout(int32_t ANumero) override {
    CompterAppelHook();
    FVus.insert(ANumero);
  }
  bool AccepterModification(int32_t, const void *, const void *) override {
    CompterAppelHook();
    return true;
  }
  void ApresModification(int32_t) override { CompterAppelHook(); }
  // One refused number refuses the whole batch: with 2 refused, deleting {1, 2} must leave article
  // 1 in place as well.
  bool AccepterSuppression(const std::vector<int32_t> &ANumeros) override {
    CompterAppelHook();
    return std::find(ANumeros.begin(), ANumeros.end(), FRefuserSuppression) == ANumeros.end();
  }
  void AvantSuppression(const std::vector<int32_t> &) override { CompterAppelHook(); }
  void ApresSuppression(const std::vector<int32_t> &ANumeros) override {
    CompterAppelHook();
    for (int32_t n : ANumeros) FVus.erase(n);
  }
  void AvantVider() override {
    CompterAppelHook();
    FVus.clear();
  }
  // Opening a level counts as a hook call and can be made to fail like the others. Cancelling and
  // validating do not count, so a rollback is never interrupted by the hook failure the tests ask
  // for.
  std::unique_ptr<TEtatHookXi> DebutTransaction() override {
    CompterAppelHook();
    auto e = std::make_unique<TEtat>();
    e->Vus = FVus;
    return e;
  }
  // Puts back the set as it was when the level opened, whatever was added, deleted or emptied
  // since. The cast relies on the state being the one DebutTransaction returned.
  void AnnulerTransaction(TEtatHookXi *AEtat) override { FVus = static_cast<TEtat *>(AEtat)->Vus; }
  // Nothing to do: FVus already holds the result of the level, and the copy is simply dropped.
  void ValiderTransaction(TEtatHookXi *) override {}
};

// Everything a rollback must give back, as text.
struct TEtatXi {
  std::vector<int32_t> Numeros;
  std::vector<QStringList> Contenus;
  std::vector<int32_t> Marques;
  // The holes are compared as a sequence, so a rollback that gave back the same holes in another
  // order would be seen as a difference.
  std::vector<uint32_t> Trous;
  int32_t Nb = 0, Prochain = 0;
  std::set<int32_t> VusParLeHook;
  bool operator==(const TEtatXi &) const = default;
};

// Takes a snapshot to compare before and after. The numbers come from the store itself, so
// GetArticle with gaNil can be dereferenced. With a null hook the set stays empty in both
// snapshots and plays no part in the comparison. It allocates, so it must be called while no
// allocation failure is armed.
TEtatXi Etat(TXiEssai &xi, const THookEssai *hook) {
  TEtatXi e;
  e.Numeros = xi.GetNumerosArticles();
  for (int32_t n : e.Numeros) {
    e.Contenus.push_back(xi.GetInfosChamps()->StrContenuSimple(xi.GetContenu(n), mfRaw));
    e.Marques.push_back(xi.GetArticle(n, gaNil)->FMarque);
  }
  e.Trous = xi.GetTrous().Items();
  e.Nb = xi.GetNbArticles();
  e.Prochain = xi.ProchainNumero();
  if (hook) e.VusParLeHook = hook->FVus;
  return e;
}

// ---- The table of scripts.
enum TypeOp { opAjouter, opModifier, opSupprimer, opDebuter, opValider, opAnnuler, opRefuser };
// One step of a script. For opRefuser, the single argument serves twice: it becomes both the A
// value whose add is refused and the article number whose deletion is refused.
struct TEtape {
  TypeOp Op;
  std::vector<int32_t> Args = {};  // the value to add; number and value; the numbers to delete
  int32_t Attendu = 0;             // the answer (number, or 1/0 for True/False)
  int32_t Code = 99;               // FDernierResultat expected, 99: not checked
};
struct TScript {
  const char *Nom;
  std::vector<TEtape> Etapes;
  std::vector<int32_t> Numeros;  // live numbers at the end
  std::vector<int32_t> Valeurs;  // their A values
  int32_t Prochain;
  int32_t SauvegardesMax = -1;  // the most backups a level held, -1: not checked
};

// Numbering, holes and transaction levels, each script from an empty store.
const std::vector<TScript> ScriptsNumerotation = {
    {.Nom = "numéro réutilisé",
     .Etapes = {{.Op = opAjouter, .Args = {1}, .Attendu = 1},
                {.Op = opAjouter, .Args = {2}, .Attendu = 2},
                {.Op = opAjouter, .Args = {3}, .Attendu = 3},
                {.Op = opSupprimer, .Args = {2}, .Attendu = 1, .Code = 0},
                {.Op = opAjouter, .Args = {4}, .Attendu = 2, .Code = 1}},
     .Numeros = {1, 2, 3},
     .Valeurs = {1, 4, 3},
     .Prochain = 4},
    {.Nom = "le plus haut numéro n'est pas gardé comme trou",
     .Etapes = {{.Op = opAjouter, .Args = {1}, .Attendu = 1},
                {.Op = opAjouter, .Args = {2}, .Attendu = 2},
                {.Op = opAjouter, .Args = {3}, .Attendu = 3},
                {.Op = opSupprimer, .Args = {3}, .Attendu = 1},
                {.Op = opAjouter, .Args = {5}, .Attendu = 3}},
     .Numeros = {1, 2, 3},
     .Valeurs = {1, 2, 5},
     .Prochain = 4},
    {.Nom = "les trous au-dessus du nouveau plus haut sont oubliés",
     .Etapes = {{.Op = opAjouter, .Args = {1}, .Attendu = 1},
                {.Op = opAjouter, .Args = {2}, .Attendu = 2},
                {.Op = opAjouter, .Args = {3}, .Attendu = 3},
                {.Op = opAjouter, .Args = {4}, .Attendu = 4},
                {.Op = opAjouter, .Args = {5}, .Attendu = 5},
                {.Op = opSupprimer, .Args = {2, 3}, .Attendu = 1},
                {.Op = opSupprimer, .Args = {5, 4}, .Attendu = 1}},
     .Numeros = {1},
     .Valeurs = {1},
     .Prochain = 2},
    {.Nom = "des trous hors de l'ordre croissant, puis ceux au-dessus du plus haut oubliés",
     .Etapes = {{.Op = opAjouter, .Args = {1}, .Attendu = 1},
                {.Op = opAjouter, .Args = {2}, .Attendu = 2},
                {.Op = opAjouter, .Args = {3}, .Attendu = 3},
                {.Op = opAjouter, .Args = {4}, .Attendu = 4},
                {.Op = opAjouter, .Args = {5}, .Attendu = 5},
                {.Op = opAjouter, .Args = {6}, .Attendu = 6},
                {.Op = opSupprimer, .Args = {5}, .Attendu = 1},
                {.Op = opSupprimer, .Args = {1}, .Attendu = 1},
                {.Op = opSupprimer, .Args = {3}, .Attendu = 1},
                {.Op = opSupprimer, .Args = {6}, .Attendu = 1},
                {.Op = opAjouter, .Args = {7}, .Attendu = 1},
                {.Op = opAjouter, .Args = {8}, .Attendu = 3},
                {.Op = opAjouter, .Args = {9}, .Attendu = 5}},
     .Numeros = {1, 2, 3, 4, 5},
     .Valeurs = {7, 2, 8, 4, 9},
     .Prochain = 6},
    {.Nom = "tous les trous oubliés d'un coup dans une transaction annulée",
     .Etapes = {{.Op = opAjouter, .Args = {1}, .Attendu = 1},
                {.Op = opAjouter, .Args = {2}, .Attendu = 2},
                {.Op = opAjouter, .Args = {3}, .Attendu = 3},
                {.Op = opAjouter, .Args = {4}, .Attendu = 4},
                {.Op = opDebuter},
                {.Op = opSupprimer, .Args = {1}, .Attendu = 1},
                {.Op = opSupprimer, .Args = {2}, .Attendu = 1},
                {.Op = opSupprimer, .Args = {3}, .Attendu = 1},
                {.Op = opSupprimer, .Args = {4}, .Attendu = 1},
                {.Op = opAjouter, .Args = {9}, .Attendu = 1},
                {.Op = opAnnuler}},
     .Numeros = {1, 2, 3, 4},
     .Valeurs = {1, 2, 3, 4},
     .Prochain = 5},
    {.Nom = "deux niveaux en attente, une validation : l'annulation défait encore",
     .Etapes = {{.Op = opAjouter, .Args = {1}, .Attendu = 1},
                {.Op = opDebuter},
                {.Op = opDebuter},
                {.Op = opModifier, .Args = {1, 9}, .Attendu = 1, .Code = 0},
                {.Op = opValider},
                {.Op = opAnnuler}},
     .Numeros = {1},
     .Valeurs = {1},
     .Prochain = 2},
    {.Nom = "une seule sauvegarde par transaction",
     .Etapes = {{.Op = opAjouter, .Args = {1}, .Attendu = 1},
                {.Op = opDebuter},
                {.Op = opModifier, .Args = {1, 5}, .Attendu = 1},
                {.Op = opModifier, .Args = {1, 6}, .Attendu = 1},
                {.Op = opAnnuler}},
     .Numeros = {1},
     .Valeurs = {1},
     .Prochain = 2,
     .SauvegardesMax = 1},
    {.Nom = "ajout puis suppression dans une transaction validée",
     .Etapes = {{.Op = opAjouter, .Args = {1}, .Attendu = 1},
                {.Op = opDebuter},
                {.Op = opAjouter, .Args = {2}, .Attendu = 2},
                {.Op = opSupprimer, .Args = {2}, .Attendu = 1},
                {.Op = opValider}},
     .Numeros = {1},
     .Valeurs = {1},
     .Prochain = 2},
    {.Nom = "ajout puis suppression dans une transaction annulée",
     .Etapes = {{.Op = opAjouter, .Args = {1}, .Attendu = 1},
                {.Op = opDebuter},
                {.Op = opAjouter, .Args = {2}, .Attendu = 2},
                {.Op = opSupprimer, .Args = {2}, .Attendu = 1},
                {.Op = opAnnuler}},
     .Numeros = {1},
     .Valeurs = {1},
     .Prochain = 2},
    {.Nom = "suppression annulée",
     .Etapes = {{.Op = opAjouter, .Args = {1}, .Attendu = 1},
                {.Op = opAjouter, .Args = {2}, .Attendu = 2},
                {.Op = opDebuter},
                {.Op = opSupprimer, .Args = {1}, .Attendu = 1},
                {.Op = opAjouter, .Args = {7}, .Attendu = 1},
                {.Op = opAnnuler}},
     .Numeros = {1, 2},
     .Valeurs = {1, 2},
     .Prochain = 3},
    {.Nom = "un hook refuse la suppression : rien n'est supprimé et la réponse le dit",
     .Etapes = {{.Op = opAjouter, .Args = {1}, .Attendu = 1},
                {.Op = opAjouter, .Args = {2}, .Attendu = 2},
                {.Op = opRefuser, .Args = {2}},
                {.Op = opSupprimer, .Args = {1, 2}, .Attendu = 0, .Code = 0},
                {.Op = opSupprimer, .Args = {1}, .Attendu = 1, .Code = 0}},
     .Numeros = {2},
     .Valeurs = {2},
     .Prochain = 1},
    {.Nom = "un hook refuse l'ajout",
     .Etapes = {{.Op = opAjouter, .Args = {1}, .Attendu = 1},
                {.Op = opRefuser, .Args = {8}},
                {.Op = opAjouter, .Args = {8}, .Attendu = 0, .Code = -2},
                {.Op = opAjouter, .Args = {9}, .Attendu = 2, .Code = 1}},
     .Numeros = {1, 2},
     .Valeurs = {1, 9},
     .Prochain = 3},
    {.Nom = "un numéro invalide parmi des valides",
     .Etapes = {{.Op = opAjouter, .Args = {1}, .Attendu = 1},
                {.Op = opAjouter, .Args = {2}, .Attendu = 2},
                {.Op = opSupprimer, .Args = {1, 5}, .Attendu = 0, .Code = -3},
                {.Op = opSupprimer, .Args = {0}, .Attendu = 0, .Code = -3}},
     .Numeros = {1, 2},
     .Valeurs = {1, 2},
     .Prochain = 3},
    {.Nom = "un numéro nommé deux fois",
     .Etapes = {{.Op = opAjouter, .Args = {1}, .Attendu = 1},
                {.Op = opAjouter, .Args = {2}, .Attendu = 2},
                {.Op = opSupprimer, .Args = {1, 1}, .Attendu = 0, .Code = -3}},
     .Numeros = {1, 2},
     .Valeurs = {1, 2},
     .Prochain = 3},
    {.Nom = "modification d'un article absent",
     .Etapes = {{.Op = opAjouter, .Args = {1}, .Attendu = 1},
                {.Op = opModifier, .Args = {4, 2}, .Attendu = 0, .Code = -4}},
     .Numeros = {1},
     .Valeurs = {1},
     .Prochain = 2},
    {.Nom = "niveaux imbriqués : l'intérieur validé, l'extérieur annulé",
     .Etapes = {{.Op = opAjouter, .Args = {1}, .Attendu = 1},
                {.Op = opDebuter},
                {.Op = opModifier, .Args = {1, 2}, .Attendu = 1},
                {.Op = opAjouter, .Args = {3}, .Attendu = 2},
                {.Op = opDebuter},
                {.Op = opModifier, .Args = {1, 4}, .Attendu = 1},
                {.Op = opSupprimer, .Args = {2}, .Attendu = 1},
                {.Op = opAjouter, .Args = {5}, .Attendu = 2},
                {.Op = opValider},
                {.Op = opAnnuler}},
     .Numeros = {1},
     .Valeurs = {1},
     .Prochain = 2,
     .SauvegardesMax = 1},
};

// Plays each script on a new store and checks the answers on the way, then the final state. In the
// script with holes out of order, 5, 1 and 3 are deleted, then 6: the highest live number is now
// 4, so hole 5 is forgotten while 1 and 3 remain. The next adds get 1, 3 and 5, and the next
// number is 6.
TEST(TableXi, LesScriptsDeNumerotationEtDeTransactionDonnentLEtatAttendu) {
  for (const TScript &s : ScriptsNumerotation) {
    SCOPED_TRACE(s.Nom);
    TXiEssai xi;
    int32_t sauvegardesMax = 0;
    for (const TEtape &e : s.Etapes) {
      int32_t reponse = 0;
      switch (e.Op) {
        case opAjouter: {
          const TFicheXi f = Fiche(e.Args[0]);
          reponse = xi.AjouterArticle(&f);
          break;
        }
        case opModifier: {
          const TFicheXi f = Fiche(e.Args[1]);
          reponse = xi.ModifierArticle(e.Args[0], &f);
          break;
        }
        case opSupprimer:
          reponse = xi.SupprimerArticles(e.Args);
          break;
        case opDebuter:
          xi.DebuterTransaction();
          break;
        case opValider:
          xi.ValiderTransaction();
          break;
        case opAnnuler:
          xi.AnnulerTransaction();
          break;
        case opRefuser: {
          // The store takes the hook over and frees it at the end of the script, so the test keeps
          // no pointer to it.
          auto *h = Creer<THookEssai>();
          h->FRefuserA = e.Args[0];
          h->FRefuserSuppression = e.Args[0];
          xi.AjouterHook(h);
          break;
        }
      }
      // Relies on the order of TypeOp: the first three operations give an answer, the transaction
      // steps and opRefuser do not. An operation that answers must be placed before opDebuter to
      // be checked.
      if (e.Op <= opSupprimer) {
        EXPECT_EQ(reponse, e.Attendu);
      }
      if (e.Code != 99) {
        EXPECT_EQ(xi.GetDernierResultat(), e.Code);
      }
      // A failed add or delete with a code other than -3 was refused by a hook, and the store must
      // name that hook. The code -3 is left out because it stands for bad numbers, absent or given
      // twice, where no hook is to blame. The scripts add one hook at most, so it is the last of
      // the list.
      if ((e.Op == opAjouter || e.Op == opSupprimer) && e.Attendu == 0 && e.Code != -3) {
        EXPECT_EQ(xi.GetHookRefus(), xi.GetHooks().back());
      }
      // Sampled after each step while a level is open, since the count goes with the level.
      // Changing article 1 to 5 then to 6 in one level must keep a single backup, the one holding
      // the first value.
      if (xi.GetTransaction())
        sauvegardesMax = std::max(sauvegardesMax, int32_t(xi.GetTransaction()->FModifies.size()));
    }
    EXPECT_FALSE(xi.EstEnTransaction());
    EXPECT_EQ(xi.GetNumerosArticles(), s.Numeros);
    std::vector<int32_t> valeurs;
    for (int32_t n : xi.GetNumerosArticles()) {
      valeurs.push_back(xi.Lire(n).A);
      // The expected record is rebuilt from the A value read, which shows that the other fields
      // followed it through the adds, changes and rollbacks.
      EXPECT_EQ(xi.Lire(n), Fiche(xi.Lire(n).A));
      EXPECT_TRUE(xi.GetArticle(n, gaNil)->FMarque == 0 || xi.GetArticle(n, gaNil)->FMarque == -2);
    }
    EXPECT_EQ(valeurs, s.Valeurs);
    EXPECT_EQ(xi.ProchainNumero(), s.Prochain);
    if (s.SauvegardesMax >= 0) {
      EXPECT_EQ(sauvegardesMax, s.SauvegardesMax);
    }
  }
}

// Random scripts against a map of number to content with its own stack of copies: the next
// number is the lowest free one, a rollback gives back the copy of its level.
TEST(TableXi, DesScriptsAleatoiresSuiventUnModeleAChaqueEtape) {
  // A fixed seed and plain remainders rather than library distributions give the same scripts on
  // every platform, so the script number shown by a failure is enough to find it again.
  std::mt19937 alea(20261213);
  for (int script = 0; script < 10000; ++script) {
    TXiEssai xi;
    THookEssai *hook = nullptr;
    if (script % 2) {  // half the scripts run their changes through implicit levels
      hook = Creer<THookEssai>();
      xi.AjouterHook(hook);
    }
    std::map<int32_t, TFicheXi> modele;
    // One copy of the model per open level, pushed when the level opens. Its depth must match the
    // levels of the store, so each begin, validation or rollback below moves both together.
    std::vector<std::map<int32_t, TFicheXi>> pile;
    auto numeroAuHasard = [&]() -> int32_t {
      // About one draw in eight, and each draw on an empty store, gives a number from 0 to 11 that
      // may be absent; 0 never names an article here. The others pick a live number, so that most
      // changes and deletions have something to work on.
      if (modele.empty() || alea() % 8 == 0) return int32_t(alea() % 12);
      auto it = modele.begin();
      std::advance(it, alea() % modele.size());
      return it->first;
    };
    const int etapes = 1 + int(alea() % 40);
    for (int i = 0; i < etapes; ++i) {
      // The bounds share out 100 draws: 35 adds, 15 changes, 20 deletions, 3 emptyings, 12
      // openings, 7 validations and 8 rollbacks. Levels may thus nest, and some may still be open
      // at the end of a script.
      const uint32_t tirage = alea() % 100;
      const int32_t valeur = int32_t(alea() % 1000);
      const TFicheXi f = Fiche(valeur);
      if (tirage < 35) {
        // The model's rule for numbering: the lowest free number from 1. With 1 and 3 live, the
        // store must answer 2.
        int32_t attendu = 1;
        while (modele.count(attendu)) ++attendu;
        ASSERT_EQ(xi.AjouterArticle(&f), attendu);
        modele[attendu] = f;
      } else if (tirage < 50) {
        const int32_t n = numeroAuHasard();
        ASSERT_EQ(xi.ModifierArticle(n, &f), modele.count(n) == 1);
        if (modele.count(n)) modele[n] = f;
      } else if (tirage < 70) {
        std::vector<int32_t> numeros;
        // From 0 to 3 numbers, possibly repeated or absent. The store must refuse the whole list
        // when one is absent or named twice, and accept an empty list as a deletion that changes
        // nothing.
        for (uint32_t k = alea() % 4; k > 0; --k) numeros.push_back(numeroAuHasard());
        std::set<int32_t> distincts(numeros.begin(), numeros.end());
        bool valides = distincts.size() == numeros.size();
        for (int32_t n : numeros) valides = valides && modele.count(n) == 1;
        ASSERT_EQ(xi.SupprimerArticles(numeros), valides);
        if (valides)
          for (int32_t n : numeros) modele.erase(n);
      } else if (tirage < 73) {
        xi.Vider();
        modele.clear();
      } else if (tirage < 85) {
        xi.DebuterTransaction();
        pile.push_back(modele);
      } else if (tirage < 92) {
        if (pile.empty()) continue;
        // Validating drops the copy and keeps the model as it is. The copy of the outer level
        // stays on the stack, so cancelling that level later also undoes what was validated inside
        // it.
        xi.ValiderTransaction();
        pile.pop_back();
      } else {
        if (pile.empty()) continue;
        xi.AnnulerTransaction();
        // The copy must be taken back before it is popped. It covers an emptying too: the articles
        // removed by Vider come back with their numbers.
        modele = pile.back();
        pile.pop_back();
      }
      ASSERT_EQ(xi.GetNbArticles(), int32_t(modele.size())) << "script " << script;
      std::vector<int32_t> numeros;
      for (const auto &[n, contenu] : modele) {
        numeros.push_back(n);
        ASSERT_EQ(xi.Lire(n), contenu) << "script " << script << ", article " << n;
      }
      ASSERT_EQ(xi.GetNumerosArticles(), numeros) << "script " << script;
      // A script has at most 40 steps and numbers are reused from the lowest, so no live number
      // can exceed 40. The range therefore covers all of them, with invalid numbers on both sides.
      for (int32_t n = -1; n < 50; ++n) ASSERT_EQ(xi.NumeroValide(n), modele.count(n) == 1);
      for (int32_t r = 1; r <= int32_t(numeros.size()); ++r)
        ASSERT_EQ(xi.NumeroDuRang(r), numeros[std::size_t(r - 1)]);
      // The hook's set must match the live numbers after every kind of step. After a rollback this
      // holds only if the store gave the hook back the state it saved for that same level.
      if (hook) {
        ASSERT_EQ(hook->FVus, std::set<int32_t>(numeros.begin(), numeros.end()));
      }
    }
    // Closes the levels the script left open, so that the last check also tells whether the store
    // and the stack counted the same depth.
    while (!pile.empty()) {
      xi.AnnulerTransaction();
      pile.pop_back();
    }
    ASSERT_FALSE(xi.EstEnTransaction());
  }
}

// 200 changes (adds, changes, deletes, one nested level, one emptying) over 50 articles.
void DeuxCentsChangements(TXiEssai &xi) {
  // The seed is fixed and the choices depend only on it and on the live numbers, so each run makes
  // the same calls up to the failure. The rank counted in a run without failure therefore names
  // the same call in the next one.
  std::mt19937 alea(5);
  for (int i = 0; i < 200; ++i) {
    const TFicheXi f = Fiche(1000 + i);
    const uint32_t tirage = alea() % 10;
    const auto numeros = xi.GetNumerosArticles();
    // Changes 60 to 119 run in a level nested in the caller's own. A failure among them leaves two
    // levels open, which is why the caller cancels in a loop rather than once.
    if (i == 60) xi.DebuterTransaction();
    if (i == 120) xi.ValiderTransaction();
    // Emptying near the end leaves change 171 with no article to pick, and the empty list then
    // forces an add, whatever the draw.
    if (i == 170) {
      xi.Vider();
    } else if (tirage < 4 || numeros.empty()) {
      xi.AjouterArticle(&f);
    } else if (tirage < 7) {
      xi.ModifierArticle(numeros[alea() % numeros.size()], &f);
    } else {
      std::vector<int32_t> choisis = {numeros[alea() % numeros.size()]};
      // Adds the highest live number to the deletion, so that the next number and the holes are
      // reworked as well. It is skipped when it is the number already chosen, because a list
      // naming a number twice is refused whole.
      if (numeros.size() > 2 && choisis[0] != numeros.back()) choisis.push_back(numeros.back());
      xi.SupprimerArticles(choisis);
    }
  }
}

enum TypeEchec { ecHook, ecCopie, ecAllocation };

// Both counters restart at 0 and both thresholds are put out of reach before one kind is armed, so
// two kinds never fail in the same run. A rank of 0 only counts the calls.
void Armer(TypeEchec AEchec, int64_t ARang) {
  gAppelsHook = gAppelsCopie = 0;
  gEchecHook = gEchecCopie = -1;
  switch (AEchec) {
    case ecHook:
      gEchecHook = ARang;
      break;
    case ecCopie:
      gEchecCopie = ARang;
      break;
    case ecAllocation:
      echecs_allocation::Armer(ARang);
      break;
  }
}

// Disarms; the calls made since the arming.
int64_t Desarmer(TypeEchec AEchec) {
  // The count is read before disarming. Allocations are then disarmed whatever the kind, and both
  // thresholds go back to -1, so the checks that follow can allocate, copy and call hooks freely.
  const int64_t appels = AEchec == ecHook    ? gAppelsHook
                         : AEchec == ecCopie ? gAppelsCopie
                                             : echecs_allocation::Compte();
  echecs_allocation::Desarmer();
  gEchecHook = gEchecCopie = -1;
  return appels;
}

// Starts from a store that already has holes: numbers 1 to 50 hold the A values 0 to 49, then
// three are deleted, leaving 47 articles with 50 still the highest. It must run before Armer, so
// that its own calls are neither counted nor made to fail. The hook returned belongs to the store.
void Preparer(TXiEssai &xi, THookEssai *&hook) {
  xi.RemplacerCopie(&CopieQuiEchoue);
  hook = Creer<THookEssai>();
  xi.AjouterHook(hook);
  for (int i = 0; i < 50; ++i) {
    const TFicheXi f = Fiche(i);
    xi.AjouterArticle(&f);
  }
  xi.SupprimerArticles({7, 20, 33});
}

// A first run counts the calls made by the 200 changes, then the whole sequence is played again
// once for each rank, from a new store, with that one call failing. After the rollback the store
// and its hook must be exactly as before the transaction.
TEST(TableXi, UnEchecAChaquePointDUneTransactionEstEntierementAnnule) {
  for (TypeEchec echec : {ecHook, ecCopie, ecAllocation}) {
    SCOPED_TRACE(int(echec));
    int64_t appels;
    {
      TXiEssai xi;
      THookEssai *hook;
      Preparer(xi, hook);
      xi.DebuterTransaction();
      Armer(echec, 0);
      DeuxCentsChangements(xi);
      appels = Desarmer(echec);
      xi.AnnulerTransaction();
    }
    // Guards against a test that checks nothing: with few or no calls counted, the loop on the
    // ranks would hardly run.
    ASSERT_GT(appels, 100);
    for (int64_t rang = 1; rang <= appels; ++rang) {
      TXiEssai xi;
      THookEssai *hook;
      Preparer(xi, hook);
      // Taken before the level opens and before arming, so the snapshot includes nothing of the
      // transaction and its own allocations are not counted.
      const TEtatXi avant = Etat(xi, hook);
      xi.DebuterTransaction();
      Armer(echec, rang);
      bool leve = false;
      try {
        DeuxCentsChangements(xi);
      } catch (const EEchecVoulu &) {
        leve = true;
      } catch (const std::bad_alloc &) {
        leve = true;
      }
      // Must come before the rollback and the second snapshot, which are not the calls under test.
      Desarmer(echec);
      // The run must have failed, otherwise the comparison below would only show that an ordinary
      // rollback works. It would also reveal a run that makes fewer calls than the one counted.
      ASSERT_TRUE(leve) << "call " << rang;
      while (xi.EstEnTransaction()) xi.AnnulerTransaction();
      ASSERT_EQ(Etat(xi, hook), avant) << "call " << rang;
    }
  }
}

// Outside transactions, the change that fails leaves the store as it was before it; a store
// without hooks relies on the order of its steps, a store with one on an implicit level.
TEST(TableXi, UnEchecHorsTransactionLaisseLEtatDAvantLeChangement) {
  struct TCas {
    TypeEchec Echec;
    bool AvecHook;
  };
  // A hook failure without a hook is not listed, as no call could raise. The trace number below
  // tells the five cases apart: 1, 3, 2, 5 and 4 in this order.
  for (const TCas cas : {TCas{ecHook, true}, TCas{ecCopie, true}, TCas{ecCopie, false},
                         TCas{ecAllocation, true}, TCas{ecAllocation, false}}) {
    SCOPED_TRACE(int(cas.Echec) * 2 + cas.AvecHook);
    auto preparer = [&](TXiEssai &xi, THookEssai *&hook) {
      Preparer(xi, hook);
      if (!cas.AvecHook) {
        // The store is prepared with its hook in both cases so that the articles and holes are the
        // same, then the hook is taken off. Once removed it is no longer freed by the store, hence
        // the Free, and the null pointer tells Etat to leave it out.
        xi.EnleverHook(hook);
        hook->Free();
        hook = nullptr;
      }
    };
    // The live numbers are passed in rather than read here, so that building the list falls
    // outside the armed part. The generator is passed by reference: each change must draw from it
    // in the same order in the counting run and in the replays.
    auto changement = [](TXiEssai &xi, std::mt19937 &alea, const TFicheXi &f,
                         const std::vector<int32_t> &numeros) {
      switch (alea() % 3) {
        case 0:
          xi.AjouterArticle(&f);
          break;
        case 1:
          xi.ModifierArticle(numeros[alea() % numeros.size()], &f);
          break;
        default:
          xi.SupprimerArticles({numeros[alea() % numeros.size()], numeros.back()});
      }
    };
    // The calls each change makes, counted once without failure.
    std::vector<int64_t> appels;
    {
      TXiEssai xi;
      THookEssai *hook;
      preparer(xi, hook);
      std::mt19937 alea(9);
      for (int i = 0; i < 24; ++i) {
        const TFicheXi f = Fiche(500 + i);
        const auto numeros = xi.GetNumerosArticles();
        Armer(cas.Echec, 0);
        changement(xi, alea, f, numeros);
        appels.push_back(Desarmer(cas.Echec));
      }
    }
    for (std::size_t i = 0; i < appels.size(); ++i) {
      // A change that made no call of this kind has a count of 0 and gets no run.
      for (int64_t rang = 1; rang <= appels[i]; ++rang) {
        TXiEssai xi;
        THookEssai *hook;
        preparer(xi, hook);
        std::mt19937 alea(9);
        bool leve = false;
        TEtatXi avant;
        // Changes 0 to i-1 are replayed without failure from the same seed, so change i meets the
        // state and the draws it had when its calls were counted. Only that last one is armed,
        // after its snapshot is taken.
        for (std::size_t j = 0; j <= i; ++j) {
          const TFicheXi f = Fiche(500 + int32_t(j));
          const auto numeros = xi.GetNumerosArticles();
          if (j < i) {
            changement(xi, alea, f, numeros);
            continue;
          }
          avant = Etat(xi, hook);
          Armer(cas.Echec, rang);
          try {
            changement(xi, alea, f, numeros);
          } catch (const EEchecVoulu &) {
            leve = true;
          } catch (const std::bad_alloc &) {
            leve = true;
          }
          Desarmer(cas.Echec);
        }
        ASSERT_TRUE(leve) << "change " << i << ", call " << rang;
        // With a hook the change runs on an implicit level, and a failure must close it; a level
        // left open would turn the next changes into part of a transaction nobody ends.
        EXPECT_FALSE(xi.EstEnTransaction());
        ASSERT_EQ(Etat(xi, hook), avant) << "change " << i << ", call " << rang;
      }
    }
  }
}

TEST(TableXi, LesMagasinsDecalesOntDesPlagesDeNumerosDisjointes) {
  TOptionsXi options;
  OptionsLibrairies().xi.decalagenumeros = cDecalageFixe;
  // From a counter of 0 the first store gets the base 11000 and each following one 1000 more. The
  // declaration order of the stores therefore decides their bases: a comes before b.
  DefinirCompteurBasesXi(0);
  TXiEssai a, b;
  EXPECT_EQ(a.GetNumeroBase(), 11000);
  EXPECT_EQ(b.GetNumeroBase(), 12000);
  const TFicheXi f = Fiche(1);
  EXPECT_EQ(a.AjouterArticle(&f), 11001);
  EXPECT_EQ(b.AjouterArticle(&f), 12001);
  // A number of the other store, or one below the base, names nothing in a, which is how a number
  // used with the wrong store is told apart. Ranks still start at 1: rank 1 is 11001.
  EXPECT_FALSE(a.NumeroValide(12001));
  EXPECT_FALSE(a.NumeroValide(1));
  EXPECT_EQ(a.NumeroDuRang(1), 11001);

  // The counter wraps at 0x40000000 back to 10000.
  DefinirCompteurBasesXi(0x40000000 - 1000);
  // The first store built takes the last base before the wrap, 0x40000000, and the second starts
  // again at 10000 + 1000.
  TXiEssai dernier, premier;
  EXPECT_EQ(dernier.GetNumeroBase(), 0x40000000);
  EXPECT_EQ(premier.GetNumeroBase(), 11000);

  OptionsLibrairies().xi.decalagenumeros = cDecalageAleatoire;
  DefinirCompteurBasesXi(0);
  TXiEssai aleatoire;
  // In random mode the base is still a multiple of 1000, here from 11000 to 109000. Only the
  // bounds and the step can be checked, not the value.
  EXPECT_EQ(aleatoire.GetNumeroBase() % 1000, 0);
  EXPECT_GE(aleatoire.GetNumeroBase(), 11000);
  EXPECT_LE(aleatoire.GetNumeroBase(), 11000 + 98 * 1000);

  OptionsLibrairies().xi.decalagenumeros = cDecalageAucun;
  TXiEssai sansDecalage;
  EXPECT_EQ(sansDecalage.GetNumeroBase(), 0);
}

TEST(TableXi, UnArticleAbsentSeLitSelonLeModeDemande) {
  TOptionsXi options;
  TXiEssai xi;
  const TFicheXi f = Fiche(4);
  xi.AjouterArticle(&f);
  // Filled with another record so that both outcomes show: a successful read must replace it, and
  // a failed one must reset it to the default record rather than leave the old content.
  TFicheXi lu = Fiche(9);
  EXPECT_TRUE(xi.LireArticle(1, &lu));
  EXPECT_EQ(lu, f);
  // Below the first number, just past the last one, and negative.
  for (int32_t absent : {0, 2, -1}) {
    EXPECT_FALSE(xi.LireArticle(absent, &lu));
    EXPECT_EQ(lu, TFicheXi{});
    EXPECT_EQ(xi.GetContenu(absent), nullptr);
    EXPECT_EQ(xi.GetArticle(absent, gaNil), nullptr);
    EXPECT_EQ(xi.GetArticle(absent, gaVide), xi.GetArticleVide());
    EXPECT_EQ(xi.GetArticle(absent, gaVide2), xi.GetArticleVide());
  }
  // The static forms accept a null store and answer as an empty one would.
  EXPECT_EQ(TCustomXi::GetContenu(nullptr, 1), nullptr);
  EXPECT_EQ(TCustomXi::GetNbArticles(nullptr), 0);
  try {
    xi.GetArticle(2, gaException);
    ADD_FAILURE();
  } catch (const EExceptionArticleInexistant &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Article inexistant"));
    EXPECT_EQ(e.FNumero, 2);
    EXPECT_EQ(e.FXi, &xi);
  }
  // The debug option puts the class name before the message. The options object at the top of the
  // test restores it for the tests that follow.
  OptionsLibrairies().debug = true;
  try {
    xi.GetArticle(2, gaException);
    ADD_FAILURE();
  } catch (const EExceptionArticleInexistant &e) {
    EXPECT_EQ(e.Message(), xi.ClassName() + QStringLiteral(" Article inexistant"));
  }
}

// A store that took another's description (its count included) holds none of its articles: a
// number below that count names nothing here (its slots were read past their end).
TEST(TableXi, UneDescriptionCopieeNeDonnePasLesArticlesDeLaSource) {
  TXiEssai source;
  for (int32_t i = 1; i <= 3; ++i) {
    const TFicheXi f = Fiche(i);
    source.AjouterArticle(&f);
  }
  // Copying the description brings the count of 3 along but not the articles, so the validity of a
  // number cannot be judged from the count alone. Reads, changes and deletions must each answer as
  // for an absent article.
  TXiEssai copie;
  copie.CopierDescription(source);
  EXPECT_EQ(copie.GetNbArticles(), 3);
  TFicheXi lu = Fiche(9);
  for (int32_t n = 1; n <= 3; ++n) {
    EXPECT_FALSE(copie.NumeroValide(n));
    EXPECT_EQ(copie.GetContenu(n), nullptr);
    EXPECT_FALSE(copie.LireArticle(n, &lu));
    EXPECT_EQ(lu, TFicheXi{});
    EXPECT_FALSE(copie.ModifierArticle(n, &lu));
    EXPECT_EQ(copie.GetDernierResultat(), resultats_xi::ArticleAbsent);
    EXPECT_FALSE(copie.SupprimerArticles({n}));
  }
  EXPECT_TRUE(copie.GetNumerosArticles().empty());
}

TEST(TableXi, LesEnumerateursParcourentLesArticlesVivantsDansLOrdre) {
  TXiEssai xi;
  for (int i = 1; i <= 6; ++i) {
    const TFicheXi f = Fiche(i * 10);
    xi.AjouterArticle(&f);
  }
  // Leaves holes inside the range, so that walking by rank and walking by number both have
  // something to skip: the live numbers are 1, 3, 5 and 6, with A values 10, 30, 50 and 60.
  xi.SupprimerArticles({2, 4});
  TypeEnumerateurIndexXiDe<TFicheXi> parRang;
  parRang.Initialiser(&xi);
  std::vector<int32_t> numeros, valeurs;
  while (parRang.MoveNext()) {
    numeros.push_back(parRang.Numero());
    valeurs.push_back(parRang.Courant().A);
  }
  EXPECT_EQ(numeros, (std::vector<int32_t>{1, 3, 5, 6}));
  EXPECT_EQ(valeurs, (std::vector<int32_t>{10, 30, 50, 60}));
  EXPECT_EQ(parRang.Etat(), TypeEnumerateurIndexXi::eeFin);
  // Once at the end the enumerator stays there: another call must answer false again and not start
  // over.
  EXPECT_FALSE(parRang.MoveNext());

  TypeEnumerateurNumerosXi parNumero;
  parNumero.Initialiser(&xi);
  numeros.clear();
  while (parNumero.MoveNext()) numeros.push_back(parNumero.Numero());
  EXPECT_EQ(numeros, xi.GetNumerosArticles());
}

TEST(TableXi, LesVuesDeDebogageEchappentLesSeparateurs) {
  TXiEssai xi;
  const TFicheXi f = Fiche(7);  // "n;7\"
  xi.AjouterArticle(&f);
  const QString lignes =
      TTamponEvaluationsDebogueur::GetEvaluation(xi.EvaluationDebogueurArticles({1, 2}));
  // The semicolon and the backslash of the name are each preceded by a backslash, so "n;7\"
  // becomes "n\;7\\" and the semicolons left bare are the separators.
  EXPECT_EQ(lignes, QStringLiteral("1;n\\;7\\\\;7;-7;False;0;<>;<>;<>;<>;"));
  const QString champs = TTamponEvaluationsDebogueur::GetEvaluation(xi.EvaluationDebogueurChamps());
  // One separator for each of the four described fields.
  EXPECT_EQ(champs.count(u';'), 4);
  EXPECT_TRUE(champs.startsWith(QStringLiteral("Nom"))) << champs.toStdString();
}

// The store frees its hooks newest first; a removed hook is no longer its to free.
TEST(TableXi, LesHooksSontLibeesDuPlusRecentAuPlusAncien) {
  // Static because the destructor of a local class cannot use an automatic variable of the
  // function. It outlives the test, so it is cleared below in case the test is run more than once
  // in the same process.
  static std::vector<int> liberes;
  struct THookNumerote : THookEssai {
    int N = 0;
    ~THookNumerote() override { liberes.push_back(N); }
  };
  liberes.clear();
  auto *garde = Creer<THookNumerote>();
  garde->N = 99;
  {
    TXiEssai xi;
    for (int n = 1; n <= 3; ++n) {
      auto *h = Creer<THookNumerote>();
      h->N = n;
      xi.AjouterHook(h);
    }
    xi.AjouterHook(garde);
    xi.EnleverHook(garde);
    EXPECT_EQ(garde->FXi, nullptr);
    xi.DebuterTransaction();
    // Hooks cannot be added while a level is open. The refused hook was not taken over, so it
    // still belongs to the test.
    EXPECT_THROW(xi.AjouterHook(garde), EInvalidOperation);
    xi.AnnulerTransaction();
  }
  // Read after the block, once the store has been destroyed. The absence of 99 shows that the
  // removed hook was not freed with the others; it is freed just after, when the list has already
  // been checked.
  EXPECT_EQ(liberes, (std::vector<int>{3, 2, 1}));
  garde->Free();
}
}  // namespace
