/*
 * Runs a manager of pending replies through its edge cases: numbering, interruption, errors,
 * batches and calls made from inside a callback. Each row of the table gets a new manager, plays a
 * scenario, then compares the journal written by the subscribers and whether the manager ended up
 * empty. Optional hooks in the subscribers let a scenario call the manager again while it is
 * notifying them.
 */
#include "serialisation/services/GestionnaireReponsesServicesInvocables.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "platform/base/Exceptions.h"

using namespace Qt::StringLiterals;

namespace {
// Notes what it receives, in order, in a journal shared by the subscribers of a case.
class TAbonneEssai : public TObjetInterfacable, public IAbonneReponseServiceInvocable {
  INTERFACES_OBJET(TAbonneEssai, TObjetInterfacable, IAbonneReponseServiceInvocable);

 public:
  TAbonneEssai(QString nom, QStringList *journal)
      : TObjetInterfacable(true), nom_(std::move(nom)), journal_(journal) {}
  void SurReponse(int32_t AIndiceMethode, const ComPtr<IContexteSerialisation> &,
                  const TBytes &ADonnees, int32_t) override {
    journal_->append(
        u"%1:reponse %2 %3"_s.arg(nom_).arg(AIndiceMethode).arg(QString::fromLatin1(ADonnees)));
    // The hook runs after the entry is noted, so whatever it triggers comes later in the journal.
    if (surReponse) surReponse();
  }
  void SurErreur(std::exception_ptr E) override {
    // The content of an exception_ptr can only be reached by throwing it again. An exception of
    // another type than Exception would leave this method.
    try {
      std::rethrow_exception(E);
    } catch (const Exception &e) {
      journal_->append(u"%1:erreur %2"_s.arg(nom_, e.Message()));
    }
  }
  void SurFin(bool AInterrompu, const QString &AMessage) override {
    journal_->append(u"%1:fin %2 %3"_s.arg(nom_).arg(AInterrompu ? 1 : 0).arg(AMessage));
    if (surFin) surFin();
  }
  std::function<void()> surReponse, surFin;

 private:
  QString nom_;
  QStringList *journal_;
};

struct Essai {
  TGestionnaireReponsesServicesInvocables *g = Creer<TGestionnaireReponsesServicesInvocables>();
  // Holds the reference that keeps the manager alive, while g gives access to the concrete class.
  // It is initialised from g, so g must be declared before it.
  ComPtr<IGestionnaireReponsesServicesInvocables> ref{g};
  QStringList journal;
  TAbonneEssai *Abonne(const char *nom) {
    auto *a = Creer<TAbonneEssai>(QString::fromLatin1(nom), &journal);
    // The list keeps a reference, so the raw pointer returned stays valid until the list is
    // cleared.
    abonnes.append(ComPtr<IAbonneReponseServiceInvocable>(a));
    return a;
  }
  int32_t Enregistrer(const char *nom) {
    return g->Enregistrer(ComPtr<IAbonneReponseServiceInvocable>(Abonne(nom)));
  }
  QList<ComPtr<IAbonneReponseServiceInvocable>> abonnes;
};
}  // namespace

TEST(GestionnaireReponses, LesCasLimitesDesReponsesEnAttente) {
  struct Cas {
    const char *nom;
    std::function<void(Essai &)> derouler;
    QStringList journal;
    bool vide;
  };
  const Cas cas[] = {
      {"après le plus grand entier, l'identifiant suivant est 1",
       [](Essai &e) {
         // The next number is 2147483647, the largest int32_t. Adding one more would overflow, so
         // numbering restarts at 1, not at 0, which Interrompre takes to mean every pending call.
         e.g->FixerDernierIdentifiant(2147483646);
         EXPECT_EQ(e.Enregistrer("a"), 2147483647);
         EXPECT_EQ(e.Enregistrer("b"), 1);
       },
       {},
       false},
      {"un identifiant encore en attente est sauté après le retour à 1",
       [](Essai &e) {
         EXPECT_EQ(e.Enregistrer("a"), 1);
         // Number 1 still belongs to "a", so the restart has to pass over it and gives 2.
         e.g->FixerDernierIdentifiant(2147483647);
         EXPECT_EQ(e.Enregistrer("b"), 2);
       },
       {},
       false},
      {"réponse finale après une interruption: ignorée",
       [](Essai &e) {
         const int32_t id = e.Enregistrer("a");
         e.g->Interrompre(id, true, u"stop"_s);
         // The index -1 marks a final reply. It comes too late here: the call ended with its
         // interruption, and the subscriber must not hear of a second end.
         e.g->RecevoirReponse(id, -1, nullptr, "x", 0);
       },
       {u"a:fin 1 stop"_s},
       true},
      {"interrompre tout sur un gestionnaire vide: rien",
       [](Essai &e) { e.g->Interrompre(0, true, u"fermé"_s); },
       {},
       true},
      {"interrompre tout termine les trois appels",
       [](Essai &e) {
         e.Enregistrer("a");
         e.Enregistrer("b");
         e.Enregistrer("c");
         e.g->Interrompre(0, true, u"fermé"_s);
       },
       {u"a:fin 1 fermé"_s, u"b:fin 1 fermé"_s, u"c:fin 1 fermé"_s},
       true},
      {"un rappel garde l'abonné, la réponse finale le retire avant de le prévenir",
       [](Essai &e) {
         const int32_t id = e.Enregistrer("a");
         auto *a = dynamic_cast<TAbonneEssai *>(e.abonnes[0].get());
         // Notes whether the manager is empty during the callback: 0 for reply 4, which keeps the
         // subscriber, and 1 for the final reply, which removes it first.
         a->surReponse = [&e, id] {
           e.journal.append(u"attente %1"_s.arg(e.g->EstVide() ? 1 : 0));
         };
         e.g->RecevoirReponse(id, 4, nullptr, "r", 0);
         e.g->RecevoirReponse(id, -1, nullptr, "f", 0);
       },
       {u"a:reponse 4 r"_s, u"attente 0"_s, u"a:reponse -1 f"_s, u"attente 1"_s, u"a:fin 0 "_s},
       true},
      {"une erreur va à l'abonné puis le termine; inconnue, elle est abandonnée",
       [](Essai &e) {
         const int32_t id = e.Enregistrer("a");
         // The number id + 1 was never given out, so this error has no subscriber and leaves no
         // entry.
         e.g->RecevoirErreur(id + 1, std::make_exception_ptr(Exception(u"perdue"_s)));
         e.g->RecevoirErreur(id, std::make_exception_ptr(Exception(u"échec"_s)));
       },
       {u"a:erreur échec"_s, u"a:fin 0 "_s},
       true},
      {"abandonner le lot interrompt ce qu'il contient, pas ce qui a été clos",
       [](Essai &e) {
         e.Enregistrer("a");
         // Closing the batch takes "a" out of it, so abandoning ends "b" and "c" alone. The second
         // abandon finds nothing left, and "a" keeps the manager from being empty.
         e.g->CloreLot();
         e.Enregistrer("b");
         e.Enregistrer("c");
         e.g->AbandonnerLot(u"échec d'écriture"_s);
         e.g->AbandonnerLot(u"deux fois"_s);
       },
       {u"b:fin 1 échec d'écriture"_s, u"c:fin 1 échec d'écriture"_s},
       false},
      {"un appel enregistré pendant l'interruption générale reste en attente",
       [](Essai &e) {
         e.Enregistrer("a");
         // The subscriber registers "b" while everything is being interrupted. The new call is not
         // swept along, hence no end for "b" and a manager that is not empty.
         dynamic_cast<TAbonneEssai *>(e.abonnes[0].get())->surFin = [&e] { e.Enregistrer("b"); };
         e.g->Interrompre(0, false, u"fin"_s);
       },
       {u"a:fin 0 fin"_s},
       false},
      {"un abonné qui lâche sa dernière référence pendant son rappel reste valide",
       [](Essai &e) {
         auto *a = e.Abonne("a");
         const int32_t id = e.g->Enregistrer(e.abonnes[0]);
         // Drops the test's reference and then the manager's entry from inside the callback. The
         // manager must hold a reference of its own while notifying, or the object and this very
         // function would be destroyed while running.
         a->surReponse = [&e, id] {
           e.abonnes.clear();
           e.g->Interrompre(id, true, u"lui-même"_s);
         };
         e.g->RecevoirReponse(id, 2, nullptr, "r", 0);
       },
       {u"a:reponse 2 r"_s, u"a:fin 1 lui-même"_s},
       true},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.nom);
    Essai e;
    c.derouler(e);
    EXPECT_EQ(e.journal, c.journal);
    EXPECT_EQ(e.g->EstVide(), c.vide);
  }
}
