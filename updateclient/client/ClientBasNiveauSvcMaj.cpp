/*
 * Connects a program to the update service over a named pipe, and keeps its update parameters and
 * its scheduled update. The peer stack is built only once the pipe exists; SurConnexion then
 * fetches the service's proxies, and the service must still declare itself ready before an
 * operation is let through. Operations go out through those proxies, while the service calls back
 * through two small objects published on the same connection, which forward to the client.
 * FServiceSvcMaj and FPretAServir carry the connection's state and are cleared together on
 * disconnection. The helpers hold raw pointers to the client, so its destructor detaches or
 * removes them first.
 */
#include "updateclient/client/ClientBasNiveauSvcMaj.h"

#include <QDir>
#include <QLoggingCategory>

#include "core/communication/PointDAttacheTubesNommes.h"
#include "core/parametres/PersistanceParametresApplicatif.h"
#include "core/parametres/UtilitairesSysteme.h"
#include "core/systeme/OptionsCommunProduits.h"
#include "core/texte/LigneDeCommande.h"
#include "platform/base/ALaSortie.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Format.h"
#include "platform/base/Horloge.h"
#include "platform/systeme/Lecteurs.h"
#include "platform/systeme/ListeProcessus.h"
#include "platform/systeme/TubesNommes.h"
#include "platform/vcl/boucle/Forms.h"
#include "serialisation/communication/ConnecteurServiceCommunication.h"
#include "serialisation/communication/IntermediaireServiceCommunication.h"
#include "serialisation/interlocuteur/InvocateursInterlocuteur.h"
#include "serialisation/interlocuteur/ProxyServiceInvocable.h"
#include "serialisation/interlocuteur/ServicesProxies.h"
#include "serialisation/interlocuteur/TramesInterlocuteur.h"
#include "serialisation/objets/MetaInfo.h"
#include "serialisation/objets/ObjetSerialisable.h"
#include "serialisation/parametres/SerialisateurParametre.h"
#include "serialisation/resultats/Resultat.h"
#include "updateclient/client/IdentiteSvcMaj.h"
#include "updateclient/evenements/ErreursSvcMaj.h"
#include "updateclient/lancement/LancementADistance.h"
#include "updateclient/parametres/ParamClientSvcMajXml.h"
#include "updateclient/service/ServiceNTVelmo.h"

RESOURCESTRING(ImplClientBasNiveauSvcMaj_RS_SvcMajNonConnecte,
               u"La connexion avec le service de mise à jour n'est pas établie.");
RESOURCESTRING(ImplClientBasNiveauSvcMaj_RS_SvcMajSansCapaciteMiseAJourMajeure,
               u"Le service de mise à jour est obsolète et ne permet pas des mises à jour "
               u"majeures.");
RESOURCESTRING(ImplClientBasNiveauSvcMaj_RS_DossierInaccessible_S,
               u"Le service de mise à jour ne parvient pas à écrire dans le dossier %s.");

Q_LOGGING_CATEGORY(lcParamClientSvcMaj, "velmo.majclient.parametres", QtWarningMsg)

namespace {

// The values the service's peer protocol expects of this end.
constexpr int32_t TypeClientFabrique = 32;
constexpr int32_t VersionConnecteur = 3;
constexpr uint32_t TypeClientProxy = 64;
constexpr int32_t AutorisationsMethodes = 256;

// Does nothing for the events it does not need; each one it needs reaches the client, which the
// client's destructor detaches first.
class TAbonneSvcMaj final : public TObjetInterfacable, public IAbonneInterlocuteur {
  INTERFACES_OBJET(TAbonneSvcMaj, TObjetInterfacable, IAbonneInterlocuteur);

 public:
  explicit TAbonneSvcMaj(TClientBasNiveauSvcMaj *AClient)
      : TObjetInterfacable(true), client_(AClient) {}
  // Needed because the subscriber is reference-counted and may still be held elsewhere when the
  // client is destroyed.
  void Detacher() { client_ = nullptr; }
  void SurConnexion(const ComPtr<IInterlocuteur> &AInterlocuteur) override {
    if (client_) client_->SurConnexion(AInterlocuteur);
  }
  void SurDeconnexion(const ComPtr<IInterlocuteur> &) override {
    if (client_) client_->SurDeconnexion();
  }
  void SurVerificationContraintesApplicatives(const TGUID &) override {}
  void SurAjoutIdentifiantImage(const TGUID &) override {}
  void SurSuppressionIdentifiantImage(const TGUID &) override {}
  void SurTrace(const QString &) override {}
  void SurErreur(const ComPtr<IInterlocuteur> &, const QString &) override {}
  void SurEnvoiNotification(const ComPtr<IInterlocuteur> &, const TGUID &, int32_t,
                            bool &) override {}

 private:
  TClientBasNiveauSvcMaj *client_;
};

// The end of the connection wait: the service ready, the deadline passed, or the connection
// failed or lost (its end flag), whatever comes first; once met it stays met.
class TConditionAttenteSvcMajPretAServir final : public TObjetInterfacable,
                                                 public IConditionFinDAttente,
                                                 public IAbonneInterlocuteur {
  INTERFACES_OBJET(TConditionAttenteSvcMajPretAServir, TObjetInterfacable, IConditionFinDAttente,
                   IAbonneInterlocuteur);

 public:
  // The deadline is fixed when the condition is created, so opening the pipe counts against it.
  explicit TConditionAttenteSvcMajPretAServir(TClientBasNiveauSvcMaj *AClient)
      : TObjetInterfacable(true),
        client_(AClient),
        echeance_(Horloge().TickCount() + AttentePretAServirMs) {}
  // Evaluated only until it is first met: afterwards the client is no longer consulted, and losing
  // readiness cannot undo the result. The test is strict, so with a deadline at tick 5000 it is
  // met by time from 5001 on.
  bool EstAtteinte(bool AForcer, bool) override {
    if (!atteinte_)
      atteinte_ = AForcer || fin_ || client_->EstPretAServir() || Horloge().TickCount() > echeance_;
    return atteinte_;
  }
  // A connection alone does not end the wait, because the service still has to call PretAServir.
  void SurConnexion(const ComPtr<IInterlocuteur> &) override {}
  void SurDeconnexion(const ComPtr<IInterlocuteur> &) override { fin_ = true; }
  void SurVerificationContraintesApplicatives(const TGUID &) override {}
  void SurAjoutIdentifiantImage(const TGUID &) override {}
  void SurSuppressionIdentifiantImage(const TGUID &) override {}
  void SurTrace(const QString &) override {}
  void SurErreur(const ComPtr<IInterlocuteur> &, const QString &) override { fin_ = true; }
  void SurEnvoiNotification(const ComPtr<IInterlocuteur> &, const TGUID &, int32_t,
                            bool &) override {}

 private:
  TClientBasNiveauSvcMaj *client_;
  uint64_t echeance_;
  bool fin_ = false;
  bool atteinte_ = false;
};

// True is passed for the notifications, whose methods return nothing, and false for the client's
// service, whose methods hand answers back to the caller.
template <class I>
ComPtr<IProxyServiceInvocable> ProxyPublie(bool AAsynchronePossible) {
  auto info = CreerInterface<IInfoServiceInvocable, TInfoServiceInvocableAuto>(TypeInfo<I>());
  info->SetAutorisationsSpeciales(AutorisationsMethodes);
  return TProxyGeneriqueServiceInvocable::Creer(info, TypeClientProxy, AAsynchronePossible,
                                                TFSSerialisationGeneriqueV1::Classe());
}

// The receiving end of the service's notifications. It keeps a raw pointer with no means of
// detaching it, which is why the client's destructor empties the proxy list.
class TNotifClientSvcMaj final : public TServiceInvocable, public INotifClientSvcMaj {
  INTERFACES_OBJET(TNotifClientSvcMaj, TServiceInvocable, INotifClientSvcMaj);

 public:
  TNotifClientSvcMaj(TListeProxiesServicesInvocables *AListe, TClientBasNiveauSvcMaj *AClient)
      : TServiceInvocable(AListe), client_(AClient) {}
  void PretAServir() override { client_->SurPretAServir(); }
  void NouvelleVersionDisponible(const TypeVersionV1 &AVersion) override {
    // Decoded here, so the client only handles TypeVersion; bytes that cannot be decoded raise
    // before it is reached.
    client_->SurNouvelleVersionDisponible(VersionDepuisV1(AVersion));
  }
  void ProgressionTelechargement(int32_t ATelecharge, int32_t ATailleTotale) override {
    client_->SurProgressionTelechargement(ATelecharge, ATailleTotale);
  }

 protected:
  void Publier() override { AjouterProxy(ProxyPublie<INotifClientSvcMaj>(true)); }
  ComPtr<IInterface> Identite() override {
    return ComPtr<IInterface>(static_cast<INotifClientSvcMaj *>(this));
  }

 private:
  TClientBasNiveauSvcMaj *client_;
};

// The questions the service puts to this program: who it is, whether it may be stopped, and
// finally to stop. The answers come from the client, so this object keeps no state of its own.
class TServiceClientSvcMaj final : public TServiceInvocable, public IServiceClientSvcMaj {
  INTERFACES_OBJET(TServiceClientSvcMaj, TServiceInvocable, IServiceClientSvcMaj);

 public:
  TServiceClientSvcMaj(TListeProxiesServicesInvocables *AListe, TClientBasNiveauSvcMaj *AClient)
      : TServiceInvocable(AListe), client_(AClient) {}
  TypeInfoMajSvcMaj GetInfoMaj() override { return client_->GetInfoMaj(); }
  bool ArretPossiblePourMaj(QString &ARaisonRefus) override {
    return client_->ArretPossiblePourMajDuService(ARaisonRefus);
  }
  void ArretPourMaj(bool &ARelancer) override { client_->ArretPourMaj(ARelancer); }

 protected:
  void Publier() override { AjouterProxy(ProxyPublie<IServiceClientSvcMaj>(false)); }
  ComPtr<IInterface> Identite() override {
    return ComPtr<IInterface>(static_cast<IServiceClientSvcMaj *>(this));
  }

 private:
  TClientBasNiveauSvcMaj *client_;
};

// Reopens the connection every thirty seconds of idle time while it is down. The client removes
// it before it goes.
class TServiceReconnexionServeurSvcMaj final : public TServiceVelmoNonReentrant {
 public:
  explicit TServiceReconnexionServeurSvcMaj(TClientBasNiveauSvcMaj *AClient)
      : client_(AClient), echeance_(Horloge().TickCount() + PeriodeReconnexionMs) {}
  bool Traiter() override {
    if (Horloge().TickCount() >= echeance_) {
      // The deadline is moved before the attempt and counted from now, so a failed attempt is not
      // repeated on the next idle turn, and periods missed while the program was busy are not made
      // up.
      echeance_ = Horloge().TickCount() + PeriodeReconnexionMs;
      client_->Rouvrir();
    }
    return true;
  }

 private:
  TClientBasNiveauSvcMaj *client_;
  uint64_t echeance_;
};

// Passes on a change of HTTP configuration, so that the service can be asked to check its own
// settings. It works without a connection too, in which case the client does nothing with the
// event.
class TAbonneChangementConfigHttpClientSvcMaj final : public TObjetInterfacable,
                                                      public IAbonneChangementConfigClientsHttp {
  INTERFACES_OBJET(TAbonneChangementConfigHttpClientSvcMaj, TObjetInterfacable,
                   IAbonneChangementConfigClientsHttp);

 public:
  explicit TAbonneChangementConfigHttpClientSvcMaj(TClientBasNiveauSvcMaj *AClient)
      : TObjetInterfacable(true), client_(AClient) {}
  void Detacher() { client_ = nullptr; }
  void SurChangementConfig() override {
    if (client_) client_->SurChangementConfigHttp();
  }

 private:
  TClientBasNiveauSvcMaj *client_;
};

// Turns the out-parameter into a return value, for the places that subscribe or unsubscribe in one
// expression.
ComPtr<IInvocateurAbonnesInterlocuteur> Abonnes(const ComPtr<IInterlocuteur> &AInterlocuteur) {
  ComPtr<IInvocateurAbonnesInterlocuteur> inv;
  AInterlocuteur->GetInvocateurAbonnes(inv);
  return inv;
}

// Rebuilds the command line from its parts, program included (index 0). Only a part with a space
// gets quotes: prog and /a b/c become prog "/a b/c".
QString LigneDeCommandeProcessus() {
  QStringList morceaux;
  for (int i = 0; i <= TLigneDeCommande::ParamCount(); ++i) {
    const QString p = TLigneDeCommande::ParamStr(i);
    morceaux << (p.contains(u' ') ? u'"' + p + u'"' : p);
  }
  return morceaux.join(u' ');
}

}  // namespace

// AParametresPartages is required, since it is read at once without a test. ASessionsHttp and
// AParametresServiceNT may be null and are tested before use. AParametresDefaut serves twice: as
// the parameters when none are stored, and as the replacement for single unreadable values.
TClientBasNiveauSvcMaj::TClientBasNiveauSvcMaj(
    const ComPtr<IInformationApplication> &AInformationApplication, bool AConnecter,
    const ComPtr<IParametresServicesNT> &AParametresServiceNT,
    const ComPtr<IGestionAttenteMaxInterlocuteur> &APatience,
    const TypeParamClientSvcMajV1 &AParametresDefaut,
    const ComPtr<ISessionsClientsHttp> &ASessionsHttp,
    const ComPtr<IPersistanceParametresApplicatifPartages> &AParametresPartages,
    const ComPtr<IAttente> &AAttente)
    : TObjetInterfacable(true),
      FInformationApplication(AInformationApplication),
      FParametresServiceNT(AParametresServiceNT),
      FParametresPartages(AParametresPartages),
      FSessionsHttp(ASessionsHttp),
      FAttente(AAttente),
      FPatience(APatience),
      FParametres(AParametresDefaut) {
  // The stored parameters, or the defaults written at once.
  if (!LireParametresStockes()) {
    // Applies only when nothing was stored yet: a program started from a remote disk whose folder
    // it cannot write to begins with automatic updating and the start-up check off. Parameters
    // already stored are left as they are.
    if (TSingletonLancementADistance::EstInitialementLanceSurDisqueDistant() &&
        !TFile::DroitReelDEcrireDansRepertoire(
            QFileInfo(TSingletonLancementADistance::ExeOriginalDistant()).absolutePath())) {
      FParametres.Options.Exclude(osmMajAutomatique);
      FParametres.MajDemarrage = false;
    }
    EcrireParametres();
  }

  FIdProcessus = static_cast<uint32_t>(GetCurrentProcessId());
  // Remembered for ArretPourMaj, which asks for no restart of a program started with this
  // parameter.
  FLanceParMaj = TLigneDeCommande::ParametrePresent(QStringLiteral("maj"));

  // The identity.
  const TypeIdentiteProduitSvcMaj id = IdentiteProduitSvcMaj(
      FInformationApplication->GetTypeProduit(), FInformationApplication->GetPlateforme(),
      FInformationApplication->GetGenreApplication(),
      FInformationApplication->GetPaysDistribution());
  FInfoMaj.IdProcessus = FIdProcessus;
  FInfoMaj.NomProduit = id.NomProduit;
  FInfoMaj.NomComposant = id.NomComposant;
  FInfoMaj.PaysDistrib = id.PaysDistrib;
  FInfoMaj.NomCommercial = FInformationApplication->GetNomVersionne(4, 2);
  // For a program first started from a remote disk, the service must be told the original
  // executable and command line, not those of the running process.
  if (TSingletonLancementADistance::EstInitialementLanceSurDisqueDistant()) {
    FInfoMaj.NomExecutable = ExpandUNCFileName(TSingletonLancementADistance::ExeOriginalDistant());
    FInfoMaj.LigneDeCommande = TSingletonLancementADistance::LigneDeCommandeOriginale();
  } else {
    FInfoMaj.NomExecutable = QFileInfo(TLigneDeCommande::ParamStr(0)).absoluteFilePath();
    FInfoMaj.LigneDeCommande = LigneDeCommandeProcessus();
  }
  FInfoMaj.CheminDemarrage = QDir::currentPath();
  // Filled only when the process really runs as a service, not merely because service parameters
  // were supplied.
  if (FParametresServiceNT && TSingletonServiceNTVelmo::EstLance())
    FInfoMaj.NomServiceNT = FParametresServiceNT->GetIdentifiant();
  FInfoMaj.Version = VersionV1(FInformationApplication->GetVersion());
  FIdsProduit = id.IdsProduit;
  FMeilleurIdProduit = id.MeilleurIdProduit;
  // Needs the parameters read above, and completes the identity with the options and the hour.
  CalculerOptionsEffectives();

  FAbonneConfigHttp = ComPtr<IAbonneChangementConfigClientsHttp>(
      Creer<TAbonneChangementConfigHttpClientSvcMaj>(this));
  if (FSessionsHttp) FSessionsHttp->AjouterAbonne(FAbonneConfigHttp);

  FAbonnes = TInvocateurMultiple<IAbonneClientSvcMaj>::Creer(geiPoursuivre);
  // The notifier is built on this broadcaster, so the broadcaster has to be obtained first.
  FAbonnes->GetDiffuseur(FDiffuseur);
  FNotificateur = std::make_unique<TNotificateurMajProgrammee>(FDiffuseur);

  // Last, because connecting can bring callbacks at once, and these use the identity, the
  // broadcaster and the notifier.
  if (AConnecter) Connecter();
}

// No pipe at all is the usual answer on a machine without the service: seen without the peer
// stack, its declarations or the communication thread, whose failed opening costs a thread and an
// exception each time. A pipe left behind by a service that ended still goes through the opening,
// which fails.
bool TClientBasNiveauSvcMaj::TubeSvcMajPresent() {
  // The path is a digest of the pipe's name: made once, asked at each connection attempt.
  if (FCheminTube.isEmpty()) FCheminTube = CheminSocketTube(NomTubeSvcMaj);
  return QFileInfo::exists(FCheminTube);
}

// Builds the stack at most once and leaves the channel closed; Rouvrir opens it. FInterlocuteur
// marks it as built, so later calls return true without looking for the pipe. False means that
// there is no pipe and that nothing was created.
bool TClientBasNiveauSvcMaj::PileConstruite() {
  if (FInterlocuteur) return true;
  if (!TubeSvcMajPresent()) return false;
  // The types must be known before the objects below describe and publish interfaces that use
  // them.
  EnregistrerClientBasNiveauSvcMaj();
  auto fabrique = ComPtr<IFabriqueInvocateursInterlocuteurs>(
      Creer<TFabriqueInvocateursInterlocuteurs>(TypeClientFabrique, FAttente, FPatience));
  auto point = CreerInterface<IPointDAttacheCanauxCommunication, TPointDAttacheClientTubeNomme>(
      NomTubeSvcMaj, GENERIC_READ | GENERIC_WRITE, PIPE_READMODE_MESSAGE);
  FConnecteur = CreerInterface<IConnecteurServiceCommunication, TConnecteurServiceCommunication>(
      point, FAttente, ComPtr<IInterface>(fabrique), VersionConnecteur);
  auto *interlocuteur = Creer<TInterlocuteurServiceCommunication>(
      0, FConnecteur, nullptr, false, TGUID(), TFSSerialisationGeneriqueV1::Classe());
  FInterlocuteur = ComPtr<IInterlocuteur>(static_cast<IInterlocuteur *>(interlocuteur));
  FAbonne = ComPtr<IAbonneInterlocuteur>(Creer<TAbonneSvcMaj>(this));
  // The subscription and the two callback services are in place before the connector is first
  // activated, so the first connection is not missed and the service finds what it calls.
  Abonnes(FInterlocuteur)->Abonner(FAbonne, false);
  Creer<TNotifClientSvcMaj>(FInterlocuteur->GetListeProxies(), this);
  Creer<TServiceClientSvcMaj>(FInterlocuteur->GetListeProxies(), this);
  return true;
}

// Returns whether the opening succeeded, not whether the service is ready. The pipe is looked for
// only when the connector is not already active; without it the answer is false at no further
// cost.
bool TClientBasNiveauSvcMaj::Rouvrir() {
  // PileConstruite looks for the pipe itself when the stack is not there yet.
  if (!(FConnecteur && FConnecteur->GetActif()) &&
      !(FInterlocuteur ? TubeSvcMajPresent() : PileConstruite()))
    return false;
  // FConnecteur is set from here on: either it was found active, or the stack that contains it
  // exists. A failed opening is an ordinary answer, because the reconnection service tries again
  // later, so the exception stops here.
  try {
    if (FConnecteur->GetActif()) FConnecteur->SetActif(false);
    FConnecteur->SetActif(true);
    return true;
  } catch (const Exception &) {
    return false;
  }
}

TClientBasNiveauSvcMaj::~TClientBasNiveauSvcMaj() {
  // Stopped first, as it broadcasts to subscribers and no scheduled update may fire during the
  // destruction.
  FNotificateur.reset();
  if (FSessionsHttp) FSessionsHttp->SupprimerAbonne(FAbonneConfigHttp);
  // Done even without HTTP sessions, since the constructor creates this subscriber in either case.
  static_cast<TAbonneChangementConfigHttpClientSvcMaj *>(FAbonneConfigHttp.get())->Detacher();
  // This service has only a raw pointer to the client and no Detacher, so it must be off and out
  // of the application's list before the rest is dismantled. It is null when Connecter was never
  // called.
  if (FServiceReconnexion) {
    FServiceReconnexion->SetActif(false);
    TServicesApplication::Enlever(FServiceReconnexion);
  }
  // The proxies are released before the channel they depend on is closed.
  FServiceSvcMaj = nullptr;
  FServiceSvcMajMajeure = nullptr;
  // No pipe was ever found, so there is no connector or subscriber to undo.
  if (!FInterlocuteur) return;
  // Detached before the channel closes; otherwise the resulting disconnection would call back into
  // a client being destroyed.
  static_cast<TAbonneSvcMaj *>(FAbonne.get())->Detacher();
  // Closes the channel, which withdraws its routes, then ends the interlocutor's own.
  FConnecteur->SetActif(false);
  Abonnes(FInterlocuteur)->Desabonner(FAbonne);
  // Withdraws the two callback objects, which still point to this client.
  FInterlocuteur->GetListeProxies()->Vider();
  FInterlocuteur->SetActif(false);
}

void TClientBasNiveauSvcMaj::GetInformationApplication(
    ComPtr<IInformationApplication> &AInformation) {
  AInformation = FInformationApplication;
}

void TClientBasNiveauSvcMaj::GetParametres(TypeParamClientSvcMajV1 &AParametres) {
  AParametres = FParametres;
}

// False means that nothing is stored, upon which the constructor writes the defaults. True covers
// a partly unreadable element too, each refused value being replaced by its default.
bool TClientBasNiveauSvcMaj::LireParametresStockes() {
  // A damaged or hand-edited value takes the default and says so; the file is left as it is, so
  // that whoever edited it can see and mend their text.
  const TypeParamClientSvcMajV1 defauts = FParametres;
  // The name is used only in the warning; with another kind of storage it stays empty and reading
  // goes on.
  const auto *fichier =
      dynamic_cast<const TPersistanceParametresApplicatif *>(FParametresPartages.get());
  const QString nomFichier = fichier ? fichier->GetNomFichier() : QString();
  const TRefusParamClientSvcMaj refus = [&nomFichier](const QString &AAttribut,
                                                      const QString &AValeur) {
    qCWarning(lcParamClientSvcMaj,
              "%s : l'attribut %s de l'élément %s a la valeur \"%s\", illisible ; sa valeur "
              "par défaut est prise, le fichier n'est pas modifié",
              qUtf8Printable(nomFichier), qUtf8Printable(AAttribut),
              qUtf8Printable(NomElementParamClientSvcMaj), qUtf8Printable(AValeur));
  };
  // Read from the file's bytes when they allow it: the start-up check runs before the first
  // window, and building the parameter file's document would load the XML library for it.
  TAttributsXml attributs;
  // Only a certain answer is accepted from the raw bytes. When they leave a doubt, the document is
  // loaded after all and decides, at the cost of the XML library.
  switch (FParametresPartages->LireElementSansDocument(NomElementParamClientSvcMaj, attributs)) {
    case TLectureSansDocument::Trouve:
      LireParamClientSvcMaj(attributs, FParametres, defauts, refus);
      return true;
    case TLectureSansDocument::Absent:
      return false;
    case TLectureSansDocument::Incertain:
      break;
  }
  return LireParamClientSvcMaj(FParametresPartages->GetRacine(), FParametres, defauts, refus);
}

void TClientBasNiveauSvcMaj::EcrireParametres() {
  EcrireParamClientSvcMaj(FParametresPartages->GetRacine(), FParametres);
  FParametresPartages->Sauver();
}

// Derives what the service is told from the user's parameters, and returns whether that differs
// from the last result. Setting the same parameters twice gives false the second time, which
// spares the service a call.
bool TClientBasNiveauSvcMaj::CalculerOptionsEffectives() {
  const TypeOptionsEffectivesSvcMaj e = OptionsEffectivesSvcMaj(FParametres);
  const bool change = e.Options != FInfoMaj.OptionsMaj || e.HeureMaj != FInfoMaj.HeureMaj;
  FInfoMaj.OptionsMaj = e.Options;
  FInfoMaj.HeureMaj = e.HeureMaj;
  return change;
}

// The parameters are saved even if the effective options do not change. Without a ready service
// nothing is sent and nothing is lost: the service receives the current options through GetInfoMaj
// at the next connection.
void TClientBasNiveauSvcMaj::SetParametres(const TypeParamClientSvcMajV1 &AParametres) {
  FParametres = AParametres;
  EcrireParametres();
  if (!CalculerOptionsEffectives()) return;
  if (FPretAServir && FServiceSvcMaj)
    FServiceSvcMaj->ChangerOptionsMaj(FIdProcessus, FInfoMaj.OptionsMaj, FInfoMaj.HeureMaj);
  Planifier();
}

void TClientBasNiveauSvcMaj::SetVersionCible(const TypeVersion &AVersion) {
  if (AVersion == FVersionCible) return;
  FVersionCible = AVersion;
  // What was known of the availability concerned the previous target, so it must not carry over;
  // setting the same version again keeps it.
  FVersionCibleDisponible = false;
}

void TClientBasNiveauSvcMaj::SetMajProgrammeeAutorisee(bool AAutorisee) {
  FMajProgrammeeAutorisee = AAutorisee;
  Planifier();
}

// Decides afresh at each call. The update is scheduled only if it is authorised, the target is
// available (or its availability is simulated), and both the automatic and the fixed-hour options
// are set; if one condition fails, a schedule made earlier is cancelled.
void TClientBasNiveauSvcMaj::Planifier() {
  if (FMajProgrammeeAutorisee &&
      (FVersionCibleDisponible || OptionsCommunProduits().SimulerMajDisponible) &&
      FParametres.Options.Contains(osmMajAutomatique) &&
      FParametres.Options.Contains(osmMajHeureFixe))
    FNotificateur->SetProchaineMaj(FInformationApplication->GetTypeProduit(),
                                   FInformationApplication->GetGenreApplication(), FVersionCible,
                                   FParametres.HeureMaj);
  else
    FNotificateur->AnnulerMaj();
}

// With a target of 26.1, an announcement of 26.1 makes it available. An announcement of 26.2 moves
// the target there only with osmDerniereVersion and is otherwise ignored, as an older version is
// in either case. The schedule is then decided again.
void TClientBasNiveauSvcMaj::SurNouvelleVersionDisponible(const TypeVersion &AVersion) {
  if (AVersion == FVersionCible) {
    FVersionCibleDisponible = true;
  } else if (AVersion > FVersionCible && FParametres.Options.Contains(osmDerniereVersion)) {
    FVersionCible = AVersion;
    FVersionCibleDisponible = true;
  }
  Planifier();
}

// Accepts here whatever the flag, which is true when the service asks and false when the program
// asks through ArretPossiblePourMaj. The reason is cleared so that no old text passes for a
// refusal.
bool TClientBasNiveauSvcMaj::ArretPossible(bool, QString &ARaisonRefus) {
  ARaisonRefus.clear();
  return true;
}

// The options are recomputed just before they are handed over, so the service gets those that
// match the present parameters.
TypeInfoMajSvcMaj TClientBasNiveauSvcMaj::GetInfoMaj() {
  CalculerOptionsEffectives();
  return FInfoMaj;
}

// A refusal given to the service also cancels the scheduled update; the same question asked by the
// program through ArretPossiblePourMaj leaves the schedule alone.
bool TClientBasNiveauSvcMaj::ArretPossiblePourMajDuService(QString &ARaisonRefus) {
  const bool possible = ArretPossible(true, ARaisonRefus);
  if (!possible) FNotificateur->AnnulerMaj();
  return possible;
}

// Readiness is dropped first, so operations attempted while the program is ending are refused by
// VerifierPret. Application may be null, in which case only the subscribers, told last, can end
// the program.
void TClientBasNiveauSvcMaj::ArretPourMaj(bool &ARelancer) {
  ARelancer = !FLanceParMaj;
  FPretAServir = false;
  FArretPourMajDemande = true;
  if (Application) Application->Terminate();
  FDiffuseur->SurArretPourMaj();
}

// Both conditions count: between the connection and the service's PretAServir the proxy exists but
// operations are still refused. Raises EAbort, so callers need no result to test.
void TClientBasNiveauSvcMaj::VerifierPret() {
  if (!FPretAServir || !FServiceSvcMaj)
    throw EAbort(QString(ImplClientBasNiveauSvcMaj_RS_SvcMajNonConnecte));
}

// A service may offer the base interface alone. That case gets its own message, distinct from the
// missing connection, which is tested first.
ComPtr<IServiceSvcMajMajeure> TClientBasNiveauSvcMaj::ServiceMajeur() {
  VerifierPret();
  if (!FServiceSvcMajMajeure)
    throw EAbort(QString(ImplClientBasNiveauSvcMaj_RS_SvcMajSansCapaciteMiseAJourMajeure));
  return FServiceSvcMajMajeure;
}

void TClientBasNiveauSvcMaj::ChercherDerniereVersion(bool AForcerInterrogation,
                                                     TypeVersion &AVersion) {
  VerifierPret();
  TypeVersionV1 octets;
  // A disconnection handled while the call waits clears FServiceSvcMaj; this copy keeps the proxy
  // alive until the call returns. The operations that follow hold their service in the same way.
  ComPtr<IServiceSvcMaj> service = FServiceSvcMaj;
  // This variant returns no HRESULT: a failure arrives as an exception, and AVersion is then left
  // unchanged.
  service->ChercherDerniereVersionEx(FIdProcessus, AForcerInterrogation, octets);
  AVersion = VersionDepuisV1(octets);
}

bool TClientBasNiveauSvcMaj::VersionDisponible(const TypeVersion &AVersion) {
  VerifierPret();
  ComPtr<IServiceSvcMaj> service = FServiceSvcMaj;
  const bool disponible = service->VersionDisponible(FIdProcessus, VersionV1(AVersion));
  // Compared after the call, so the answer counts only if this version is the target at that
  // moment; asking about another version does not touch the target's availability.
  if (AVersion == FVersionCible) FVersionCibleDisponible = disponible;
  return disponible;
}

// Progress and the end of the download do not come back through this call but through the
// notification object.
void TClientBasNiveauSvcMaj::TelechargerVersion(const TypeVersion &AVersion) {
  VerifierPret();
  ComPtr<IServiceSvcMaj> service = FServiceSvcMaj;
  service->TelechargerVersion(FIdProcessus, VersionV1(AVersion));
}

int32_t TClientBasNiveauSvcMaj::NombreAutresClientsDeMemeExecutable() {
  VerifierPret();
  ComPtr<IServiceSvcMaj> service = FServiceSvcMaj;
  return service->NombreAutresClientsDeMemeExecutable(FIdProcessus);
}

void TClientBasNiveauSvcMaj::InstallerVersion(const TypeVersion &AVersion) {
  VerifierPret();
  ComPtr<IServiceSvcMaj> service = FServiceSvcMaj;
  const QString &exe = FInfoMaj.NomExecutable;
  // Cuts the file name off the executable's path: "/opt/velmo/prog" gives "/opt/velmo". The
  // service is asked because it does the writing, so this process's own rights prove nothing. A
  // refusal raises before the installation is requested.
  const QString dossier = exe.left(exe.lastIndexOf(u'/'));
  if (!service->DroitDEcrireDans(dossier))
    throw Exception(Format(ImplClientBasNiveauSvcMaj_RS_DossierInaccessible_S, dossier));
  service->InstallerVersion(FIdProcessus, VersionV1(AVersion));
}

bool TClientBasNiveauSvcMaj::ServiceTelechargementAccessible() {
  VerifierPret();
  ComPtr<IServiceSvcMaj> service = FServiceSvcMaj;
  return service->ServiceTelechargementAccessible();
}

bool TClientBasNiveauSvcMaj::DroitDEcrireDans(const QString &ACheminUnc) {
  VerifierPret();
  ComPtr<IServiceSvcMaj> service = FServiceSvcMaj;
  return service->DroitDEcrireDans(ACheminUnc);
}

QString TClientBasNiveauSvcMaj::GetJournal(std::span<const QString> ACategories,
                                           int32_t AIndiceJournal) {
  VerifierPret();
  ComPtr<IServiceSvcMaj> service = FServiceSvcMaj;
  return service->GetJournal(ACategories, AIndiceJournal);
}

bool TClientBasNiveauSvcMaj::InstallerVersionAEchoue(const TypeVersion &AVersion,
                                                     int32_t AIntervalle) {
  VerifierPret();
  ComPtr<IServiceSvcMaj> service = FServiceSvcMaj;
  return service->InstallerVersionAEchoue(FIdProcessus, VersionV1(AVersion), AIntervalle);
}

// The product is identified by the values computed once in the constructor, so only the version
// varies from call to call.
QString TClientBasNiveauSvcMaj::LaVersionEstInstallee(const TypeVersion &AVersion) {
  const ComPtr<IServiceSvcMajMajeure> service = ServiceMajeur();
  return service->LaVersionEstInstallee(FIdsProduit, FMeilleurIdProduit, FInfoMaj.NomComposant,
                                        FInfoMaj.PaysDistrib, AVersion);
}

QString TClientBasNiveauSvcMaj::InstallerVersionMajeure(const TypeVersion &AVersion) {
  const ComPtr<IServiceSvcMajMajeure> service = ServiceMajeur();
  // The commercial name is built for the version to install, unlike the one in FInfoMaj, which
  // names the running version.
  return service->InstallerVersionMajeure(FIdProcessus, FMeilleurIdProduit,
                                          FInformationApplication->NomVersionne(AVersion, 4, 2),
                                          AVersion);
}

bool TClientBasNiveauSvcMaj::ArretPossiblePourMaj(QString &ARaisonRefus) {
  return ArretPossible(false, ARaisonRefus);
}

void TClientBasNiveauSvcMaj::Connecter() {
  // Added once, however often Connecter is called, and kept even if the wait below fails: a
  // service that starts later is then found in idle time.
  if (!FServiceReconnexion) {
    FServiceReconnexion = ComPtr<IServiceVelmo>(Creer<TServiceReconnexionServeurSvcMaj>(this));
    TServicesApplication::Ajouter(FServiceReconnexion, dsiIdle, psiIndifferent, true);
  }
  AttendrePretAServir();
}

// Blocks until the service is ready, the attempt fails or the time is up, and reports none of
// these: the caller has to check readiness afterwards.
void TClientBasNiveauSvcMaj::AttendrePretAServir() {
  // Without a pipe there is no service to wait for.
  if (FPretAServir || !PileConstruite()) return;
  // One object in two roles: the wait questions it as a condition, and the interlocutor informs it
  // as a subscriber of a loss or an error. The two pointers below share its ownership.
  auto *objet = Creer<TConditionAttenteSvcMajPretAServir>(this);
  const ComPtr<IConditionFinDAttente> condition(static_cast<IConditionFinDAttente *>(objet));
  const ComPtr<IAbonneInterlocuteur> abonne(static_cast<IAbonneInterlocuteur *>(objet));
  const auto abonnes = Abonnes(FInterlocuteur);
  // Subscribed before the opening, so that a failure reported while the pipe opens is already seen
  // by the wait.
  abonnes->Abonner(abonne, false);
  // Also runs when the wait raises. Declared after the pointers it uses, it is executed before
  // they are released.
  const auto desabonner = ALaSortie([&] { abonnes->Desabonner(abonne); });
  // A pipe that cannot be opened ends the wait at once: the few seconds are for a service that
  // is there and not ready yet.
  if (FServiceSvcMaj || Rouvrir()) FAttente->Attendre(condition, AttentePretAServirMs);
}

bool TClientBasNiveauSvcMaj::MajProgrammee(TypeProduitVelmo &AProduit,
                                           TypeGenreApplicationVelmo &AGenreApp,
                                           TypeVersion &AVersion, int32_t &ANbSecondesAvantMaj,
                                           TypeNatureDelaiAvantMaj &ANatureDelai) {
  int secondes = 0;
  const bool r =
      FNotificateur->MajProgrammee(AProduit, AGenreApp, AVersion, secondes, ANatureDelai);
  ANbSecondesAvantMaj = secondes;
  return r;
}

bool TClientBasNiveauSvcMaj::Abonner(const ComPtr<IAbonneClientSvcMaj> &AAbonne) {
  return FAbonnes->Abonner(AAbonne, false);
}

bool TClientBasNiveauSvcMaj::Desabonner(const ComPtr<IAbonneClientSvcMaj> &AAbonne) {
  return FAbonnes->Desabonner(AAbonne);
}

// Runs when the channel is up but does not make the client ready; the service's own PretAServir
// does.
void TClientBasNiveauSvcMaj::SurConnexion(const ComPtr<IInterlocuteur> &AInterlocuteur) {
  // The service's published services, fetched from the peer.
  AInterlocuteur->ActiverProxies(nullptr);
  TListeProxiesServicesInvocables *liste = AInterlocuteur->GetListeProxies();
  auto service = Supports<IServiceSvcMaj>(liste->GetProxy(IServiceSvcMaj::IID));
  // The base interface is compulsory and is tested before the members change. The major one may be
  // missing: its member is then null, and ServiceMajeur reports it when it is needed.
  if (!service) throw EIntfCastError(QStringLiteral("IServiceSvcMaj"));
  FServiceSvcMaj = service;
  FServiceSvcMajMajeure =
      Supports<IServiceSvcMajMajeure>(liste->GetProxy(IServiceSvcMajMajeure::IID));
}

// Readiness and both proxies go together, so VerifierPret refuses operations until a new
// connection has gone through both steps again.
void TClientBasNiveauSvcMaj::SurDeconnexion() {
  FPretAServir = false;
  FServiceSvcMaj = nullptr;
  FServiceSvcMajMajeure = nullptr;
}

// An event, not a request by the user: without a ready service it is ignored, where VerifierPret
// would raise.
void TClientBasNiveauSvcMaj::SurChangementConfigHttp() {
  if (FPretAServir && FServiceSvcMaj) {
    ComPtr<IServiceSvcMaj> service = FServiceSvcMaj;
    service->ValiderParametresWinhttp();
  }
}

void EnregistrerClientBasNiveauSvcMaj() {
  // A static initialiser runs once even if several threads arrive together, and the later ones
  // wait for it. If a registration raises, the variable stays uninitialised and the next call
  // starts the sequence again.
  static const bool fait = [] {
    // Each class after its parent (a class registered before its parent has none, and a peer's
    // object of it could not be made): the serialisable objects, results and exceptions, the
    // parameters, the proxies and their own service, the peer's exceptions, then the service's
    // errors and events, and the interfaces of the pipe.
    EnregistrerMetaInfoSerialisation();
    EnregistrerObjetSerialisable();
    EnregistrerResultats();
    EnregistrerSerialisateursParametres();
    EnregistrerProxiesServicesInvocables();
    EnregistrerServicesProxies();
    EnregistrerExceptionsInterlocuteur();
    EnregistrerErreursSvcMajEtEvenementsAuBesoin();
    EnregistrerInterfacesSvcMaj();
    return true;
  }();
  (void)fait;
}
