// What the invocable services and their proxies ask of the peer protocol: the invoker that sends
// a serialised call, the factory of invokers an interlocutor gets from its transport, the
// transport itself, the watch over calls that wait for their answer, and the interlocutor's
// subscribers; the interlocutor itself (IInterlocuteur, implemented by TInterlocuteur in
// Interlocuteur.h), its route records and its channel-side intermediaries.
//
// IIntermediaire and IConnecteurInterlocuteur never cross the protocol: their GUIDs are this
// program's own.
#pragma once
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include <QString>

#include "platform/base/Guid.h"
#include "platform/base/Interface.h"
#include "platform/base/Types.h"
#include "serialisation/invocateurs/InvocateurMultiple.h"
#include "serialisation/invocateurs/TalonsInterface.h"
#include "serialisation/objets/I_ContexteSerialisation.h"
#include "serialisation/services/GestionnaireReponsesServicesInvocables.h"

// Declared ahead because the interfaces refer to one another in a circle: the invoker factory and
// the subscribers take an interlocutor, and IInterlocuteur in turn hands out factories and
// subscriber invokers. References and pointers are all that is needed here, so the definition can
// come later.
struct IInterlocuteur;
struct IGestionDonneesAnnexes;
class TListeProxiesServicesInvocables;
class TGestionnaireInvocateursMultiplesCS;
class EExceptionSerialisable;

// Sends a serialised call to the service's peer and answers its serialised result.
struct IInvocateurService : IInterface {
  DECLARE_IID(IInterface, "{CE9E0713-0EB7-4B55-BEE5-1635DC1EADD8}");
  virtual uint32_t GetTypeDeClient() = 0;
  virtual bool EstCallback() = 0;
  virtual void GetContexteSerialisation(ComPtr<IContexteSerialisation> &AContexte) = 0;
  // Neither the target nor the exchange identifier is an argument here; both are given to
  // CreerInvocateur when the invoker is made. The method is known only by its index, so it has a
  // meaning only if both ends list the service's methods in the same order.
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
  // A wait is found again by the interlocutor and the exchange identifier together. The identifier
  // alone is not enough: each response manager counts from 1 on its own, so two interlocutors can
  // both have an exchange 1 pending.
  virtual void Fin(const ComPtr<IInterlocuteur> &AInterlocuteur, int32_t AIdEchange) = 0;
};

// One hop of a frame: another interlocutor of this process, or a channel to a peer.
struct IIntermediaire : IInterface {
  DECLARE_IID(IInterface, "{67C953FA-B378-4655-B0EE-72C9F3D2A273}");
  virtual void GetNom(QString &ANom) = 0;
  // Source, target, exchange and authorisations stand beside ADonnees, so a hop can choose where
  // the frame goes without decoding its content.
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
  // The subscriber answers through AAutoriserEnvoi, a reference, so the caller must give it a
  // value before the call: a subscriber with no opinion leaves it as it finds it.
  virtual void SurEnvoiNotification(const ComPtr<IInterlocuteur> &AInterlocuteur,
                                    const TGUID &AIdCible, int32_t AAutorisations,
                                    bool &AAutoriserEnvoi) = 0;
};

// The eight methods are listed in the order of their declaration. A method added to the interface
// needs its entry here and an override in the stub below, which could not be instantiated without
// it. Descriptions are compared method by method at equal index, so changing the order also
// matters to peers.
VELMO_INTERFACE_INVOCABLE(IAbonneInterlocuteur, TTalonAbonneInterlocuteur,
                          &IAbonneInterlocuteur::SurConnexion,
                          &IAbonneInterlocuteur::SurDeconnexion,
                          &IAbonneInterlocuteur::SurVerificationContraintesApplicatives,
                          &IAbonneInterlocuteur::SurAjoutIdentifiantImage,
                          &IAbonneInterlocuteur::SurSuppressionIdentifiantImage,
                          &IAbonneInterlocuteur::SurTrace, &IAbonneInterlocuteur::SurErreur,
                          &IAbonneInterlocuteur::SurEnvoiNotification);
// Each override passes its arguments to Transmettre with its own member pointer as template
// argument, so the method to relay is fixed at compile time. A pointer copied from a neighbour
// with the same signature, such as SurConnexion for SurDeconnexion, would compile and relay the
// wrong event.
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
    // AAutoriserEnvoi is passed on as the caller's own variable, not as a copy, so that an answer
    // written during the relay can reach the caller.
    Transmettre<&IAbonneInterlocuteur::SurEnvoiNotification>(AInterlocuteur, AIdCible,
                                                             AAutorisations, AAutoriserEnvoi);
  }
};

using IInvocateurAbonnesInterlocuteur = IInvocateurMultiple<IAbonneInterlocuteur>;

// A channel seen as an intermediary: it also installs the session key and hears close requests.
struct IIntermediaireCommunication : IIntermediaire {
  DECLARE_IID(IIntermediaire, "{4C3B0E51-92D7-4A8E-B6F1-0D5C7A2E93B4}");
  virtual void DefinirCleSession(const TBytes &ACle) = 0;
  virtual void SurDemandeFermeture() = 0;
};

// One step of an itinerary; Interlocuteur is resolved locally and never travels.
struct TypeInfoEtapeItineraire {
  QString Nom;
  // False by default, since a step may also be a hop that is not an interlocutor, such as a
  // channel.
  bool EstInterlocuteur = false;
  TGUID IDInterlocuteur;
  // A counted reference: an itinerary that is kept also keeps this interlocutor alive.
  ComPtr<IInterlocuteur> Interlocuteur;
};
// The first step is the nearest to the target.
using TypeInfoItineraire = std::vector<TypeInfoEtapeItineraire>;

// The form used inside the process: Cible is a live object, so the record cannot be sent as it is.
// The portable form below replaces it with identifiers, functions and protection bytes.
struct TypeInfoInterlocuteurConnecte {
  TGUID Identifiant;  // the route key
  ComPtr<IInterlocuteur> Cible;
  TGUID IdIsolation;
  TypeInfoItineraire InfoItineraire;
  // Has no counterpart in the portable form, so the mark is lost when a record is transmitted.
  bool InfoItineraireProvisoire = false;
};
using TypeInfoInterlocuteursConnectes = std::vector<TypeInfoInterlocuteurConnecte>;

// A route; no intermediary: the target is the interlocutor itself.
struct TypeInfoRoutageInterlocuteur {
  // Holds the fields of a connected record without its Identifiant, which is the key a route is
  // found by, and adds the way to reach the target.
  ComPtr<IInterlocuteur> Cible;
  TGUID IdIsolation;
  ComPtr<IIntermediaire> Intermediaire;
  TypeInfoItineraire InfoItineraire;
  bool InfoItineraireProvisoire = false;
};

// The transmitted form of a connected record.
struct TypeInfoInterlocuteurConnectePortable {
  TGUID Identifiant, IdCible, IdInterlocuteurOrig, IdInterlocuteurDeclarant;
  int32_t Fonctions = 0;
  TBytes InfoProtection;
  TGUID IdIsolation;
  TypeInfoItineraire InfoItineraire;
};
using TypeInfoInterlocuteursConnectesPortable = std::vector<TypeInfoInterlocuteurConnectePortable>;
// The declarer is named here as well as in each entry, so it is still known when InfoConnectes is
// empty, and it can differ from the declarer of a given entry.
struct TypeInfoInterlocuteursConnectesPortableEtDeclarant {
  TGUID IdInterlocuteurDeclarant;
  TypeInfoInterlocuteursConnectesPortable InfoConnectes;
};

struct TypeBlocageInterlocuteur {
  TGUID IdSource;
  // A point on the tick counter and not a duration. BloquerSource receives minutes, so they have
  // to be converted to ticks and added to the current count before being stored here.
  int64_t TickcountMax = 0;  // INT64_MAX: never lapses
  QString Raison;
};
using TypeBlocagesInterlocuteur = std::vector<TypeBlocageInterlocuteur>;

// Holds what TransmettreRequete needs except the source, the target and the exchange identifier,
// which must therefore be supplied when the notification is finally sent.
struct TypeNotificationCSEnAttente {
  TGUID GuidService;
  int32_t IndiceMethode = 0;
  TBytes Parametres;
  TBytes DonneesAnnexes;
  int32_t Autorisations = 0;
};
using TypeNotificationsCSEnAttente = std::vector<TypeNotificationCSEnAttente>;

using TypeInterlocuteurs = std::vector<ComPtr<IInterlocuteur>>;
using TypeIdInterlocuteurs = std::vector<TGUID>;

// One endpoint of the peer protocol. Never crosses it: its GUID is this program's own.
struct IInterlocuteur : IIntermediaire {
  // Deriving from IIntermediaire lets an interlocutor be given wherever a hop is expected, for
  // instance as the emitter of a frame, without an adapter.
  DECLARE_IID(IIntermediaire, "{8E2D41C7-5B3A-4F96-A0C2-7D19E4B86F35}");
  virtual int32_t GetFonctions() = 0;
  virtual void GetInfoProtection(ComPtr<IInterface> &AInfo) = 0;
  // The same information as bytes, the form in which the portable record carries it.
  virtual void GetInfoProtectionOctets(TBytes &AOctets) = 0;
  // This pointer and the next are plain ones: unlike the ComPtr getters, they do not keep the
  // object alive for the caller.
  virtual TListeProxiesServicesInvocables *GetListeProxies() = 0;
  virtual TGestionnaireInvocateursMultiplesCS *GetGestionnaireInvocateursCS() = 0;
  virtual void GetGestionDonneesAnnexes(ComPtr<IGestionDonneesAnnexes> &AGestion) = 0;
  virtual void SetGestionDonneesAnnexes(const ComPtr<IGestionDonneesAnnexes> &AGestion) = 0;
  virtual void GetContexteSerialisationParent(ComPtr<IContexteSerialisation> &AContexte) = 0;
  virtual void SetContexteSerialisationParent(const ComPtr<IContexteSerialisation> &AContexte) = 0;
  // Has no setter, whereas the parent context can be replaced from outside.
  virtual void GetContexteSerialisation(ComPtr<IContexteSerialisation> &AContexte) = 0;
  virtual bool EstActif() = 0;
  virtual void SetActif(bool AActif) = 0;
  virtual void GetConnecteur(ComPtr<IConnecteurInterlocuteur> &AConnecteur) = 0;
  virtual bool EstConnecte() = 0;
  virtual void Connecter(bool AConnecter) = 0;
  virtual void GetFabriqueInvocateurs(ComPtr<IFabriqueInvocateursInterlocuteurs> &AFabrique) = 0;
  virtual bool EstImage() = 0;
  virtual void GetIdentifiant(TGUID &AId) = 0;
  virtual void GetIdInterlocuteurOrig(TGUID &AId) = 0;
  virtual void GetIdInterlocuteurDeclarant(TGUID &AId) = 0;
  virtual void GetIdSourceAppel(TGUID &AId) = 0;
  virtual int32_t GetIdEchangeAppel() = 0;
  virtual void GetIdCibleNotifications(TGUID &AId) = 0;
  virtual void SetIdCibleNotifications(const TGUID &AId) = 0;
  virtual void GetInterlocuteursConnectes(TypeInterlocuteurs &AInterlocuteurs) = 0;
  virtual void GetIdentifiantsImages(TypeIdInterlocuteurs &AIdentifiants) = 0;
  // A subscriber must be registered here before its request leaves, because an answer whose
  // identifier is unknown is dropped without a word. Once the requests are sent the batch is
  // closed with CloreLot; if sending fails, AbandonnerLot ends those calls as interrupted.
  virtual void GetGestionnaireReponses(
      ComPtr<IGestionnaireReponsesServicesInvocables> &AGestionnaire) = 0;
  virtual void GetInvocateurAbonnes(ComPtr<IInvocateurAbonnesInterlocuteur> &AInvocateur) = 0;
  // Itineraries start at the step nearest the target, so a step added while moving away from it
  // belongs at the end: a target reached through B, itself reached through C, gives B, then C.
  virtual void ObtenirInfoConnectes(const ComPtr<IIntermediaire> &AIntermediaire,
                                    bool AAjouterEtape,
                                    TypeInfoInterlocuteursConnectes &AInfos) = 0;
  virtual void AjouterInfoConnectes(const TypeInfoInterlocuteursConnectes &AInfos,
                                    const ComPtr<IIntermediaire> &AIntermediaire,
                                    bool APremiereConnexion) = 0;
  // The intermediary is named again on removal, so that a target known through two channels can
  // lose one route and keep the other.
  virtual void SupprimerInfoConnectes(const TypeInfoInterlocuteursConnectes &AInfos,
                                      const ComPtr<IIntermediaire> &AIntermediaire) = 0;
  virtual void GetItineraire(const TGUID &AId, TypeInfoItineraire &AItineraire) = 0;
  // When an answer is expected, AIdEchange is the number Enregistrer returned. That number is at
  // least 1, so 0 can never be mistaken for a pending call.
  virtual void TransmettreRequete(const TGUID &AIdSource, const TGUID &AIdCible, int32_t AIdEchange,
                                  int32_t AAutorisations, const TGUID &AGuidService,
                                  int32_t AIndiceMethode, const TBytes &AParametres,
                                  const TBytes &ADonneesAnnexes) = 0;
  virtual void TransmettreReponse(const TGUID &AIdSource, const TGUID &AIdCible, int32_t AIdEchange,
                                  int32_t AAutorisations, uint8_t AStatut,
                                  const TBytes &ADonnees) = 0;
  // Here and in TransmettreFermeture, the recipient is given apart from the target. The three
  // identifiers have the same type, so the compiler will not notice if they are swapped.
  virtual void TransmettreCleSession(const TGUID &AIdSource, const TGUID &AIdCible,
                                     const TGUID &AIdDestinataire, const TBytes &ACle) = 0;
  virtual void TransmettreFermeture(const TGUID &AIdSource, const TGUID &AIdCible,
                                    const TGUID &AIdDestinataire) = 0;
  // Returns as a value the kind of answer that SurEnvoiNotification gives through its reference
  // parameter.
  virtual bool AutoriserEnvoiNotification(const TGUID &AIdCible, int32_t AAutorisations) = 0;
  // The exception being handled (std::current_exception when nil) as bytes.
  virtual void SerialiserException(std::exception_ptr E, TBytes &AOctets) = 0;
  // The caller owns the exception. The class is only declared in this header, so code that lets
  // the pointer go out of scope must include its definition for the deletion to compile.
  virtual std::unique_ptr<EExceptionSerialisable> DeserialiserException(const TBytes &AOctets) = 0;
  virtual void InterrompreAttente(const TGUID &AIdSource, const TGUID &AIdCible, int32_t AIdEchange,
                                  int32_t AAutorisations, const QString &AMessage) = 0;
  virtual void BloquerSource(const TGUID &AIdSource, int32_t ADureeMinutes,
                             const QString &ARaison) = 0;
  virtual void ActiverProxies(TGestionnaireInvocateursMultiplesCS *AGestionnaire) = 0;
  virtual void DesactiverProxies(TGestionnaireInvocateursMultiplesCS *AGestionnaire) = 0;
  virtual bool ProxiesActifs() = 0;
  virtual void ViderNotificationsEnAttente() = 0;
  virtual void NotifierVerificationContraintes() = 0;
  // The authorisations are an input, so bytes made for one call should not be reused for a call
  // with other authorisations.
  virtual void SerialiserDonneesAnnexes(int32_t AAutorisations, TBytes &AOctets) = 0;
};
