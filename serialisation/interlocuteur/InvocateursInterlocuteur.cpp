/*
 * Sends service calls as request frames through an interlocutor and hands back what the peer
 * answers. A synchronous call registers a subscriber under an exchange number, sends the frame
 * with that number, then blocks in the subscriber's wait until the call is answered, fails or is
 * interrupted. An asynchronous call sends exchange 0 and returns at once. Callback invokers
 * instead reuse the exchange number of the call that passed them the interface, register no
 * subscriber, and watch for their target's departure through a small subscriber linked both ways
 * with them. The factory picks between the two kinds from the exchange number.
 */
#include "serialisation/interlocuteur/InvocateursInterlocuteur.h"

#include "platform/base/ALaSortie.h"
#include "platform/base/ResourceString.h"
#include "serialisation/interlocuteur/Interlocuteur.h"

RESOURCESTRING(Interlocuteur_RS_AttenteInterrompue,
               u"L'attente a été interrompue avant d'obtenir une réponse.");

namespace {
constexpr int64_t PeriodeAvecGestionAttenteMs = 500;
// Merged into the callback invoker's permissions at construction, so its calls and its closing
// frame both carry these bits.
constexpr int32_t AutorisationsCallback = AutSansReponse | AutViaIntermediaire;  // 0x81000
}  // namespace

// ---------------------------------------------------------------------------------------------

void TAbonneReponseServiceInvocableSynchrone::SurReponse(int32_t,
                                                         const ComPtr<IContexteSerialisation> &,
                                                         const TBytes &ADonnees, int32_t) {
  // Only keeps the bytes: the wait goes on until SurFin sets termine_.
  resultat_ = ADonnees;
}

// Kept to be raised later in Attendre, on the waiting caller's stack. SurFin does not replace it
// with its own interruption message.
void TAbonneReponseServiceInvocableSynchrone::SurErreur(std::exception_ptr E) {
  exception_ = std::move(E);
}

void TAbonneReponseServiceInvocableSynchrone::SurFin(bool AInterrompu, const QString &AMessage) {
  // The first end wins. After a forced end through EstAtteinte, a late SurFin changes nothing.
  if (termine_) return;
  termine_ = true;
  if (AInterrompu && !exception_) exception_ = std::make_exception_ptr(Exception(AMessage));
  // attente_ is set only while Attendre runs. An end that comes earlier has nothing to wake, and
  // Attendre then sees termine_ and skips the wait.
  if (attente_) attente_->Reveiller();
}

bool TAbonneReponseServiceInvocableSynchrone::EstAtteinte(bool AForcer, bool) {
  // A forced end is honoured only for an interruptible call that is still pending. A
  // non-interruptible one keeps answering false until SurFin, and a call already finished keeps
  // its answer instead of being turned into an EAbort.
  if (AForcer && interruptible_ && !termine_) {
    interrompu_ = true;
    termine_ = true;
  }
  return termine_;
}

void TAbonneReponseServiceInvocableSynchrone::Attendre(const ComPtr<IAttente> &AAttente,
                                                       TBytes &AResultat, int64_t APeriodeMs) {
  // Set before termine_ is tested and before waiting, so that SurFin can wake this wait.
  attente_ = AAttente;
  if (!termine_) AAttente->Attendre(ComPtr<IConditionFinDAttente>(this), APeriodeMs);
  attente_ = nullptr;
  // Failure comes first, then interruption, then the result, so AResultat is written only on
  // success. The exchange empties the member, so the subscriber does not keep the exception alive
  // after raising it.
  if (exception_) std::rethrow_exception(std::exchange(exception_, nullptr));
  if (interrompu_) throw EAbort(LoadResString(Interlocuteur_RS_AttenteInterrompue));
  AResultat = resultat_;
}

// ---------------------------------------------------------------------------------------------

void TInvocateurInterlocuteur::GetContexteSerialisation(ComPtr<IContexteSerialisation> &AContexte) {
  FInterlocuteur->GetContexteSerialisation(AContexte);
}

TInvocateurServiceInterlocuteur::TInvocateurServiceInterlocuteur(
    const ComPtr<IInterlocuteur> &AInterlocuteur,
    const ComPtr<IGestionAttenteMaxInterlocuteur> &AGestionAttente,
    const ComPtr<IAttente> &AAttente, const TGUID &AIdCible, uint32_t ATypeDeClient)
    : TInvocateurInterlocuteur(AInterlocuteur, ATypeDeClient, false),
      cible_(AIdCible),
      attente_(AAttente),
      gestionAttente_(AGestionAttente) {}

void TInvocateurServiceInterlocuteur::Invoquer(const TGUID &AGuidService, int32_t AIndiceMethode,
                                               const TBytes &AParametres, int32_t AAutorisations,
                                               bool AAsynchrone, TBytes &AResultat) {
  // A counted reference of its own, used up to the end of the watch once the wait is over.
  const ComPtr<IInterlocuteur> interlocuteur = FInterlocuteur;
  TGUID source;
  interlocuteur->GetIdentifiant(source);
  TBytes annexes;
  interlocuteur->SerialiserDonneesAnnexes(AAutorisations, annexes);
  AResultat.clear();
  if (AAsynchrone) {
    // Exchange 0: no subscriber is registered for this request, and the caller gets the emptied
    // result.
    interlocuteur->TransmettreRequete(source, cible_, 0, AAutorisations, AGuidService,
                                      AIndiceMethode, AParametres, annexes);
    return;
  }
  auto *abonne =
      Creer<TAbonneReponseServiceInvocableSynchrone>((AAutorisations & AutNonInterruptible) == 0);
  // The counted reference keeps the subscriber alive through registration and wait; the raw
  // pointer above only serves to build it.
  const ComPtr<IAbonneReponseSynchrone> refAbonne(abonne);
  ComPtr<IGestionnaireReponsesServicesInvocables> reponses;
  interlocuteur->GetGestionnaireReponses(reponses);
  // Registered before sending, because the frame must carry the number and the answer must find
  // its subscriber even if it comes at once.
  const int32_t echange = reponses->Enregistrer(refAbonne);
  bool suivi = false;
  // Runs on every way out, including an EAbort from the wait. suivi stays false when Debut raises,
  // so Fin is called only for a watch that really began. Guards run in reverse order: if sending
  // fails, the exchange is interrupted first and the watch ended after.
  const auto finSuivi = ALaSortie([&] {
    if (suivi) gestionAttente_->Fin(interlocuteur, echange);
  });
  // Never sent: nothing will answer this identifier.
  auto interrompre = ALaSortie([&] { reponses->Interrompre(echange, false, QString()); });
  // The watch may refuse the request (an interruption of the pending calls is running): it is
  // then never sent, so the peer does not run a call whose answer nobody waits for.
  if (gestionAttente_) {
    gestionAttente_->Debut(interlocuteur, source, cible_, echange, AAutorisations);
    suivi = true;
  }
  interlocuteur->TransmettreRequete(source, cible_, echange, AAutorisations, AGuidService,
                                    AIndiceMethode, AParametres, annexes);
  // The request has gone, so the guard for an unsent one is disarmed; from here the subscriber's
  // own end settles the call.
  interrompre.release();
  refAbonne->Attendre(attente_, AResultat, gestionAttente_ ? PeriodeAvecGestionAttenteMs : 0);
}

// ---------------------------------------------------------------------------------------------

// Tells its invoker when the target's identifier goes away; the invoker clears the link before
// it goes.
class TAbonneInterlocuteurPourCallback final : public TObjetInterfacable,
                                               public IAbonneInterlocuteur {
  INTERFACES_OBJET(TAbonneInterlocuteurPourCallback, TObjetInterfacable, IAbonneInterlocuteur);

 public:
  // A plain pointer on purpose: the invoker holds a counted reference to this subscriber, and a
  // counted one back would form a cycle that keeps both alive.
  explicit TAbonneInterlocuteurPourCallback(TInvocateurCallbackInterlocuteur *AInvocateur)
      : TObjetInterfacable(true), invocateur_(AInvocateur) {}
  void Detacher() { invocateur_ = nullptr; }

  void SurConnexion(const ComPtr<IInterlocuteur> &) override {}
  void SurDeconnexion(const ComPtr<IInterlocuteur> &) override {}
  void SurVerificationContraintesApplicatives(const TGUID &) override {}
  void SurAjoutIdentifiantImage(const TGUID &) override {}
  void SurSuppressionIdentifiantImage(const TGUID &AIdentifiant) override {
    // Removals of other identifiers are ignored, as are those that come after Detacher.
    if (invocateur_ && AIdentifiant == invocateur_->Cible()) invocateur_->MarquerCibleDisparue();
  }
  void SurTrace(const QString &) override {}
  void SurErreur(const ComPtr<IInterlocuteur> &, const QString &) override {}
  void SurEnvoiNotification(const ComPtr<IInterlocuteur> &, const TGUID &, int32_t,
                            bool &) override {}

 private:
  TInvocateurCallbackInterlocuteur *invocateur_;
};

TInvocateurCallbackInterlocuteur::TInvocateurCallbackInterlocuteur(
    const ComPtr<IInterlocuteur> &AInterlocuteur, const TGUID &AIdCible, int32_t AIdEchange,
    int32_t AAutorisations, uint32_t ATypeDeClient)
    : TInvocateurInterlocuteur(AInterlocuteur, ATypeDeClient, true),
      cible_(AIdCible),
      echange_(AIdEchange),
      autorisations_(AAutorisations | AutorisationsCallback),
      abonne_(Creer<TAbonneInterlocuteurPourCallback>(this)),
      refAbonne_(abonne_) {
  // Subscribes once refAbonne_ already holds the subscriber. That member is declared after
  // abonne_, so it is initialised from a pointer that is already set.
  ComPtr<IInvocateurAbonnesInterlocuteur> abonnes;
  FInterlocuteur->GetInvocateurAbonnes(abonnes);
  abonnes->Abonner(refAbonne_, true);
}

TInvocateurCallbackInterlocuteur::~TInvocateurCallbackInterlocuteur() {
  // Cut first, so that a removal notified while unsubscribing cannot reach an invoker being
  // destroyed.
  abonne_->Detacher();
  try {
    ComPtr<IInvocateurAbonnesInterlocuteur> abonnes;
    FInterlocuteur->GetInvocateurAbonnes(abonnes);
    abonnes->Desabonner(refAbonne_);
    if (!cibleDisparue_) {
      TGUID source;
      FInterlocuteur->GetIdentifiant(source);
      // The closing frame: an empty GUID and method -1 under the same exchange, which no call of a
      // service method uses. It is skipped when the target has gone, since nobody would receive
      // it.
      FInterlocuteur->TransmettreRequete(source, cible_, echange_, autorisations_, TGUID(), -1,
                                         TBytes(), TBytes());
    }
  } catch (...) {
    // The caller may be gone already: its subscription went with it.
  }
}

void TInvocateurCallbackInterlocuteur::Invoquer(const TGUID &AGuidService, int32_t AIndiceMethode,
                                                const TBytes &AParametres, int32_t AAutorisations,
                                                bool, TBytes &AResultat) {
  // Checked before anything is serialised. The flag is set by the subscriber and never cleared, so
  // the invoker stays closed from then on.
  if (cibleDisparue_) throw Exception(LoadResString(Interlocuteur_RS_CanalFerme));
  const ComPtr<IInterlocuteur> interlocuteur = FInterlocuteur;
  TGUID source;
  interlocuteur->GetIdentifiant(source);
  TBytes annexes;
  interlocuteur->SerialiserDonneesAnnexes(AAutorisations | autorisations_, annexes);
  // The permissions fixed at construction are added to those of the call. The asynchronous flag is
  // ignored: the call returns as soon as the frame is handed over, with an empty result.
  interlocuteur->TransmettreRequete(source, cible_, echange_, AAutorisations | autorisations_,
                                    AGuidService, AIndiceMethode, AParametres, annexes);
  AResultat.clear();
}

// ---------------------------------------------------------------------------------------------

void TFabriqueInvocateursInterlocuteurs::CreerInvocateur(
    const ComPtr<IInterlocuteur> &AInterlocuteur, const TGUID &AIdCible, int32_t AIdEchange,
    int32_t AAutorisations, ComPtr<IInvocateurService> &AInvocateur) {
  // A callback invoker gets neither wait nor watch, since it never waits. A service invoker does
  // not receive AAutorisations, because each of its calls brings its own.
  if (AIdEchange != 0)
    AInvocateur = ComPtr<IInvocateurService>(Creer<TInvocateurCallbackInterlocuteur>(
        AInterlocuteur, AIdCible, AIdEchange, AAutorisations, typeDeClient_));
  else
    AInvocateur = ComPtr<IInvocateurService>(Creer<TInvocateurServiceInterlocuteur>(
        AInterlocuteur, gestionAttente_, attente_, AIdCible, typeDeClient_));
}
