// The pending answers of an interlocutor: a caller that expects an answer registers a subscriber
// and gets the exchange identifier its request carries; the answer, a failure, a callback or an
// interruption that comes back with that identifier reaches the subscriber. The identifiers
// handed out during one outgoing operation form a batch, abandoned together when the operation
// fails before its requests leave.
//
// One thread (the interlocutor's); no lock. Exceptions of subscribers reach the caller.
#pragma once
#include <cstdint>
#include <exception>
#include <map>
#include <vector>

#include <QString>

#include "core/objets/ObjetInterfacable.h"
#include "platform/base/Types.h"
#include "serialisation/objets/I_ContexteSerialisation.h"

struct IAbonneReponseServiceInvocable : IInterface {
  DECLARE_IID(IInterface, "{0F66AA33-B5A6-48C8-8564-EF2C9076DC5E}");
  virtual void SurReponse(int32_t AIndiceMethode, const ComPtr<IContexteSerialisation> &AContexte,
                          const TBytes &ADonnees, int32_t AAutorisations) = 0;
  // The failure is the subscriber's from now on.
  virtual void SurErreur(std::exception_ptr E) = 0;
  virtual void SurFin(bool AInterrompu, const QString &AMessage) = 0;
};

struct IGestionnaireReponsesServicesInvocables : IInterface {
  DECLARE_IID(IInterface, "{CBBD55CE-59C9-4428-91BA-9E91A48FB110}");
  // A new identifier, never 0: 1 to 2147483647, then 1 again.
  virtual int32_t Enregistrer(const ComPtr<IAbonneReponseServiceInvocable> &AAbonne) = 0;
  virtual void CloreLot() = 0;
  virtual void AbandonnerLot(const QString &AMessage) = 0;
  // Method -1: the final answer; any other: a callback, the subscriber stays pending.
  virtual void RecevoirReponse(int32_t AIdEchange, int32_t AIndiceMethode,
                               const ComPtr<IContexteSerialisation> &AContexte,
                               const TBytes &ADonnees, int32_t AAutorisations) = 0;
  virtual void RecevoirErreur(int32_t AIdEchange, std::exception_ptr E) = 0;
  // Identifier 0: every pending call.
  virtual void Interrompre(int32_t AIdEchange, bool AInterrompu, const QString &AMessage) = 0;
  virtual bool EstVide() = 0;
};

class TGestionnaireReponsesServicesInvocables : public TObjetInterfacable,
                                                public IGestionnaireReponsesServicesInvocables {
  INTERFACES_OBJET(TGestionnaireReponsesServicesInvocables, TObjetInterfacable,
                   IGestionnaireReponsesServicesInvocables);

 public:
  explicit TGestionnaireReponsesServicesInvocables(bool ALibererAuDernierRelachement = true)
      : TObjetInterfacable(ALibererAuDernierRelachement) {}

  int32_t Enregistrer(const ComPtr<IAbonneReponseServiceInvocable> &AAbonne) override;
  void CloreLot() override { lot_.clear(); }
  void AbandonnerLot(const QString &AMessage) override;
  void RecevoirReponse(int32_t AIdEchange, int32_t AIndiceMethode,
                       const ComPtr<IContexteSerialisation> &AContexte, const TBytes &ADonnees,
                       int32_t AAutorisations) override;
  void RecevoirErreur(int32_t AIdEchange, std::exception_ptr E) override;
  void Interrompre(int32_t AIdEchange, bool AInterrompu, const QString &AMessage) override;
  bool EstVide() override { return abonnes_.empty(); }

  // For the tests: the next identifier continues from this one.
  void FixerDernierIdentifiant(int32_t AIdentifiant) { dernier_ = AIdentifiant; }

 private:
  // Removes the subscriber of AIdEchange and answers it (nil when unknown).
  ComPtr<IAbonneReponseServiceInvocable> Retirer(int32_t AIdEchange);

  std::map<int32_t, ComPtr<IAbonneReponseServiceInvocable>> abonnes_;
  int32_t dernier_ = 0;
  std::vector<int32_t> lot_;
};
