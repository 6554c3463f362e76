// The interlocutor: one endpoint of the peer protocol. It publishes services, keeps a route
// table towards every interlocutor it can reach (through another interlocutor of this process
// or a channel), routes requests, answers, session keys and close requests along the routes,
// serves the requests addressed to itself and hands answers to its pending-answer manager. A
// remote interlocutor is represented here by an image, an interlocutor flagged as such whose
// routes lead back through the local one.
//
// Routes, images, the derived serialisation context and the published services reference the
// interlocutor: the owner ends them with SetActif(false) (or Connecter(false)) before it
// releases its last reference.
//
// One thread (the main loop's), no lock; calls nest (a served request may call a peer and wait
// while other frames arrive). Routes, images and subscribers are walked over snapshots.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "serialisation/interlocuteur/GestionnaireInvocateursMultiplesCS.h"
#include "serialisation/interlocuteur/ProxyServiceInvocable.h"
#include "serialisation/interlocuteur/TramesInterlocuteur.h"
#include "serialisation/services/I_Interlocuteur.h"

DECLARE_RESOURCESTRING(Interlocuteur_RS_CanalFerme);
DECLARE_RESOURCESTRING(Interlocuteur_RS_RoutageImpossibleDepuis_S);
DECLARE_RESOURCESTRING(Interlocuteur_RS_RoutageImpossibleVers_S);
DECLARE_RESOURCESTRING(Interlocuteur_RS_CanalPrecedentNonFerme);

class TInterlocuteur : public TObjetInterfacable, public IInterlocuteur {
  INTERFACES_OBJET(TInterlocuteur, TObjetInterfacable, IInterlocuteur);

 public:
  // Zero GUIDs stand for "none"; AClasseFormat nil: TFSTout.
  TInterlocuteur(int32_t AFonctions, const ComPtr<IConnecteurInterlocuteur> &AConnecteur,
                 const ComPtr<IInterface> &AInfoProtection, bool AIsolationParDeclarant,
                 const TGUID &AIdIsolation, TypeClasseFormatSerialisation AClasseFormat,
                 bool AEstImage, const TGUID &AIdOrig, const TGUID &AIdDeclarant);
  ~TInterlocuteur() override;

  // IIntermediaire: the description, and the reception of a frame from an intermediary.
  void GetNom(QString &ANom) override { ANom = description_; }
  void Transmettre(const ComPtr<IIntermediaire> &AEmetteur, const TGUID &AIdSource,
                   const TGUID &AIdCible, int32_t AIdEchange, int32_t AAutorisations,
                   const TBytes &ADonnees) override;

  int32_t GetFonctions() override { return fonctions_; }
  void GetInfoProtection(ComPtr<IInterface> &AInfo) override { AInfo = infoProtection_; }
  void GetInfoProtectionOctets(TBytes &AOctets) override;
  TListeProxiesServicesInvocables *GetListeProxies() override { return liste_.get(); }
  TGestionnaireInvocateursMultiplesCS *GetGestionnaireInvocateursCS() override {
    return gestionnaireCS_.get();
  }
  void GetGestionDonneesAnnexes(ComPtr<IGestionDonneesAnnexes> &AGestion) override {
    AGestion = gestionAnnexes_;
  }
  void SetGestionDonneesAnnexes(const ComPtr<IGestionDonneesAnnexes> &AGestion) override {
    gestionAnnexes_ = AGestion;
  }
  void GetContexteSerialisationParent(ComPtr<IContexteSerialisation> &AContexte) override {
    AContexte = contexteParent_;
  }
  void SetContexteSerialisationParent(const ComPtr<IContexteSerialisation> &AContexte) override;
  void GetContexteSerialisation(ComPtr<IContexteSerialisation> &AContexte) override;
  bool EstActif() override { return !routes_.empty(); }
  void SetActif(bool AActif) override;
  void GetConnecteur(ComPtr<IConnecteurInterlocuteur> &AConnecteur) override {
    AConnecteur = estImage_ ? nullptr : connecteur_;
  }
  bool EstConnecte() override;
  void Connecter(bool AConnecter) override;
  void GetFabriqueInvocateurs(ComPtr<IFabriqueInvocateursInterlocuteurs> &AFabrique) override;
  bool EstImage() override { return estImage_; }
  void GetIdentifiant(TGUID &AId) override { AId = id_; }
  void GetIdInterlocuteurOrig(TGUID &AId) override { AId = idOrig_; }
  void GetIdInterlocuteurDeclarant(TGUID &AId) override { AId = idDeclarant_; }
  void GetIdSourceAppel(TGUID &AId) override { AId = idSourceAppel_; }
  int32_t GetIdEchangeAppel() override { return idEchangeAppel_; }
  void GetIdCibleNotifications(TGUID &AId) override { AId = idCibleNotifications_; }
  void SetIdCibleNotifications(const TGUID &AId) override { idCibleNotifications_ = AId; }
  void GetInterlocuteursConnectes(TypeInterlocuteurs &AInterlocuteurs) override {
    AInterlocuteurs = connectes_;
  }
  void GetIdentifiantsImages(TypeIdInterlocuteurs &AIdentifiants) override {
    AIdentifiants = images_;
  }
  void GetGestionnaireReponses(
      ComPtr<IGestionnaireReponsesServicesInvocables> &AGestionnaire) override {
    AGestionnaire = reponses_;
  }
  void GetInvocateurAbonnes(ComPtr<IInvocateurAbonnesInterlocuteur> &AInvocateur) override {
    AInvocateur = abonnes_;
  }
  void ObtenirInfoConnectes(const ComPtr<IIntermediaire> &AIntermediaire, bool AAjouterEtape,
                            TypeInfoInterlocuteursConnectes &AInfos) override;
  void AjouterInfoConnectes(const TypeInfoInterlocuteursConnectes &AInfos,
                            const ComPtr<IIntermediaire> &AIntermediaire,
                            bool APremiereConnexion) override;
  void SupprimerInfoConnectes(const TypeInfoInterlocuteursConnectes &AInfos,
                              const ComPtr<IIntermediaire> &AIntermediaire) override;
  void GetItineraire(const TGUID &AId, TypeInfoItineraire &AItineraire) override;
  void TransmettreRequete(const TGUID &AIdSource, const TGUID &AIdCible, int32_t AIdEchange,
                          int32_t AAutorisations, const TGUID &AGuidService, int32_t AIndiceMethode,
                          const TBytes &AParametres, const TBytes &ADonneesAnnexes) override;
  void TransmettreReponse(const TGUID &AIdSource, const TGUID &AIdCible, int32_t AIdEchange,
                          int32_t AAutorisations, uint8_t AStatut, const TBytes &ADonnees) override;
  void TransmettreCleSession(const TGUID &AIdSource, const TGUID &AIdCible,
                             const TGUID &AIdDestinataire, const TBytes &ACle) override;
  void TransmettreFermeture(const TGUID &AIdSource, const TGUID &AIdCible,
                            const TGUID &AIdDestinataire) override;
  bool AutoriserEnvoiNotification(const TGUID &AIdCible, int32_t AAutorisations) override;
  void SerialiserException(std::exception_ptr E, TBytes &AOctets) override;
  std::unique_ptr<EExceptionSerialisable> DeserialiserException(const TBytes &AOctets) override;
  void InterrompreAttente(const TGUID &AIdSource, const TGUID &AIdCible, int32_t AIdEchange,
                          int32_t AAutorisations, const QString &AMessage) override;
  void BloquerSource(const TGUID &AIdSource, int32_t ADureeMinutes,
                     const QString &ARaison) override;
  void ActiverProxies(TGestionnaireInvocateursMultiplesCS *AGestionnaire) override;
  void DesactiverProxies(TGestionnaireInvocateursMultiplesCS *AGestionnaire) override;
  bool ProxiesActifs() override { return etatProxies_ == EtatProxiesPrets; }
  void ViderNotificationsEnAttente() override { notificationsEnAttente_.clear(); }
  void NotifierVerificationContraintes() override;
  void SerialiserDonneesAnnexes(int32_t AAutorisations, TBytes &AOctets) override;

  // Announces the whole route table on a channel that has just opened. Until the peer's own
  // announcement comes back on it, the channel still hears of every route added or withdrawn.
  void AnnoncerSur(const ComPtr<IIntermediaire> &AIntermediaire);

 protected:
  ComPtr<IInterlocuteur> Moi() {
    return ComPtr<IInterlocuteur>(static_cast<IInterlocuteur *>(this));
  }

 private:
  static constexpr int32_t EtatProxiesInactifs = 0;
  static constexpr int32_t EtatProxiesActivation = 1;
  static constexpr int32_t EtatProxiesPrets = 2;

  // The intermediaries other than AExclu that routes go through, and the channels announced on
  // still waiting for their peer's announcement, each with the isolation identifiers it may
  // learn (or everything).
  struct TEnsembleIsolation {
    ComPtr<IIntermediaire> Intermediaire;
    bool Tout = false;
    std::vector<TGUID> Ids;
  };
  std::vector<TEnsembleIsolation> EnsemblesIsolation(const ComPtr<IIntermediaire> &AExclu) const;
  TypeInfoInterlocuteursConnectes Filtrer(const TypeInfoInterlocuteursConnectes &AInfos,
                                          const TEnsembleIsolation &AEnsemble) const;
  TypeInfoInterlocuteursConnectesPortable Portable(
      const TypeInfoInterlocuteursConnectes &AInfos) const;
  void EnvoyerInfoRoutage(const ComPtr<IIntermediaire> &AIntermediaire, int32_t AAutorisations,
                          const TypeInfoInterlocuteursConnectesPortable &AInfos);
  void OublierCanalSansReponse(const ComPtr<IIntermediaire> &AIntermediaire);
  void RecalculerListes();
  void NotifierChangements();
  // Ends the calls of this interlocutor whose target has no route any more.
  void InterrompreAppelsSansRoute();
  void RecevoirAnnonce(const ComPtr<IIntermediaire> &AEmetteur, const TBytes &ADonnees);
  void RecevoirRetrait(const TBytes &ADonnees);
  void RecevoirSonde(const ComPtr<IIntermediaire> &AEmetteur, const TGUID &AIdSource,
                     const TGUID &AIdCible, int32_t AAutorisations);
  void Desactiver();
  void VerifierBlocages(const TGUID &AIdSource);
  void RetirerBlocagesCaducs(bool ASansRouteAussi);
  void Servir(const TGUID &AIdSource, int32_t AIdEchange, int32_t AAutorisations,
              const TGUID &AGuidService, int32_t AIndiceMethode, const TBytes &AParametres,
              const TBytes &ADonneesAnnexes, TBytes &AResultat);
  void ViderProxies();
  // A session key or a close request along its route: to another interlocutor of this process,
  // to the channel concerned when it is meant for this end, or passed on.
  void RouterCleOuFermeture(
      const TGUID &AIdCible, const TGUID &AIdDestinataire,
      const std::function<void(const ComPtr<IInterlocuteur> &)> &ALocal,
      const std::function<void(const ComPtr<IIntermediaireCommunication> &)> &ACanal,
      const std::function<void(const ComPtr<IIntermediaire> &)> &APasser);
  ComPtr<IAbonneInterlocuteur> Diffuseur();

  int32_t fonctions_;
  ComPtr<IConnecteurInterlocuteur> connecteur_;
  ComPtr<IInterface> infoProtection_;
  std::optional<TBytes> infoProtectionOctets_;
  bool estImage_;
  bool isolationParDeclarant_;
  TGUID idIsolation_;
  TypeClasseFormatSerialisation classeFormat_;
  std::unique_ptr<TListeProxiesServicesInvocables> liste_;
  std::unique_ptr<TGestionnaireInvocateursMultiplesCS> gestionnaireCS_;
  ComPtr<IGestionDonneesAnnexes> gestionAnnexes_;
  TGUID id_, idOrig_, idDeclarant_;
  TGUID idSourceAppel_;
  int32_t idEchangeAppel_ = 0;
  TGUID idCibleNotifications_;
  QString description_;
  int32_t etatProxies_;
  TypeNotificationsCSEnAttente notificationsEnAttente_;
  ComPtr<IContexteSerialisation> contexteParent_, contexte_;
  std::map<TGUID, TypeInfoRoutageInterlocuteur> routes_;
  TypeInterlocuteurs connectes_, connectesPrecedents_;
  TypeIdInterlocuteurs images_, imagesPrecedentes_;
  ComPtr<IGestionnaireReponsesServicesInvocables> reponses_;
  ComPtr<IInvocateurAbonnesInterlocuteur> abonnes_;
  TypeBlocagesInterlocuteur blocages_;
  // The target of each call this interlocutor sent and still waits for.
  std::map<int32_t, TGUID> ciblesAppels_;
  // The channels announced on whose peer has not announced itself back yet: no route goes
  // through them, yet what changes meanwhile must reach them, or the peer would never learn it.
  std::vector<ComPtr<IIntermediaire>> canauxSansReponse_;
};

// Steps naming an interlocutor and an intermediary.
TypeInfoEtapeItineraire CreerEtapeInterlocuteur(const ComPtr<IInterlocuteur> &AInterlocuteur);
TypeInfoEtapeItineraire CreerEtapeIntermediaire(const ComPtr<IIntermediaire> &AIntermediaire);
// Joins two active interlocutors of this process: each learns the other's routes.
void ConnecterInterlocuteursLocaux(const ComPtr<IInterlocuteur> &A,
                                   const ComPtr<IInterlocuteur> &B);
// The interlocutor a serialisation context holds under "Interlocuteur"; raises "Elément
// introuvable" without one.
ComPtr<IInterlocuteur> InterlocuteurDuContexte(const ComPtr<IContexteSerialisation> &AContexte);
