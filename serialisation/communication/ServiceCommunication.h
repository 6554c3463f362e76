// The communication service: an application service of the main thread that starts and stops a
// communication thread (ThreadCommunication.h), hands its notifications to any number of
// subscribers through a multiple invoker, and waits for the thread's activation and its end.
// Active while the thread exists; the thread ends when its channels are all closed (a pipe
// client's only channel breaking included), and the next Traiter releases it and tells
// TraiterFinService, so the owner decides when to activate again.
#pragma once
#include <cstdint>
#include <memory>

#include "core/application/ServiceVelmo.h"
#include "core/communication/SequenceurCommunication.h"
#include "core/objets/I_Attente.h"
#include "serialisation/invocateurs/InvocateurMultiple.h"
#include "serialisation/invocateurs/PileObjetsEmpilables.h"

class TThreadCommunication;

DECLARE_RESOURCESTRING(ServiceCommunication_RS_EchecOuverture);
DECLARE_RESOURCESTRING(ServiceCommunication_RS_DelaiOuvertureDepasse);

// The operations of IAbonneSequenceurCommunication, in the same order, told on the main thread,
// then the end of the thread (after it was released).
struct IAbonneServiceCommunication : IInterface {
  DECLARE_IID(IInterface, "{581B698A-882A-4299-B450-C270CD3C26DA}");
  virtual void TraiterFinInitialisation() = 0;
  virtual void TraiterOuvertureCanal(TCanal ACanal, const QString &ANomCanal) = 0;
  virtual void TraiterFermetureCanal(TCanal ACanal) = 0;
  virtual void TraiterReceptionDonnees(TCanal ACanal, TBytes &ADonnees) = 0;
  virtual void TraiterEnvoiDonnees(TCanal ACanal, int32_t AIdEchange) = 0;
  virtual void TraiterDiffusionParametre(TCanal ACanal, const ComPtr<IInterface> &AParametre) = 0;
  virtual void TraiterTrace(const QString &ATrace) = 0;
  virtual void TraiterErreur(TCanal ACanal, const QString &AErreur) = 0;
  virtual void TraiterFinService(int32_t ANiveauImbrication) = 0;
};

VELMO_INTERFACE_INVOCABLE(IAbonneServiceCommunication, TTalonAbonneServiceCommunication,
                          &IAbonneServiceCommunication::TraiterFinInitialisation,
                          &IAbonneServiceCommunication::TraiterOuvertureCanal,
                          &IAbonneServiceCommunication::TraiterFermetureCanal,
                          &IAbonneServiceCommunication::TraiterReceptionDonnees,
                          &IAbonneServiceCommunication::TraiterEnvoiDonnees,
                          &IAbonneServiceCommunication::TraiterDiffusionParametre,
                          &IAbonneServiceCommunication::TraiterTrace,
                          &IAbonneServiceCommunication::TraiterErreur,
                          &IAbonneServiceCommunication::TraiterFinService);
class TTalonAbonneServiceCommunication final : public TTalonInterface<IAbonneServiceCommunication> {
 public:
  using TTalonInterface::TTalonInterface;
  void TraiterFinInitialisation() override {
    Transmettre<&IAbonneServiceCommunication::TraiterFinInitialisation>();
  }
  void TraiterOuvertureCanal(TCanal ACanal, const QString &ANomCanal) override {
    Transmettre<&IAbonneServiceCommunication::TraiterOuvertureCanal>(ACanal, ANomCanal);
  }
  void TraiterFermetureCanal(TCanal ACanal) override {
    Transmettre<&IAbonneServiceCommunication::TraiterFermetureCanal>(ACanal);
  }
  void TraiterReceptionDonnees(TCanal ACanal, TBytes &ADonnees) override {
    Transmettre<&IAbonneServiceCommunication::TraiterReceptionDonnees>(ACanal, ADonnees);
  }
  void TraiterEnvoiDonnees(TCanal ACanal, int32_t AIdEchange) override {
    Transmettre<&IAbonneServiceCommunication::TraiterEnvoiDonnees>(ACanal, AIdEchange);
  }
  void TraiterDiffusionParametre(TCanal ACanal, const ComPtr<IInterface> &AParametre) override {
    Transmettre<&IAbonneServiceCommunication::TraiterDiffusionParametre>(ACanal, AParametre);
  }
  void TraiterTrace(const QString &ATrace) override {
    Transmettre<&IAbonneServiceCommunication::TraiterTrace>(ATrace);
  }
  void TraiterErreur(TCanal ACanal, const QString &AErreur) override {
    Transmettre<&IAbonneServiceCommunication::TraiterErreur>(ACanal, AErreur);
  }
  void TraiterFinService(int32_t ANiveauImbrication) override {
    Transmettre<&IAbonneServiceCommunication::TraiterFinService>(ANiveauImbrication);
  }
};

using IInvocateurAbonnesServiceCommunication = IInvocateurMultiple<IAbonneServiceCommunication>;

struct IServiceCommunication : IServiceVelmo {
  DECLARE_IID(IServiceVelmo, "{C1889DB8-5827-4BF3-9903-218C72D56BB0}");
  virtual void GetInvocateurAbonnes(
      ComPtr<IInvocateurAbonnesServiceCommunication> &AInvocateur) = 0;
  // Starts the thread when there is none; does not wait.
  virtual void Demarrer() = 0;
  // Asks the thread to stop; does not wait.
  virtual void Arreter(bool AForcerFermeture) = 0;
  // Queues a send; ADonnees is emptied (without a thread, the data is simply dropped).
  virtual void EnvoyerDonnees(TCanal ACanal, TBytes &ADonnees, int32_t AIdEchange) = 0;
  // Reaches the subscribers after the notifications already queued; at once without a thread.
  virtual void DiffuserParametre(TCanal ACanal, const ComPtr<IInterface> &AParametre) = 0;
  virtual void FermerCanal(TCanal ACanal, const QString &ARaison) = 0;
  // 1 to 2147483647, then 1 again.
  virtual int32_t NouvelIdEchange() = 0;
};

// The exchange id that follows ADernier (0 before the first): 1 to 2147483647, then 1 again.
int32_t IdEchangeSuivant(int32_t ADernier);

class TServiceCommunication : public TObjetInterfacable, public IServiceCommunication {
  INTERFACES_OBJET(TServiceCommunication, TObjetInterfacable, IServiceCommunication, IServiceVelmo);

 public:
  // AAttente: the main thread's wait, also the thread's way of waking it.
  TServiceCommunication(const ComPtr<IPointDAttacheCanauxCommunication> &APointDAttache,
                        const ComPtr<IAttente> &AAttente, bool AEncapsulerMessages);
  ~TServiceCommunication() override;

  bool GetActif() override { return FThread != nullptr; }
  // Activation waits for the end of the thread's initialisation and raises the errors collected
  // meanwhile; deactivation waits for the thread's end, forcing the close after 3 s.
  void SetActif(bool AActif) override;
  bool Traiter() override;
  bool TryEntrer() override {
    ++FNiveauImbrication;
    return true;
  }
  void Sortir() override { --FNiveauImbrication; }

  void GetInvocateurAbonnes(ComPtr<IInvocateurAbonnesServiceCommunication> &AInvocateur) override {
    AInvocateur = FInvocateurAbonnes;
  }
  void Demarrer() override;
  void Arreter(bool AForcerFermeture) override;
  void EnvoyerDonnees(TCanal ACanal, TBytes &ADonnees, int32_t AIdEchange) override;
  void DiffuserParametre(TCanal ACanal, const ComPtr<IInterface> &AParametre) override;
  void FermerCanal(TCanal ACanal, const QString &ARaison) override;
  int32_t NouvelIdEchange() override;

 private:
  ComPtr<IAbonneServiceCommunication> Diffuseur();
  void LibererThread(IAbonneSequenceurCommunication &AAbonnes);

  ComPtr<IPointDAttacheCanauxCommunication> FPointDAttache;
  ComPtr<IAttente> FAttente;
  bool FEncapsulerMessages;
  std::unique_ptr<TThreadCommunication> FThread;
  TPileObjetsEmpilables FNotifications;
  TPileInvocationsMultiples FPileInvocations;
  ComPtr<IInvocateurAbonnesServiceCommunication> FInvocateurAbonnes;
  int32_t FDernierIdEchange = 0;
  int32_t FNiveauImbrication = 0;
};

ComPtr<IServiceCommunication> CreerServiceCommunication(
    const ComPtr<IPointDAttacheCanauxCommunication> &APointDAttache,
    const ComPtr<IAttente> &AAttente, bool AEncapsulerMessages);
