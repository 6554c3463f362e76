// The connector: owns the communication service of one end point, attached to the application
// services (idle time) but left inactive; activation is its owner's decision. It is also the
// transport an interlocutor sees (IConnecteurInterlocuteur: connected = active; the invoker
// factory is the object given at creation).
#pragma once
#include <cstdint>

#include "serialisation/communication/ServiceCommunication.h"
#include "serialisation/services/I_Interlocuteur.h"

struct IConnecteurServiceCommunication : IInterface {
  DECLARE_IID(IInterface, "{0E55A671-575B-4BA6-82D0-55FEBD9D580E}");
  virtual bool GetActif() = 0;
  virtual void SetActif(bool AActif) = 0;
  virtual void GetObjet(ComPtr<IInterface> &AObjet) = 0;
  virtual void GetPointDAttache(ComPtr<IPointDAttacheCanauxCommunication> &APointDAttache) = 0;
  // Replaces the service: the former one is deactivated (which waits) and detached.
  virtual void SetPointDAttache(
      const ComPtr<IPointDAttacheCanauxCommunication> &APointDAttache) = 0;
  virtual int32_t GetNombre() = 0;
  virtual void GetInvocateurAbonnes(
      ComPtr<IInvocateurAbonnesServiceCommunication> &AInvocateur) = 0;
  virtual void Demarrer() = 0;
  virtual void EnvoyerDonnees(TCanal ACanal, TBytes &ADonnees, int32_t AIdEchange) = 0;
  virtual void DiffuserParametre(TCanal ACanal, const ComPtr<IInterface> &AParametre) = 0;
  virtual void FermerCanal(TCanal ACanal, const QString &ARaison) = 0;
};

class TConnecteurServiceCommunication final : public TObjetInterfacable,
                                              public IConnecteurServiceCommunication,
                                              public IConnecteurInterlocuteur {
  INTERFACES_OBJET(TConnecteurServiceCommunication, TObjetInterfacable,
                   IConnecteurServiceCommunication, IConnecteurInterlocuteur);

 public:
  TConnecteurServiceCommunication(const ComPtr<IPointDAttacheCanauxCommunication> &APointDAttache,
                                  const ComPtr<IAttente> &AAttente,
                                  const ComPtr<IInterface> &AObjet, int32_t ANombre);
  ~TConnecteurServiceCommunication() override;

  bool GetActif() override { return FService && FService->GetActif(); }
  void SetActif(bool AActif) override;
  void GetObjet(ComPtr<IInterface> &AObjet) override { AObjet = FObjet; }
  void GetPointDAttache(ComPtr<IPointDAttacheCanauxCommunication> &APointDAttache) override {
    APointDAttache = FPointDAttache;
  }
  void SetPointDAttache(const ComPtr<IPointDAttacheCanauxCommunication> &APointDAttache) override;
  int32_t GetNombre() override { return FNombre; }
  void GetInvocateurAbonnes(ComPtr<IInvocateurAbonnesServiceCommunication> &AInvocateur) override;
  void Demarrer() override;
  void EnvoyerDonnees(TCanal ACanal, TBytes &ADonnees, int32_t AIdEchange) override;
  void DiffuserParametre(TCanal ACanal, const ComPtr<IInterface> &AParametre) override;
  void FermerCanal(TCanal ACanal, const QString &ARaison) override;

  bool EstConnecte() override { return GetActif(); }
  void Connecter(bool AConnecter) override { SetActif(AConnecter); }
  // Nil when the object given at creation is no invoker factory.
  void GetFabriqueInvocateurs(ComPtr<IFabriqueInvocateursInterlocuteurs> &AFabrique) override;

  // The current service (nil without an end point).
  const ComPtr<IServiceCommunication> &Service() const { return FService; }

 private:
  ComPtr<IPointDAttacheCanauxCommunication> FPointDAttache;
  ComPtr<IAttente> FAttente;
  ComPtr<IInterface> FObjet;
  int32_t FNombre;
  ComPtr<IServiceCommunication> FService;
};
