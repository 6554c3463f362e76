#include "network/http/ClientHttp.h"

#include <QStringList>

#include <chrono>
#include <optional>
#include <typeinfo>
#include <utility>

#include "core/objets/AttenteBloquante.h"

#include "network/http/ExceptionWinhttp.h"
#include "platform/base/ALaSortie.h"
#include "platform/base/AnalyseThreads.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/base/Format.h"
#include "platform/base/Frontiere.h"
#include "platform/certstore/CertStore.h"
#include "platform/winhttp/VeilleBoucleWinHttp.h"
#include "security/certificats/Certificat.h"

RESOURCESTRING(ClientHttp_RS_RequeteInterrompue, u"La requête HTTP a été interrompue.");
RESOURCESTRING(ClientHttp_RS_VersionHttpIncorrecteSquid_SS,
               u"L'authentification Windows a échoué car vous utilisez la version %0:s de Squid "
               u"qui ne gère pas HTTP version 1.1\r\nEntêtes HTTP :\r\n%1:s");
RESOURCESTRING(ClientHttp_RS_VersionHttpIncorrecte_S,
               u"L'authentification Windows a échoué car vous utilisez un proxy qui ne gère pas "
               u"HTTP version 1.1\r\nEntêtes HTTP :\r\n%s");

namespace {

// The DWORD a notification carries (bytes written, reasons of a secure failure); 0 when its
// parameter is too short to hold one.
DWORD DwordDeNotification(const TypeNotificationCallbackWinHttp &n) {
  DWORD valeur = 0;
  if (n.Parametre.size() >= 4) memcpy(&valeur, n.Parametre.constData(), sizeof valeur);
  return valeur;
}

// Handle created and closing, headers and data available, read, write and send complete, request
// error, and the secure failure that tells why a certificate was refused.
constexpr DWORD kNotificationsRequete = 0x007E0C00 | WINHTTP_CALLBACK_STATUS_SECURE_FAILURE;
// A large body comes in reads of this size: each one is a notification, a wake-up of the waiting
// thread and a turn of its loop. Below the allocator's threshold for a mapping of its own, as every
// request, however small its answer, has one.
constexpr int kTailleTamponLecture = 64 * 1024;

QString NomApi(DWORD_PTR AApi) {
  switch (AApi) {
    case API_RECEIVE_RESPONSE:
      return QStringLiteral("API_RECEIVE_RESPONSE");
    case API_QUERY_DATA_AVAILABLE:
      return QStringLiteral("API_QUERY_DATA_AVAILABLE");
    case API_READ_DATA:
      return QStringLiteral("API_READ_DATA");
    case API_WRITE_DATA:
      return QStringLiteral("API_WRITE_DATA");
    case API_SEND_REQUEST:
      return QStringLiteral("API_SEND_REQUEST");
    default:
      return {};
  }
}
// The texts of the reasons of a secure failure, one a line.
QString TexteRaisonsEchecSecurite(DWORD ARaisons) {
  static constexpr std::pair<DWORD, DWORD> kRaisons[] = {
      {WINHTTP_CALLBACK_STATUS_FLAG_CERT_DATE_INVALID, ERROR_WINHTTP_SECURE_CERT_DATE_INVALID},
      {WINHTTP_CALLBACK_STATUS_FLAG_CERT_CN_INVALID, ERROR_WINHTTP_SECURE_CERT_CN_INVALID},
      {WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CA, ERROR_WINHTTP_SECURE_INVALID_CA},
      {WINHTTP_CALLBACK_STATUS_FLAG_CERT_WRONG_USAGE, ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE},
      {WINHTTP_CALLBACK_STATUS_FLAG_CERT_REVOKED, ERROR_WINHTTP_SECURE_CERT_REVOKED},
      {WINHTTP_CALLBACK_STATUS_FLAG_CERT_REV_FAILED, ERROR_WINHTTP_SECURE_CERT_REV_FAILED},
      {WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CERT, ERROR_WINHTTP_SECURE_INVALID_CERT},
      {WINHTTP_CALLBACK_STATUS_FLAG_SECURITY_CHANNEL_ERROR, ERROR_WINHTTP_SECURE_CHANNEL_ERROR},
  };
  QString texte;
  for (const auto &[drapeau, code] : kRaisons)
    if (ARaisons & drapeau) texte += QStringLiteral("\r\n") + WinHttpTexteErreur(code);
  if (ARaisons & DrapeauEchecSecuriteReponseNonTls)
    texte += QStringLiteral("\r\n") + WinHttpTexteReponseNonTls();
  return texte;
}
}  // namespace

// ---- session ---------------------------------------------------------------------------------

TSessionClientsHttp::TSessionClientsHttp(const TypeInfoCreationSessionClientsHttp &AInfoCreation)
    : FInfoCreation(AInfoCreation) {
  FHandle = WinHttpOpenVerifie(FInfoCreation.UserAgent, FInfoCreation.InfoProxy.GenreConfig,
                               FInfoCreation.InfoProxy.ServeurProxy,
                               FInfoCreation.InfoProxy.PasDeProxyPour,
                               FInfoCreation.Synchrone ? 0 : WINHTTP_FLAG_ASYNC);
  // The handle goes with a failure; the first failure is the one to report.
  auto fermer = ALaSortie([this] { (void)WinHttpCloseHandle(FHandle); });
  AppliquerVersionsTls();
  fermer.release();
}

// A handle the layer refuses to close is no longer open: nothing is left to do in a destructor.
TSessionClientsHttp::~TSessionClientsHttp() {
  if (FHandle) (void)WinHttpCloseHandle(FHandle);
}

void TSessionClientsHttp::AppliquerVersionsTls() {
  if (FInfoCreation.UtiliserVersionsTLSDuSysteme) return;
  DWORD protocoles = WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2;
  if (!FInfoCreation.SansSupportTls1_3) protocoles |= WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3;
  if (FInfoCreation.AnciennesVersionsTLS)
    protocoles |= WINHTTP_FLAG_SECURE_PROTOCOL_TLS1 | WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_1;
  WinHttpSetOptionVerifie(FHandle, WINHTTP_OPTION_SECURE_PROTOCOLS, &protocoles, sizeof protocoles);
}

void TSessionClientsHttp::Reconfigurer(const TypeInfoProxyHttp &AInfoProxy,
                                       bool AAnciennesVersionsTLS) {
  if (AInfoProxy != FInfoCreation.InfoProxy) {
    TypeProxyInfoWinHttp natif = AInfoProxy.VersWinHttp();
    WINHTTP_PROXY_INFO info = natif.Info();
    WinHttpSetOptionVerifie(FHandle, WINHTTP_OPTION_PROXY, &info, sizeof info);
    FInfoCreation.InfoProxy = AInfoProxy;
  }
  if (AAnciennesVersionsTLS != FInfoCreation.AnciennesVersionsTLS) {
    FInfoCreation.AnciennesVersionsTLS = AAnciennesVersionsTLS;
    AppliquerVersionsTls();
  }
}

// ---- connection ------------------------------------------------------------------------------

TClientHttp::TClientHttp(TSessionClientsHttp *ASession, const QString &ANomServeur, Word APortTcp)
    : FSession(ASession), FNomServeur(ANomServeur), FPortTcp(APortTcp) {
  FConnexion = WinHttpConnectVerifie(FSession->GetHandle(), FNomServeur, FPortTcp);
}

TClientHttp::~TClientHttp() {
  if (FConnexion) (void)WinHttpCloseHandle(FConnexion);
}

// ---- the caller's wait ---------------------------------------------------------------------

namespace {

// Whether the wait only blocks until woken: the plain blocking wait, which turns no loop and
// watches for no stop of the application (a derived wait may, through ObtenirEtatAttente).
bool AttentePilotable(const ComPtr<IAttente> &AAttente) {
  IAttente *attente = AAttente.get();
  return attente && typeid(*attente) == typeid(TAttenteBloquante);
}

}  // namespace

// ---- wait condition --------------------------------------------------------------------------

bool TConditionFinDAttenteRequeteHttp::EstAtteinte(bool AForcer, bool AArretApplication) {
  if (FNotificationEnAttente->load()) return true;
  // The message-pumping wait forces its conditions when the application terminates; its idle
  // step asks with the second flag, which must not end (nor spin) the wait. Without the
  // interruption pointer (closing) only the notification ends the wait.
  if (!FInterrompue) return false;
  if (AForcer) FArretDemande = true;
  return FInterrompue->load() || AForcer;
}

// ---- request ---------------------------------------------------------------------------------

// What the status callback of a request reaches: the notifications it queues and the wait it wakes.
// The layer holds a share of it, released with the closing notification, so that a request may
// be freed at once without waiting for that notification.
struct TBoiteNotificationsHttp {
  explicit TBoiteNotificationsHttp(const ComPtr<IAttente> &AAttente) : Attente(AAttente) {}

  // Wakes the caller's wait, unless the request let it go.
  void Reveiller() {
    // Under the lock, which keeps the wait alive for the call without a reference of this
    // thread's: one taken here could be the last, and drop on the layer's worker. Reveiller only
    // posts or signals, and never comes back here.
    TVerrou verrou(VerrouAttente);
    if (Attente) Attente->Reveiller();
  }
  // The request, on its own thread, lets the wait go before its handle closes: the closing
  // notification, which may come on the layer's worker, then never holds the last reference. A
  // wait may belong to its thread (the message-pumping wait's loop and window are the main
  // thread's), and must end there.
  ComPtr<IAttente> Lacher() {
    TVerrou verrou(VerrouAttente);
    return std::exchange(Attente, nullptr);
  }

  TMutex VerrouAttente;
  ComPtr<IAttente> Attente VELMO_GUARDED_BY(VerrouAttente);
  TMutex SectionCritique;
  std::vector<TypeNotificationCallbackWinHttp> Notifications VELMO_GUARDED_BY(SectionCritique);
  std::atomic<bool> NotificationEnAttente{false};
  // A notification could not be kept (memory exhausted): the exchange cannot go on.
  std::atomic<bool> NotificationPerdue{false};
};

TRequeteHttp::TRequeteHttp(TClientHttp *AClient, const ComPtr<IAttente> &AAttente,
                           const QString &AMethode, const QString &AParamUrl, bool AHttps,
                           bool APragmaNoCache, const QString &AVersionHttp)
    : FClient(AClient),
      FAttente(AAttente),
      FBoite(std::make_shared<TBoiteNotificationsHttp>(AAttente)),
      // Only ever a destination of the layer's reads: not filled at each request.
      FTamponReadData(kTailleTamponLecture, Qt::Uninitialized),
      FVersionHttpAttendue(AVersionHttp) {
  TSessionClientsHttp *session = FClient->GetSession();
  session->DebuterRequete();
  auto abandonner = ALaSortie([&] {
    if (FRequete) (void)WinHttpCloseHandle(FRequete);
    session->TerminerRequete();
  });
  DWORD drapeaux = 0;
  if (AHttps) drapeaux |= WINHTTP_FLAG_SECURE;
  if (APragmaNoCache) drapeaux |= WINHTTP_FLAG_REFRESH;
  FRequete = WinHttpOpenRequestVerifie(FClient->GetConnexion(), AMethode, AParamUrl, AVersionHttp,
                                       {}, nullptr, drapeaux);
  if (session->TryGetProxy(FClient->GetNomServeur(), FClient->GetPortTcp(), FProxy, FAttente,
                           AHttps)) {
    TypeProxyInfoWinHttp natif =
        TypeInfoProxyHttp{WINHTTP_ACCESS_TYPE_NAMED_PROXY, FProxy, {}}.VersWinHttp();
    WINHTTP_PROXY_INFO info = natif.Info();
    WinHttpSetOptionVerifie(FRequete, WINHTTP_OPTION_PROXY, &info, sizeof info);
  }
  if (!FProxy.isEmpty()) {
    TypeInfoAuthHttp auth;
    if (session->DemanderInfoAuthProxy(FProxy, 0, auth, 0)) SetInfoAuthProxy(auth);
  }
  // The layer's share of the mailbox: the callback releases it with the closing notification.
  auto part = std::make_unique<std::shared_ptr<TBoiteNotificationsHttp>>(FBoite);
  DWORD_PTR contexte = reinterpret_cast<DWORD_PTR>(part.get());
  WinHttpSetOptionVerifie(FRequete, WINHTTP_OPTION_CONTEXT_VALUE, &contexte, sizeof contexte);
  WinHttpSetStatusCallbackVerifie(FRequete, &TRequeteHttp::Rappel, kNotificationsRequete);
  (void)part.release();
  abandonner.release();
}

TRequeteHttp::~TRequeteHttp() {
  // Nothing to wait for: the callback reaches only the mailbox, which the layer keeps until the
  // closing notification; the wait leaves it first, released here.
  (void)FBoite->Lacher();
  if (FRequete) (void)WinHttpCloseHandle(FRequete);
  FClient->GetSession()->TerminerRequete();
}

void TRequeteHttp::Rappel(HINTERNET, DWORD_PTR AContexte, DWORD AStatut, void *AInfo,
                          DWORD ALongueur) noexcept {
  auto *part = reinterpret_cast<std::shared_ptr<TBoiteNotificationsHttp> *>(AContexte);
  if (!part) return;
  if (AStatut == WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING) {
    // The last notification of the handle: the layer's share goes with it.
    delete part;
    return;
  }
  TBoiteNotificationsHttp &boite = **part;
  AppelSansException(
      [&] {
        // A read's bytes are in the request's own buffer, which the layer writes again only for
        // the next read, asked once they are taken: their count is enough.
        const bool lecture = AStatut == WINHTTP_CALLBACK_STATUS_READ_COMPLETE;
        const QByteArray parametre =
            AInfo && !lecture
                ? QByteArray(static_cast<const char *>(AInfo), static_cast<qsizetype>(ALongueur))
                : QByteArray();
        TVerrou verrou(boite.SectionCritique);
        boite.Notifications.push_back({AStatut, parametre, lecture ? ALongueur : 0});
      },
      [&] { boite.NotificationPerdue.store(true); });
  boite.NotificationEnAttente.store(true);
  boite.Reveiller();
}

std::vector<TypeNotificationCallbackWinHttp> TRequeteHttp::PrendreNotifications() {
  FBoite->NotificationEnAttente.store(false);
  if (FBoite->NotificationPerdue.load()) throw EOutOfMemory(QStringLiteral("WinHttp"));
  std::vector<TypeNotificationCallbackWinHttp> lot;
  TVerrou verrou(FBoite->SectionCritique);
  lot.swap(FBoite->Notifications);
  return lot;
}

void TRequeteHttp::SetInfoAuthProxy(const TypeInfoAuthHttp &AInfoAuthProxy) {
  WinHttpSetCredentialsVerifie(FRequete, WINHTTP_AUTH_TARGET_PROXY, AInfoAuthProxy.Schema,
                               AInfoAuthProxy.Identifiant.GetEnClair(),
                               AInfoAuthProxy.MotDePasse.GetEnClair());
  FInfoAuthProxy = AInfoAuthProxy.Dupliquer();
}

void TRequeteHttp::SetInfoAuthServeur(const TypeInfoAuthHttp &AInfoAuthServeur) {
  WinHttpSetCredentialsVerifie(FRequete, WINHTTP_AUTH_TARGET_SERVER, AInfoAuthServeur.Schema,
                               AInfoAuthServeur.Identifiant.GetEnClair(),
                               AInfoAuthServeur.MotDePasse.GetEnClair());
}

void TRequeteHttp::AffecterTimeOuts(int AnResolveTimeout, int AnConnectTimeout, int AnSendTimeout,
                                    int AnReceiveTimeout) {
  WinHttpSetTimeoutsVerifie(FRequete, AnResolveTimeout, AnConnectTimeout, AnSendTimeout,
                            AnReceiveTimeout);
}

void TRequeteHttp::DesactiverFonctionsHttp(const TypeFonctionsHttpDesactivable &AFonctions) {
  DWORD valeur = 0;
  if (AFonctions.Contains(fhdCookies)) valeur |= WINHTTP_DISABLE_COOKIES;
  if (AFonctions.Contains(fhdRedirects)) valeur |= WINHTTP_DISABLE_REDIRECTS;
  if (AFonctions.Contains(fhdAuthentication)) valeur |= WINHTTP_DISABLE_AUTHENTICATION;
  if (AFonctions.Contains(fhdKeepAlive)) valeur |= WINHTTP_DISABLE_KEEP_ALIVE;
  WinHttpSetOptionVerifie(FRequete, WINHTTP_OPTION_DISABLE_FEATURE, &valeur, sizeof valeur);
}

void TRequeteHttp::DesactiverCookies() {
  DesactiverFonctionsHttp({fhdCookies});
}

void TRequeteHttp::AjouterCertificatClient(const ComPtr<ICertificat> &ACertificat) {
  // The layer reads the context at once (certificate and key), so it need not outlive the call.
  const PCCERT_CONTEXT contexte = ACertificat->GetContexte(false);
  WinHttpSetOptionVerifie(FRequete, WINHTTP_OPTION_CLIENT_CERT_CONTEXT, contexte.get(),
                          sizeof(void *));
}

void TRequeteHttp::Interrompre() {
  FInterrompue.store(true);
  FAttente->Reveiller();
  // A waiting Executer may be driving the layer's transfers rather than blocked in its wait.
  if (FRequete) WinHttpReveillerPilote(FRequete);
}

void TRequeteHttp::Envoyer() {
  const DWORD total = FTailleTotale ? FTailleTotale : static_cast<DWORD>(FDonnees.size());
  WinHttpSendRequestVerifie(FRequete, FEntetes, FDonnees.isEmpty() ? nullptr : FDonnees.constData(),
                            static_cast<DWORD>(FDonnees.size()), total);
}

EExceptionWinhttp TRequeteHttp::ErreurEchange(DWORD AErreur, DWORD_PTR AApi,
                                              DWORD ARaisonsEchecSecurite) {
  EExceptionWinhttp e(AErreur, NomApi(AApi));
  // The reason of a refused certificate, as the secure-failure notification gave it.
  if (AErreur == ERROR_WINHTTP_SECURE_FAILURE && ARaisonsEchecSecurite)
    e.SetMessage(e.Message() + TexteRaisonsEchecSecurite(ARaisonsEchecSecurite));
  return e;
}

void TRequeteHttp::EchangerAsynchrone(UInt64 total,
                                      const TGetDonneesAEnvoyer &ADonneesAEnvoyerCallback) {
  // A plain blocking wait keeps nothing alive while it blocks: this thread drives the layer's
  // transfers itself meanwhile, so that neither the layer's worker nor this thread is woken
  // for the other (a wake-up each way per request, dear on a busy machine).
  // Any other wait cannot drive them, but before it begins this thread still carries out what it
  // asked for (the request goes out from here). A wait that turns this thread's loop (the
  // message-pumping one) then has the loop watch for the answer; any other hands that watch to
  // the worker, woken once per wait, after the sending, instead of for each order.
  const bool piloter = AttentePilotable(FAttente);
  const bool veillerSurBoucle = !piloter && FAttente && FAttente->TourneBoucleDuThread();
  std::optional<TPilotageAttente> pilotage(std::in_place);
  // The caller's code (a body's next piece, a proxy's credentials) may take long: the layer's
  // transfers do not wait for this thread meanwhile.
  const auto horsPilotage = [&](const auto &f) {
    const bool suspendu = pilotage.has_value();
    pilotage.reset();
    auto resultat = f();
    if (suspendu) pilotage.emplace();
    return resultat;
  };
  auto ecrireSuite = [&] {
    FTamponWriteData = horsPilotage([&] { return ADonneesAEnvoyerCallback(FOctetsEcrits); });
    // A source that runs dry before the announced size would be asked again forever: the body
    // can no longer be completed.
    if (FTamponWriteData.isEmpty())
      throw EExceptionWinhttp(ERROR_INVALID_PARAMETER, QStringLiteral("WinHttpWriteData"));
    WinHttpWriteDataVerifie(FRequete, FTamponWriteData.constData(),
                            static_cast<DWORD>(FTamponWriteData.size()));
  };
  // A server may answer before the body is whole (a refusal of its size): the writing stops there
  // and the answer is received. (WinHTTP gives the headers only once the answer is received; this
  // layer as soon as they are there.)
  auto ecrireOuRecevoir = [&] {
    if (FOctetsEcrits < total && LireEntete(WINHTTP_QUERY_STATUS_CODE).isEmpty())
      ecrireSuite();
    else
      WinHttpReceiveResponseVerifie(FRequete);
  };
  DWORD raisonsEchecSecurite = 0;
  const auto notificationOuInterruption = [this] {
    return FBoite->NotificationEnAttente.load() || FInterrompue.load();
  };
  Envoyer();
  auto *conditionRequete =
      Creer<TConditionFinDAttenteRequeteHttp>(&FBoite->NotificationEnAttente, &FInterrompue);
  const ComPtr<IConditionFinDAttente> condition(conditionRequete);
  int renvois = 0;
  bool termine = false;
  while (!termine) {
    // Straight into the caller's wait: a watch awake for the answer costs processor time, and
    // beside other busy programs the processor it gives up goes to them for a whole time slice.
    if (!piloter) {
      // A notification already waiting (most of an exchange's: what the layer holds is handed
      // over on this thread, within the call) needs neither a turn of the transfers nor a wait;
      // an order given meanwhile is carried out by the next wait's turn. Each watch begins with a
      // whole turn of libcurl: three of a small GET's five waits paid one for nothing.
      if (!FBoite->NotificationEnAttente.load()) {
        std::optional<TVeilleBoucleWinHttp> veille;
        if (veillerSurBoucle) veille.emplace(FRequete);
        if (!veille || !veille->Active()) (void)WinHttpAvancerSansAttendre(FRequete);
        pilotage.reset();
        FAttente->Attendre(condition, 0);
        pilotage.emplace();
      }
    } else if (!WinHttpPiloterAttente(FRequete, notificationOuInterruption)) {
      FAttente->Attendre(condition, 0);
    }
    const std::vector<TypeNotificationCallbackWinHttp> lot = PrendreNotifications();
    if (lot.empty()) {
      if (FInterrompue.load()) throw EAbort(LoadResString(ClientHttp_RS_RequeteInterrompue));
      if (conditionRequete->GetArretDemande()) throw ExceptionArretApplication();
      // A wake-up whose notification was already taken with the previous batch: the original
      // took it for a stop of the application.
      continue;
    }
    for (const TypeNotificationCallbackWinHttp &n : lot) {
      if (termine) break;
      switch (n.Genre) {
        case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
          FOctetsEcrits = FDonnees.size();
          if (ADonneesAEnvoyerCallback)
            ecrireOuRecevoir();
          else
            WinHttpReceiveResponseVerifie(FRequete);
          break;
        case WINHTTP_CALLBACK_STATUS_WRITE_COMPLETE: {
          FOctetsEcrits += DwordDeNotification(n);
          ecrireOuRecevoir();
          break;
        }
        case WINHTTP_CALLBACK_STATUS_SECURE_FAILURE:
          raisonsEchecSecurite = DwordDeNotification(n);
          break;
        case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
          WinHttpQueryDataAvailableVerifie(FRequete);
          break;
        case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
          WinHttpReadDataVerifie(FRequete, FTamponReadData.data(), kTailleTamponLecture);
          break;
        case WINHTTP_CALLBACK_STATUS_READ_COMPLETE:
          if (const qsizetype lus = std::min<qsizetype>(n.Lus, FTamponReadData.size()); lus > 0) {
            if (FTailleMaxReponse > 0 && FReponse.size() + lus > FTailleMaxReponse)
              throw EExceptionWinhttp(ERROR_WINHTTP_RESPONSE_DRAIN_OVERFLOW,
                                      QStringLiteral("WinHttpReadData"));
            FReponse.append(FTamponReadData.constData(), lus);
            WinHttpReadDataVerifie(FRequete, FTamponReadData.data(), kTailleTamponLecture);
          } else if (LireEntete(WINHTTP_QUERY_STATUS_CODE) == QLatin1String("407")) {
            DWORD schemas = 0, premier = 0, cible = 0;
            if (!WinHttpQueryAuthSchemes(FRequete, &schemas, &premier, &cible))
              schemas = premier = 0;
            TypeInfoAuthHttp auth = FInfoAuthProxy.Dupliquer();
            if (horsPilotage([&] {
                  return FClient->GetSession()->DemanderInfoAuthProxy(FProxy, schemas, auth,
                                                                      premier);
                })) {
              SetInfoAuthProxy(auth);
              FReponse.clear();
              Envoyer();
            } else {
              termine = true;
            }
          } else {
            termine = true;
          }
          break;
        case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR: {
          WINHTTP_ASYNC_RESULT resultat{};
          memcpy(&resultat, n.Parametre.constData(),
                 std::min<size_t>(sizeof resultat, n.Parametre.size()));
          if (resultat.dwError == ERROR_WINHTTP_RESEND_REQUEST && renvois < kNombreMaxRenvois) {
            // Bounded: a layer or peer that keeps asking for a resend must not hold the caller
            // for ever.
            ++renvois;
            FReponse.clear();
            Envoyer();
          } else if (resultat.dwError == ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED) {
            WinHttpSetOptionVerifie(FRequete, WINHTTP_OPTION_CLIENT_CERT_CONTEXT, nullptr, 0);
            Envoyer();
          } else {
            throw ErreurEchange(resultat.dwError, resultat.dwResult, raisonsEchecSecurite);
          }
          break;
        }
        default:
          break;
      }
    }
  }
}

void TRequeteHttp::EchangerSynchrone(UInt64 total,
                                     const TGetDonneesAEnvoyer &ADonneesAEnvoyerCallback) {
  auto verifierInterruption = [&] {
    if (FInterrompue.load()) throw EAbort(LoadResString(ClientHttp_RS_RequeteInterrompue));
  };
  int renvois = 0;
  // A failed call: the request goes out again where the asynchronous road sends it again, else
  // the error is raised as that road raises it.
  auto reprendre = [&](DWORD_PTR AApi) {
    const DWORD erreur = GetLastError();
    verifierInterruption();
    if (erreur == ERROR_WINHTTP_RESEND_REQUEST && renvois < kNombreMaxRenvois) {
      // Bounded: a layer or peer that keeps asking for a resend must not hold the caller for ever.
      ++renvois;
      return;
    }
    if (erreur == ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED) {
      WinHttpSetOptionVerifie(FRequete, WINHTTP_OPTION_CLIENT_CERT_CONTEXT, nullptr, 0);
      return;
    }
    DWORD raisons = 0;
    for (const TypeNotificationCallbackWinHttp &n : PrendreNotifications())
      if (n.Genre == WINHTTP_CALLBACK_STATUS_SECURE_FAILURE) raisons = DwordDeNotification(n);
    throw ErreurEchange(erreur, AApi, raisons);
  };
  for (;;) {
    verifierInterruption();
    // Only what this sending tells is kept: a refused certificate's reasons.
    (void)PrendreNotifications();
    FReponse.clear();
    const DWORD taille = FTailleTotale ? FTailleTotale : static_cast<DWORD>(FDonnees.size());
    if (!WinHttpSendRequest(FRequete, FEntetes, static_cast<DWORD>(FEntetes.size()),
                            FDonnees.isEmpty() ? nullptr : FDonnees.constData(),
                            static_cast<DWORD>(FDonnees.size()), taille, 0)) {
      reprendre(API_SEND_REQUEST);
      continue;
    }
    FOctetsEcrits = FDonnees.size();
    bool repris = false;
    // A server may answer before the body is whole (a refusal of its size): the writing stops
    // there and the answer is received.
    while (ADonneesAEnvoyerCallback && FOctetsEcrits < total &&
           LireEntete(WINHTTP_QUERY_STATUS_CODE).isEmpty()) {
      verifierInterruption();
      FTamponWriteData = ADonneesAEnvoyerCallback(FOctetsEcrits);
      // A source that runs dry before the announced size would be asked again forever: the body
      // can no longer be completed.
      if (FTamponWriteData.isEmpty())
        throw EExceptionWinhttp(ERROR_INVALID_PARAMETER, QStringLiteral("WinHttpWriteData"));
      DWORD ecrits = 0;
      if (!WinHttpWriteData(FRequete, FTamponWriteData.constData(),
                            static_cast<DWORD>(FTamponWriteData.size()), &ecrits)) {
        reprendre(API_WRITE_DATA);
        repris = true;
        break;
      }
      FOctetsEcrits += ecrits;
    }
    if (repris) continue;
    verifierInterruption();
    if (!WinHttpReceiveResponse(FRequete, nullptr)) {
      reprendre(API_RECEIVE_RESPONSE);
      continue;
    }
    DWORD disponible = 0;
    if (!WinHttpQueryDataAvailable(FRequete, &disponible)) {
      reprendre(API_QUERY_DATA_AVAILABLE);
      continue;
    }
    for (;;) {
      verifierInterruption();
      DWORD lus = 0;
      if (!WinHttpReadData(FRequete, FTamponReadData.data(), kTailleTamponLecture, &lus)) {
        reprendre(API_READ_DATA);
        repris = true;
        break;
      }
      if (lus == 0) break;
      if (FTailleMaxReponse > 0 && FReponse.size() + lus > FTailleMaxReponse)
        throw EExceptionWinhttp(ERROR_WINHTTP_RESPONSE_DRAIN_OVERFLOW,
                                QStringLiteral("WinHttpReadData"));
      FReponse.append(FTamponReadData.constData(), static_cast<qsizetype>(lus));
    }
    if (repris) continue;
    if (LireEntete(WINHTTP_QUERY_STATUS_CODE) != QLatin1String("407")) return;
    DWORD schemas = 0, premier = 0, cible = 0;
    if (!WinHttpQueryAuthSchemes(FRequete, &schemas, &premier, &cible)) schemas = premier = 0;
    TypeInfoAuthHttp auth = FInfoAuthProxy.Dupliquer();
    if (!FClient->GetSession()->DemanderInfoAuthProxy(FProxy, schemas, auth, premier)) return;
    SetInfoAuthProxy(auth);
  }
}

void TRequeteHttp::Executer(const QByteArray &ADonnees, const QString &AEntetesSupplementaires,
                            bool AVerifierVersionHttp, Cardinal ATailleTotale,
                            const TGetDonneesAEnvoyer &ADonneesAEnvoyerCallback) {
  FDonnees = ADonnees;
  FEntetes = AEntetesSupplementaires;
  FTailleTotale = ATailleTotale;
  FOctetsEcrits = 0;
  const UInt64 total = ATailleTotale ? ATailleTotale : static_cast<UInt64>(ADonnees.size());
  // The body is streamed only when its total size is announced.
  const TGetDonneesAEnvoyer source = ATailleTotale != 0 ? ADonneesAEnvoyerCallback : nullptr;
  if (FClient->GetSession()->GetInfoCreation().Synchrone)
    EchangerSynchrone(total, source);
  else
    EchangerAsynchrone(total, source);

  if (!AVerifierVersionHttp) return;
  const QString statut = LireEntete(WINHTTP_QUERY_STATUS_CODE);
  if (statut == QLatin1String("200")) return;
  if (FVersionHttpAttendue == QLatin1String("HTTP/1.1") && statut == QLatin1String("407") &&
      LireEntete(WINHTTP_QUERY_VERSION) == QLatin1String("HTTP/1.0")) {
    const QString entetes = LireEntete(WINHTTP_QUERY_RAW_HEADERS_CRLF);
    if (!entetes.contains(QLatin1String("Proxy-Authenticate: NTLM"), Qt::CaseSensitive)) return;
    for (const char *version : {"2.4", "2.5", "2.6", "2.7", "3.0", "3.1"})
      if (entetes.contains(QLatin1String("(squid/") + QLatin1String(version), Qt::CaseSensitive))
        throw Exception(Format(ClientHttp_RS_VersionHttpIncorrecteSquid_SS, version, entetes));
    throw Exception(Format(ClientHttp_RS_VersionHttpIncorrecte_S, entetes));
  }
}

QString TRequeteHttp::LireSetCookie() {
  const QString entetes = LireEntete(WINHTTP_QUERY_RAW_HEADERS_CRLF);
  QStringList valeurs;
  for (const QString &ligne : entetes.split(QStringLiteral("\r\n"))) {
    const qsizetype deuxPoints = ligne.indexOf(u':');
    if (deuxPoints > 0 && ligne.left(deuxPoints)
                                  .trimmed()
                                  .compare(QStringLiteral("Set-Cookie"), Qt::CaseInsensitive) == 0)
      valeurs << ligne.mid(deuxPoints + 1).trimmed();
  }
  return valeurs.join(QStringLiteral(", "));
}

QString TRequeteHttp::LireEntete(Cardinal ANiveau) {
  // The original read into 1000 bytes and gave an empty text for anything longer; a value of
  // any length is read whole here.
  std::vector<char16_t> tampon(500);
  DWORD longueur = static_cast<DWORD>(tampon.size() * sizeof(char16_t));
  if (!WinHttpQueryHeaders(FRequete, ANiveau, {}, tampon.data(), &longueur, nullptr)) {
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return {};
    tampon.resize(longueur / sizeof(char16_t) + 1);
    longueur = static_cast<DWORD>(tampon.size() * sizeof(char16_t));
    if (!WinHttpQueryHeaders(FRequete, ANiveau, {}, tampon.data(), &longueur, nullptr)) return {};
  }
  return QString::fromUtf16(tampon.data(), longueur / sizeof(char16_t));
}
