#include "serialisation/communication/ServiceCommunication.h"

#include <QStringList>
#include <limits>

#include "platform/base/ALaSortie.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Horloge.h"
#include "platform/base/ResourceString.h"
#include "platform/vcl/boucle/Forms.h"
#include "serialisation/communication/ThreadCommunication.h"

RESOURCESTRING(ServiceCommunication_RS_EchecOuverture,
               u"Échec de l'ouverture du canal de communication.");
RESOURCESTRING(ServiceCommunication_RS_DelaiOuvertureDepasse,
               u"Le délai maximal pour l'ouverture du canal de communication est dépassé.");

namespace {

constexpr int64_t DelaiArretMs = 3000;

// Hands the thread's notifications, which speak to a sequencer's subscriber, to the service's
// subscribers. Lives on the stack for one delivery.
class TRelaisAbonnes final : public TObjetInterfacable, public IAbonneSequenceurCommunication {
  INTERFACES_OBJET(TRelaisAbonnes, TObjetInterfacable, IAbonneSequenceurCommunication);

 public:
  explicit TRelaisAbonnes(ComPtr<IAbonneServiceCommunication> ADiffuseur)
      : FDiffuseur(std::move(ADiffuseur)) {}
  void TraiterFinInitialisation() override { FDiffuseur->TraiterFinInitialisation(); }
  void TraiterOuvertureCanal(TCanal ACanal, const QString &ANomCanal) override {
    FDiffuseur->TraiterOuvertureCanal(ACanal, ANomCanal);
  }
  void TraiterFermetureCanal(TCanal ACanal) override { FDiffuseur->TraiterFermetureCanal(ACanal); }
  void TraiterReceptionDonnees(TCanal ACanal, TBytes &ADonnees) override {
    FDiffuseur->TraiterReceptionDonnees(ACanal, ADonnees);
  }
  void TraiterEnvoiDonnees(TCanal ACanal, int32_t AIdEchange) override {
    FDiffuseur->TraiterEnvoiDonnees(ACanal, AIdEchange);
  }
  void TraiterDiffusionParametre(TCanal ACanal, const ComPtr<IInterface> &AParametre) override {
    FDiffuseur->TraiterDiffusionParametre(ACanal, AParametre);
  }
  void TraiterTrace(const QString &ATrace) override { FDiffuseur->TraiterTrace(ATrace); }
  void TraiterErreur(TCanal ACanal, const QString &AErreur) override {
    FDiffuseur->TraiterErreur(ACanal, AErreur);
  }

 private:
  ComPtr<IAbonneServiceCommunication> FDiffuseur;
};

// What an activation or a deactivation waits for, listening to the service like any subscriber.
class TConditionAttenteActivationServiceCommunication final : public TObjetInterfacable,
                                                              public IAbonneServiceCommunication,
                                                              public IConditionFinDAttente {
  INTERFACES_OBJET(TConditionAttenteActivationServiceCommunication, TObjetInterfacable,
                   IAbonneServiceCommunication, IConditionFinDAttente);

 public:
  explicit TConditionAttenteActivationServiceCommunication(bool AAttenteActivation)
      : TObjetInterfacable(true), FAttenteActivation(AAttenteActivation) {}

  void TraiterFinInitialisation() override {
    if (FAttenteActivation) FTerminee = true;
  }
  void TraiterOuvertureCanal(TCanal, const QString &) override {}
  void TraiterFermetureCanal(TCanal) override {}
  void TraiterReceptionDonnees(TCanal, TBytes &) override {}
  void TraiterEnvoiDonnees(TCanal, int32_t) override {}
  void TraiterDiffusionParametre(TCanal, const ComPtr<IInterface> &) override {}
  void TraiterTrace(const QString &) override {}
  void TraiterErreur(TCanal, const QString &AErreur) override {
    if (FAttenteActivation && !FTerminee) FMessages.append(AErreur);
  }
  void TraiterFinService(int32_t ANiveauImbrication) override {
    if (FAttenteActivation && !FErreur && ANiveauImbrication == 1)
      Ajouter(QString(ServiceCommunication_RS_EchecOuverture));
    FTerminee = true;
  }

  // The message-pumping wait forces its conditions when the application terminates, and its idle
  // step asks with the second flag before it blocks; the blocking wait gives the second flag only
  // for a stop request. So the second flag is a stop only where no toolkit application runs, or
  // once it terminates; and a forced end during an activation is a stop too, never a success.
  bool EstAtteinte(bool AForcer, bool AArretApplication) override {
    if (FTerminee) return true;
    const bool arret =
        AForcer || (AArretApplication && (!Application || Application->GetTerminated()));
    if (arret && FAttenteActivation) {
      Ajouter(QString(I_Attente_RS_ArretApplicationEnCours));
      FTerminee = true;
    } else if (FEcheance != EcheanceInfinie && Horloge().TickCount() > FEcheance) {
      Ajouter(QString(ServiceCommunication_RS_DelaiOuvertureDepasse));
      FTerminee = true;
    }
    return FTerminee || AForcer;
  }

  void ArmerEcheance(int64_t ADelaiMs) {
    FEcheance = Horloge().Echeance(static_cast<uint64_t>(ADelaiMs));
    FTerminee = false;
  }
  // The wait that follows is for the thread's end: a condition ended by the deadline it just
  // passed would let it return at once, the service still active.
  void RetirerEcheance() {
    FEcheance = EcheanceInfinie;
    FTerminee = false;
  }
  bool EnErreur() const { return FErreur || !FMessages.isEmpty(); }
  QString Messages() const { return FMessages.join(QStringLiteral("\r\n")); }

 private:
  void Ajouter(const QString &ATexte) {
    FMessages.append(ATexte);
    FErreur = true;
  }

  bool FTerminee = false;
  bool FAttenteActivation;
  uint64_t FEcheance = EcheanceInfinie;
  bool FErreur = false;
  QStringList FMessages;
};

QString TexteException(const std::exception_ptr &AException) {
  try {
    std::rethrow_exception(AException);
  } catch (const std::exception &e) {
    return MessageOf(e);
  } catch (...) {
    return QString();
  }
}

}  // namespace

TServiceCommunication::TServiceCommunication(
    const ComPtr<IPointDAttacheCanauxCommunication> &APointDAttache,
    const ComPtr<IAttente> &AAttente, bool AEncapsulerMessages)
    : TObjetInterfacable(true),
      FPointDAttache(APointDAttache),
      FAttente(AAttente),
      FEncapsulerMessages(AEncapsulerMessages),
      FInvocateurAbonnes(TInvocateurMultiple<IAbonneServiceCommunication>::Creer(
          geiPoursuivre, &FPileInvocations, false)) {}

TServiceCommunication::~TServiceCommunication() {
  if (FThread) {
    // Nobody waits any more: close everything now and drop what the thread still reports.
    FThread->DemanderArret(true);
    FThread->WaitFor();
    FThread.reset();
  }
  FInvocateurAbonnes = nullptr;
  TObjetEmpilable *o = nullptr;
  while (FNotifications.TryDepiler(o)) delete o;
}

ComPtr<IAbonneServiceCommunication> TServiceCommunication::Diffuseur() {
  ComPtr<IAbonneServiceCommunication> diffuseur;
  FInvocateurAbonnes->GetDiffuseur(diffuseur);
  return diffuseur;
}

void TServiceCommunication::SetActif(bool AActif) {
  if (AActif == GetActif()) return;
  auto *objet = Creer<TConditionAttenteActivationServiceCommunication>(AActif);
  const ComPtr<IAbonneServiceCommunication> abonne(objet);
  const ComPtr<IConditionFinDAttente> condition(objet);
  FInvocateurAbonnes->Abonner(abonne, false);
  const auto desabonner = ALaSortie([&] { FInvocateurAbonnes->Desabonner(abonne); });
  if (AActif) {
    Demarrer();
    FAttente->Attendre(condition, 0);
    if (objet->EnErreur()) throw Exception(objet->Messages());
  } else {
    Arreter(false);
    objet->ArmerEcheance(DelaiArretMs);
    FAttente->Attendre(condition, DelaiArretMs);
    if (FThread) {
      Arreter(true);
      objet->RetirerEcheance();
      FAttente->Attendre(condition, 0);
    }
  }
}

void TServiceCommunication::LibererThread(IAbonneSequenceurCommunication &AAbonnes) {
  FThread->WaitFor();
  if (const auto exception = FThread->GetExceptionNonGeree(false, false))
    AAbonnes.TraiterErreur(CanalAucun, TexteException(exception));
  FThread->AnnulerParamDeService(AAbonnes);
  try {
    FThread.reset();
  } catch (...) {
    FThread.release();  // its destructor failed half-way: nothing more can be done with it
    AAbonnes.TraiterErreur(CanalAucun, TexteException(std::current_exception()));
  }
}

bool TServiceCommunication::Traiter() {
  FPileInvocations.Traiter();
  if (!FThread) return true;
  // The worker's own end mark, not GetFinished: its last wake comes before GetFinished holds,
  // and a step that missed the end would leave the loop asleep with nothing more to wake it.
  const bool fini = FThread->ExecutionTerminee();
  FThread->RecupererParamPourService(FNotifications);
  TRelaisAbonnes relais(Diffuseur());
  TObjetEmpilable *o = nullptr;
  while (FNotifications.TryDepiler(o)) {
    std::unique_ptr<TParamPourServiceCommunication> p(
        static_cast<TParamPourServiceCommunication *>(o));
    p->Delivrer(relais);
  }
  if (!FThread) {
    // A subscriber deactivated the service meanwhile.
    Diffuseur()->TraiterFinService(FNiveauImbrication);
    return true;
  }
  if (fini) {
    LibererThread(relais);
    Diffuseur()->TraiterFinService(FNiveauImbrication);
    return true;
  }
  return !FThread->ExecutionTerminee();
}

void TServiceCommunication::Demarrer() {
  if (FThread) return;
  FThread = std::make_unique<TThreadCommunication>(ComPtr<IReveilThread>(FAttente.get()),
                                                   FPointDAttache, FEncapsulerMessages);
  FThread->Start();
}

void TServiceCommunication::Arreter(bool AForcerFermeture) {
  if (FThread) FThread->DemanderArret(AForcerFermeture);
}

void TServiceCommunication::EnvoyerDonnees(TCanal ACanal, TBytes &ADonnees, int32_t AIdEchange) {
  if (FThread) FThread->DemanderEnvoiDonnees(ACanal, ADonnees, AIdEchange);
  ADonnees.clear();
}

void TServiceCommunication::DiffuserParametre(TCanal ACanal, const ComPtr<IInterface> &AParametre) {
  if (FThread)
    FThread->DemanderDiffusionParametre(ACanal, AParametre);
  else
    Diffuseur()->TraiterDiffusionParametre(ACanal, AParametre);
}

void TServiceCommunication::FermerCanal(TCanal ACanal, const QString &ARaison) {
  if (FThread) FThread->DemanderFermetureCanal(ACanal, ARaison);
}

int32_t IdEchangeSuivant(int32_t ADernier) {
  // 0 and negative ids are never handed out: 0 asks for no acknowledgement.
  return ADernier >= std::numeric_limits<int32_t>::max() || ADernier < 0 ? 1 : ADernier + 1;
}

int32_t TServiceCommunication::NouvelIdEchange() {
  FDernierIdEchange = IdEchangeSuivant(FDernierIdEchange);
  return FDernierIdEchange;
}

ComPtr<IServiceCommunication> CreerServiceCommunication(
    const ComPtr<IPointDAttacheCanauxCommunication> &APointDAttache,
    const ComPtr<IAttente> &AAttente, bool AEncapsulerMessages) {
  return CreerInterface<IServiceCommunication, TServiceCommunication>(APointDAttache, AAttente,
                                                                      AEncapsulerMessages);
}
