// The engines (worker threads, or driven by the callers of synchronous sessions) and the set-up
// of each attempt of a request.
#include "platform/winhttp/MoteurWinHttp.h"
#include "platform/base/AnalyseThreads.h"

#include <sched.h>
#include <sys/select.h>

#include <cstdlib>

#include <algorithm>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include <openssl/crypto.h>

#include <QCoreApplication>

#include "platform/base/Frontiere.h"
#include "platform/winhttp/LivraisonWinHttp.h"
#include "platform/winhttp/RacinesWinHttp.h"
#include "platform/winhttp/RappelsCurl.h"

namespace winhttp_interne {

namespace {
void FinirMoteurs();
}  // namespace

void TMoteur::Lancer() {
  {
    // libcurl's global set-up, which each engine asks for, may not run in two threads at once.
    static TMutex verrouInit;
    TVerrou l(verrouInit);
    erreurInit_ = ErreurAppelCurl(curl_global_init(CURL_GLOBAL_DEFAULT));
  }
  if (!erreurInit_) multi_.reset(curl_multi_init());
  if (!multi_ && !erreurInit_) erreurInit_ = ERROR_NOT_ENOUGH_MEMORY;
  if (!avecThread_) return;
  // After libcurl first set OpenSSL up, whose clean-up it registered then: the workers end before
  // it (exit handlers run in the reverse order).
  static const bool enregistre = std::atexit(FinirMoteurs) == 0;
  if (!enregistre) throw std::bad_alloc();
  thread_ = std::thread([this] {
    Boucle();
    // What OpenSSL keeps for this thread goes with it, whether or not OpenSSL's own clean-up
    // already ran.
    OPENSSL_thread_stop();
  });
}

TMoteur::~TMoteur() {
  Finir();
}

void TMoteur::Finir() {
  // An engine never started never will: the orders given afterwards are not carried out.
  std::call_once(lance_, [] {});
  if (!avecThread_) {
    // Its session is gone, and every request with it (each holds its session): nothing drives
    // it any more, and the connections it kept close now.
    for (const auto &r : std::set<std::shared_ptr<TRequete>>(actifs_)) {
      r->Travailleur.Detacher();
      Retirer(r);
    }
    multi_.reset();
    commandes_.clear();
    return;
  }
  // An exit called from a caller's callback on the thread driving the engine cannot wait for
  // that drive to end.
  if (!thread_.joinable() || SurThreadMoteur()) return;
  {
    TVerrou l(m_);
    arret_ = true;
  }
  moteurLibre_.notify_all();
  tour_.notify_all();
  Reveiller();
  thread_.join();
  {
    // A caller driving the engine stops at its next turn; then this thread takes it, for good.
    TVerrouUnique l(m_);
    moteurLibre_.wait(l.Natif(), [&] { return pilote_.load() == std::thread::id(); });
    pilote_.store(std::this_thread::get_id());
  }
  // This thread takes over what the worker or a caller drove.
  for (const auto &r : std::set<std::shared_ptr<TRequete>>(actifs_)) {
    r->Travailleur.Detacher();
    Retirer(r);
  }
  // The connections kept alive close now, their TLS states with them.
  multi_.reset();
  commandes_.clear();
}

void TMoteur::PrendreRequete(TRequete &r) {
  // The thread driving the engine may change between two turns (callers without a worker, a
  // caller that takes a worker's engine over while it waits): the one driving now owns the
  // request's transfer.
  r.Travailleur.Detacher();
}

void TMoteur::PrendreRequetes() {
  for (const auto &r : actifs_) PrendreRequete(*r);
}

void TMoteur::Piloter(const std::function<bool()> &fini) {
  // A callback of the last request of a closed session may release the session, and this engine
  // with it, during the turn.
  const std::shared_ptr<TMoteur> garde = shared_from_this();
  const std::thread::id moi = std::this_thread::get_id();
  std::call_once(lance_, [this] { Lancer(); });
  {
    TVerrouUnique l(m_);
    while (pilote_.load() != std::thread::id()) {
      // Another call drives the transfers, this one's among them: it wakes this thread after
      // each turn, until this call is over or the engine is free.
      const uint64_t vu = tours_;
      ++enAttente_;
      l.Deverrouiller();
      const bool fin = fini();
      l.Verrouiller();
      if (!fin)
        tour_.wait(l.Natif(), [&] { return tours_ != vu || pilote_.load() == std::thread::id(); });
      --enAttente_;
      if (fin) return;
    }
    pilote_.store(moi);
  }
  auto tourFini = [&](bool libre) {
    TVerrou l(m_);
    if (libre) pilote_.store(std::thread::id());
    ++tours_;
    if (enAttente_) tour_.notify_all();
  };
  PrendreRequetes();
  for (;;) {
    std::deque<std::function<void()>> lot;
    {
      TVerrou l(m_);
      lot.swap(commandes_);
    }
    for (auto &f : lot) AppelSansException([&] { f(); });
    bool fin = true;
    AppelSansException([&] { fin = fini(); });
    if (fin || !multi_) break;
    long prochain = 0;
    AppelSansException([&] { prochain = Progresser(); });
    // The outcomes of this progress are seen before the wait, by the waiting callers as by this
    // one: the wait would end only with its delay once the transfer that ended is out of libcurl.
    tourFini(false);
    fin = true;
    AppelSansException([&] { fin = fini(); });
    if (fin) break;
    AppelSansException([&] { Attendre(prochain); });
  }
  tourFini(true);
  // Orders given by threads that found the engine driven while this thread was ending its call.
  ExecuterOrdresEnAttente();
}

void TMoteur::ExecuterOrdresEnAttente() {
  if (avecThread_ || SurThreadMoteur()) return;
  const std::shared_ptr<TMoteur> garde = shared_from_this();
  for (;;) {
    std::deque<std::function<void()>> lot;
    {
      TVerrou l(m_);
      if (commandes_.empty() || pilote_.load() != std::thread::id()) return;
      pilote_.store(std::this_thread::get_id());
      lot.swap(commandes_);
    }
    PrendreRequetes();
    for (auto &f : lot) AppelSansException([&] { f(); });
    TVerrou l(m_);
    pilote_.store(std::thread::id());
    ++tours_;
    if (enAttente_) tour_.notify_all();
  }
}

void TMoteur::Reveiller() {
  if (!multi_) {
    TVerrou l(m_);
    moteurLibre_.notify_all();
    return;
  }
  // A wake-up that fails only delays the order to the worker's next turn, at most its poll
  // delay: nothing is lost.
  (void)ErreurAppelCurl(curl_multi_wakeup(multi_.get()));
}

namespace {

// As many workers as processors this process may run on, up to a few: the work a worker does
// for a transfer (TLS handshakes, above all) is processor time.
size_t NombreMoteurs() {
  constexpr size_t Max = 4;
  cpu_set_t ensemble;
  CPU_ZERO(&ensemble);
  if (sched_getaffinity(0, sizeof ensemble, &ensemble) != 0) return 1;
  return std::clamp<size_t>(static_cast<size_t>(CPU_COUNT(&ensemble)), 1, Max);
}

}  // namespace

namespace {

TMutex GVerrouMoteurs;
// The workers new sessions are given. Never destroyed: a session may still be closed by a static
// object's destructor, after the workers ended.
std::vector<std::unique_ptr<TMoteur>> *GMoteurs VELMO_GUARDED_BY(GVerrouMoteurs) = nullptr;
size_t GSuivant VELMO_GUARDED_BY(GVerrouMoteurs) = 0;
// Workers ended before the process's exit (with an application object): their sessions keep
// them, never served again.
std::vector<std::unique_ptr<TMoteur>> *GMoteursFinis VELMO_GUARDED_BY(GVerrouMoteurs) = nullptr;
bool GFinAvantApplication VELMO_GUARDED_BY(GVerrouMoteurs) = false;

// The workers end, their connections close and what OpenSSL keeps per thread is released; the
// sessions opened afterwards get new workers. At the latest at the process's exit, before
// OpenSSL's own clean-up (registered when libcurl first set OpenSSL up, so run after this): ended
// later, the workers would find OpenSSL gone and leave it all behind.
void FinirMoteurs() {
  std::vector<std::unique_ptr<TMoteur>> *moteurs;
  {
    TVerrou l(GVerrouMoteurs);
    moteurs = std::exchange(GMoteurs, nullptr);
    GSuivant = 0;
    if (!moteurs) return;
    if (!GMoteursFinis) GMoteursFinis = new std::vector<std::unique_ptr<TMoteur>>;
  }
  // Outside the lock: a worker's last turn may open a session.
  for (auto &m : *moteurs) m->Finir();
  TVerrou l(GVerrouMoteurs);
  for (auto &m : *moteurs) GMoteursFinis->push_back(std::move(m));
  delete moteurs;
}

// Run by Qt as the application object begins to go, before any of its own clean-up. A worker
// may have made Qt objects (a caller's status callback does what it likes), which made Qt adopt
// its thread: that thread's Qt data goes at the thread's end, and must go before the
// application's (after it: a corrupted heap, or a crash in a thread-local destructor of QtCore).
void FinirMoteursAvantApplication() {
  {
    TVerrou l(GVerrouMoteurs);
    GFinAvantApplication = false;  // Qt calls a routine once
  }
  FinirMoteurs();
}

}  // namespace

TMoteur &MoteurNouvelleSession() {
  // Made as sessions need them, in turn.
  static const size_t nombre = NombreMoteurs();
  TVerrou l(GVerrouMoteurs);
  if (!GFinAvantApplication) {
    // The application object to come, or the one that lives: its end ends these workers.
    qAddPostRoutine(FinirMoteursAvantApplication);
    GFinAvantApplication = true;
  }
  const size_t i = GSuivant++ % nombre;
  if (!GMoteurs) GMoteurs = new std::vector<std::unique_ptr<TMoteur>>;
  if (i == GMoteurs->size()) GMoteurs->push_back(std::make_unique<TMoteur>());
  return *(*GMoteurs)[i];
}

std::shared_ptr<TMoteur> NouveauMoteurSynchrone() {
  // Sets nothing up yet (TMoteur::Lancer, at its first drive or order).
  return std::make_shared<TMoteur>(false);
}

DWORD ErreurCurl(CURLcode c) {
  switch (c) {
    case CURLE_OK:
      return 0;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
      return ERROR_WINHTTP_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT:
      return ERROR_WINHTTP_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT:
      return ERROR_WINHTTP_TIMEOUT;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_USE_SSL_FAILED:
      return ERROR_WINHTTP_SECURE_FAILURE;
    case CURLE_SEND_FAIL_REWIND:
      return ERROR_WINHTTP_RESEND_REQUEST;
    case CURLE_TOO_MANY_REDIRECTS:
      return ERROR_WINHTTP_REDIRECT_FAILED;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_BAD_CONTENT_ENCODING:
      return ERROR_WINHTTP_INVALID_SERVER_RESPONSE;
    case CURLE_URL_MALFORMAT:
      return ERROR_WINHTTP_INVALID_URL;
    case CURLE_LOGIN_DENIED:
      return ERROR_WINHTTP_LOGIN_FAILURE;
    case CURLE_OUT_OF_MEMORY:
      return ERROR_NOT_ENOUGH_MEMORY;
    default:
      return ERROR_WINHTTP_CONNECTION_ERROR;
  }
}
namespace {

QByteArray EncoderObjet(const QString &objet) {
  QByteArray utf8 = objet.toUtf8();
  QByteArray res;
  res.reserve(utf8.size());
  static const char hex[] = "0123456789ABCDEF";
  for (unsigned char c : utf8) {
    if (c <= 0x20 || c >= 0x7F) {
      res += '%';
      res += hex[c >> 4];
      res += hex[c & 15];
    } else {
      res += static_cast<char>(c);
    }
  }
  if (!res.startsWith('/')) res.prepend('/');
  return res;
}

long ProtocolesCurl(DWORD masque) {
  if (masque == 0) return static_cast<long>(CURL_SSLVERSION_DEFAULT);
  long min = CURL_SSLVERSION_TLSv1_3, max = CURL_SSLVERSION_MAX_TLSv1_0;
  const std::pair<DWORD, std::pair<long, long>> table[] = {
      {WINHTTP_FLAG_SECURE_PROTOCOL_TLS1, {CURL_SSLVERSION_TLSv1_0, CURL_SSLVERSION_MAX_TLSv1_0}},
      {WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_1, {CURL_SSLVERSION_TLSv1_1, CURL_SSLVERSION_MAX_TLSv1_1}},
      {WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2, {CURL_SSLVERSION_TLSv1_2, CURL_SSLVERSION_MAX_TLSv1_2}},
      {WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3,
       {CURL_SSLVERSION_TLSv1_3, CURL_SSLVERSION_MAX_TLSv1_3}}};
  bool un = false;
  for (const auto &[bit, v] : table) {
    if (!(masque & bit)) continue;
    if (!un) min = v.first;
    max = v.second;
    un = true;
  }
  if (un) return min | max;
  // Only SSL versions, which the library no longer speaks: asked for as they are, so that the
  // library refuses the setting and the request fails instead of going out with another version.
  return static_cast<long>(masque & 0x20 ? CURL_SSLVERSION_SSLv3 : CURL_SSLVERSION_SSLv2);
}

}  // namespace

long SchemaCurl(DWORD schema) {
  switch (schema) {
    case WINHTTP_AUTH_SCHEME_BASIC:
      return CURLAUTH_BASIC;
    case WINHTTP_AUTH_SCHEME_NTLM:
      return CURLAUTH_NTLM;
    case WINHTTP_AUTH_SCHEME_DIGEST:
      return CURLAUTH_DIGEST;
    case WINHTTP_AUTH_SCHEME_NEGOTIATE:
      return CURLAUTH_NEGOTIATE;
    default:
      return CURLAUTH_NONE;
  }
}

namespace {

// Whether two absolute URLs name the same scheme, host and port; false when either cannot be
// read.
bool MemeOrigine(const QByteArray &a, const QByteArray &b) {
  auto origine = [](const QByteArray &url, QByteArray &res) {
    const PCurlUrl u(curl_url());
    if (!u || curl_url_set(u.get(), CURLUPART_URL, url.constData(), 0) != CURLUE_OK) return false;
    for (const CURLUPart partie : {CURLUPART_SCHEME, CURLUPART_HOST, CURLUPART_PORT}) {
      char *texte = nullptr;
      if (curl_url_get(u.get(), partie, &texte, CURLU_DEFAULT_PORT) != CURLUE_OK) return false;
      res += QByteArray(texte).toLower() + '|';
      curl_free(texte);
    }
    return true;
  };
  QByteArray oa, ob;
  return origine(a, oa) && origine(b, ob) && oa == ob;
}

// The URL of the attempt, the redirected one when the server sent the request elsewhere; whether
// that is another origin than the request's own, to which the server's credentials never go.
bool ReglerUrl(TRequete &r, TReglagesCurl &regler, bool https) VELMO_REQUIRES(r.M, r.Travailleur) {
  const TConnexion &c = *r.Connexion;
  QString hote = c.Serveur;
  if (hote.contains(u':') && !hote.startsWith(u'[')) hote = u'[' + hote + u']';
  const Word port =
      c.Port ? c.Port : (https ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT);
  r.UrlUtf8 = (https ? QByteArrayLiteral("https://") : QByteArrayLiteral("http://")) +
              hote.toUtf8() + ':' + QByteArray::number(port) + EncoderObjet(r.Objet);
  bool autreServeur = false;
  if (!r.UrlRedirigee.isEmpty()) {
    autreServeur = !MemeOrigine(r.UrlUtf8, r.UrlRedirigee);
    r.UrlUtf8 = r.UrlRedirigee;
  }
  regler(CURLOPT_URL, r.UrlUtf8.constData());
  return autreServeur;
}

// The easy handle of an attempt, with the session's share it will use: a handle that an exchange
// of the session ended with the same share, else a new one. curl_easy_reset keeps what a handle
// holds beyond its settings: its cookie engine stays on once it ran (libcurl has no call to turn
// it off, and a share with cookies hands them to any handle whose engine runs), and its own cache
// of TLS sessions stays, which a share of TLS sessions attached later would overwrite. So an
// attempt without cookies never takes a used handle, and a handle goes only to attempts of the
// share it had.
void PrendreEasy(TRequete &r, TSession &s, bool cookies) VELMO_REQUIRES(r.M, r.Travailleur) {
  r.Easy.reset();
  {
    TVerrou l(s.M);
    r.Partage = s.Partage;
    if (cookies) {
      for (auto i = s.EasyLibres.rbegin(); i != s.EasyLibres.rend(); ++i) {
        if (i->Partage != r.Partage) continue;
        r.Easy = std::move(i->Easy);
        s.EasyLibres.erase(std::next(i).base());
        return;
      }
    }
  }
  r.Easy.reset(curl_easy_init());
}

// A handle whose exchange ended normally goes back to its session for the next attempts,
// cleared now: its settings, and their copies (a client certificate's key), are freed, and its
// share let go (the session may move to another one, which may end before the handle).
void RendreEasy(TRequete &r) VELMO_REQUIRES(r.M, r.Travailleur) {
  PCurl easy = std::move(r.Easy);
  if (!easy || !r.Partage) return;
  // The list of cookie files goes first: libcurl's reset loses it without freeing it. With the
  // share's cookies attached, this lets them go without clearing them.
  if (curl_easy_setopt(easy.get(), CURLOPT_COOKIEFILE, nullptr) != CURLE_OK) return;
  curl_easy_reset(easy.get());
  if (curl_easy_setopt(easy.get(), CURLOPT_SHARE, nullptr) != CURLE_OK) return;
  TSession &s = *r.Connexion->Session;
  TVerrou l(s.M);
  if (s.EasyLibres.size() < TSession::EasyLibresMax)
    s.EasyLibres.push_back({r.Partage, std::move(easy)});
}

// The session's share (its cookies, its TLS sessions), for a handle that uses one; 0 or the
// WinHTTP error that stops the attempt.
DWORD ReglerPartage(TRequete &r, TReglagesCurl &regler, DWORD desactivees)
    VELMO_REQUIRES(r.M, r.Travailleur) {
  const bool cookies = !(desactivees & WINHTTP_DISABLE_COOKIES);
  // Outside a group, no TLS session is resumed: a handle taken again keeps its own cache of them
  // from its earlier exchanges, which a new handle had not.
  if (!r.Partage || !r.Partage->SessionsTls()) regler(CURLOPT_SSL_SESSIONID_CACHE, 0L);
  if (!r.Partage || (!cookies && !r.Partage->SessionsTls())) return 0;
  DWORD refus = 0;
  CURLSH *partage = r.Partage->Get(refus);
  if (!partage) return refus;
  regler(CURLOPT_SHARE, partage);
  // The share's cookies are used only by handles that turn their cookie engine on.
  if (cookies) regler(CURLOPT_COOKIEFILE, "");
  return 0;
}

// The caller's headers, without the ones libcurl adds of its own accord; 0, or the error when
// memory runs out.
DWORD ReglerEntetes(TRequete &r, TReglagesCurl &regler, const QString &entetesAppelant)
    VELMO_REQUIRES(r.M, r.Travailleur) {
  // One pass over the caller's lines, read in place: this runs for every attempt of every
  // request, and copying every line once per name looked for was the largest part of it.
  static constexpr QLatin1String Ajoutes[] = {QLatin1String("Accept"), QLatin1String("Expect"),
                                              QLatin1String("Content-Type")};
  bool donnes[std::size(Ajoutes)] = {};
  for (const QStringView l : QStringView(entetesAppelant).split(u"\r\n", Qt::SkipEmptyParts)) {
    const qsizetype dp = l.indexOf(u':');
    const QStringView nom = (dp < 0 ? l : l.first(dp)).trimmed();
    for (size_t i = 0; i < std::size(Ajoutes); ++i)
      if (nom.compare(Ajoutes[i], Qt::CaseInsensitive) == 0) donnes[i] = true;
    if (!AjouterLigne(r.Entetes, l.toUtf8().constData())) return ERROR_NOT_ENOUGH_MEMORY;
  }
  for (size_t i = 0; i < std::size(Ajoutes); ++i)
    if (!donnes[i] && !AjouterLigne(r.Entetes, (QByteArray(Ajoutes[i].data()) + ':').constData()))
      return ERROR_NOT_ENOUGH_MEMORY;
  if (r.Drapeaux & WINHTTP_FLAG_REFRESH) {
    for (const char *l : {"Pragma: no-cache", "Cache-Control: no-cache"})
      if (!AjouterLigne(r.Entetes, l)) return ERROR_NOT_ENOUGH_MEMORY;
  }
  regler(CURLOPT_HTTPHEADER, r.Entetes.get());
  return 0;
}

// The verb, and the body: copied when it is whole and small, else read from the request.
void ReglerVerbeEtCorps(TRequete &r, TReglagesCurl &regler) VELMO_REQUIRES(r.M, r.Travailleur) {
  const QByteArray verbe = r.Verbe.isEmpty() ? QByteArrayLiteral("GET") : r.Verbe.toUtf8();
  r.CorpsCopie = r.Total > 0 && r.Total == r.Optionnel.size() && r.Total <= CorpsCopieMax;
  if (r.Total > 0 || verbe == "POST") {
    regler(CURLOPT_POST, 1L);
    regler(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.Total));
    if (r.CorpsCopie) {
      // A copy, not the request's own bytes: the caller may send the request again (and replace
      // them) while this attempt's transfer is being taken out of libcurl.
      regler(CURLOPT_COPYPOSTFIELDS, r.Optionnel.constData());
    } else {
      regler(CURLOPT_READFUNCTION, RappelLecture);
      regler(CURLOPT_READDATA, &r);
      regler(CURLOPT_SEEKFUNCTION, RappelPositionnement);
      regler(CURLOPT_SEEKDATA, &r);
    }
    if (verbe != "POST") regler(CURLOPT_CUSTOMREQUEST, verbe.constData());
  } else if (verbe == "GET") {
    regler(CURLOPT_HTTPGET, 1L);
  } else if (verbe == "HEAD") {
    regler(CURLOPT_NOBODY, 1L);
  } else {
    regler(CURLOPT_CUSTOMREQUEST, verbe.constData());
  }
}

// TLS: the server's certificate always verified, the protocols of the session, the client
// certificate given; 0, or the error of a certificate given without its key.
DWORD ReglerTls(TRequete &r, TReglagesCurl &regler, const TSession &s)
    VELMO_REQUIRES(r.M, r.Travailleur) {
  regler(CURLOPT_SSL_VERIFYPEER, 1L);
  regler(CURLOPT_SSL_VERIFYHOST, 2L);
  regler(CURLOPT_CA_CACHE_TIMEOUT, 0L);
  // The system bundle goes into each connection's store from the parse kept above.
  if (!CheminBundleAutorites().isEmpty()) regler(CURLOPT_CAINFO, nullptr);
  regler(CURLOPT_SSLVERSION, ProtocolesCurl(s.Protocoles));
  regler(CURLOPT_SSL_CTX_FUNCTION, RappelContexteSsl);
  regler(CURLOPT_SSL_CTX_DATA, &r);
  if (r.ModeCertificat == TCertificatClient::Defini) {
    if (r.ClePem.isEmpty() && !regler.Erreur()) return ERROR_WINHTTP_CLIENT_CERT_NO_PRIVATE_KEY;
    // Given to libcurl (not only to the TLS context) so that a connection made with another
    // certificate, or none, is never reused for this request.
    curl_blob cert{const_cast<char *>(r.CertificatDer.constData()),
                   static_cast<size_t>(r.CertificatDer.size()), CURL_BLOB_COPY};
    curl_blob cle{const_cast<char *>(r.ClePem.constData()), static_cast<size_t>(r.ClePem.size()),
                  CURL_BLOB_COPY};
    regler(CURLOPT_SSLCERT_BLOB, &cert);
    regler(CURLOPT_SSLCERTTYPE, "DER");
    regler(CURLOPT_SSLKEY_BLOB, &cle);
    regler(CURLOPT_SSLKEYTYPE, "PEM");
  }
  return 0;
}

// Prepares the easy handle for one attempt; returns 0 or the WinHTTP error that stops it.
DWORD Configurer(TRequete &r, const QString &entetesAppelant) VELMO_REQUIRES(r.M, r.Travailleur) {
  const TConnexion &c = *r.Connexion;
  TSession &s = *c.Session;
  const DWORD desactivees = r.FonctionsDesactivees | s.FonctionsDesactivees;
  // Connections live in the multi handle, whichever easy handle the attempt has.
  PrendreEasy(r, s, !(desactivees & WINHTTP_DISABLE_COOKIES));
  if (!r.Easy) return ERROR_NOT_ENOUGH_MEMORY;
  r.Entetes.reset();
  r.Tls = std::make_shared<TEtatTls>(r.ModeCertificat);
  TReglagesCurl regler(r.Easy.get());

  r.Tls->VersionsSysteme = s.Protocoles == 0;
  // The kept-alive connection died under the first attempt: never that one again.
  if (r.Renvoyee) regler(CURLOPT_FRESH_CONNECT, 1L);
  const bool https = r.Drapeaux & WINHTTP_FLAG_SECURE;
  const bool autreServeur = ReglerUrl(r, regler, https);
  regler(CURLOPT_PRIVATE, &r);
  regler(CURLOPT_NOSIGNAL, 1L);
  regler(CURLOPT_PROTOCOLS_STR, "http,https");
  regler(CURLOPT_PATH_AS_IS, 1L);
  regler(CURLOPT_HTTP_VERSION,
         static_cast<long>(r.Version == QLatin1String("HTTP/1.0") ? CURL_HTTP_VERSION_1_0
                                                                  : CURL_HTTP_VERSION_1_1));
  if (!(desactivees & WINHTTP_DISABLE_REDIRECTS)) {
    regler(CURLOPT_FOLLOWLOCATION, 1L);
    regler(CURLOPT_MAXREDIRS, 10L);
    // As WinHTTP's default policy: never from HTTPS down to HTTP.
    regler(CURLOPT_REDIR_PROTOCOLS_STR, https ? "https" : "http,https");
  }
  if (desactivees & WINHTTP_DISABLE_KEEP_ALIVE) regler(CURLOPT_FORBID_REUSE, 1L);
  if (const DWORD refus = ReglerPartage(r, regler, desactivees)) return refus;

  // Proxy: never from the environment.
  const TInfoProxyWinHttp proxy = r.Proxy ? *r.Proxy : s.Proxy;
  r.ProxyUtf8 = ChoisirProxy(proxy, c.Serveur, https).toUtf8();
  regler(CURLOPT_PROXY, r.ProxyUtf8.constData());
  regler(CURLOPT_NOPROXY, "");
  regler(CURLOPT_SUPPRESS_CONNECT_HEADERS, 0L);

  r.AgentUtf8 = s.Agent.toUtf8();
  if (!r.AgentUtf8.isEmpty()) regler(CURLOPT_USERAGENT, r.AgentUtf8.constData());
  if (const DWORD refus = ReglerEntetes(r, regler, entetesAppelant)) return refus;
  ReglerVerbeEtCorps(r, regler);

  regler(CURLOPT_HEADERFUNCTION, RappelEntete);
  regler(CURLOPT_HEADERDATA, &r);
  regler(CURLOPT_WRITEFUNCTION, RappelEcriture);
  regler(CURLOPT_WRITEDATA, &r);
  regler(CURLOPT_OPENSOCKETFUNCTION, RappelSocket);
  regler(CURLOPT_OPENSOCKETDATA, &r);
  regler(CURLOPT_PREREQFUNCTION, RappelPrereq);
  regler(CURLOPT_PREREQDATA, &r);

  // Time-outs: libcurl's connection time-out covers resolution, connection and handshakes; the
  // send and receive time-outs are watched by the worker thread.
  long connexion = r.Delais.Connexion > 0 ? r.Delais.Connexion : 0;
  if (connexion > 0 && r.Delais.Resolution > 0) connexion += r.Delais.Resolution;
  regler(CURLOPT_CONNECTTIMEOUT_MS, connexion);
  if (const DWORD refus = ReglerTls(r, regler, s)) return refus;

  if (r.IdentiteProxy && !r.ProxyUtf8.isEmpty()) {
    regler(CURLOPT_PROXYUSERNAME, r.IdentiteProxy->Utilisateur.constData());
    regler(CURLOPT_PROXYPASSWORD, r.IdentiteProxy->MotDePasse.constData());
    regler(CURLOPT_PROXYAUTH, SchemaCurl(r.IdentiteProxy->Schema));
  }
  if (r.IdentiteServeur && !autreServeur && !(desactivees & WINHTTP_DISABLE_AUTHENTICATION)) {
    regler(CURLOPT_USERNAME, r.IdentiteServeur->Utilisateur.constData());
    regler(CURLOPT_PASSWORD, r.IdentiteServeur->MotDePasse.constData());
    regler(CURLOPT_HTTPAUTH, SchemaCurl(r.IdentiteServeur->Schema));
  }
  return regler.Erreur();
}

}  // namespace

void TMoteur::Demarrer(const std::shared_ptr<TRequete> &r) {
  PrendreRequete(*r);
  VELMO_VERIFIER_THREAD(r->Travailleur);
  DWORD erreur;
  {
    TVerrou l(r->M);
    if (r->Ferme) return;
    erreur = erreurInit_;
    if (!erreur) {
      try {
        erreur = Configurer(*r, r->EntetesAppelant);
      } catch (const std::bad_alloc &) {
        erreur = ERROR_NOT_ENOUGH_MEMORY;
      }
    }
    if (erreur) {
      // Stopped before reaching the network: the request may be sent again at once.
      r->Actif = false;
      r->Termine = true;
      r->Erreur = erreur;
    } else {
      r->DerniereActivite = Maintenant();
      r->Actif = true;
    }
  }
  if (!erreur) {
    actifs_.insert(r);
    nombreActifs_.store(actifs_.size());
    if (const DWORD refus = ErreurAppelCurl(curl_multi_add_handle(multi_.get(), r->Easy.get()))) {
      Echouer(r, refus);
      return;
    }
    r->DansMulti = true;
  }
  Avancer(r);
}

void TMoteur::Retirer(const std::shared_ptr<TRequete> &r) {
  PrendreRequete(*r);
  VELMO_VERIFIER_THREAD(r->Travailleur);
  if (r->DansMulti) {
    // Refused only for a handle the multi handle does not hold, or from inside its callbacks,
    // which the orders never run in: either way libcurl no longer drives it.
    (void)ErreurAppelCurl(curl_multi_remove_handle(multi_.get(), r->Easy.get()));
    r->DansMulti = false;
  }
  actifs_.erase(r);
  nombreActifs_.store(actifs_.size());
}

void TMoteur::Arreter(const std::shared_ptr<TRequete> &r) {
  Retirer(r);
  TVerrou l(r->M);
  r->Actif = false;
}

void TMoteur::Relancer(const std::shared_ptr<TRequete> &r) {
  PrendreRequete(*r);
  VELMO_VERIFIER_THREAD(r->Travailleur);
  bool envoi, reception;
  {
    TVerrou l(r->M);
    envoi = r->RelancerEnvoi && r->PauseEnvoi;
    reception = r->RelancerReception && r->PauseReception;
    if (envoi) r->PauseEnvoi = false;
    if (reception) r->PauseReception = false;
    r->RelancerEnvoi = r->RelancerReception = false;
    if (!r->DansMulti || (!envoi && !reception)) return;
    r->DerniereActivite = Maintenant();
  }
  // Resuming may deliver held data at once, through the callbacks, which take the lock.
  if (const DWORD refus = ErreurAppelCurl(curl_easy_pause(r->Easy.get(), CURLPAUSE_CONT)))
    Echouer(r, refus);
}

void TMoteur::Echouer(const std::shared_ptr<TRequete> &r, DWORD erreur) {
  {
    TVerrou l(r->M);
    if (!r->ErreurInterne) r->ErreurInterne = erreur;
  }
  Terminer(r, CURLE_ABORTED_BY_CALLBACK);
}

namespace {

// A redirect from HTTPS down to HTTP, which libcurl refused to follow: WinHTTP's default policy
// never follows one and hands the 3xx to the caller. Under r.M.
bool RedirectionVersHttpRefusee(const TRequete &r, CURLcode code) VELMO_REQUIRES(r.M) {
  if (code != CURLE_UNSUPPORTED_PROTOCOL || !(r.Drapeaux & WINHTTP_FLAG_SECURE) || r.Statut < 300 ||
      r.Statut > 399)
    return false;
  for (qsizetype i = 1; i < r.LignesEntetes.size(); ++i) {
    const QByteArray &l = r.LignesEntetes[i];
    const int dp = l.indexOf(':');
    if (dp > 0 && l.left(dp).trimmed().compare("Location", Qt::CaseInsensitive) == 0)
      return l.mid(dp + 1).trimmed().toLower().startsWith("http:");
  }
  return false;
}

}  // namespace

bool TMoteur::RenvoyerSurNouvelleConnexion(const std::shared_ptr<TRequete> &r, CURLcode code) {
  // A reset or a close met while sending or waiting: libcurl retries by itself only a connection
  // found closed, not one reset under the request.
  if (code != CURLE_SEND_ERROR && code != CURLE_RECV_ERROR && code != CURLE_GOT_NOTHING)
    return false;
  {
    TVerrou l(r->M);
    // Only a connection opened before this request, dead before any byte of the answer: the
    // server cannot have answered it.
    if (r->Ferme || r->ErreurInterne || r->Renvoyee || r->NouvelleConnexion || r->Statut != 0 ||
        !r->LignesEntetes.isEmpty())
      return false;
    if (r->Ecrit > 0) {
      // Pieces of a streamed body went out and are gone: the caller must send the request again.
      r->ErreurInterne = ERROR_WINHTTP_RESEND_REQUEST;
      return false;
    }
    r->Renvoyee = true;
    r->Consomme = 0;
    r->Prereq = false;
    r->PauseEnvoi = r->RelancerEnvoi = false;
  }
  Retirer(r);
  Demarrer(r);
  return true;
}

void TMoteur::Terminer(const std::shared_ptr<TRequete> &r, CURLcode code) {
  if (RenvoyerSurNouvelleConnexion(r, code)) return;
  VELMO_VERIFIER_THREAD(r->Travailleur);
  long codeConnect = 0;
  if (curl_easy_getinfo(r->Easy.get(), CURLINFO_HTTP_CONNECTCODE, &codeConnect) != CURLE_OK)
    codeConnect = 0;
  // A redirect whose body could not be given again: libcurl already moved to its location, where
  // the caller's next send goes.
  char *urlEffective = nullptr;
  if (code == CURLE_SEND_FAIL_REWIND &&
      curl_easy_getinfo(r->Easy.get(), CURLINFO_EFFECTIVE_URL, &urlEffective) == CURLE_OK &&
      urlEffective && *urlEffective && r->UrlUtf8 != urlEffective) {
    TVerrou l(r->M);
    r->UrlRedirigee = urlEffective;
  }
  Retirer(r);
  {
    // Both in one step: a caller that asks for the answer meanwhile must find the request
    // either running or finished, never neither.
    TVerrou l(r->M);
    if (code == CURLE_OK && !r->ErreurInterne) RendreEasy(*r);
    r->Actif = false;
    r->Termine = true;
    if (r->ErreurInterne) {
      r->Erreur = r->ErreurInterne;
    } else if (r->Tls && r->Tls->CertificatDemande.load()) {
      r->Erreur = ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED;
    } else if (code == CURLE_SSL_CONNECT_ERROR && r->Tls && r->Tls->HandshakeCommence.load() &&
               !r->Tls->Alerte.load() && !r->Tls->ReponseNonTls.load()) {
      // The server closed or reset the connection during the handshake (a server giving up on a
      // slow client does): a broken connection, not a security failure.
      r->Erreur = ERROR_WINHTTP_CONNECTION_ERROR;
    } else if (code != CURLE_OK && codeConnect >= 300 && r->Statut == codeConnect) {
      // The proxy refused the tunnel: its answer is the response, as WinHTTP gives it.
      r->Erreur = 0;
      r->EntetesPrets = true;
    } else if (RedirectionVersHttpRefusee(*r, code)) {
      r->Erreur = 0;
      r->EntetesPrets = true;
    } else {
      r->Erreur = ErreurCurl(code);
      if (!r->Erreur) r->EntetesPrets = true;
      if (r->Erreur == ERROR_WINHTTP_SECURE_FAILURE) {
        // Why, as WinHTTP tells it just before the error: the chain's reasons, else the name
        // (libcurl checks it once the chain is accepted), else the channel itself.
        DWORD raisons = r->Tls ? r->Tls->RaisonsCertificat.load() : 0;
        if (!raisons)
          raisons = code == CURLE_PEER_FAILED_VERIFICATION
                        ? WINHTTP_CALLBACK_STATUS_FLAG_CERT_CN_INVALID
                        : WINHTTP_CALLBACK_STATUS_FLAG_SECURITY_CHANNEL_ERROR;
        if (r->Tls && r->Tls->ReponseNonTls.load()) raisons |= DrapeauEchecSecuriteReponseNonTls;
        Enfiler(*r, {NotifDword(WINHTTP_CALLBACK_STATUS_SECURE_FAILURE, raisons)});
      }
    }
  }
  Avancer(r);
}

void TMoteur::Surveiller(long &prochain) {
  const auto maintenantReel = HorlogeReelle::now();
  const uint64_t maintenant = Maintenant();
  // A clock other than the system's (a test's manual clock) moves without waking this thread:
  // a time-out on it is looked at again every few real milliseconds, as its own waits do.
  const bool horlogeSysteme = dynamic_cast<THorlogeSysteme *>(&Horloge()) != nullptr;
  std::vector<std::shared_ptr<TRequete>> expirees, annonces;
  for (const auto &r : actifs_) {
    TVerrou l(r->M);
    if (r->EnvoiEnCours && r->EcheanceEnvoi) {
      if (maintenantReel >= *r->EcheanceEnvoi) {
        annonces.push_back(r);
      } else {
        prochain = std::min(prochain,
                            static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  *r->EcheanceEnvoi - maintenantReel)
                                                  .count()) +
                                1);
      }
    }
    if (!r->Prereq || r->PauseReception || r->PauseEnvoi) continue;
    const int delai = r->Consomme < r->Total ? r->Delais.Envoi : r->Delais.Reception;
    if (delai <= 0) continue;
    const uint64_t echeance = r->DerniereActivite + static_cast<uint64_t>(delai);
    if (maintenant >= echeance) {
      // The answer's time ran out with the whole request handed over: its sending is said done
      // before the failure, which is the receiving's, even when no turn saw the request sent
      // before this one (a worker kept from running as long as the deadline).
      if (r->Consomme >= r->Total && r->EnvoiEnCours) r->EcheanceEnvoi = maintenantReel;
      expirees.push_back(r);
    } else {
      const long reste = static_cast<long>(std::min<uint64_t>(echeance - maintenant, 1000)) + 1;
      prochain = std::min(prochain, horlogeSysteme ? reste : 2L);
    }
  }
  for (const auto &r : annonces) Avancer(r);
  for (const auto &r : expirees) Terminer(r, CURLE_OPERATION_TIMEDOUT);
}

namespace {
// The engine whose worker this thread is.
thread_local TMoteur *GMoteurDuTravailleur = nullptr;
}  // namespace

TRappelUtilisateur::TRappelUtilisateur() noexcept : moteur_(GMoteurDuTravailleur) {
  if (!moteur_) return;
  moteur_->rappelsTravailleur_.fetch_add(1);
  if (moteur_->attentesFinTour_.load() == 0) return;
  // A caller waits for the end of this turn: it stops now (its predicate reads the count under
  // m_, taken here so that the wake-up cannot come between its reading and its sleep).
  { TVerrou l(moteur_->m_); }
  moteur_->tour_.notify_all();
}

TRappelUtilisateur::~TRappelUtilisateur() {
  if (moteur_) moteur_->rappelsTravailleur_.fetch_sub(1);
}

void TMoteur::Boucle() {
  const std::thread::id moi = std::this_thread::get_id();
  GMoteurDuTravailleur = this;
  for (;;) {
    std::deque<std::function<void()>> lot;
    bool repris = false;
    {
      TVerrouUnique l(m_);
      // The worker drives when nobody else does and there is something to drive; while a caller
      // drives, its loop watches what a caller left running, or nothing runs, it sleeps.
      moteurLibre_.wait(l.Natif(), [&] {
        const std::thread::id p = pilote_.load();
        return arret_ || p == moi ||
               (p == std::thread::id() &&
                ((aPiloter_ && !remisALaVeille_) || commandes_.size() > ordresAnnonces_));
      });
      if (arret_) {
        if (pilote_.load() == moi) pilote_.store(std::thread::id());
        moteurLibre_.notify_all();
        return;
      }
      if (pilote_.load() != moi) {
        pilote_.store(moi);
        aPiloter_ = false;
        remisALaVeille_ = false;
        repris = true;
      }
      lot.swap(commandes_);
      ordresAnnonces_ = 0;
      enTour_ = true;
    }
    if (repris) PrendreRequetes();
    // An order that throws (a caller's status callback that throws, memory that runs out) must
    // not end this thread: every other request depends on it.
    for (auto &f : lot) AppelSansException([&] { f(); });
    long prochain = 0;
    if (multi_) AppelSansException([&] { prochain = Progresser(); });
    {
      TVerrou l(m_);
      // Nothing left to drive but the orders their callers announced they would drive (given
      // while this turn ran): the engine is free, for those callers, for the next order or for a
      // caller about to wait, which then drives it on its own thread. Taken here, a caller's
      // order would leave its whole exchange to this thread (its loop's watch would find the
      // engine driven), and the exchange after it too, each ending while the caller gives the next
      // order.
      const bool libre = !multi_ || (actifs_.empty() && commandes_.size() == ordresAnnonces_);
      enTour_ = false;
      if (libre) pilote_.store(std::thread::id());
      tour_.notify_all();
      if (libre) continue;
    }
    AppelSansException([&] { Attendre(prochain); });
  }
}

void TMoteur::Poster(std::function<void()> f) {
  std::call_once(lance_, [this] { Lancer(); });
  // An order of a thread that announced it would drive: kept for it, and handed to the worker at
  // the announcement's end if that thread did not drive it.
  const bool annonce = avecThread_ && PilotageAnnonce(this);
  bool libre;
  {
    TVerrou l(m_);
    commandes_.push_back(std::move(f));
    if (annonce) ++ordresAnnonces_;
    commandesPostees_.store(true);
    libre = pilote_.load() == std::thread::id();
  }
  if (!avecThread_ || !libre) {
    // A thread that is not asleep in its poll sees the order before it sleeps (it reads the flag
    // after clearing its own): the wake-up, a write and a read on a socket pair, is spared.
    if (!eveille_.load()) Reveiller();
    // Without a worker, the order runs now on this thread unless a caller is driving, which then
    // carries it out.
    if (!avecThread_) ExecuterOrdresEnAttente();
    return;
  }
  // Nobody drives: the worker sleeps. A thread about to wait for this order's outcome carries it
  // out itself (or hands it over when it stops meaning to).
  if (!annonce) moteurLibre_.notify_all();
}

bool TMoteur::PiloterAttente(const std::function<bool()> &fini) {
  if (fini()) return true;
  if (PrendreSiLibre(false) != TPrise::Prise) return false;
  bool fin = false;
  const TRendre rendre{*this};
  PrendreRequetes();
  for (;;) {
    std::deque<std::function<void()>> lot;
    {
      TVerrou l(m_);
      if (arret_) break;
      lot.swap(commandes_);
      ordresAnnonces_ = 0;
    }
    for (auto &f : lot) AppelSansException([&] { f(); });
    AppelSansException([&] { fin = fini(); });
    if (fin || !multi_) break;
    long prochain = 0;
    AppelSansException([&] { prochain = Progresser(); });
    AppelSansException([&] { fin = fini(); });
    if (fin) break;
    AppelSansException([&] { Attendre(prochain); });
  }
  return fin;
}

namespace {
std::atomic<bool> GSocketHorsEnsemble{false};
}  // namespace

void SignalerSocketHorsEnsemble() noexcept {
  GSocketHorsEnsemble.store(true, std::memory_order_relaxed);
}

TMoteur::TRendre::~TRendre() {
  TVerrou l(M.m_);
  M.pilote_.store(std::thread::id());
  M.aPiloter_ = !M.actifs_.empty();
  M.remisALaVeille_ = M.aPiloter_ && VeilleParCeThread(&M);
  if ((M.aPiloter_ && !M.remisALaVeille_ && !PilotageAnnonce(&M)) || !M.commandes_.empty() ||
      M.arret_)
    M.moteurLibre_.notify_all();
}

void TMoteur::RendreAuTravailleur() {
  TVerrou l(m_);
  // The orders announced and not driven are the worker's now (a worker in a turn takes them at
  // its end), unless this thread's loop still watches the engine: that watch drives them at its
  // next turn.
  const bool veille = VeilleParCeThread(this);
  if (!veille) ordresAnnonces_ = 0;
  if (pilote_.load() != std::thread::id()) return;
  // A thread that no longer watches the engine hands the transfers to the worker, whichever
  // thread's watch they were left to: that watch stands down when it finds the worker driving.
  if (aPiloter_ && !veille) {
    remisALaVeille_ = false;
    moteurLibre_.notify_all();
  } else if (commandes_.size() > ordresAnnonces_) {
    moteurLibre_.notify_all();
  }
}

TMoteur *MoteurPourLAppelant(HINTERNET hRequest) {
  const auto r = TrouverGenre<TRequete>(hRequest, TGenre::Requete);
  if (!r || r->Synchrone) return nullptr;
  if ((r->Drapeaux & WINHTTP_FLAG_SECURE) && !MagasinAutoritesRempli()) return nullptr;
  return &MoteurDe(*r);
}

TMoteur::TPrise TMoteur::PrendreSiLibre(bool pourVeille) {
  TVerrouUnique l(m_);
  // Orders announced for their callers wait, and the worker is in a turn with no transfer left:
  // it gives the engine up at the turn's end (it leaves those orders), which comes without a wait
  // for the network. Waited for, rather than the engine left to the worker for the whole
  // exchange; not while the worker runs a status callback, which runs a caller's code and may
  // last.
  attentesFinTour_.fetch_add(1);
  tour_.wait(l.Natif(), [&] {
    return arret_ || !enTour_ || ordresAnnonces_ == 0 || nombreActifs_.load() != 0 ||
           rappelsTravailleur_.load() != 0;
  });
  attentesFinTour_.fetch_sub(1);
  if (pourVeille && avecThread_ && !arret_ && enTour_ && nombreActifs_.load() == 0) {
    // A loop's watch does not block its thread for a callback: it keeps its announced orders
    // and comes back. Handing them to the worker here gave it the whole exchange, and the next
    // one too: the callback that ends each wait wakes the loop while the worker still runs it.
    return TPrise::FinDeTour;
  }
  if (!avecThread_ || arret_ || pilote_.load() != std::thread::id()) {
    // This caller waits as usual now: the orders it announced go to the thread driving.
    ordresAnnonces_ = 0;
    return TPrise::Refusee;
  }
  pilote_.store(std::this_thread::get_id());
  aPiloter_ = false;
  return TPrise::Prise;
}

bool TMoteur::TourSansAttente(const std::function<void(long)> &pendant, bool *finDeTour) {
  const TPrise prise = PrendreSiLibre(finDeTour != nullptr);
  if (finDeTour) *finDeTour = prise == TPrise::FinDeTour;
  if (prise != TPrise::Prise) return false;
  const TRendre rendre{*this};
  PrendreRequetes();
  std::deque<std::function<void()>> lot;
  {
    TVerrou l(m_);
    lot.swap(commandes_);
    ordresAnnonces_ = 0;
  }
  for (auto &f : lot) AppelSansException([&] { f(); });
  if (!multi_) return false;
  long prochain = 0;
  AppelSansException([&] { prochain = Progresser(); });
  if (pendant) pendant(prochain);
  return true;
}

bool TMoteur::TournerPourVeille(TSocketsVeille &sockets) {
  bool visibles = false;
  sockets.FinDeTour = false;
  const bool tourne = TourSansAttente(
      [&](long prochain) {
        sockets.Lecture.clear();
        sockets.Ecriture.clear();
        sockets.DelaiMs = prochain;
        if (actifs_.empty()) {
          visibles = true;
          return;
        }
        fd_set lecture, ecriture, exception;
        FD_ZERO(&lecture);
        FD_ZERO(&ecriture);
        FD_ZERO(&exception);
        int max = -1;
        if (curl_multi_fdset(multi_.get(), &lecture, &ecriture, &exception, &max) != CURLM_OK)
          return;
        for (int fd = 0; fd <= max; ++fd) {
          if (FD_ISSET(fd, &lecture)) sockets.Lecture.push_back(fd);
          if (FD_ISSET(fd, &ecriture)) sockets.Ecriture.push_back(fd);
        }
        // Transfers that wait on no socket a set of descriptors can name (a name being resolved on
        // libcurl's own thread, a descriptor past FD_SETSIZE, which curl_multi_fdset leaves out
        // without a word): the worker's poll sees them, the watch would not.
        visibles = max >= 0 && !GSocketHorsEnsemble.load(std::memory_order_relaxed);
      },
      &sockets.FinDeTour);
  return tourne && visibles;
}

namespace {
// The pilot announcement of this thread: its depth, and the engines given orders meanwhile
// without their worker being woken (workers live to the process's end).
thread_local int GProfondeurAnnonce = 0;
thread_local std::vector<TMoteur *> GMoteursNonReveilles;
// The engines whose sockets this thread's event loop watches (TVeilleBoucleWinHttp).
thread_local std::vector<TMoteur *> GMoteursVeilles;

}  // namespace

bool VeilleParCeThread(const TMoteur *moteur) noexcept {
  return std::find(GMoteursVeilles.begin(), GMoteursVeilles.end(), moteur) != GMoteursVeilles.end();
}

void DebuterVeilleThread(TMoteur *moteur) {
  GMoteursVeilles.push_back(moteur);
}

void FinirVeilleThread(TMoteur *moteur) {
  const auto it = std::find(GMoteursVeilles.begin(), GMoteursVeilles.end(), moteur);
  if (it == GMoteursVeilles.end()) return;
  GMoteursVeilles.erase(it);
  if (!PilotageAnnonce(moteur)) moteur->RendreAuTravailleur();
}

bool PilotageAnnonce(TMoteur *moteur) noexcept {
  if (GProfondeurAnnonce == 0) return false;
  if (std::find(GMoteursNonReveilles.begin(), GMoteursNonReveilles.end(), moteur) !=
      GMoteursNonReveilles.end())
    return true;
  try {
    GMoteursNonReveilles.push_back(moteur);
  } catch (const std::bad_alloc &) {
    return false;  // not kept for the announcement's end: the worker is woken now instead
  }
  return true;
}

void DebuterPilotageAnnonce() {
  ++GProfondeurAnnonce;
}

void FinirPilotageAnnonce() {
  if (--GProfondeurAnnonce > 0) return;
  for (TMoteur *m : std::exchange(GMoteursNonReveilles, {})) m->RendreAuTravailleur();
}

long TMoteur::Progresser() {
  // What the callbacks learn during the progress is told once, after it.
  TTourTransferts tour;
  int enCours = 0;
  if (const DWORD refus = ErreurAppelCurl(curl_multi_perform(multi_.get(), &enCours)))
    for (const auto &r : std::set<std::shared_ptr<TRequete>>(actifs_)) Echouer(r, refus);
  int restants = 0;
  while (CURLMsg *msg = curl_multi_info_read(multi_.get(), &restants)) {
    if (msg->msg != CURLMSG_DONE) continue;
    TRequete *brut = nullptr;
    if (curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &brut) != CURLE_OK) continue;
    std::shared_ptr<TRequete> r;
    for (const auto &a : actifs_)
      if (a.get() == brut) r = a;
    if (r) Terminer(r, msg->data.result);
  }
  long prochain = 1000;
  Surveiller(prochain);
  // A failure there ends the transfer, as it would have inside the callback that asked.
  for (const auto &r : tour.Clore())
    AppelSansException([&] { Avancer(r); },
                       [&] {
                         VELMO_VERIFIER_THREAD(r->Travailleur);
                         if (r->DansMulti)
                           Echouer(r, ErreurWinHttpEnCours());
                         else
                           TracerExceptionEnCours("rappel");
                       });
  long delaiCurl = -1;
  if (curl_multi_timeout(multi_.get(), &delaiCurl) == CURLM_OK && delaiCurl >= 0)
    prochain = std::min(prochain, delaiCurl);
  return prochain;
}

void TMoteur::Attendre(long prochain) {
  {
    TVerrou l(m_);
    if (!commandes_.empty()) return;
    commandesPostees_.store(false, std::memory_order_relaxed);
  }
  // Asleep at once, never watching for the next order awake: beside other busy programs a watch
  // that gives the processor up hands it over for a whole time slice, dearer than a wake-up.
  eveille_.store(false);
  DWORD refus = 0;
  if (!commandesPostees_.load())
    refus = ErreurAppelCurl(
        curl_multi_poll(multi_.get(), nullptr, 0, static_cast<int>(prochain), nullptr));
  eveille_.store(true);
  if (refus)
    for (const auto &r : std::set<std::shared_ptr<TRequete>>(actifs_)) Echouer(r, refus);
}
}  // namespace winhttp_interne
