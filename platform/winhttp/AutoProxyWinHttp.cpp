/*
 * Finds the proxy for an address by running an auto-configuration script. WinHttpGetProxyForUrl
 * settles the script's address (detection first, then the caller's), borrows a compiled copy from
 * the process-wide cache, evaluates it, gives the copy back and turns the answer into a
 * WINHTTP_PROXY_INFO. The cache downloads and compiles outside its lock, which guards only the
 * map. The helpers pass WinHTTP error codes up as return values, and the public functions turn
 * them into SetLastError and false. The destination of alert() lines is kept per thread.
 */
#include "platform/winhttp/AutoProxyWinHttp.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include <QUrl>

#include "platform/base/AnalyseThreads.h"
#include "platform/base/ErreursSysteme.h"
#include "platform/base/Horloge.h"
#include "platform/winhttp/Curl.h"
#include "platform/winhttp/HandlesWinHttp.h"
#include "platform/winhttp/MoteurPac.h"
#include "platform/winhttp/ResolveurWinHttp.h"
#include "platform/winhttp/SuffixesPublics.h"

using namespace winhttp_interne;

namespace {

// Set and restored by TRedirectionAlertesAutoProxy, read by the alert service given to each
// script; being per thread, it needs no lock.
thread_local std::function<void(const QString &)> GAlertes;

// The download of a script: the whole body within the deadline and the size limit. The deadline
// is this one, or the sum of the session's own time-outs when they are shorter (WinHTTP takes
// them from the session handle), so that a caller bounds a script server that never answers.
constexpr UInt64 DelaiTelechargementMs = 30000;

// Time-outs of zero or less do not count. 2000, 3000 and 4000 give 9000; 5000, 10000 and 30000 add
// up to 45000 and are cut to 30000; with none set, the full 30000 applies.
UInt64 DelaiTelechargement(const TDelais &ADelais) {
  UInt64 somme = 0;
  for (int d : {ADelais.Resolution, ADelais.Connexion, ADelais.Reception})
    if (d > 0) somme += static_cast<UInt64>(d);
  return somme > 0 ? std::min(somme, DelaiTelechargementMs) : DelaiTelechargementMs;
}

// State shared by Telecharger and its two libcurl callbacks, which receive its address as their
// user pointer; it must live until the transfer ends.
struct TTelechargement {
  QByteArray Corps;
  qsizetype TailleMax = 0;
  bool TropLong = false;
  UInt64 Echeance = 0;
};

// Called from libcurl's C code, through which no exception may pass. Returning fewer bytes than
// received makes libcurl abort the transfer, and TropLong tells that abort from a network failure.
size_t RecevoirCorps(char *donnees, size_t taille, size_t nombre, void *p) noexcept {
  auto *t = static_cast<TTelechargement *>(p);
  const size_t n = taille * nombre;
  return ResultatSansException<size_t>(0, [&] {
    // Tested before appending, so the buffer never grows past the limit; a body of exactly
    // TailleMax bytes is accepted.
    if (t->Corps.size() + static_cast<qsizetype>(n) > t->TailleMax) {
      t->TropLong = true;
      return size_t{0};
    }
    t->Corps.append(donnees, static_cast<qsizetype>(n));
    return n;
  });
}

// A non-zero result aborts the transfer. libcurl also calls this while no data arrives, which is
// what ends a download from a silent server.
int Progression(void *p, curl_off_t, curl_off_t, curl_off_t, curl_off_t) noexcept {
  auto *t = static_cast<TTelechargement *>(p);
  return ResultatSansException<int>(1,
                                    [&] { return Horloge().TickCount() >= t->Echeance ? 1 : 0; });
}

// Downloads the script without any proxy, to the addresses the layer's resolver gives; 0 or the
// WinHTTP error.
DWORD Telecharger(const QString &AUrl, const QString &AAgent, UInt64 ADelaiMs, QByteArray &ACorps) {
  const QUrl url(AUrl, QUrl::StrictMode);
  const QString schema = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() || (schema != u"http" && schema != u"https"))
    return ERROR_WINHTTP_UNABLE_TO_DOWNLOAD_SCRIPT;
  QStringList adresses;
  // Resolved here rather than by libcurl, so that the script's host goes through the same resolver
  // as every other name.
  if (!ResoudreNomWinHttp(url.host(), adresses)) return ERROR_WINHTTP_UNABLE_TO_DOWNLOAD_SCRIPT;
  const int port = url.port(schema == u"https" ? 443 : 80);
  QStringList entrees;
  // IPv6 addresses, recognised by their colon, go in brackets. The finished entry reads
  // host:port:address,address, and its host and port must match those of the URL or libcurl would
  // ignore it and do its own lookup.
  for (const QString &a : adresses) entrees << (a.contains(u':') ? u'[' + a + u']' : a);
  const QByteArray resolution =
      (url.host(QUrl::FullyEncoded) + u':' + QString::number(port) + u':' + entrees.join(u','))
          .toUtf8();
  // Declared before the curl handle so that it is destroyed after it: libcurl keeps using the list
  // without copying it.
  PCurlListe liste;
  if (!AjouterLigne(liste, resolution.constData())) return ERROR_NOT_ENOUGH_MEMORY;
  PCurl e(curl_easy_init());
  if (!e) return ERROR_NOT_ENOUGH_MEMORY;
  TTelechargement t;
  t.TailleMax = LimitesScriptPac().TailleMax;
  // The time starts after the name lookup and covers the transfer.
  t.Echeance = Horloge().Echeance(ADelaiMs);
  const QByteArray urlUtf8 = url.toEncoded();
  const QByteArray agent = AAgent.toUtf8();
  TReglagesCurl regler(e.get());
  // Redirects are not followed: the resolved entry covers this host and port only, and a 3xx
  // answer then fails the status test below. NOPROGRESS must be 0 or the deadline callback would
  // never run.
  regler(CURLOPT_URL, urlUtf8.constData())(CURLOPT_PROXY, "")(CURLOPT_NOSIGNAL, 1L)(
      CURLOPT_RESOLVE, liste.get())(CURLOPT_PROTOCOLS_STR, "http,https")(
      CURLOPT_WRITEFUNCTION, &RecevoirCorps)(CURLOPT_WRITEDATA, &t)(CURLOPT_NOPROGRESS, 0L)(
      CURLOPT_XFERINFOFUNCTION, &Progression)(CURLOPT_XFERINFODATA, &t)(CURLOPT_FOLLOWLOCATION, 0L)(
      CURLOPT_ACCEPT_ENCODING, "");
  if (!agent.isEmpty()) regler(CURLOPT_USERAGENT, agent.constData());
  if (regler.Erreur()) return regler.Erreur();
  const CURLcode c = curl_easy_perform(e.get());
  // Tested before the curl result, because the abort for size also shows up there as a failure and
  // would be reported as 12167 instead of 12166.
  if (t.TropLong) return ERROR_WINHTTP_BAD_AUTO_PROXY_SCRIPT;
  long statut = 0;
  // A transfer stopped by the deadline ends here too, as a curl failure.
  if (c != CURLE_OK || curl_easy_getinfo(e.get(), CURLINFO_RESPONSE_CODE, &statut) != CURLE_OK ||
      statut != 200)
    return ERROR_WINHTTP_UNABLE_TO_DOWNLOAD_SCRIPT;
  ACorps = std::move(t.Corps);
  return 0;
}

// The scripts by address. An entry keeps the text and the compiled copies not in use: a call
// takes one (or compiles another from the text while the others are busy, so that parallel
// callers never wait for each other's DNS lookups inside a script) and gives it back.
class TCacheScripts {
 public:
  // A copy on loan. Url is the cache key, and Date tells which download of that address the copy
  // was compiled from.
  struct TEmprunt {
    QString Url;
    UInt64 Date = 0;
    std::unique_ptr<TScriptPac> Script;
  };

  // Three cases: a free copy is handed over at once; a known script whose copies are all out is
  // compiled again from its text; an unknown one is downloaded first. Two threads may download the
  // same address at once, as neither holds the lock meanwhile.
  DWORD Emprunter(const QString &AUrl, const QString &AAgent, UInt64 ADelaiMs, TEmprunt &AEmprunt) {
    const QString cle = AUrl.toLower();
    QByteArray source;
    UInt64 date = 0;
    bool connu = false;
    {
      TVerrou l(m_);
      // Purged before the lookup, so that an expired script is not found and is downloaded again.
      Purger();
      auto it = entrees_.find(cle);
      if (it != entrees_.end()) {
        connu = true;
        date = it->second.Date;
        if (!it->second.Libres.empty()) {
          AEmprunt = {cle, date, std::move(it->second.Libres.back())};
          it->second.Libres.pop_back();
          return 0;
        }
        // Copied under the lock, as the entry may be erased or replaced once it is released.
        source = it->second.Source;
      }
    }
    if (!connu) {
      if (const DWORD erreur = Telecharger(AUrl, AAgent, ADelaiMs, source)) return erreur;
      date = Horloge().TickCount();
    }
    DWORD erreur = 0;
    std::unique_ptr<TScriptPac> script = TScriptPac::Compiler(source, LimitesScriptPac(), erreur);
    // A newly downloaded script that does not compile is not stored, so the next call downloads it
    // again.
    if (!script) return erreur;
    {
      TVerrou l(m_);
      auto it = entrees_.find(cle);
      // An entry of the same or a later date stays, with its free copies. If the entry expired
      // during the compilation it comes back with its original date, so reuse does not prolong its
      // life.
      if (it == entrees_.end() || it->second.Date < date) entrees_[cle] = TEntree{source, date, {}};
    }
    AEmprunt = {cle, date, std::move(script)};
    return 0;
  }

  void Rendre(TEmprunt &&AEmprunt) {
    std::unique_ptr<TScriptPac> script = std::move(AEmprunt.Script);
    TVerrou l(m_);
    auto it = entrees_.find(AEmprunt.Url);
    // Equal dates show that the copy was compiled from the text the entry still holds; a copy of
    // an older download must not be lent again.
    if (it != entrees_.end() && it->second.Date == AEmprunt.Date && script)
      it->second.Libres.push_back(std::move(script));
    // Otherwise the entry expired or was replaced meanwhile: the copy dies with `script`, after
    // the lock is released.
  }

 private:
  struct TEntree {
    QByteArray Source;
    UInt64 Date = 0;
    std::vector<std::unique_ptr<TScriptPac>> Libres;
  };

  // The caller must hold m_. The first comparison keeps the unsigned subtraction from wrapping to
  // a huge age if the date lies ahead of the clock. An entry exactly AgeMaxScriptAutoProxyMs old
  // is still kept.
  void Purger() {
    const UInt64 maintenant = Horloge().TickCount();
    for (auto it = entrees_.begin(); it != entrees_.end();)
      if (maintenant >= it->second.Date && maintenant - it->second.Date > AgeMaxScriptAutoProxyMs)
        it = entrees_.erase(it);
      else
        ++it;
  }

  TMutex m_;
  std::map<QString, TEntree> entrees_;
};

// One cache for the whole process, created at the first call and shared by all sessions.
TCacheScripts &CacheScripts() {
  static TCacheScripts cache;
  return cache;
}

// Lets a caller set the error and return false in one statement.
bool Echec(DWORD erreur) {
  SetLastError(erreur);
  return false;
}

// Text that is not a number converts to 0 and, like a port out of range such as 70000, falls back
// to 80.
Word PortWpad() {
  const char *v = std::getenv("VELMO_WINHTTP_PORT_WPAD");
  const int port = v ? QByteArray(v).toInt() : 0;
  return port > 0 && port < 65536 ? static_cast<Word>(port) : INTERNET_DEFAULT_HTTP_PORT;
}

DWORD DetecterParDns(QString &AUrl) {
  const QStringList etiquettes = DomaineDnsPoste().toLower().split(u'.', Qt::SkipEmptyParts);
  // The names end at the domain's registrable part: "wpad." before a public suffix ("asso.fr",
  // "co.uk") names a host that someone outside the organisation may own, who would then give
  // this computer its proxy. Without a list to tell, no name is safe to ask.
  const std::optional<QString> enregistrable = DomaineEnregistrable(etiquettes.join(u'.'));
  if (!enregistrable || enregistrable->isEmpty()) return ERROR_WINHTTP_AUTODETECTION_FAILED;
  // The number of labels in the registrable part. With the domain a.b.example.fr and example.fr
  // registrable it is 2, so the names tried are wpad.a.b.example.fr, wpad.b.example.fr and
  // wpad.example.fr; wpad.fr is never asked.
  const qsizetype minimum = enregistrable->count(u'.') + 1;
  for (qsizetype debut = 0; etiquettes.size() - debut >= minimum; ++debut) {
    const QString suffixe = etiquettes.mid(debut).join(u'.');
    const QString nom = QStringLiteral("wpad.") + suffixe;
    QStringList adresses;
    // Only whether the name resolves matters here; the addresses are dropped, and Telecharger
    // resolves the name again.
    if (!ResoudreNomWinHttp(nom, adresses)) continue;
    const Word port = PortWpad();
    AUrl = QStringLiteral("http://") + nom +
           (port == INTERNET_DEFAULT_HTTP_PORT ? QString() : u':' + QString::number(port)) +
           QStringLiteral("/wpad.dat");
    return 0;
  }
  return ERROR_WINHTTP_AUTODETECTION_FAILED;
}

// With the DHCP flag alone nothing is tried and the answer is 12180.
DWORD Detecter(DWORD drapeaux, QString &AUrl) {
  if ((drapeaux & WINHTTP_AUTO_DETECT_TYPE_DNS_A) && DetecterParDns(AUrl) == 0) return 0;
  return ERROR_WINHTTP_AUTODETECTION_FAILED;
}

}  // namespace

// The previous destination is saved before it is replaced, so that redirections can nest. Objects
// must be destroyed on the thread that created them, in reverse order, for the right one to come
// back.
TRedirectionAlertesAutoProxy::TRedirectionAlertesAutoProxy(
    std::function<void(const QString &)> ADestination)
    : FPrecedente(std::move(GAlertes)) {
  GAlertes = std::move(ADestination);
}

TRedirectionAlertesAutoProxy::~TRedirectionAlertesAutoProxy() {
  GAlertes = std::move(FPrecedente);
}

bool WinHttpDetectAutoProxyConfigUrl(DWORD dwAutoDetectFlags, char16_t **ppwszAutoConfigUrl) {
  if (!ppwszAutoConfigUrl ||
      (dwAutoDetectFlags & (WINHTTP_AUTO_DETECT_TYPE_DHCP | WINHTTP_AUTO_DETECT_TYPE_DNS_A)) == 0)
    return Echec(ERROR_INVALID_PARAMETER);
  *ppwszAutoConfigUrl = nullptr;
  QString url;
  try {
    if (const DWORD erreur = Detecter(dwAutoDetectFlags, url)) return Echec(erreur);
    *ppwszAutoConfigUrl = GlobalAllocTexte(url);
  } catch (const std::bad_alloc &) {
    return Echec(ERROR_NOT_ENOUGH_MEMORY);
  } catch (...) {
    return Echec(ERROR_WINHTTP_INTERNAL_ERROR);
  }
  // Detection has succeeded by now, so a null text means that its allocation failed.
  return *ppwszAutoConfigUrl ? true : Echec(ERROR_NOT_ENOUGH_MEMORY);
}

bool WinHttpGetProxyForUrl(HINTERNET hSession, const QString &lpcwszUrl,
                           const WINHTTP_AUTOPROXY_OPTIONS *pAutoProxyOptions,
                           WINHTTP_PROXY_INFO *pProxyInfo) {
  const auto session = TrouverGenre<TSession>(hSession, TGenre::Session);
  if (!session) return false;
  // At least one source must be asked for, and an empty configured address is refused even when
  // detection is requested as well.
  if (!pAutoProxyOptions || !pProxyInfo ||
      (pAutoProxyOptions->dwFlags &
       (WINHTTP_AUTOPROXY_AUTO_DETECT | WINHTTP_AUTOPROXY_CONFIG_URL)) == 0 ||
      ((pAutoProxyOptions->dwFlags & WINHTTP_AUTOPROXY_CONFIG_URL) &&
       pAutoProxyOptions->lpszAutoConfigUrl.isEmpty()))
    return Echec(ERROR_INVALID_PARAMETER);
  try {
    const QUrl url(lpcwszUrl, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return Echec(ERROR_WINHTTP_INVALID_URL);
    const QString schema = url.scheme().toLower();
    if (schema != u"http" && schema != u"https") return Echec(ERROR_WINHTTP_UNRECOGNIZED_SCHEME);

    // Detection first, then the given address, as WinHTTP does with both flags.
    QString urlScript;
    // Starting from a failure lets the test below cover both cases: detection not asked for, and
    // detection that found nothing.
    DWORD erreur = ERROR_WINHTTP_AUTODETECTION_FAILED;
    if (pAutoProxyOptions->dwFlags & WINHTTP_AUTOPROXY_AUTO_DETECT)
      erreur = Detecter(pAutoProxyOptions->dwAutoDetectFlags, urlScript);
    if (erreur && (pAutoProxyOptions->dwFlags & WINHTTP_AUTOPROXY_CONFIG_URL)) {
      urlScript = pAutoProxyOptions->lpszAutoConfigUrl;
      erreur = 0;
    }
    if (erreur) return Echec(erreur);

    TDelais delais;
    {
      // Copied under the session's lock, which is then released so that it is not held during the
      // download.
      TVerrou l(session->M);
      delais = session->Delais;
    }
    TCacheScripts::TEmprunt emprunt;
    if ((erreur = CacheScripts().Emprunter(urlScript, session->Agent, DelaiTelechargement(delais),
                                           emprunt)))
      return Echec(erreur);
    TServicesScriptPac services;
    services.Resoudre = &ResoudreNomWinHttp;
    services.AdressesPoste = &AdressesPoste;
    // GAlertes is looked up when the script calls alert(), in the thread that runs this function.
    services.Alerte = [](const QString &texte) {
      if (GAlertes) GAlertes(texte);
    };
    QString reponse;
    const bool evalue = emprunt.Script->Evaluer(url.toString(QUrl::FullyEncoded), url.host(),
                                                services, reponse, erreur);
    // Given back before the result is tested, so that a failed evaluation does not cost the cache
    // its compiled copy. If the evaluation throws, only this copy is lost: the entry keeps the
    // text to compile another.
    CacheScripts().Rendre(std::move(emprunt));
    if (!evalue) return Echec(erreur);
    QString proxies;
    if (!InterpreterReponsePac(reponse, proxies))
      return Echec(ERROR_WINHTTP_AUTO_PROXY_SERVICE_ERROR);
    // Built in a local, so that the caller's structure is written only on success. An empty list
    // of proxies leaves the direct access type, and the bypass text stays null in both cases.
    WINHTTP_PROXY_INFO info{WINHTTP_ACCESS_TYPE_NO_PROXY, nullptr, nullptr};
    if (!proxies.isEmpty()) {
      info.dwAccessType = WINHTTP_ACCESS_TYPE_NAMED_PROXY;
      info.lpszProxy = GlobalAllocTexte(proxies);
      if (!info.lpszProxy) return Echec(ERROR_NOT_ENOUGH_MEMORY);
    }
    *pProxyInfo = info;
    return true;
  } catch (const std::bad_alloc &) {
    return Echec(ERROR_NOT_ENOUGH_MEMORY);
  } catch (...) {
    return Echec(ERROR_WINHTTP_INTERNAL_ERROR);
  }
}
