/*
 * Gives the program HTTP sessions whose proxy, TLS and credential settings follow one
 * configuration held by a configuration thread. The service keeps its own copy of that
 * configuration; a change made through it, or found by a refresh, updates the copy, then the
 * sessions already made, then the subscribers. Sessions call back into the service to count
 * running requests, find an automatic proxy and obtain proxy credentials. Tests and searches run
 * as treatments on the same thread and are repeated while the user supplies credentials. The end
 * of the file separately decides, from certificates and a registry value, whether this is a staff
 * workstation.
 */
#include "network/sessionshttp/SessionsClientsHttp.h"

#include <mutex>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "core/objets/RestrictionsApiWindows.h"
#include "core/systeme/Type_PaysDistribution.h"
#include "network/confighttp/RechercheConfigClientsHttp.h"
#include "network/sessionshttp/UtilitairesIpHlpApi.h"
#include "platform/base/AnalyseThreads.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/base/Fichiers.h"
#include "platform/base/Format.h"
#include "platform/base/Horloge.h"
#include "platform/registry/Registry.h"
#include "platform/systeme/InfoSysteme.h"
#include "security/certificats/Certificat.h"
#include "security/chiffrement/Hexa.h"

RESOURCESTRING(SessionsClientsHttp_RS_DossierCommunUtilisateur_SS,
               u"Dossier commun %s non accessible en écriture : configuration HTTP dans %s");
RESOURCESTRING(SessionsClientsHttp_RS_DossierConfigImpossible_SS,
               u"Le dossier %s, où le programme garde sa configuration Internet, ne peut pas être "
               u"créé : %s\r\nVérifiez que votre dossier personnel existe et que vous pouvez y "
               u"écrire.");

namespace {

// Pads to eight upper-case hexadecimal digits, so 12 gives 0000000C.
QString Hexa8(DWORD AValeur) {
  return QStringLiteral("%1").arg(AValeur, 8, 16, QLatin1Char('0')).toUpper();
}

// Whether this process can create and write the folder.
bool DossierInscriptible(const QString &ADossier) {
  // mkpath also succeeds when the folder already exists, so write access has to be tested
  // separately below.
  if (!QDir().mkpath(ADossier)) return false;
  const QFileInfo info(ADossier);
  return info.isDir() && info.isWritable();
}

}  // namespace

// ---- system information and User-Agent -----------------------------------------------------

const TypeInfoOS &TypeInfoOS::Remplir() {
  // The static local is filled on the first call, under the language's thread-safe initialisation;
  // later calls return the same object.
  static const TypeInfoOS info = [] {
    const TInfoSystemeExploitation &s = InfoSystemeExploitation();
    TypeInfoOS r;
    r.Systeme = QStringLiteral("Linux");
    r.Version = s.VersionNoyau;
    r.ProductType = s.Distribution;
    r.ProcesseurArchitecture = s.Machine;
    r.InformationsComplementaires = RestrictionsApiWindows().InformationsComplementairesUserAgent;
    return r;
  }();
  return info;
}

// Builds the same description from raw Windows numbers: 10, 0 and 19045 give version 10.0.19045. A
// product type or processor code without a name below is kept as eight hexadecimal digits, so it
// still shows in the User-Agent.
TypeInfoOS TypeInfoOS::DepuisValeursWindows(DWORD AMajeure, DWORD AMineure, DWORD ABuild,
                                            const QString &AServicePack, Byte AProductType,
                                            Word AProcesseur, const QString &AInformations) {
  TypeInfoOS r;
  r.Systeme = QStringLiteral("Windows");
  r.Version = QStringLiteral("%1.%2.%3").arg(AMajeure).arg(AMineure).arg(ABuild);
  r.ServicePack = AServicePack;
  switch (AProductType) {
    case 1:
      r.ProductType = QStringLiteral("VER_NT_WORKSTATION");
      break;
    case 2:
      r.ProductType = QStringLiteral("VER_NT_DOMAIN_CONTROLLER");
      break;
    case 3:
      r.ProductType = QStringLiteral("VER_NT_SERVER");
      break;
    default:
      r.ProductType = Hexa8(AProductType);
  }
  switch (AProcesseur) {
    case 0:
      r.ProcesseurArchitecture = QStringLiteral("PROCESSOR_ARCHITECTURE_INTEL");
      break;
    case 6:
      r.ProcesseurArchitecture = QStringLiteral("PROCESSOR_ARCHITECTURE_IA64");
      break;
    case 9:
      r.ProcesseurArchitecture = QStringLiteral("PROCESSOR_ARCHITECTURE_AMD64");
      break;
    default:
      r.ProcesseurArchitecture = Hexa8(AProcesseur);
  }
  r.InformationsComplementaires = AInformations;
  return r;
}

QString ConstruireUserAgent(const ComPtr<IInformationApplication> &AInformation,
                            const TypeInfoOS &AInfoOS, const QString &ANomPoste) {
  const QString dossier = AInformation->GetNomDossierApplication();
  QStringList numeros;
  for (uint32_t n : AInformation->GetVersion().Numeros) numeros << QString::number(n);
  const Byte plateforme = AInformation->GetPlateforme();
  // Systeme is joined into the format text itself, while the other values fill the numbered
  // places. Optional parts bring their own separator and so vanish completely when empty. For
  // example, product P, folder D, version 1.2.3, a non-zero platform and country FR on Linux 6.1
  // begin as P_D/1.2.3 (64bit; FR; Linux 6.1; and so on.
  return Format(QStringLiteral("%0:s%1:s/%2:s (%3:s; %4:s; ") + AInfoOS.Systeme +
                    QStringLiteral(" %5:s%6:s; %7:s; %8:s%9:s%10:s)"),
                AInformation->GetCodeProduit(), dossier.isEmpty() ? QString() : u'_' + dossier,
                numeros.join(u'.'),
                plateforme == 0 ? QStringLiteral("32bit") : QStringLiteral("64bit"),
                CodePaysDistribution(AInformation->GetPaysDistribution()), AInfoOS.Version,
                AInfoOS.ServicePack.isEmpty() ? QString() : u' ' + AInfoOS.ServicePack,
                AInfoOS.ProductType, AInfoOS.ProcesseurArchitecture,
                AInfoOS.InformationsComplementaires.isEmpty()
                    ? QString()
                    : QStringLiteral("; ") + AInfoOS.InformationsComplementaires,
                ANomPoste.isEmpty() ? QString() : QStringLiteral("; ") + ANomPoste);
}

// ---- the session with proxy management -----------------------------------------------------

void TSessionClientsHttpAvecGestionProxy::DebuterRequete() {
  // The check comes before the increment because Rafraichir does nothing while the count is
  // non-zero. Requests that overlap the first one therefore start without another check and share
  // its configuration.
  if (FSessions->FNombreRequetesEnCours == 0) FSessions->VerifierChangementConfig(false);
  ++FSessions->FNombreRequetesEnCours;
}

void TSessionClientsHttpAvecGestionProxy::TerminerRequete() {
  // An end without a matching start is ignored, which keeps the count from dropping below zero.
  if (FSessions->FNombreRequetesEnCours > 0) --FSessions->FNombreRequetesEnCours;
}

// Returns true only when automatic configuration yields a proxy, which is then in AProxy. An empty
// result from the automatic search gives false, as does a configuration that needs no such search.
bool TSessionClientsHttpAvecGestionProxy::TryGetProxy(const QString &ANomServeur, Word APortTcp,
                                                      QString &AProxy,
                                                      const ComPtr<IAttente> &AAttente,
                                                      bool AHttps) {
  QString urlAuto;
  // System or fixed proxies: the session's own set-up applies.
  if (FSessions->FConfig.TryGetProxyEffectif(ANomServeur, AHttps, AProxy, urlAuto)) return false;
  AProxy = ObtenirProxyAutomatique(FSessions->ThreadConfig(), AAttente, AHttps, APortTcp,
                                   ANomServeur, urlAuto, GetHandle());
  return !AProxy.isEmpty();
}

bool TSessionClientsHttpAvecGestionProxy::DemanderInfoAuthProxy(const QString &AProxy,
                                                                Cardinal ASchemas,
                                                                TypeInfoAuthHttp &AInfoAuth,
                                                                Cardinal APremierSchema) {
  // Credentials already known to the configuration thread win; the user is asked only when that
  // lookup fails but leaves a scheme in retenu.
  Cardinal retenu = 0;
  if (FSessions->ThreadConfig()->TryGetInfoAuthProxy(AProxy, ASchemas, APremierSchema, retenu,
                                                     AInfoAuth))
    return true;
  if (retenu == 0) return false;  // only Digest and Basic credentials are asked for
  TypeInfoAuthHttp saisie;
  if (!FSessions->DemanderInfoAuthProxyUtilisateur(AProxy, saisie)) return false;
  // The entry form knows nothing of the scheme, so it is set here, before the credentials are
  // stored. Once stored in the configuration thread, they can also be found by the other services
  // that share it.
  saisie.Schema = retenu;
  FSessions->ThreadConfig()->SetInfoAuthProxy(AProxy, saisie);
  AInfoAuth = saisie;
  return true;
}

// ---- the service ---------------------------------------------------------------------------

QString TSessionsClientsHttp::DossierFichierConfig(const ComPtr<IDossierSpecial> &ADossiers) {
  QString commun;
  ADossiers->CheminDossierApplication(RACINE_DONNEES_COMMUNES, NDS_Societe, commun,
                                      QStringLiteral("Commun"), 0);
  if (DossierInscriptible(commun)) return commun;
  // The machine-wide folder is open to users only when the installation made it so.
  const QString utilisateur =
      QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
          .filePath(QStringLiteral("Velmo/Commun/"));
  // A non-zero result is an errno value, converted so that the message can give the system's
  // reason.
  if (const int erreur = CreerDossierEtParents(utilisateur))
    throw EFCreateError(Format(SessionsClientsHttp_RS_DossierConfigImpossible_SS, utilisateur,
                               SysErrorMessage(ErreurDepuisErrno(erreur))));
  TracerConfigClientsHttp(
      Format(SessionsClientsHttp_RS_DossierCommunUtilisateur_SS, commun, utilisateur));
  return utilisateur;
}

TSessionsClientsHttp::TSessionsClientsHttp(const ComPtr<IInformationApplication> &AInformation,
                                           const ComPtr<IDossierSpecial> &ADossiers,
                                           bool ANomPosteDansUserAgent)
    : TObjetInterfacable(true),
      FNotificateur(TInvocateurMultiple<IAbonneChangementConfigClientsHttp>::Creer(geiAbandonner)) {
  FDossierFichierConfig = DossierFichierConfig(ADossiers);
  const QString userAgent = ConstruireUserAgent(
      AInformation, TypeInfoOS::Remplir(), ANomPosteDansUserAgent ? NomCompletPoste() : QString());
  FThreadPossede = std::make_unique<TThreadConfigClientsHttp>(FDossierFichierConfig, userAgent);
  // FThreadConfig is the pointer used throughout the class, whether the thread is owned, as here,
  // or borrowed, as in the other constructor.
  FThreadConfig = FThreadPossede.get();
  // The sessions are made before the first window, with the configuration read here; the thread
  // starts with the first request or change (ThreadConfig).
  FThreadConfig->ChargerConfig();
  FConfig.FRevision = -1;
  // Calls Rafraichir directly because VerifierChangementConfig would start the thread. No session
  // exists yet and nobody has subscribed, so a change found here only fills FConfig.
  Rafraichir(false);
}

// Borrows the thread of another service: FThreadPossede stays empty, so this object neither
// starts, stops nor frees it. The owning service must therefore outlive this one.
TSessionsClientsHttp::TSessionsClientsHttp(TThreadConfigClientsHttp *AThreadConfig)
    : TObjetInterfacable(true),
      FThreadConfig(AThreadConfig),
      FNotificateur(TInvocateurMultiple<IAbonneChangementConfigClientsHttp>::Creer(geiAbandonner)) {
  FConfig.FRevision = -1;
  Rafraichir(false);
}

TSessionsClientsHttp::~TSessionsClientsHttp() {
  // The sessions go first, since they hold a pointer to this service and reach the configuration
  // thread through it.
  for (auto &s : FSessions) s.reset();
  if (FThreadPossede) {
    // A thread that was never started has nothing to stop or wait for. For a running one, the stop
    // request must precede WaitFor, and both must precede the release of the object.
    if (FThreadPossede->GetStarted()) {
      FThreadPossede->DemanderArret();
      FThreadPossede->WaitFor();
    }
    FThreadPossede.reset();
  }
}

// Starts an owned thread on first use and returns it once its initialisation is over; call_once
// makes concurrent first callers wait for that too. A borrowed thread needs no start, because
// CreerSessions obtained it through this same method on the owner.
TThreadConfigClientsHttp *TSessionsClientsHttp::ThreadConfig() {
  // A session's proxy search may come from another thread than the program's.
  if (FThreadPossede)
    std::call_once(FDemarrageThread, [this] {
      FThreadPossede->Start();
      FThreadPossede->AttendreFinInitialisation();
    });
  return FThreadConfig;
}

void TSessionsClientsHttp::LancerRecherchesProxy() {
  // Adds three treatments to the thread: the browser search, then one TTraitementWpad for each of
  // the two target values.
  ThreadConfig()->AjouterTraitement(ComPtr<ITraitementConfigClientsHttp>(
      Creer<TTraitementRechercheParamProxyNavigateurs>(nullptr)));
  for (Cardinal cible : {1u, 2u})
    ThreadConfig()->AjouterTraitement(ComPtr<ITraitementConfigClientsHttp>(
        Creer<TTraitementWpad>(nullptr, cible, ThreadConfig())));
}

template <class M, class... A>
void TSessionsClientsHttp::Modifier(M AMethode, const A &...AArguments) {
  // Calls the given thread method with the arguments followed by FConfig, which the method can
  // update, and reconfigures when it returns true. SetProxyHttpVelmo(v), for instance, becomes
  // ThreadConfig()->SetProxyHttpVelmo(v, FConfig). Unlike Rafraichir, this path does not look at
  // the count of running requests.
  if ((ThreadConfig()->*AMethode)(AArguments..., FConfig)) Reconfigurer();
}

void TSessionsClientsHttp::SetAnciennesVersionsTLS(bool AValeur) {
  Modifier(&TThreadConfigClientsHttp::SetAnciennesVersionsTLS, AValeur);
}

void TSessionsClientsHttp::SetGenreConfigProxy(TypeGenreConfigProxyClientsHttp AValeur) {
  Modifier(&TThreadConfigClientsHttp::SetGenreConfigProxy, AValeur);
}

void TSessionsClientsHttp::SetProxyHttpVelmo(const QString &AValeur) {
  Modifier(&TThreadConfigClientsHttp::SetProxyHttpVelmo, AValeur);
}

void TSessionsClientsHttp::SetProxyHttpsVelmo(const QString &AValeur) {
  Modifier(&TThreadConfigClientsHttp::SetProxyHttpsVelmo, AValeur);
}

void TSessionsClientsHttp::SetTabExceptionsProxiesVelmo(const QStringList &AValeur) {
  Modifier(&TThreadConfigClientsHttp::SetTabExceptionsProxiesVelmo, AValeur);
}

void TSessionsClientsHttp::SetUrlConfigProxies(const QString &AValeur) {
  Modifier(&TThreadConfigClientsHttp::SetUrlConfigProxies, AValeur);
}

void TSessionsClientsHttp::AjouterTexteConnu(TListeConnueConfigHttp AListe, const QString &ATexte) {
  Modifier(&TThreadConfigClientsHttp::AjouterTexteConnu, AListe, ATexte);
}

void TSessionsClientsHttp::RenommerTexteConnu(TListeConnueConfigHttp AListe, const QString &AAncien,
                                              const QString &ANouveau) {
  // Returns before the thread is started or anyone is notified. The comparison is case-sensitive,
  // so a change of case alone still goes through.
  if (AAncien == ANouveau) return;
  Modifier(&TThreadConfigClientsHttp::RenommerTexteConnu, AListe, AAncien, ANouveau);
}

void TSessionsClientsHttp::SupprimerTextesConnus(TListeConnueConfigHttp AListe,
                                                 const QStringList &ATextes) {
  if (ATextes.isEmpty()) return;
  Modifier(&TThreadConfigClientsHttp::SupprimerTextesConnus, AListe, ATextes);
}

QStringList TSessionsClientsHttp::GetTabProxiesAvecInfoAuth() {
  return ThreadConfig()->GetTabProxiesAvecInfoAuth();
}

void TSessionsClientsHttp::SupprimerInfoAuthDeProxies(const QStringList &AProxies) {
  // Credentials are not part of FConfig, so this bypasses Modifier: sessions are not reconfigured
  // and subscribers are not told.
  ThreadConfig()->SupprimerInfoAuthDeProxies(AProxies);
}

void TSessionsClientsHttp::CopierConfigVelmoVersConfigSysteme() {
  Modifier(&TThreadConfigClientsHttp::CopierConfigVelmoVersConfigSysteme);
}

void TSessionsClientsHttp::NotifierChangementConfigSystemeWin32() {
  Modifier(&TThreadConfigClientsHttp::NotifierChangementConfigSystemeWin32);
}

void TSessionsClientsHttp::AppliquerPropositionModifConfig(
    const TypePropositionModifConfigClientsHttp &AProposition) {
  Modifier(&TThreadConfigClientsHttp::AppliquerPropositionModifConfig, AProposition);
}

void TSessionsClientsHttp::VerifierChangementConfig(bool AVerifierConfigSysteme) {
  // Called for its effect: Rafraichir uses the bare FThreadConfig pointer and would not start the
  // thread.
  ThreadConfig();
  Rafraichir(AVerifierConfigSysteme);
}

void TSessionsClientsHttp::Rafraichir(bool AVerifierConfigSysteme) {
  // Keeps the configuration steady while requests run. The skipped check is not queued; the next
  // request that starts with the count at zero makes it again.
  if (FNombreRequetesEnCours != 0) return;
  if (FThreadConfig->VerifierChangementConfig(FConfig, AVerifierConfigSysteme)) Reconfigurer();
}

void TSessionsClientsHttp::Reconfigurer() {
  const TypeInfoProxyHttp info = FConfig.ConstruireInfoProxy();
  // Updates the existing sessions in place, so pointers already handed out stay valid. A session
  // not yet made is skipped, since Session builds it from the current FConfig.
  for (TypeSessionCache s : {scSansAnciennesVersions, scAvecAnciennesVersions, scSelonConfig})
    if (FSessions[s]) FSessions[s]->Reconfigurer(info, AnciennesVersionsDe(s));
  // Subscribers are told last, so one that reads the configuration or uses a session in response
  // finds the new settings.
  ComPtr<IAbonneChangementConfigClientsHttp> diffuseur;
  FNotificateur->GetDiffuseur(diffuseur);
  diffuseur->SurChangementConfig();
}

void TSessionsClientsHttp::AjouterAbonne(
    const ComPtr<IAbonneChangementConfigClientsHttp> &AAbonne) {
  FNotificateur->Abonner(AAbonne, false);
}

void TSessionsClientsHttp::SupprimerAbonne(
    const ComPtr<IAbonneChangementConfigClientsHttp> &AAbonne) {
  FNotificateur->Desabonner(AAbonne);
}

bool TSessionsClientsHttp::AnciennesVersionsDe(TypeSessionCache ASession) const {
  switch (ASession) {
    case scSansAnciennesVersions:
      return false;
    case scAvecAnciennesVersions:
      return true;
    // The remaining kind, scSelonConfig, follows the current setting, so its answer can differ
    // from one reconfiguration to the next.
    default:
      return FConfig.FAnciennesVersionsTLS;
  }
}

TSessionClientsHttp *TSessionsClientsHttp::Session(TypeSessionCache ASession) {
  // A session is made on first demand, after a refresh so that it starts from the latest
  // configuration. Later calls return the same object without checking; changes reach it through
  // Reconfigurer.
  if (!FSessions[ASession]) {
    Rafraichir(false);
    FSessions[ASession] = std::make_unique<TSessionClientsHttpAvecGestionProxy>(
        FConfig.ConstruireInfoCreation(AnciennesVersionsDe(ASession)), this);
  }
  return FSessions[ASession].get();
}

TSessionClientsHttp *TSessionsClientsHttp::GetSessionSansAnciennesVersionsTLS() {
  return Session(scSansAnciennesVersions);
}

TSessionClientsHttp *TSessionsClientsHttp::GetSessionAvecAnciennesVersionsTLS() {
  return Session(scAvecAnciennesVersions);
}

TSessionClientsHttp *TSessionsClientsHttp::GetSession() {
  return Session(scSelonConfig);
}

ComPtr<ISessionsClientsHttp> TSessionsClientsHttp::CreerSessions() {
  // The new service has its own configuration copy, sessions, request count and subscribers, and
  // shares only the thread. Going through ThreadConfig ensures the thread is already running
  // before it is lent.
  return CreerInterface<ISessionsClientsHttp, TSessionsClientsHttp>(ThreadConfig());
}

// ---- tests and search ----------------------------------------------------------------------

template <class FCreer, class FLire>
void TSessionsClientsHttp::ExecuterAvecAuthentification(const ComPtr<IAttente> &AAttente,
                                                        FCreer &&ACreer, FLire &&ALire) {
  // Each round creates a new treatment, runs it and reads its results, then asks for the
  // credentials it reported missing. The loop ends with the first round that brings no new
  // credentials, either because none were wanted or because the user declined.
  for (;;) {
    const auto traitement = ACreer();
    ExecuterTraitementConfig(ThreadConfig(), AAttente,
                             ComPtr<ITraitementConfigClientsHttp>(
                                 static_cast<ITraitementConfigClientsHttp *>(traitement.get())));
    // Read before the questions, so the results of the last round reach the caller even when the
    // user declines.
    ALire(traitement);
    bool donnees = false;
    for (const TypeDemandeAuthProxy &d : traitement->GetTabDemandesAuthProxy()) {
      TypeInfoAuthHttp saisie;
      // A refusal ends the questions of this round but keeps the earlier answers. With three
      // proxies, if the user fills in the first and cancels the second, the third is not asked
      // about, and one more round runs with the first one's credentials.
      if (!DemanderInfoAuthProxyUtilisateur(d.Proxy, saisie)) break;
      saisie.Schema = d.SchemaRetenu;
      ThreadConfig()->SetInfoAuthProxy(d.Proxy, saisie);
      donnees = true;
    }
    if (!donnees) return;
  }
}

namespace {
TypeConfigClientsHttp ConfigDeTest(const TypeConfigClientsHttp &ACopie,
                                   TypeGenreConfigProxyClientsHttp AGenre) {
  // Takes over only the User-Agent and the TLS settings. Proxies, exceptions and script address
  // keep their defaults, so the test depends on the candidate the caller adds and not on the
  // settings in force.
  TypeConfigClientsHttp c;
  c.FUserAgent = ACopie.FUserAgent;
  c.FUtiliserVersionsTLSDuSysteme = ACopie.FUtiliserVersionsTLSDuSysteme;
  c.FSansSupportTls1_3 = ACopie.FSansSupportTls1_3;
  c.FAnciennesVersionsTLS = ACopie.FAnciennesVersionsTLS;
  c.FGenreConfigProxy = AGenre;
  return c;
}
}  // namespace

void TSessionsClientsHttp::TesterProxy(const QString &AProxy, const ComPtr<IAttente> &AAttente,
                                       TypeTabResultatsTestsConfigClientsHttp &AResultats) {
  TypeConfigClientsHttp c = ConfigDeTest(FConfig, gcpConfigVelmo);
  // The same proxy is set for both protocols, so the test does not mix it with another one.
  c.FProxyHttpVelmo = AProxy.trimmed();
  c.FProxyHttpsVelmo = AProxy.trimmed();
  ExecuterAvecAuthentification(
      AAttente,
      [&] {
        return CreerInterface<ITraitementTestConfigClientsHttp, TTraitementTestConfigClientsHttp>(
            AAttente, c, ThreadConfig());
      },
      [&](const auto &t) { AResultats = t->GetTabResultats(); });
}

void TSessionsClientsHttp::TesterUrlConfig(const QString &AUrlConfig,
                                           const ComPtr<IAttente> &AAttente,
                                           TypeTabResultatsTestsConfigClientsHttp &AResultats) {
  TypeConfigClientsHttp c = ConfigDeTest(FConfig, gcpUrlConfig);
  c.FUrlConfigProxies = AUrlConfig.trimmed();
  ExecuterAvecAuthentification(
      AAttente,
      [&] {
        return CreerInterface<ITraitementTestConfigClientsHttp, TTraitementTestConfigClientsHttp>(
            AAttente, c, ThreadConfig());
      },
      [&](const auto &t) { AResultats = t->GetTabResultats(); });
}

void TSessionsClientsHttp::TesterConfig(const ComPtr<IAttente> &AAttente,
                                        TypeTabResultatsTestsConfigClientsHttp &AResultats) {
  ExecuterAvecAuthentification(
      AAttente,
      [&] {
        // Tests the live configuration as it stands; TesterProxy and TesterUrlConfig build a
        // separate one instead.
        return CreerInterface<ITraitementTestConfigClientsHttp, TTraitementTestConfigClientsHttp>(
            AAttente, FConfig, ThreadConfig());
      },
      [&](const auto &t) { AResultats = t->GetTabResultats(); });
}

void TSessionsClientsHttp::RechercherAutresConfigs(
    const ComPtr<IAttente> &AAttente, TypeTabPropositionsModifConfigClientsHttp &APropositions) {
  // A session of its own for the scripts: the search's time-outs bound their downloads without
  // touching the sessions handed out.
  TSessionClientsHttp session(FConfig.ConstruireInfoCreation(FConfig.FAnciennesVersionsTLS));
  AppliquerDelaisTraitements(session.GetHandle());
  ExecuterAvecAuthentification(
      AAttente,
      [&] {
        // Each round gets a fresh duplicate of the configuration, while the session made above
        // serves them all and must therefore stay outside this function object.
        return CreerInterface<ITraitementRechercheAutresConfigClientsHttp,
                              TTraitementRechercheAutresConfigClientsHttp>(
            AAttente, FConfig.Dupliquer(), session.GetHandle(), ThreadConfig());
      },
      [&](const auto &t) { APropositions = t->GetTabPropositions(); });
}

// ---- staff workstations --------------------------------------------------------------------

namespace {

// Guards both maps below: the certificate fingerprints supplied for each year, and the states
// already worked out from them.
TMutex GMutexPostes;
std::map<Word, QStringList> GEmpreintesPostes VELMO_GUARDED_BY(GMutexPostes);
std::map<Word, int> GEtatsPostes VELMO_GUARDED_BY(GMutexPostes);

// 1 key and valid, 3 key but expired, 2 no key, 4 absent or any error.
int EtatPosteEmploye(Word AAnnee, const QStringList &AEmpreintes) {
  try {
    if (AEmpreintes.isEmpty()) return 4;
    TypeEmpreinteSha1 empreinte{};
    // Only the first fingerprint of the list is looked up. Text that cannot be converted and
    // raises an Exception ends as state 4.
    HexaEnOctets(AEmpreintes.first(), empreinte.data(), static_cast<int>(empreinte.size()));
    const ComPtr<ICertificat> c =
        ChercherCertificatSysteme(QStringLiteral("MY"), empreinte, {}, true);
    if (!c) return 4;
    // The missing key is tested before the date, so an expired certificate without a key gives 2,
    // not 3. A certificate whose end equals the current time still counts as valid and gives 1.
    if (!c->PossedeClePrivee()) return 2;
    return c->GetFinValidite() < Horloge().HeureSystemeMs() ? 3 : 1;
  } catch (const Exception &) {
    return 4;
  }
}

bool DerogationPosteEmploye() {
  try {
    // Asks for the 64-bit registry view, so a 32-bit build reads the same key. A missing key or
    // value, or an Exception, means no exemption.
    TRegistry r(KEY_READ | KEY_WOW64_64KEY);
    r.SetRootKey(HKEY_LOCAL_MACHINE);
    return r.OpenKeyReadOnly(QStringLiteral("\\Software\\Velmo\\UsageInterne")) &&
           r.ValueExists(QStringLiteral("DerogationPosteEmployeActive")) &&
           r.ReadBool(QStringLiteral("DerogationPosteEmployeActive"));
  } catch (const Exception &) {
    return false;
  }
}

}  // namespace

void DefinirEmpreintesPostesEmployes(const std::map<Word, QStringList> &AEmpreintes) {
  TVerrou l(GMutexPostes);
  GEmpreintesPostes = AEmpreintes;
  // The cached states came from the old fingerprints, so they are dropped under the same lock and
  // worked out again on demand.
  GEtatsPostes.clear();
}

bool EstPosteEmploye(Word AAnnee) {
  // Read on each call and not cached, so a change of the registry value takes effect at once. It
  // stays outside the lock because it touches neither map.
  if (DerogationPosteEmploye()) return false;
  TVerrou l(GMutexPostes);
  auto it = GEtatsPostes.find(AAnnee);
  if (it == GEtatsPostes.end()) {
    const auto e = GEmpreintesPostes.find(AAnnee);
    // The state is worked out once per year value and kept until the fingerprints are replaced, so
    // a certificate installed later is not noticed before then. A year without fingerprints passes
    // an empty list and is stored as 4.
    it = GEtatsPostes
             .emplace(AAnnee, EtatPosteEmploye(
                                  AAnnee, e == GEmpreintesPostes.end() ? QStringList() : e->second))
             .first;
  }
  // States 1, 2 and 3 all count: an expired certificate, or one without its private key, still
  // marks a staff workstation.
  return it->second != 4;
}
