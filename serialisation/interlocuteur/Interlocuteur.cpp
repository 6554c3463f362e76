/*
 * Implements an endpoint that serves what is addressed to its own identifier and passes the rest
 * on through a routing table. Transmettre unpacks an incoming frame and hands it to the method for
 * its kind, which delivers it here, calls another endpoint object directly, or sends it on as a
 * frame. A request served here runs through the proxies, and its result or exception returns as a
 * response, which the calling endpoint gives to reponses_. An image endpoint holds notifications
 * back until its proxies are ready.
 */
#include "serialisation/interlocuteur/Interlocuteur.h"

#include <limits>
#include <utility>

#include <QBuffer>

#include "core/objets/ObjetPossede.h"
#include "platform/base/ALaSortie.h"
#include "platform/base/Format.h"
#include "platform/base/Horloge.h"
#include "platform/base/ResourceString.h"
#include "serialisation/formateurs/BinaryFormatter.h"
#include "serialisation/interlocuteur/ServicesProxies.h"
#include "serialisation/objets/ContexteSerialisation.h"

RESOURCESTRING(Interlocuteur_RS_CanalFerme, u"Le canal de communication a été fermé.");
RESOURCESTRING(Interlocuteur_RS_RoutageImpossibleDepuis_S, u"Routage impossible depuis %s");
RESOURCESTRING(Interlocuteur_RS_RoutageImpossibleVers_S, u"Routage impossible vers %s");
RESOURCESTRING(Interlocuteur_RS_CanalPrecedentNonFerme,
               u"Le canal de communication utilisé précédemment n'est pas encore fermé. Veuillez "
               u"retenter de vous connecter ultérieurement.");

namespace {
// GetContexteSerialisation stores the endpoint under this key and InterlocuteurDuContexte looks it
// up there, so both must use the same one.
const QString CleInterlocuteur = QStringLiteral("Interlocuteur");

[[noreturn]] void LeverCanalFerme() {
  throw Exception(LoadResString(Interlocuteur_RS_CanalFerme));
}

// ERoutageImpossibleSilencieux for a request that came through an intermediary.
[[noreturn]] void LeverRoutage(const TResourceString &AMessage, const TGUID &AId,
                               bool ASilencieux) {
  const QString m = Format(AMessage, AId.ToString());
  if (ASilencieux) throw ERoutageImpossibleSilencieux(m);
  throw ERoutageImpossible(m);
}

// The cast to unsigned keeps a negative value from being printed with a minus sign: 26 gives
// 0x0000001A and -1 gives 0xFFFFFFFF.
QString Description(const TGUID &AId, int32_t AFonctions) {
  return QStringLiteral("{\"type\":\"endpoint\",\"id\":\"%1\",\"attributes\":\"0x%2\"}")
      .arg(
          AId.ToString().toUpper(),
          QString::number(static_cast<uint32_t>(AFonctions), 16).toUpper().rightJustified(8, u'0'));
}

// Restores the current call's source and exchange when serving ends, however it ends.
class TAppelCourant {
 public:
  // Each value is saved and replaced in one step. Requests served inside one another restore in
  // reverse order, so each outer call finds its own source and exchange again. The two variables
  // must outlive this object.
  TAppelCourant(TGUID &ASource, int32_t &AEchange, const TGUID &ANouvelleSource,
                int32_t ANouvelEchange)
      : source_(ASource),
        echange_(AEchange),
        ancienneSource_(std::exchange(ASource, ANouvelleSource)),
        ancienEchange_(std::exchange(AEchange, ANouvelEchange)) {}
  ~TAppelCourant() {
    source_ = ancienneSource_;
    echange_ = ancienEchange_;
  }
  TAppelCourant(const TAppelCourant &) = delete;
  TAppelCourant &operator=(const TAppelCourant &) = delete;

 private:
  TGUID &source_;
  int32_t &echange_;
  TGUID ancienneSource_;
  int32_t ancienEchange_;
};

// The frame handed to an intermediary that takes it in pieces (its head, then its payload where it
// lies); false when the intermediary wants it whole.
template <std::size_t N, class... TCharges>
bool TransmettreParMorceaux(const ComPtr<IIntermediaire> &AIntermediaire, const TGUID &AIdSource,
                            const TGUID &AIdCible, int32_t AIdEchange, int32_t AAutorisations,
                            const std::array<char, N> &AEntete, const TCharges &...ACharges) {
  auto *parMorceaux = dynamic_cast<IEmissionParMorceaux *>(AIntermediaire.get());
  if (!parMorceaux) return false;
  // These are views: the head and the payloads are not copied and must stay alive until the call
  // returns.
  const QByteArrayView morceaux[] = {QByteArrayView(AEntete.data(), N), ACharges...};
  return parMorceaux->TransmettreParMorceaux(AIdSource, AIdCible, AIdEchange, AAutorisations,
                                             morceaux);
}
}  // namespace

// A missing context, a missing entry and an entry that is no endpoint raise the same error, so the
// result is not null.
ComPtr<IInterlocuteur> InterlocuteurDuContexte(const ComPtr<IContexteSerialisation> &AContexte) {
  if (!AContexte) throw Exception(QStringLiteral("Elément introuvable"));
  ComPtr<IInterface> valeur;
  AContexte->GetInterface(CleInterlocuteur, valeur);
  auto interlocuteur = Supports<IInterlocuteur>(valeur);
  if (!interlocuteur) throw Exception(QStringLiteral("Elément introuvable"));
  return interlocuteur;
}

// idOrig_ and description_ are computed from id_, which must therefore stay declared before them
// in the class, since members are initialised in declaration order. An empty AIdOrig makes the
// endpoint its own origin, and a null format class falls back to TFSTout. An image starts with
// inactive proxies; any other endpoint has them ready at once.
TInterlocuteur::TInterlocuteur(int32_t AFonctions,
                               const ComPtr<IConnecteurInterlocuteur> &AConnecteur,
                               const ComPtr<IInterface> &AInfoProtection,
                               bool AIsolationParDeclarant, const TGUID &AIdIsolation,
                               TypeClasseFormatSerialisation AClasseFormat, bool AEstImage,
                               const TGUID &AIdOrig, const TGUID &AIdDeclarant)
    : TObjetInterfacable(true),
      fonctions_(AFonctions),
      connecteur_(AConnecteur),
      infoProtection_(AInfoProtection),
      estImage_(AEstImage),
      isolationParDeclarant_(AIsolationParDeclarant),
      idIsolation_(AIdIsolation),
      classeFormat_(AClasseFormat ? AClasseFormat : TFSTout::Classe()),
      liste_(std::make_unique<TListeProxiesServicesInvocables>()),
      gestionnaireCS_(std::make_unique<TGestionnaireInvocateursMultiplesCS>()),
      id_(TGUID::Nouveau()),
      idOrig_(AIdOrig.IsEmpty() ? id_ : AIdOrig),
      idDeclarant_(AIdDeclarant),
      description_(Description(id_, AFonctions)),
      etatProxies_(AEstImage ? EtatProxiesInactifs : EtatProxiesPrets),
      reponses_(ComPtr<IGestionnaireReponsesServicesInvocables>(
          Creer<TGestionnaireReponsesServicesInvocables>(true))),
      abonnes_(TInvocateurMultiple<IAbonneInterlocuteur>::Creer(geiPoursuivre)) {
  // Last, because activation registers the route and gives the lists built above to the services.
  SetActif(true);
}

TInterlocuteur::~TInterlocuteur() {
  routes_.clear();
  canauxSansReponse_.clear();
  ViderProxies();
}

ComPtr<IAbonneInterlocuteur> TInterlocuteur::Diffuseur() {
  ComPtr<IAbonneInterlocuteur> d;
  abonnes_->GetDiffuseur(d);
  return d;
}

void TInterlocuteur::GetInfoProtectionOctets(TBytes &AOctets) {
  if (!infoProtectionOctets_) {
    // The document, when one is given, is carried as the bytes it saves; none here.
    infoProtectionOctets_ = TBytes();
  }
  AOctets = *infoProtectionOctets_;
}

void TInterlocuteur::SetContexteSerialisationParent(
    const ComPtr<IContexteSerialisation> &AContexte) {
  contexteParent_ = AContexte;
  // The cached context was built on the old parent; dropping it makes the next request for it
  // build one on the new parent.
  contexte_ = nullptr;
}

void TInterlocuteur::GetContexteSerialisation(ComPtr<IContexteSerialisation> &AContexte) {
  if (!contexte_) {
    contexte_ = ComPtr<IContexteSerialisation>(Creer<TContexteSerialisation>(contexteParent_));
    // The endpoint puts itself in the context so that code given only a context can get back to it
    // with InterlocuteurDuContexte.
    contexte_->SetInterface(CleInterlocuteur, ComPtr<IInterface>(Moi()));
  }
  AContexte = contexte_;
}

void TInterlocuteur::ViderProxies() {
  gestionnaireCS_->ViderListeProxies();
  liste_->Vider();
}

void TInterlocuteur::SetActif(bool AActif) {
  // Without this test a repeated activation would register the services a second time.
  if (AActif == EstActif()) return;
  if (!AActif) {
    Desactiver();
    return;
  }
  // The endpoint's own route. The transmitting methods treat an empty table as a closed channel,
  // so nothing can be delivered before this entry exists.
  routes_[id_] = TypeInfoRoutageInterlocuteur{Moi(), idIsolation_, nullptr, {}, false};
  // An image does not offer these services: it fetches its proxies from its origin in
  // ActiverProxies.
  if (!estImage_) {
    Creer<TServiceGestionProxies>(liste_.get(), gestionnaireCS_.get(), Moi(), classeFormat_);
    Creer<TServiceVerificationContraintesApplicatives>(liste_.get(), Moi());
  }
}

void TInterlocuteur::Desactiver() {
  ViderProxies();
  if (estImage_) etatProxies_ = EtatProxiesInactifs;
  contexte_ = nullptr;
  TypeInfoInterlocuteursConnectes infos;
  // The connected endpoints are collected and withdrawn first, while connectes_ and routes_ are
  // still filled.
  ObtenirInfoConnectes(nullptr, false, infos);
  SupprimerInfoConnectes(infos, nullptr);
  connectes_.clear();
  connectesPrecedents_.clear();
  images_.clear();
  imagesPrecedentes_.clear();
  routes_.clear();
  canauxSansReponse_.clear();
  ciblesAppels_.clear();
  // Exchange 0 stands for all pending calls. Their routes are gone, so they end with the
  // closed-channel message and do not wait for an answer that cannot arrive.
  if (!reponses_->EstVide())
    reponses_->Interrompre(0, true, LoadResString(Interlocuteur_RS_CanalFerme));
  Connecter(false);
}

bool TInterlocuteur::EstConnecte() {
  ComPtr<IConnecteurInterlocuteur> c;
  GetConnecteur(c);
  return c && c->EstConnecte();
}

// Connecting also activates the endpoint, but disconnecting does not deactivate it. That lets
// Desactiver finish with Connecter(false) without being called again from here.
void TInterlocuteur::Connecter(bool AConnecter) {
  ComPtr<IConnecteurInterlocuteur> c;
  GetConnecteur(c);
  if (c) c->Connecter(AConnecter);
  if (AConnecter) SetActif(true);
}

void TInterlocuteur::GetFabriqueInvocateurs(ComPtr<IFabriqueInvocateursInterlocuteurs> &AFabrique) {
  // Cleared first so that without a connector the caller gets null, which ActiverProxies tests
  // for.
  AFabrique = nullptr;
  if (connecteur_) connecteur_->GetFabriqueInvocateurs(AFabrique);
}

// ---------------------------------------------------------------------------------------------
// Frames

void TInterlocuteur::Transmettre(const ComPtr<IIntermediaire> &AEmetteur, const TGUID &AIdSource,
                                 const TGUID &AIdCible, int32_t AIdEchange, int32_t AAutorisations,
                                 const TBytes &ADonnees) {
  // The bits are tested in this order and the first match decides the kind of frame. One with none
  // of these bits raises the format error.
  if (AAutorisations & AutAnnonce) {
    RecevoirAnnonce(AEmetteur, ADonnees);
  } else if (AAutorisations & AutRetrait) {
    RecevoirRetrait(ADonnees);
  } else if (AAutorisations & AutSonde) {
    RecevoirSonde(AEmetteur, AIdSource, AIdCible, AAutorisations);
  } else if (AAutorisations & AutRequete) {
    const TRequeteTrame r = LireRequeteTrame(ADonnees);
    // The request bit is taken off because TransmettreRequete puts it back when it forwards. The
    // bit added makes its routing failures the silent kind.
    const int32_t bits = (AAutorisations & ~AutRequete) | AutViaIntermediaire;
    try {
      TransmettreRequete(AIdSource, AIdCible, AIdEchange, bits, r.GuidService, r.IndiceMethode,
                         r.Parametres, r.DonneesAnnexes);
    } catch (ERoutageImpossible &) {
      // The failure goes straight back through AEmetteur with source and target exchanged, not
      // through the routing table, which may be what lacks the source. Status 1 announces an
      // exception in place of a result.
      TBytes octets;
      SerialiserException(std::current_exception(), octets);
      AEmetteur->Transmettre(Moi(), AIdCible, AIdSource, AIdEchange,
                             (AAutorisations & ~AutRequete) | AutReponse,
                             EcrireReponseTrame(1, octets));
    }
  } else if (AAutorisations & AutReponse) {
    const TReponseTrame r = LireReponseTrame(ADonnees);
    TransmettreReponse(AIdSource, AIdCible, AIdEchange, AAutorisations & ~AutReponse, r.Statut,
                       r.Donnees);
  } else if (AAutorisations & AutCleSession) {
    const TCleSessionTrame c = LireCleSessionTrame(ADonnees);
    TransmettreCleSession(AIdSource, AIdCible, c.IdDestinataire, c.Cle);
  } else if (AAutorisations & AutFermeture) {
    TransmettreFermeture(AIdSource, AIdCible, LireFermetureTrame(ADonnees));
  } else {
    throw EExceptionSerialisable(LoadResString(Interlocuteur_RS_RequeteFormatIncorrect));
  }
}

// Forwards the request when the target's route has an intermediary, otherwise serves it here and
// answers through TransmettreReponse. A forwarded request returns at once; its answer comes back
// later, or during the call itself, by the same routes in the other direction.
void TInterlocuteur::TransmettreRequete(const TGUID &AIdSource, const TGUID &AIdCible,
                                        int32_t AIdEchange, int32_t AAutorisations,
                                        const TGUID &AGuidService, int32_t AIndiceMethode,
                                        const TBytes &AParametres, const TBytes &ADonneesAnnexes) {
  if (routes_.empty()) LeverCanalFerme();
  // With exchange 0 or AutSansReponse nobody waits: no response is sent, and an exception raised
  // while serving is dropped.
  const bool attendReponse = AIdEchange != 0 && !(AAutorisations & AutSansReponse);
  const bool silencieux = (AAutorisations & AutViaIntermediaire) != 0;
  // A source without a route could not be given its answer, so the request is refused before it
  // has any effect. This is outside the try block and reaches the caller as an exception, not as a
  // response.
  if (attendReponse && routes_.count(AIdSource) == 0)
    LeverRoutage(Interlocuteur_RS_RoutageImpossibleDepuis_S, AIdSource, silencieux);
  // Held while serving: the request may drop the interlocutor's last other reference.
  ComPtr<IInterlocuteur> garde = Moi();
  uint8_t statut = 0;
  TBytes resultat;
  try {
    auto it = routes_.find(AIdCible);
    if (it == routes_.end())
      LeverRoutage(Interlocuteur_RS_RoutageImpossibleVers_S, AIdCible, silencieux);
    // A copy of the pointer, not a reference into the table: the calls below may change routes_
    // and invalidate the iterator.
    const ComPtr<IIntermediaire> intermediaire = it->second.Intermediaire;
    if (intermediaire) {
      // Noted only for this endpoint's own calls, and before sending: an endpoint called directly
      // may answer before the call returns, and TransmettreReponse then erases the entry.
      if (attendReponse && AIdSource == id_) ciblesAppels_[AIdEchange] = AIdCible;
      // The cheapest way comes first: an endpoint object takes the arguments as they are, then an
      // intermediary may take the frame in pieces, and only failing both is the whole frame
      // assembled in one array.
      if (auto local = Supports<IInterlocuteur>(intermediaire))
        local->TransmettreRequete(AIdSource, AIdCible, AIdEchange, AAutorisations, AGuidService,
                                  AIndiceMethode, AParametres, ADonneesAnnexes);
      else if (!TransmettreParMorceaux(
                   intermediaire, AIdSource, AIdCible, AIdEchange, AAutorisations | AutRequete,
                   EnteteRequeteTrame(AGuidService, AIndiceMethode, AParametres.size(),
                                      ADonneesAnnexes.size()),
                   AParametres, ADonneesAnnexes))
        intermediaire->Transmettre(
            Moi(), AIdSource, AIdCible, AIdEchange, AAutorisations | AutRequete,
            EcrireRequeteTrame(AGuidService, AIndiceMethode, AParametres, ADonneesAnnexes));
      return;
    }
    if (AIdCible != id_) LeverRoutage(Interlocuteur_RS_RoutageImpossibleVers_S, AIdCible, false);
    // Only requests served here are checked against the blocks; forwarded ones have already
    // returned.
    VerifierBlocages(AIdSource);
    // Set for the length of the call, since NotifierVerificationContraintes reads the source from
    // idSourceAppel_.
    TAppelCourant appel(idSourceAppel_, idEchangeAppel_, AIdSource, AIdEchange);
    Servir(AIdSource, AIdEchange, AAutorisations, AGuidService, AIndiceMethode, AParametres,
           ADonneesAnnexes, resultat);
  } catch (Exception &) {
    // Removes the target noted above when sending failed; for a request served here there is
    // usually no entry and this does nothing.
    ciblesAppels_.erase(AIdEchange);
    if (!attendReponse) return;
    statut = 1;
    // A result partly filled before the exception must not travel with it.
    resultat.clear();
    SerialiserException(std::current_exception(), resultat);
  }
  // The identifiers change places: the target answers and the source receives.
  if (attendReponse)
    TransmettreReponse(AIdCible, AIdSource, AIdEchange, AAutorisations, statut, resultat);
}

// Tells three cases apart by the flags: a notification, a callback for a pending call, and an
// ordinary call. Only the last fills AResultat; for the others it stays empty.
void TInterlocuteur::Servir(const TGUID &, int32_t AIdEchange, int32_t AAutorisations,
                            const TGUID &AGuidService, int32_t AIndiceMethode,
                            const TBytes &AParametres, const TBytes &ADonneesAnnexes,
                            TBytes &AResultat) {
  if (AAutorisations & AutNotification) {
    // Until the proxies are ready, notifications are queued in order of arrival and ActiverProxies
    // serves them. Calling the manager sooner would find its proxies absent or incomplete.
    if (etatProxies_ == EtatProxiesPrets)
      (void)gestionnaireCS_->InvoquerService(AGuidService, AIndiceMethode, AParametres,
                                             ADonneesAnnexes, gestionAnnexes_, contexteParent_,
                                             AAutorisations);
    else
      notificationsEnAttente_.push_back(
          {AGuidService, AIndiceMethode, AParametres, ADonneesAnnexes, AAutorisations});
    return;
  }
  ComPtr<IContexteSerialisation> contexte;
  GetContexteSerialisation(contexte);
  if (AAutorisations & AutCallback) {
    // Exchange 0 is no pending call (registrations never get it), yet Interrompre(0) would end
    // them all: a peer's end of callbacks without one ends nothing.
    if (AIndiceMethode == -1) {
      if (AIdEchange != 0) reponses_->Interrompre(AIdEchange, false, QString());
    } else {
      // The final answer enters by the same method; the index tells them apart. TransmettreReponse
      // passes -1 for the answer, a callback passes its own method index.
      reponses_->RecevoirReponse(AIdEchange, AIndiceMethode, contexte, AParametres, AAutorisations);
    }
    return;
  }
  AResultat = liste_->InvoquerService(AGuidService, AIndiceMethode, AParametres, ADonneesAnnexes,
                                      gestionAnnexes_, contexte, AAutorisations);
}

// Routes as TransmettreRequete does, but nobody waits for the outcome of a response, so a failure
// inside the try block is dropped. Only a closed channel, tested before it, raises.
void TInterlocuteur::TransmettreReponse(const TGUID &AIdSource, const TGUID &AIdCible,
                                        int32_t AIdEchange, int32_t AAutorisations, uint8_t AStatut,
                                        const TBytes &ADonnees) {
  if (routes_.empty()) LeverCanalFerme();
  ComPtr<IInterlocuteur> garde = Moi();
  try {
    auto it = routes_.find(AIdCible);
    if (it == routes_.end()) LeverRoutage(Interlocuteur_RS_RoutageImpossibleVers_S, AIdCible, true);
    const ComPtr<IIntermediaire> intermediaire = it->second.Intermediaire;
    if (intermediaire) {
      if (auto local = Supports<IInterlocuteur>(intermediaire))
        local->TransmettreReponse(AIdSource, AIdCible, AIdEchange, AAutorisations, AStatut,
                                  ADonnees);
      else if (!TransmettreParMorceaux(intermediaire, AIdSource, AIdCible, AIdEchange,
                                       AAutorisations | AutReponse,
                                       EnteteReponseTrame(AStatut, ADonnees.size()), ADonnees))
        intermediaire->Transmettre(Moi(), AIdSource, AIdCible, AIdEchange,
                                   AAutorisations | AutReponse,
                                   EcrireReponseTrame(AStatut, ADonnees));
      return;
    }
    if (AIdCible != id_) LeverRoutage(Interlocuteur_RS_RoutageImpossibleVers_S, AIdCible, false);
    // The call has its answer, so its target is forgotten before the result is handed over.
    ciblesAppels_.erase(AIdEchange);
    ComPtr<IContexteSerialisation> contexte;
    GetContexteSerialisation(contexte);
    if (AStatut != 0) {
      // An exception that cannot be read back still ends the call, with the reading's failure.
      std::exception_ptr erreur;
      try {
        erreur = DeserialiserException(ADonnees)->CommeExceptionPtr();
      } catch (...) {
        erreur = std::current_exception();
      }
      // An error goes in by its own method, so that the pending call ends with the exception and
      // its bytes are not read as a result.
      reponses_->RecevoirErreur(AIdEchange, erreur);
    } else {
      reponses_->RecevoirReponse(AIdEchange, -1, contexte, ADonnees,
                                 AAutorisations & ~AutRetourCanal);
    }
  } catch (Exception &) {
  }
}

// The routing shared by session keys and closing requests; the callbacks supply what differs.
// ALocal runs when the route leads to another endpoint object, ACanal when this endpoint is the
// addressee, APasser when the message must travel further. At most one of them runs. Failures are
// dropped, as neither message has an answer to carry them.
void TInterlocuteur::RouterCleOuFermeture(
    const TGUID &AIdCible, const TGUID &AIdDestinataire,
    const std::function<void(const ComPtr<IInterlocuteur> &)> &ALocal,
    const std::function<void(const ComPtr<IIntermediaireCommunication> &)> &ACanal,
    const std::function<void(const ComPtr<IIntermediaire> &)> &APasser) {
  if (routes_.empty()) LeverCanalFerme();
  try {
    auto it = routes_.find(AIdCible);
    if (it == routes_.end()) LeverRoutage(Interlocuteur_RS_RoutageImpossibleVers_S, AIdCible, true);
    const ComPtr<IIntermediaire> intermediaire = it->second.Intermediaire;
    // A route without an intermediary has no channel to give a key to or to close.
    if (!intermediaire) return;
    if (auto local = Supports<IInterlocuteur>(intermediaire)) {
      ALocal(local);
    } else if (AIdDestinataire == id_) {
      // Meant for this end: the channel of the route is the one concerned.
      if (auto canal = Supports<IIntermediaireCommunication>(intermediaire)) ACanal(canal);
    } else {
      APasser(intermediaire);
    }
  } catch (Exception &) {
  }
}

void TInterlocuteur::TransmettreCleSession(const TGUID &AIdSource, const TGUID &AIdCible,
                                           const TGUID &AIdDestinataire, const TBytes &ACle) {
  // The callbacks hold the arguments by reference, which works because RouterCleOuFermeture runs
  // them before it returns and keeps none.
  RouterCleOuFermeture(
      AIdCible, AIdDestinataire,
      [&](const ComPtr<IInterlocuteur> &ALocal) {
        ALocal->TransmettreCleSession(AIdSource, AIdCible, AIdDestinataire, ACle);
      },
      [&](const ComPtr<IIntermediaireCommunication> &ACanal) { ACanal->DefinirCleSession(ACle); },
      [&](const ComPtr<IIntermediaire> &AIntermediaire) {
        AIntermediaire->Transmettre(Moi(), AIdSource, AIdCible, 0, AutCleSession,
                                    EcrireCleSessionTrame(AIdDestinataire, ACle));
      });
}

void TInterlocuteur::TransmettreFermeture(const TGUID &AIdSource, const TGUID &AIdCible,
                                          const TGUID &AIdDestinataire) {
  // Same path as a session key, except that the addressee's channel is asked to close and the
  // frame carries only the addressee.
  RouterCleOuFermeture(
      AIdCible, AIdDestinataire,
      [&](const ComPtr<IInterlocuteur> &ALocal) {
        ALocal->TransmettreFermeture(AIdSource, AIdCible, AIdDestinataire);
      },
      [&](const ComPtr<IIntermediaireCommunication> &ACanal) { ACanal->SurDemandeFermeture(); },
      [&](const ComPtr<IIntermediaire> &AIntermediaire) {
        AIntermediaire->Transmettre(Moi(), AIdSource, AIdCible, 0, AutFermeture,
                                    EcrireFermetureTrame(AIdDestinataire));
      });
}

bool TInterlocuteur::AutoriserEnvoiNotification(const TGUID &AIdCible, int32_t AAutorisations) {
  // Refused at once when the flag limits the notification to one target and idCibleNotifications_
  // names another. An empty idCibleNotifications_ limits nothing.
  bool autoriser = !((AAutorisations & AutNotificationCibleSeulement) &&
                     !idCibleNotifications_.IsEmpty() && idCibleNotifications_ != AIdCible);
  // Subscribers are asked only about what the first test let through, so they cannot bring back a
  // notification it refused.
  if (autoriser) Diffuseur()->SurEnvoiNotification(Moi(), AIdCible, AAutorisations, autoriser);
  return autoriser;
}

// ---------------------------------------------------------------------------------------------
// Exceptions as bytes

void TInterlocuteur::SerialiserException(std::exception_ptr E, TBytes &AOctets) {
  // A null E means the exception being handled, so such a call must come from inside a catch
  // block.
  if (!E) E = std::current_exception();
  // Declared before the formatter, so it outlives it on every way out, exceptions included.
  QBuffer tampon;
  tampon.open(QIODevice::ReadWrite);
  TObjetPossede<TBinaryFormatter> f(Creer<TBinaryFormatter>(&tampon));
  auto ecrire = [&](EExceptionSerialisable &e) {
    f->SetContexte(contexteParent_);
    f->WriteObject(&e, TFSTout::Classe());
  };
  try {
    // Rethrown so that the handlers can sort it by type; the first that matches wins, so the most
    // specific must stay first. A serialisable exception is written as it is, another Exception is
    // reduced to its message and class name, and a std::exception to its text under the name
    // "Exception".
    std::rethrow_exception(E);
  } catch (EExceptionSerialisable &e) {
    ecrire(e);
  } catch (Exception &e) {
    EExceptionRendueSerialisable rendue(e.Message(), QString::fromLatin1(e.ClassName()));
    ecrire(rendue);
  } catch (std::exception &e) {
    EExceptionRendueSerialisable rendue(QString::fromUtf8(e.what()), QStringLiteral("Exception"));
    ecrire(rendue);
  }
  f.Liberer();
  AOctets = tampon.data();
}

std::unique_ptr<EExceptionSerialisable> TInterlocuteur::DeserialiserException(
    const TBytes &AOctets) {
  QBuffer tampon;
  tampon.setData(AOctets);
  tampon.open(QIODevice::ReadOnly);
  TObjetPossede<TBinaryFormatter> f(Creer<TBinaryFormatter>(&tampon));
  f->SetContexte(contexteParent_);
  TObjetInterfacable *objet = f->ReadObject(TFSTout::Classe());
  f.Liberer();
  auto e = ExceptionLue(objet);
  // Bytes that hold some other object raise in their turn. TransmettreReponse catches this and
  // gives it to the waiting call in place of the error it could not read.
  if (!e) throw EExceptionSerialisable(LoadResString(Interlocuteur_RS_ReponseFormatIncorrect));
  return e;
}

// Ends a wait by making up an error response, with status 1 and an EInterruptionAttenteReponse
// holding the message. It follows the usual path, as though AIdSource had answered AIdCible.
void TInterlocuteur::InterrompreAttente(const TGUID &AIdSource, const TGUID &AIdCible,
                                        int32_t AIdEchange, int32_t AAutorisations,
                                        const QString &AMessage) {
  TBytes octets;
  SerialiserException(std::make_exception_ptr(EInterruptionAttenteReponse(AMessage)), octets);
  TransmettreReponse(AIdSource, AIdCible, AIdEchange, AAutorisations | AutRetourCanal, 1, octets);
}

// ---------------------------------------------------------------------------------------------
// Blocks

void TInterlocuteur::BloquerSource(const TGUID &AIdSource, int32_t ADureeMinutes,
                                   const QString &ARaison) {
  int64_t max = std::numeric_limits<int64_t>::max();
  // A duration of 0 keeps the maximum, a block without end. Otherwise the end is a tick count in
  // milliseconds. The minutes are widened before the multiplication: 40000 minutes make 2400000000
  // ms, more than 32 signed bits hold.
  if (ADureeMinutes != 0)
    max = static_cast<int64_t>(Horloge().TickCount()) + int64_t{ADureeMinutes} * 60000;
  blocages_.push_back({AIdSource, max, ARaison});
}

void TInterlocuteur::RetirerBlocagesCaducs(bool ASansRouteAussi) {
  const auto maintenant = static_cast<int64_t>(Horloge().TickCount());
  std::erase_if(blocages_, [&](const TypeBlocageInterlocuteur &b) {
    // The comparison is strict, so a block still holds at the very tick of its end. With
    // ASansRouteAussi, blocks on sources that have no route any more go as well.
    return b.TickcountMax < maintenant || (ASansRouteAussi && routes_.count(b.IdSource) == 0);
  });
}

// Expired blocks are removed first, so any block still found for the source applies. The exception
// carries the block's reason, and TransmettreRequete turns it into an error response when one is
// awaited.
void TInterlocuteur::VerifierBlocages(const TGUID &AIdSource) {
  RetirerBlocagesCaducs(false);
  for (const auto &b : blocages_)
    if (b.IdSource == AIdSource) throw Exception(b.Raison);
}

// ---------------------------------------------------------------------------------------------
// Image proxies, annex data, constraints

void TInterlocuteur::ActiverProxies(TGestionnaireInvocateursMultiplesCS *AGestionnaire) {
  // Work starts only from the inactive state, so a second call, or one made while the proxies are
  // being fetched, returns at once.
  if (etatProxies_ != EtatProxiesInactifs || !EstActif()) return;
  ComPtr<IInterlocuteur> garde = Moi();
  etatProxies_ = EtatProxiesActivation;
  // Until released, this undoes a partial activation when something below raises: the lists are
  // emptied and the state is inactive again, so that activation can be tried anew.
  auto desactiver = ALaSortie([this] {
    etatProxies_ = EtatProxiesInactifs;
    ViderProxies();
  });
  ComPtr<IFabriqueInvocateursInterlocuteurs> fabrique;
  GetFabriqueInvocateurs(fabrique);
  if (!fabrique) throw Exception(QStringLiteral("Erreur interne"));
  ComPtr<IInvocateurService> invocateur;
  // The proxies are requested from idOrig_, the endpoint this one is an image of, not from its own
  // identifier.
  fabrique->CreerInvocateur(Moi(), idOrig_, 0, 0, invocateur);
  RecupererProxiesDistants(
      *liste_, invocateur,
      [this](const ComPtr<IProxyServiceInvocable> &AProxy) {
        gestionnaireCS_->AjouterProxy(AProxy, apiProxyDelencheInvocateur);
      },
      gestionAnnexes_, classeFormat_);
  // The state can change while the proxies are being fetched, for instance if DesactiverProxies
  // runs. The proxies just obtained are then thrown away, and the guard is released because the
  // state now belongs to whoever changed it.
  if (etatProxies_ != EtatProxiesActivation) {
    ViderProxies();
    desactiver.release();
    return;
  }
  // Set before the queue is served: the loop below requires it, and Servir then delivers new
  // notifications directly.
  etatProxies_ = EtatProxiesPrets;
  // Linked before the queue is served, so that the other manager's proxies are in place when the
  // held notifications go out.
  if (AGestionnaire) AGestionnaire->AbonnerProxies(*gestionnaireCS_, apiProxyDelencheInvocateur);
  while (!notificationsEnAttente_.empty() && etatProxies_ == EtatProxiesPrets) {
    // Copied and removed before it is served: serving may add to the queue or empty it, and a
    // failure must not leave the entry to be served twice. The state is tested at each turn
    // because a notification may deactivate the proxies.
    const TypeNotificationCSEnAttente n = notificationsEnAttente_.front();
    notificationsEnAttente_.erase(notificationsEnAttente_.begin());
    try {
      (void)gestionnaireCS_->InvoquerService(n.GuidService, n.IndiceMethode, n.Parametres,
                                             n.DonneesAnnexes, gestionAnnexes_, contexteParent_,
                                             n.Autorisations);
    } catch (Exception &) {
      // A failure while serving a notification is dropped, as on arrival.
    }
  }
  // Released only here, so a failure while linking the other manager also returns the proxies to
  // inactive.
  desactiver.release();
}

void TInterlocuteur::DesactiverProxies(TGestionnaireInvocateursMultiplesCS *AGestionnaire) {
  if (!estImage_) return;
  // Must precede ViderProxies: the links are found through the list of gestionnaireCS_, which that
  // call empties.
  if (AGestionnaire) AGestionnaire->DesabonnerProxies(*gestionnaireCS_);
  // ActiverProxies looks at this state after fetching, and so learns that it was overtaken.
  etatProxies_ = EtatProxiesInactifs;
  ViderProxies();
}

void TInterlocuteur::NotifierVerificationContraintes() {
  Diffuseur()->SurVerificationContraintesApplicatives(idSourceAppel_);
}

// Leaves AOctets empty when there is no annex data manager. The current batch of reponses_ is
// closed in either case, and abandoned only when writing raises an Exception.
void TInterlocuteur::SerialiserDonneesAnnexes(int32_t AAutorisations, TBytes &AOctets) {
  AOctets.clear();
  if (gestionAnnexes_) {
    QBuffer tampon;
    tampon.open(QIODevice::ReadWrite);
    TObjetPossede<TBinaryFormatter> f(Creer<TBinaryFormatter>(&tampon));
    try {
      gestionAnnexes_->EcrireDonneesAnnexes(ComPtr<IFormatter>(f.get()), AAutorisations);
    } catch (Exception &e) {
      // The batch is given up with the failure's message before the exception goes on to the
      // caller, because CloreLot below will not be reached.
      reponses_->AbandonnerLot(e.Message());
      throw;
    }
    f.Liberer();
    AOctets = tampon.data();
  }
  reponses_->CloreLot();
}
