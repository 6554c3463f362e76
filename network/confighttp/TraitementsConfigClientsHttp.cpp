/*
 * Does the slow work of the configuration, such as finding a proxy automatically or testing an
 * address, on pooled threads, and brings the results back to the configuration thread. A treatment
 * creates its worker and has it started from its constructor; the worker fills its own fields,
 * raises a flag and signals the configuration thread, whose next pass calls Traiter to copy the
 * results and finish the treatment. Group treatments create one child per address, proxy or script
 * address, and are polled the same way until the children are done. Since results are read only
 * after the flag, the fields need no lock. A treatment's destructor waits for its worker.
 */
#include "network/confighttp/TraitementsConfigClientsHttp.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <thread>

#include "core/objets/AttenteBloquante.h"
#include "network/http/ExceptionWinhttp.h"
#include "network/url/Type_UrlDecomposee.h"
#include "platform/base/AnalyseThreads.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/base/Format.h"
#include "platform/base/Horloge.h"
#include "platform/winhttp/AutoProxyWinHttp.h"

RESOURCESTRING(
    TraitementAutoProxy_RS_AutoProxyUrl_S,
    u"Appel au service AutoProxy en utilisant l'adresse de configuration automatique %s");
RESOURCESTRING(TraitementAutoProxy_RS_AutoProxyWpad,
               u"Appel au service AutoProxy en mode automatique");
RESOURCESTRING(TraitementAutoProxy_RS_UrlEvaluee_S, u"Adresse évaluée : %s");
RESOURCESTRING(TraitementAutoProxy_RS_ProxiesObtenus_S, u"Serveurs proxy obtenus : %s");
RESOURCESTRING(TraitementTestElemConfigClientsHttp_RS_CodeHttp_SS, u"Code HTTP %0:s (%1:s)");

namespace {
// The delays are copied whole under the mutex in both directions, so a reader never gets some
// values from before a change and others from after it.
TMutex GMutexDelais;
TDelaisTraitementsConfigClientsHttp GDelais VELMO_GUARDED_BY(GMutexDelais);
}  // namespace

TDelaisTraitementsConfigClientsHttp DelaisTraitementsConfigClientsHttp() {
  TVerrou l(GMutexDelais);
  return GDelais;
}

void DefinirDelaisTraitementsConfigClientsHttp(const TDelaisTraitementsConfigClientsHttp &ADelais) {
  TVerrou l(GMutexDelais);
  GDelais = ADelais;
}

void AppliquerDelaisTraitements(HINTERNET ASession) {
  // Works on its own copy: a later change of the delays affects only the sessions set up after it.
  const TDelaisTraitementsConfigClientsHttp d = DelaisTraitementsConfigClientsHttp();
  if (!WinHttpSetTimeouts(ASession, d.Resolution, d.Connexion, d.Envoi, d.Reception))
    throw EExceptionWinhttp(GetLastError(), QStringLiteral("WinHttpSetTimeouts"));
}

// ---- framework -------------------------------------------------------------------------------

void TTraitementConfigClientsHttp::Achever() {
  // The flag publishes the results, so Traiter must have filled every field before this call. The
  // waiting thread is woken afterwards and finds the flag already set.
  FAcheve.store(true);
  // Empty for the children of a group, which nobody waits for directly: the group polls them and
  // its own treatment does the waking.
  if (FReveilThread) FReveilThread->Reveiller();
}

namespace {

// The threads that run the workers. A thread is made only when no free one is waiting; a free
// one ends after a while without work. Its idle wait is housekeeping on the real clock: a test's
// clock may be gone by then.
class TReserveTravailleurs {
 public:
  static TReserveTravailleurs &Instance() {
    // Never destroyed: its threads may still wait on it while the process ends.
    static auto *reserve = new TReserveTravailleurs;
    return *reserve;
  }

  // FLibres is the number of free threads less the queued works. With one free thread, three works
  // handed over together take it from 1 to 0 (the free thread is notified), then to -1 and -2 (a
  // new thread each time).
  void Confier(TThreadTraitementConfigClientsHttp *ATravail) {
    bool nouveau = false;
    {
      TVerrou l(FVerrou);
      FTravaux.push_back(ATravail);
      // Free threads less the work waiting for one: below zero, one more thread is needed.
      nouveau = --FLibres < 0;
    }
    if (nouveau) {
      try {
        // Detached, with a plain "this": that works because the reserve is never destroyed.
        std::thread([this] { Boucle(); }).detach();
      } catch (...) {
        // No thread for it: the work runs here rather than never.
        Reprendre(ATravail);
      }
    } else {
      FTravail.notify_one();
    }
  }

 private:
  // Takes back the work that no thread could be made for, when no thread took it meanwhile.
  void Reprendre(TThreadTraitementConfigClientsHttp *ATravail) {
    {
      TVerrou l(FVerrou);
      auto it = std::find(FTravaux.begin(), FTravaux.end(), ATravail);
      ++FLibres;
      if (it == FTravaux.end()) return;
      FTravaux.erase(it);
    }
    ATravail->Executer();
  }

  void Boucle() {
    TVerrouUnique l(FVerrou);
    for (;;) {
      // Counts this thread as free, both when it has just been made and when it returns from a
      // work. Taking a work does not change the number, since Confier already subtracted one for
      // it.
      ++FLibres;
      // A worker left without work for AttenteLibreMax ends.
      const auto echeance = std::chrono::steady_clock::now() + AttenteLibreMax;
      // The deadline is fixed before the loop, so wake-ups that bring no work do not extend it.
      // The queue is tested again after a timeout: a work that arrived at the last moment is taken
      // instead of being left behind.
      while (FTravaux.empty()) {
        if (FTravail.wait_until(l.Natif(), echeance) == std::cv_status::timeout &&
            FTravaux.empty()) {
          // The thread no longer offers itself, so the next Confier must not count on it.
          --FLibres;
          return;
        }
      }
      TThreadTraitementConfigClientsHttp *travail = FTravaux.front();
      FTravaux.pop_front();
      // The lock is released while the work runs; otherwise the pool would run one work at a time
      // and Confier would block. It is taken back before the counter is touched again.
      l.Deverrouiller();
      travail->Executer();
      l.Verrouiller();
    }
  }

  static constexpr std::chrono::seconds AttenteLibreMax{60};
  TMutex FVerrou;
  std::condition_variable FTravail;
  std::deque<TThreadTraitementConfigClientsHttp *> FTravaux VELMO_GUARDED_BY(FVerrou);
  int FLibres VELMO_GUARDED_BY(FVerrou) = 0;
};

}  // namespace

void TThreadTraitementConfigClientsHttp::Demarrer() {
  {
    TVerrou l(FVerrou);
    // A second call does nothing. Queuing the same worker twice would run it twice, possibly after
    // its owner had already seen it end and freed it.
    if (FDemarre) return;
    FDemarre = true;
  }
  TReserveTravailleurs::Instance().Confier(this);
}

void TThreadTraitementConfigClientsHttp::AttendreFin() {
  TVerrouUnique l(FVerrou);
  // A worker that never started will never set FFini, so waiting for it would not end. It only has
  // to leave the configuration thread's list, which would otherwise keep a pointer to a freed
  // object.
  if (!FDemarre) {
    FThreadConfig->OublierTravailleur(this);
    return;
  }
  THorloge &h = Horloge();
  while (!FFini) h.AttendreJusqua(l.Natif(), FFin, EcheanceInfinie);
}

void TThreadTraitementConfigClientsHttp::Executer() {
  try {
    Travailler();
  } catch (...) {
    // A failure that escaped the work (memory) ends it without results rather than the thread.
  }
  // Raised before the signal: the pass it wakes calls Traiter, which ignores a worker whose flag
  // is still down, and this worker sends no second signal.
  FTermine.store(true);
  FThreadConfig->SignalerEvenement();
  // Notified under the lock: once the owner sees the end it may free this object at once.
  TVerrou l(FVerrou);
  // A separate flag from FTermine. Traiter may finish the treatment as soon as FTermine is set,
  // while this method is still running; the destructor waits for FFini, which comes after the last
  // use of FThreadConfig.
  FFini = true;
  FFin.notify_all();
}

// ---- automatic proxy -------------------------------------------------------------------------

class TThreadAutoProxy : public TThreadTraitementConfigClientsHttp {
 public:
  TThreadAutoProxy(TThreadConfigClientsHttp *AThreadConfig, HINTERNET AHandleSession,
                   const QString &AUrl, const QString &AUrlConfig)
      : TThreadTraitementConfigClientsHttp(AThreadConfig),
        FHandleSession(AHandleSession),
        FUrl(AUrl),
        FUrlConfig(AUrlConfig) {}

  // Borrowed from the caller and not closed by the worker: the session has to stay open until the
  // worker has ended.
  HINTERNET FHandleSession;
  QString FUrl;
  QString FUrlConfig;
  // This field and the two after it are written by the worker alone, and read by Traiter only once
  // GetTravailTermine is true.
  bool FSucces = false;
  QString FProxies;
  QString FTraces;

 protected:
  void Travailler() override {
    // A failure becomes a line of the traces and FSucces stays false, so the user of the treatment
    // can see why no proxy was found.
    try {
      Resoudre();
    } catch (const Exception &e) {
      Tracer(e.Message());
    } catch (const std::exception &e) {
      Tracer(QString::fromLocal8Bit(e.what()));
    }
  }

 private:
  void Tracer(const QString &ALigne) { FTraces += ALigne + QStringLiteral("\r\n"); }

  void Resoudre() {
    WINHTTP_AUTOPROXY_OPTIONS options;
    options.fAutoLogonIfChallenged = true;
    // A configuration address given by the caller is used alone. Without one, WinHTTP looks for
    // the script itself through DHCP and DNS.
    if (!FUrlConfig.isEmpty()) {
      Tracer(Format(TraitementAutoProxy_RS_AutoProxyUrl_S, FUrlConfig));
      options.dwFlags = WINHTTP_AUTOPROXY_CONFIG_URL;
      options.lpszAutoConfigUrl = FUrlConfig;
    } else {
      Tracer(LoadResString(TraitementAutoProxy_RS_AutoProxyWpad));
      options.dwFlags = WINHTTP_AUTOPROXY_AUTO_DETECT;
      options.dwAutoDetectFlags = WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A;
    }
    Tracer(Format(TraitementAutoProxy_RS_UrlEvaluee_S, FUrl));
    // The script's alert() lines join the traces.
    TRedirectionAlertesAutoProxy alertes([this](const QString &ATexte) { Tracer(ATexte); });
    WINHTTP_PROXY_INFO info{};
    if (!WinHttpGetProxyForUrl(FHandleSession, FUrl, &options, &info)) {
      // GetLastError is read straight after the failing call, before another call can replace its
      // value.
      Tracer(MessageExceptionWinhttp(GetLastError(), QStringLiteral("WinHttpGetProxyForUrl")));
      return;
    }
    // A direct connection leaves FProxies empty while FSucces still becomes true below: "no proxy
    // needed" remains distinct from "the search failed".
    if (info.dwAccessType != WINHTTP_ACCESS_TYPE_NO_PROXY && info.lpszProxy)
      FProxies = QString::fromUtf16(info.lpszProxy);
    // WinHTTP leaves both strings to the caller to free. The proxy list has been copied just
    // above, so it can go now.
    GlobalFree(info.lpszProxy);
    GlobalFree(info.lpszProxyBypass);
    Tracer(Format(TraitementAutoProxy_RS_ProxiesObtenus_S, FProxies));
    FSucces = true;
  }
};

TTraitementAutoProxy::TTraitementAutoProxy(const ComPtr<IReveilThread> &AReveil,
                                           const QString &AUrl, const QString &AUrlConfig,
                                           HINTERNET AHandleSession,
                                           TThreadConfigClientsHttp *AThreadConfig)
    : TTraitementConfigClientsHttp(AReveil),
      FThread(std::make_unique<TThreadAutoProxy>(AThreadConfig, AHandleSession, AUrl, AUrlConfig)),
      FUrl(AUrl) {
  // Goes through the configuration thread instead of starting directly: when the treatment is
  // created during a pass of that thread, the worker is held back until the lock is free.
  AThreadConfig->DemarrerTravailleur(FThread.get());
}

ComPtr<ITraitementAutoProxy> TTraitementAutoProxy::CreateCompUrl(
    const ComPtr<IReveilThread> &AReveil, bool AHttps, Word APort, const QString &ANomServeur,
    const QString &AUrlConfig, HINTERNET AHandleSession, TThreadConfigClientsHttp *AThreadConfig) {
  // Only the scheme, server and port are known to the caller, so the script is asked about the
  // server as a whole and not about a particular page.
  TypeUrlDecomposee url;
  url.Https = AHttps;
  url.Protocole = AHttps ? QStringLiteral("https") : QStringLiteral("http");
  url.NomServeur = ANomServeur;
  url.PortTcp = APort;
  return CreerInterface<ITraitementAutoProxy, TTraitementAutoProxy>(
      AReveil, url.GetUrlComplete(), AUrlConfig, AHandleSession, AThreadConfig);
}

TTraitementAutoProxy::~TTraitementAutoProxy() {
  // The worker belongs to this object and may still be running, so its memory cannot be released
  // before it has ended.
  FThread->AttendreFin();
}

void TTraitementAutoProxy::Traiter(TypeConfigClientsHttp &AConfig) {
  // Called at each pass of the configuration thread, whatever woke it. The first test stops the
  // results from being taken twice, the second waits for the worker without blocking.
  if (EstAcheve() || !FThread->GetTravailTermine()) return;
  FSucces = FThread->FSucces;
  if (!FThread->FProxies.isEmpty()) {
    // For "proxy1:8080;proxy2:3128" both names join the known proxies and FProxy becomes
    // "proxy1:8080". Empty parts are dropped, and value(0) gives an empty text if none is left.
    const QStringList proxies = FThread->FProxies.split(u';', Qt::SkipEmptyParts);
    for (const QString &p : proxies) AConfig.AjouterProxyConnu(p);
    FProxy = proxies.value(0).trimmed();
  }
  FTraces = FThread->FTraces;
  Achever();
}

void ExecuterTraitementConfig(TThreadConfigClientsHttp *AThreadConfig,
                              const ComPtr<IAttente> &AAttente,
                              const ComPtr<ITraitementConfigClientsHttp> &ATraitement) {
  // Queues the treatment, then blocks until it is finished. It must not be called on the
  // configuration thread, which is the one that runs the treatment and would wait for itself.
  AThreadConfig->AjouterTraitement(ATraitement);
  AAttente->Attendre(
      CreerInterface<IConditionFinDAttente, TConditionFinDAttenteTraitementConfigClientsHttp>(
          AThreadConfig, ATraitement),
      0);
}

QString ObtenirProxyAutomatique(TThreadConfigClientsHttp *AThreadConfig,
                                const ComPtr<IAttente> &AAttente, bool AHttps, Word APort,
                                const QString &ANomServeur, const QString &AUrlConfig,
                                HINTERNET AHandleSession, QString *ATraces) {
  // The caller's wait object is also given as the one to wake, so Achever ends the wait started
  // just below.
  const ComPtr<ITraitementAutoProxy> traitement = TTraitementAutoProxy::CreateCompUrl(
      AAttente, AHttps, APort, ANomServeur, AUrlConfig, AHandleSession, AThreadConfig);
  ExecuterTraitementConfig(AThreadConfig, AAttente,
                           ComPtr<ITraitementConfigClientsHttp>(
                               static_cast<ITraitementConfigClientsHttp *>(traitement.get())));
  // Read without a lock: the wait is over, and a finished treatment no longer changes its results.
  // An empty result means a direct connection or a failed search, and the traces tell which.
  if (ATraces) *ATraces = traitement->GetTraces();
  return traitement->GetProxy();
}

// ---- WPAD ------------------------------------------------------------------------------------

class TThreadWpad : public TThreadTraitementConfigClientsHttp {
 public:
  TThreadWpad(TThreadConfigClientsHttp *AThreadConfig, Cardinal ACible)
      : TThreadTraitementConfigClientsHttp(AThreadConfig), FCible(ACible) {}
  Cardinal FCible;
  QString FUrl;

 protected:
  void Travailler() override {
    char16_t *url = nullptr;
    // No error is kept: a network that publishes no configuration address is an ordinary case, and
    // FUrl simply stays empty.
    if (WinHttpDetectAutoProxyConfigUrl(FCible, &url) && url) FUrl = QString::fromUtf16(url);
    // WinHTTP allocates the text and the caller frees it. The pointer starts as null, so the call
    // is also valid after a failed detection.
    GlobalFree(url);
  }
};

TTraitementWpad::TTraitementWpad(const ComPtr<IReveilThread> &AReveil, Cardinal ACible,
                                 TThreadConfigClientsHttp *AThreadConfig)
    : TTraitementConfigClientsHttp(AReveil),
      FThread(std::make_unique<TThreadWpad>(AThreadConfig, ACible)) {
  AThreadConfig->DemarrerTravailleur(FThread.get());
}

TTraitementWpad::~TTraitementWpad() {
  // Same need as for the other treatments: the worker is owned by this object and must have ended,
  // or have left the list of those to start.
  FThread->AttendreFin();
}

void TTraitementWpad::Traiter(TypeConfigClientsHttp &AConfig) {
  if (EstAcheve() || !FThread->GetTravailTermine()) return;
  FUrl = FThread->FUrl;
  if (!FUrl.isEmpty()) {
    // The detected address becomes the current one only where none is set. Otherwise it merely
    // joins the known addresses, and the one already chosen stays in force.
    if (AConfig.FUrlConfigProxies.isEmpty())
      AConfig.SetUrlConfigProxies(FUrl);
    else
      AConfig.AjouterUrlConfigProxiesConnue(FUrl);
  }
  Achever();
}

// ---- test of one address ---------------------------------------------------------------------

class TThreadTestElemConfigClientsHttp : public TThreadTraitementConfigClientsHttp {
 public:
  TThreadTestElemConfigClientsHttp(TThreadConfigClientsHttp *AThreadConfig,
                                   const TypeConfigClientsHttp &AConfig, const QString &AUrlTest,
                                   HINTERNET AGroupeTls)
      : TThreadTraitementConfigClientsHttp(AThreadConfig),
        FConfig(AConfig.Dupliquer()),
        FUrlTest(AUrlTest),
        FGroupeTls(AGroupeTls) {}

  // A copy of its own, made when the test is created: the test goes on with the same settings if
  // the live configuration changes meanwhile, and reads them without the lock.
  TypeConfigClientsHttp FConfig;
  QString FUrlTest;
  // Borrowed handle, possibly null; Travailler then leaves out the step that joins the group.
  HINTERNET FGroupeTls;
  TypeResultatTestConfigClientsHttp FResultat;
  TypeTabDemandesAuthProxy FTabDemandesAuthProxy;
  // Each worker has its own blocking wait, since it runs on a pool thread and several tests can be
  // under way together.
  ComPtr<IAttente> FAttente = NouvelleAttenteBloquante();
  TThreadConfigClientsHttp *ThreadConfig() const { return FThreadConfig; }

 protected:
  void Travailler() override {
    // Set before anything can fail, so that even a test ending in an error says which address it
    // was about.
    FResultat.UrlTest = FUrlTest;
    try {
      const TypeUrlDecomposee url = TypeUrlDecomposee::Create(FUrlTest);
      // The session keeps a pointer to this worker: while the request runs, it asks for the proxy
      // and the credentials and notes both in FResultat and FTabDemandesAuthProxy.
      TSessionClientsHttpTest session(FConfig.ConstruireInfoCreation(FConfig.FAnciennesVersionsTLS),
                                      this);
      // Set before the first request, so that resolution and connection are limited too.
      AppliquerDelaisTraitements(session.GetHandle());
      // Left out of the group, the test only pays for a full handshake.
      if (FGroupeTls) (void)WinHttpRejoindreGroupeTls(session.GetHandle(), FGroupeTls);
      TClientHttp client(&session, url.NomServeur, url.PortTcp);
      TRequeteHttp requete(&client, FAttente, QStringLiteral("GET"), url.ParamUrl + url.ExtraInfo,
                           url.Https, false, QStringLiteral("HTTP/1.1"));
      requete.Executer({}, QStringLiteral("Accept: text/html\r\nAccept-Language: fr-FR"), true);
      const QString statut = requete.LireEntete(WINHTTP_QUERY_STATUS_CODE);
      // A 200 is a success even if credentials were missing at some moment. Otherwise a state of
      // etcAuthProxyNecessaire, set by the session during the request, is kept. Of the remaining
      // codes, 407 gives etcErreurComm and a 404, for example, gives etcErreurServeur.
      if (statut == u"200")
        FResultat.Etat = etcSucces;
      else if (FResultat.Etat != etcAuthProxyNecessaire)
        FResultat.Etat = statut == u"407" ? etcErreurComm : etcErreurServeur;
      FResultat.InfoCompl = Format(TraitementTestElemConfigClientsHttp_RS_CodeHttp_SS, statut,
                                   requete.LireEntete(WINHTTP_QUERY_STATUS_TEXT));
    } catch (const Exception &e) {
      // Replaces whatever state the session had noted: a request that could not be completed
      // counts as a communication error, with the message as its detail.
      FResultat.Etat = etcErreurComm;
      FResultat.InfoCompl = e.Message();
    }
  }
};

TSessionClientsHttpTest::TSessionClientsHttpTest(
    const TypeInfoCreationSessionClientsHttp &AInfoCreation,
    TThreadTestElemConfigClientsHttp *AThreadTest)
    : TSessionClientsHttp(AInfoCreation), FThreadTest(AThreadTest) {}

bool TSessionClientsHttpTest::TryGetProxy(const QString &ANomServeur, Word APortTcp,
                                          QString &AProxy, const ComPtr<IAttente> &AAttente,
                                          bool AHttps) {
  QString urlAuto;
  // False means that the settings alone do not name the proxy and a script has to be asked, at
  // urlAuto or by detection when it is empty. The worker then blocks until the configuration
  // thread has run that second treatment.
  if (!FThreadTest->FConfig.TryGetProxyEffectif(ANomServeur, AHttps, AProxy, urlAuto))
    AProxy = ObtenirProxyAutomatique(FThreadTest->ThreadConfig(), AAttente, AHttps, APortTcp,
                                     ANomServeur, urlAuto, GetHandle(),
                                     &FThreadTest->FResultat.TracesAutoProxy);
  // Noted for the result in both cases, including an empty text when no proxy applies.
  FThreadTest->FResultat.Proxy = AProxy;
  // An empty proxy leaves the session's own set-up, which has none for these cases.
  return !AProxy.isEmpty();
}

bool TSessionClientsHttpTest::DemanderInfoAuthProxy(const QString &AProxy, Cardinal ASchemas,
                                                    TypeInfoAuthHttp &AInfoAuth,
                                                    Cardinal APremierSchema) {
  // Zero means that no authentication scheme was retained, and it stays so if the lookup does not
  // set it.
  Cardinal retenu = 0;
  const bool r = FThreadTest->ThreadConfig()->TryGetInfoAuthProxy(AProxy, ASchemas, APremierSchema,
                                                                  retenu, AInfoAuth);
  // A scheme was retained but no credentials are known for it: the demand is recorded for whoever
  // can supply them. Without a scheme there is nothing to ask for, and the state is left alone.
  if (!r && retenu != 0) {
    FThreadTest->FResultat.Etat = etcAuthProxyNecessaire;
    FThreadTest->FTabDemandesAuthProxy = {TypeDemandeAuthProxy::Create(AProxy, retenu)};
  }
  return r;
}

TTraitementTestElemConfigClientsHttp::TTraitementTestElemConfigClientsHttp(
    const ComPtr<IReveilThread> &AReveil, const QString &AUrlTest,
    const TypeConfigClientsHttp &AConfig, TThreadConfigClientsHttp *AThreadConfig,
    HINTERNET AGroupeTls)
    : TTraitementConfigClientsHttp(AReveil),
      FThread(std::make_unique<TThreadTestElemConfigClientsHttp>(AThreadConfig, AConfig, AUrlTest,
                                                                 AGroupeTls)),
      FUrlTest(AUrlTest) {
  AThreadConfig->DemarrerTravailleur(FThread.get());
}

TTraitementTestElemConfigClientsHttp::~TTraitementTestElemConfigClientsHttp() {
  FThread->AttendreFin();
}

void TTraitementTestElemConfigClientsHttp::Traiter(TypeConfigClientsHttp &) {
  if (EstAcheve() || !FThread->GetTravailTermine()) return;
  // The treatment takes its own copies, so its results share nothing with the worker's fields. The
  // configuration received is not used: a test changes nothing in it.
  FResultat = FThread->FResultat.Dupliquer();
  FTabDemandesAuthProxy.clear();
  for (const TypeDemandeAuthProxy &d : FThread->FTabDemandesAuthProxy)
    FTabDemandesAuthProxy.push_back(d.Dupliquer());
  Achever();
}

// ---- groups ----------------------------------------------------------------------------------

bool TTraitementsTestsElemConfigClientsHttp::EffectuerTraitements(TypeConfigClientsHttp &AConfig,
                                                                  const QStringList &AUrlsTest) {
  // Shortcut for the repeated calls made once everything is finished. It applies only to exactly
  // the same list; one more address, or another order, goes through the full path.
  if (FUrlsAchevees && *FUrlsAchevees == AUrlsTest) return true;
  for (const QString &url : AUrlsTest) {
    bool present = false;
    // Addresses are compared without regard to case, so two spellings of one address share a
    // single test.
    for (const auto &t : FTraitements)
      if (t->GetUrlTest().compare(url, Qt::CaseInsensitive) == 0) present = true;
    if (!present)
      FTraitements.push_back(CreerInterface<ITraitementTestElemConfigClientsHttp,
                                            TTraitementTestElemConfigClientsHttp>(
          nullptr, url, FConfig, FThreadConfig, FGroupeTls));
  }
  bool tousAcheves = true;
  for (const auto &t : FTraitements) {
    // A test created just above is visited in the same call, but its worker is usually still
    // running or waiting to start, so the answer is False and a later pass picks up the result.
    if (!t->EstAcheve()) t->Traiter(AConfig);
    tousAcheves = tousAcheves && t->EstAcheve();
  }
  // Recorded only when every test has finished, including those of earlier lists, which stay in
  // the group. An empty list given to an empty group counts as finished at once.
  if (tousAcheves) FUrlsAchevees = AUrlsTest;
  return tousAcheves;
}

TypeTabResultatsTestsConfigClientsHttp TTraitementsTestsElemConfigClientsHttp::GetTabResultats()
    const {
  TypeTabResultatsTestsConfigClientsHttp r;
  // Results follow the order in which the tests were created, which is the order of the first list
  // that was given.
  for (const auto &t : FTraitements) r.push_back(t->GetResultat());
  return r;
}

TypeTabDemandesAuthProxy TTraitementsTestsElemConfigClientsHttp::GetTabDemandesAuthProxy() const {
  TypeTabDemandesAuthProxy r;
  for (const auto &t : FTraitements) FusionnerDemandesAuthProxy(r, t->GetTabDemandesAuthProxy());
  return r;
}

void TTraitementTestConfigClientsHttp::Traiter(TypeConfigClientsHttp &AConfig) {
  if (EstAcheve()) return;
  // The list of addresses is read again from the live configuration at each pass, so one added
  // while the tests run is tested as well before the treatment finishes.
  if (!FTraitements.EffectuerTraitements(AConfig, AConfig.GetTabUrlTestPlusBuiltIn())) return;
  FTabResultats = FTraitements.GetTabResultats();
  FTabDemandesAuthProxy = FTraitements.GetTabDemandesAuthProxy();
  Achever();
}

namespace {
TypeConfigClientsHttp ConfigDeProxy(const TypeConfigClientsHttp &AConfigInit,
                                    const QString &AProxy) {
  // The change is made on a duplicate: the other settings are kept, while the same proxy is forced
  // for HTTP and HTTPS whatever the configuration was following before.
  TypeConfigClientsHttp c = AConfigInit.Dupliquer();
  c.SetGenreConfigProxy(gcpConfigVelmo);
  c.SetProxyHttpVelmo(AProxy);
  c.SetProxyHttpsVelmo(AProxy);
  return c;
}
}  // namespace

TTraitementsTestProxyClientsHttp::TTraitementsTestProxyClientsHttp(
    TThreadConfigClientsHttp *AThreadConfig, const TypeConfigClientsHttp &AConfigInit,
    const QString &AProxy, HINTERNET AGroupeTls)
    : TTraitementsTestsElemConfigClientsHttp(AThreadConfig, ConfigDeProxy(AConfigInit, AProxy),
                                             AGroupeTls),
      FProxy(AProxy) {}

ComPtr<ITraitementAutoProxy> TTraitementsAutoProxyUrlConfigClientsHttp::Trouver(
    const QString &AUrl) const {
  // Same comparison as the one that avoids duplicates on creation, so there is at most one match.
  for (const auto &t : FTraitements)
    if (t->GetUrl().compare(AUrl, Qt::CaseInsensitive) == 0) return t;
  return nullptr;
}

bool TTraitementsAutoProxyUrlConfigClientsHttp::EffectuerTraitements(TypeConfigClientsHttp &AConfig,
                                                                     const QStringList &AUrlsTest) {
  // Creates only the searches still lacking, so a repeated call with the same addresses starts no
  // new worker.
  for (const QString &url : AUrlsTest)
    if (!Trouver(url))
      FTraitements.push_back(CreerInterface<ITraitementAutoProxy, TTraitementAutoProxy>(
          nullptr, url, FUrlConfig, FHandleSession, FThreadConfig));
  bool tousAcheves = true;
  for (const auto &t : FTraitements) {
    // Children have nobody to wake; they progress only through this call, made again at each pass
    // until they are all finished.
    if (!t->EstAcheve()) t->Traiter(AConfig);
    tousAcheves = tousAcheves && t->EstAcheve();
  }
  return tousAcheves;
}

QStringList TTraitementsAutoProxyUrlConfigClientsHttp::GetProxiesTrouves(
    const QStringList &AUrlsTest) const {
  QStringList r;
  for (const QString &url : AUrlsTest) {
    const ComPtr<ITraitementAutoProxy> t = Trouver(url);
    // All or nothing: one address still searching or failed empties the whole answer. With two
    // successes, one giving "proxy1:8080" and one direct, the list is "proxy1:8080" followed by an
    // empty text.
    if (!t || !t->GetSucces()) return {};
    r << t->GetProxy();
  }
  return r;
}

bool TTraitementsAutoProxyTabUrlConfigClientsHttp::EffectuerTraitements(
    const QStringList &AUrlsConfig, const QStringList &AUrlsTest, TypeConfigClientsHttp &AConfig) {
  for (const QString &urlConfig : AUrlsConfig) {
    bool present = false;
    // One group per configuration address, compared without regard to case, so its searches are
    // kept from one pass to the next.
    for (const auto &g : FTraitements)
      if (g->GetUrlConfig().compare(urlConfig, Qt::CaseInsensitive) == 0) present = true;
    if (!present)
      FTraitements.push_back(std::make_unique<TTraitementsAutoProxyUrlConfigClientsHttp>(
          FThreadConfig, FHandleSession, urlConfig));
  }
  bool tousAcheves = true;
  // The call stands to the left of "&&" on purpose: the other way round, the first unfinished
  // group would stop those after it from being started or advanced.
  for (const auto &g : FTraitements)
    tousAcheves = g->EffectuerTraitements(AConfig, AUrlsTest) && tousAcheves;
  return tousAcheves;
}

QStringList TTraitementsAutoProxyTabUrlConfigClientsHttp::GetProxiesTrouves(
    const QString &AUrlConfig, const QStringList &AUrlsTest) const {
  // An address that has no group yet gives an empty list, the same answer as a group whose
  // searches are not all successful.
  for (const auto &g : FTraitements)
    if (g->GetUrlConfig().compare(AUrlConfig, Qt::CaseInsensitive) == 0)
      return g->GetProxiesTrouves(AUrlsTest);
  return {};
}

void TTraitementsTestTabProxiesClientsHttp::TFermerGroupeTls::operator()(
    void *AHandle) const noexcept {
  // The layer refuses only a handle that is not open: nothing left to release.
  (void)WinHttpCloseHandle(AHandle);
}

// The starting configuration is duplicated, so tests for proxies added later use the same settings
// as the first ones. If WinHttpOpen fails the handle is null, and the workers run their tests
// without joining a group.
TTraitementsTestTabProxiesClientsHttp::TTraitementsTestTabProxiesClientsHttp(
    TThreadConfigClientsHttp *AThreadConfig, const TypeConfigClientsHttp &AConfigInit)
    : FThreadConfig(AThreadConfig),
      FConfigInit(AConfigInit.Dupliquer()),
      // Never used for a request of its own: it only holds the group.
      FGroupeTls(WinHttpOpen(QString(), WINHTTP_ACCESS_TYPE_NO_PROXY, QString(), QString(), 0)) {}

bool TTraitementsTestTabProxiesClientsHttp::EffectuerTraitements(const QStringList &AProxies,
                                                                 const QStringList &AUrlsTest,
                                                                 TypeConfigClientsHttp &AConfig) {
  // Called at every wake-up of the configuration thread while the tests run, once per test that
  // ends, nearly always with the list of the previous call: that list is recognised as it is,
  // and a new one has its proxies found by their folded name, not by a pass over the groups.
  if (AProxies != FProxiesVus) {
    for (const QString &proxy : AProxies) {
      // Names are compared by their folded form: "Proxy1:8080" and "PROXY1:8080" lead to one
      // group, which keeps the first spelling.
      if (FProxiesGroupes.contains(proxy.toCaseFolded())) continue;
      FProxiesGroupes.insert(proxy.toCaseFolded());
      FTraitements.push_back(std::make_unique<TTraitementsTestProxyClientsHttp>(
          FThreadConfig, FConfigInit, proxy, FGroupeTls.get()));
    }
    // Remembered only after the whole list has been gone through. A proxy missing from a later
    // list keeps its group, and its tests still count in the answer below.
    FProxiesVus = AProxies;
  }
  bool tousAcheves = true;
  // Every group is advanced at each call, even after one that is not finished, so the tests of the
  // different proxies run side by side.
  for (const auto &g : FTraitements)
    tousAcheves = g->EffectuerTraitements(AConfig, AUrlsTest) && tousAcheves;
  return tousAcheves;
}

TypeTabResultatsTestsConfigClientsHttp
TTraitementsTestTabProxiesClientsHttp::GetTabResultatsDeProxy(const QString &AProxy) const {
  // Gives the results available so far: a group still running returns its tests in their present
  // state, and an unknown proxy gives an empty table.
  for (const auto &g : FTraitements)
    if (g->GetProxy().compare(AProxy, Qt::CaseInsensitive) == 0) return g->GetTabResultats();
  return {};
}

TypeTabDemandesAuthProxy TTraitementsTestTabProxiesClientsHttp::GetTabDemandesAuthProxy() const {
  TypeTabDemandesAuthProxy r;
  // The demands are merged across groups instead of being put end to end, as is already done
  // between the tests of one group.
  for (const auto &g : FTraitements) FusionnerDemandesAuthProxy(r, g->GetTabDemandesAuthProxy());
  return r;
}
