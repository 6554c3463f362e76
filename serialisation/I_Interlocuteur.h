// What the invocable services and their proxies ask of the peer protocol: the invoker that sends
// a serialised call, the factory of invokers an interlocutor gets from its transport, the
// transport itself, the watch over calls that wait for their answer, and the interlocutor's
// subscribers. The interlocutor implements them; it is only named here.
//
// IIntermediaire and IConnecteurInterlocuteur never cross the protocol: their GUIDs are this
// program's own.
#pragma once
#include <cstdint>

#include <QString>

#include "platform/base/Guid.h"
#include "platform/base/Interface.h"
#include "platform/base/Types.h"
#include "serialisation/I_ContexteSerialisation.h"
#include "serialisation/TalonsInterface.h"

struct IInterlocuteur;

// Sends a serialised call to the service's peer and answers its serialised result.
struct IInvocateurService : IInterface {
  DECLARE_IID(IInterface, "{CE9E0713-0EB7-4B55-BEE5-1635DC1EADD8}");
  virtual uint32_t GetTypeDeClient() = 0;
  virtual bool EstCallback() = 0;
  virtual void GetContexteSerialisation(ComPtr<IContexteSerialisation> &AContexte) = 0;
  virtual void Invoquer(const TGUID &AGuidService, int32_t AIndiceMethode,
                        const TBytes &AParametres, int32_t AAutorisations, bool AAsynchrone,
                        TBytes &AResultat) = 0;
};

struct IFabriqueInvocateursInterlocuteurs : IInterface {
  DECLARE_IID(IInterface, "{D1558057-22F9-4E24-86F7-BAFECF3197DF}");
  virtual void CreerInvocateur(const ComPtr<IInterlocuteur> &AInterlocuteur, const TGUID &AIdCible,
                               int32_t AIdEchange, int32_t AAutorisations,
                               ComPtr<IInvocateurService> &AInvocateur) = 0;
};

// Records the calls that wait for their answer, so that they can be interrupted together.
struct IGestionAttenteMaxInterlocuteur : IInterface {
  DECLARE_IID(IInterface, "{60D12B3A-2F24-4351-99B0-8F4A5354A189}");
  virtual void Debut(const ComPtr<IInterlocuteur> &AInterlocuteur, const TGUID &AIdSource,
                     const TGUID &AIdCible, int32_t AIdEchange, int32_t AAutorisations) = 0;
  virtual void Fin(const ComPtr<IInterlocuteur> &AInterlocuteur, int32_t AIdEchange) = 0;
};

// One hop of a frame: another interlocutor of this process, or a channel to a peer.
struct IIntermediaire : IInterface {
  DECLARE_IID(IInterface, "{67C953FA-B378-4655-B0EE-72C9F3D2A273}");
  virtual void GetNom(QString &ANom) = 0;
  virtual void Transmettre(const ComPtr<IIntermediaire> &AEmetteur, const TGUID &AIdSource,
                           const TGUID &AIdCible, int32_t AIdEchange, int32_t AAutorisations,
                           const TBytes &ADonnees) = 0;
};

// What an interlocutor needs of its transport.
struct IConnecteurInterlocuteur : IInterface {
  DECLARE_IID(IInterface, "{1E57AEFF-8AF5-45A6-9880-29D04CC23336}");
  virtual bool EstConnecte() = 0;
  virtual void Connecter(bool AConnecter) = 0;
  virtual void GetFabriqueInvocateurs(ComPtr<IFabriqueInvocateursInterlocuteurs> &AFabrique) = 0;
};

// The interlocutor's subscribers (invocable: they are told through a multiple invoker).
struct IAbonneInterlocuteur : IInterface {
  DECLARE_IID(IInterface, "{9E81C8CE-FD73-4EB6-B124-7D4A04DD4EAD}");
  virtual void SurConnexion(const ComPtr<IInterlocuteur> &AInterlocuteur) = 0;
  virtual void SurDeconnexion(const ComPtr<IInterlocuteur> &AInterlocuteur) = 0;
  virtual void SurVerificationContraintesApplicatives(const TGUID &AIdInterlocuteurImage) = 0;
  virtual void SurAjoutIdentifiantImage(const TGUID &AIdentifiant) = 0;
  virtual void SurSuppressionIdentifiantImage(const TGUID &AIdentifiant) = 0;
  virtual void SurTrace(const QString &AMessage) = 0;
  virtual void SurErreur(const ComPtr<IInterlocuteur> &AInterlocuteur, const QString &AMessage) = 0;
  virtual void SurEnvoiNotification(const ComPtr<IInterlocuteur> &AInterlocuteur,
                                    const TGUID &AIdCible, int32_t AAutorisations,
                                    bool &AAutoriserEnvoi) = 0;
};

VELMO_INTERFACE_INVOCABLE(IAbonneInterlocuteur, TTalonAbonneInterlocuteur,
                          &IAbonneInterlocuteur::SurConnexion,
                          &IAbonneInterlocuteur::SurDeconnexion,
                          &IAbonneInterlocuteur::SurVerificationContraintesApplicatives,
                          &IAbonneInterlocuteur::SurAjoutIdentifiantImage,
                          &IAbonneInterlocuteur::SurSuppressionIdentifiantImage,
                          &IAbonneInterlocuteur::SurTrace, &IAbonneInterlocuteur::SurErreur,
                          &IAbonneInterlocuteur::SurEnvoiNotification);
class TTalonAbonneInterlocuteur final : public TTalonInterface<IAbonneInterlocuteur> {
 public:
  using TTalonInterface::TTalonInterface;
  void SurConnexion(const ComPtr<IInterlocuteur> &AInterlocuteur) override {
    Transmettre<&IAbonneInterlocuteur::SurConnexion>(AInterlocuteur);
  }
  void SurDeconnexion(const ComPtr<IInterlocuteur> &AInterlocuteur) override {
    Transmettre<&IAbonneInterlocuteur::SurDeconnexion>(AInterlocuteur);
  }
  void SurVerificationContraintesApplicatives(const TGUID &AIdInterlocuteurImage) override {
    Transmettre<&IAbonneInterlocuteur::SurVerificationContraintesApplicatives>(
        AIdInterlocuteurImage);
  }
  void SurAjoutIdentifiantImage(const TGUID &AIdentifiant) override {
    Transmettre<&IAbonneInterlocuteur::SurAjoutIdentifiantImage>(AIdentifiant);
  }
  void SurSuppressionIdentifiantImage(const TGUID &AIdentifiant) override {
    Transmettre<&IAbonneInterlocuteur::SurSuppressionIdentifiantImage>(AIdentifiant);
  }
  void SurTrace(const QString &AMessage) override {
    Transmettre<&IAbonneInterlocuteur::SurTrace>(AMessage);
  }
  void SurErreur(const ComPtr<IInterlocuteur> &AInterlocuteur, const QString &AMessage) override {
    Transmettre<&IAbonneInterlocuteur::SurErreur>(AInterlocuteur, AMessage);
  }
  void SurEnvoiNotification(const ComPtr<IInterlocuteur> &AInterlocuteur, const TGUID &AIdCible,
                            int32_t AAutorisations, bool &AAutoriserEnvoi) override {
    Transmettre<&IAbonneInterlocuteur::SurEnvoiNotification>(AInterlocuteur, AIdCible,
                                                             AAutorisations, AAutoriserEnvoi);
  }
};
