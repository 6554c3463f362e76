// WinHTTP over the libcurl multi interface. One worker thread drives every transfer; the calls of
// the API only record what the caller asked for and hand the work to that thread, which turns
// libcurl's progress into WinHTTP's status notifications. Reading buffered body data completes
// on the caller's thread, as WinHTTP may do, so a large body does not bounce between threads for
// every 8 KB piece.
#include "platform/winhttp/WinHttp.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <set>
#include <thread>
#include <tuple>
#include <unordered_map>

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "platform/base/ErreursSysteme.h"
#include "platform/certstore/CertStore.h"
#include "platform/winhttp/ProxyWinHttp.h"

namespace {

using Horloge = std::chrono::steady_clock;

// Body bytes kept for the caller before the transfer is paused: large enough for throughput,
// small enough that a caller that reads slowly does not make the process grow.
constexpr qsizetype kTamponReceptionMax = 4 * 1024 * 1024;
// A request sent whole is announced (SENDREQUEST_COMPLETE) when the answer starts, or this long
// after it was handed to the socket: a quick answer then wakes the caller once for both.
constexpr auto kDelaiAnnonceEnvoi = std::chrono::milliseconds(10);

// How long the worker stays awake for the next order once it has nothing left to drive. Well
// under a scheduler tick: waking a sleeping thread costs tens of microseconds on a busy machine,
// far more than the client's own turn-around between two requests.
constexpr auto kAttenteActive = std::chrono::microseconds(100);

inline void Patienter() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

enum class TGenre { Session, Connexion, Requete };

struct TDelais {
  int Resolution = 0;
  int Connexion = 60000;
  int Envoi = 30000;
  int Reception = 30000;
};

struct THandle {
  explicit THandle(TGenre genre) : Genre(genre) {}
  virtual ~THandle() = default;
  const TGenre Genre;
  std::mutex M;
  DWORD_PTR Contexte = 0;
  WINHTTP_STATUS_CALLBACK Callback = nullptr;
  DWORD Masque = 0;
  TDelais Delais;
  bool Ferme = false;
  // Held while a batch of notifications is worked out and delivered, so that two threads never
  // interleave the notifications of one handle and none follows its closing. Recursive: a
  // callback may call the API of its own handle.
  std::recursive_mutex Livraison;
};

struct TSession : THandle {
  TSession() : THandle(TGenre::Session) {}
  ~TSession() override {
    if (Partage) curl_share_cleanup(Partage);
  }
  QString Agent;
  TInfoProxyWinHttp Proxy;
  DWORD Protocoles = 0;  // WINHTTP_OPTION_SECURE_PROTOCOLS; 0: the library's choice
  DWORD FonctionsDesactivees = 0;
  CURLSH *Partage = nullptr;  // the cookies of the session's requests
};

struct TConnexion : THandle {
  TConnexion() : THandle(TGenre::Connexion) {}
  std::shared_ptr<TSession> Session;
  QString Serveur;
  Word Port = 0;
};

struct TIdentite {
  DWORD Schema = 0;
  QByteArray Utilisateur;
  QByteArray MotDePasse;
};

enum class TCertificatClient { NonDefini, Aucun, Defini };

struct TRequete : THandle {
  TRequete() : THandle(TGenre::Requete) {}
  ~TRequete() override {
    if (Easy) curl_easy_cleanup(Easy);
    if (Entetes) curl_slist_free_all(Entetes);
  }
  HINTERNET Self = nullptr;
  std::weak_ptr<TRequete> Moi;
  std::shared_ptr<TConnexion> Connexion;
  QString Verbe, Objet, Version;
  DWORD Drapeaux = 0;
  // Settings (caller's thread, under M).
  std::optional<TInfoProxyWinHttp> Proxy;
  DWORD FonctionsDesactivees = 0;
  TCertificatClient ModeCertificat = TCertificatClient::NonDefini;
  QByteArray CertificatDer, ClePem;
  std::optional<TIdentite> IdentiteProxy, IdentiteServeur;

  // One exchange (reset by each send).
  CURL *Easy = nullptr;
  curl_slist *Entetes = nullptr;
  QString EntetesAppelant;
  QByteArray UrlUtf8, ProxyUtf8, AgentUtf8;
  bool DansMulti = false;
  QByteArray Optionnel;
  qint64 Total = 0;
  qint64 Consomme = 0;  // body bytes handed to libcurl in this attempt
  qint64 Ecrit = 0;     // bytes completed through WinHttpWriteData
  QByteArray Morceau;   // the piece of the pending WinHttpWriteData
  bool EnvoiEnCours = false, EcritureEnCours = false, ReceptionEnCours = false;
  bool InterrogationEnCours = false, LectureEnCours = false;
  char *TamponLecture = nullptr;
  DWORD TailleLecture = 0;
  DWORD DisponibleAnnonce = 0;
  bool Prereq = false, NouvelleConnexion = false, EnvoiAnnonce = false;
  bool PauseEnvoi = false, PauseReception = false, RelancerEnvoi = false, RelancerReception = false;
  bool CertificatDemande = false;
  Horloge::time_point DerniereActivite;
  std::optional<Horloge::time_point> EcheanceEnvoi;
  // The answer.
  int Statut = 0;
  QString VersionReponse, TexteStatut;
  QList<QByteArray> LignesEntetes;  // lines of the current header block, without CRLF
  bool EntetesPrets = false;
  // Body received and not yet read: the pieces as libcurl gave them, so that memory read is
  // released at once instead of growing one buffer for the whole body.
  std::deque<QByteArray> Tampon;
  qsizetype DebutTampon = 0;  // bytes of the first piece already read
  qsizetype Disponible = 0;
  bool Termine = false;
  DWORD Erreur = 0;
  bool Actif = false;  // running on the worker thread
};

struct TNotification {
  DWORD Statut;
  QByteArray Info;
  void *Pointeur = nullptr;  // when the status information is a caller's buffer
  DWORD Longueur = 0;
};

std::mutex GMutexHandles;
std::unordered_map<HINTERNET, std::shared_ptr<THandle>> GHandles;

std::shared_ptr<THandle> Trouver(HINTERNET h) {
  std::lock_guard<std::mutex> l(GMutexHandles);
  auto it = GHandles.find(h);
  return it == GHandles.end() ? nullptr : it->second;
}

template <class T>
std::shared_ptr<T> TrouverGenre(HINTERNET h, TGenre genre) {
  auto p = Trouver(h);
  if (!p) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (p->Genre != genre) {
    SetLastError(ERROR_WINHTTP_INCORRECT_HANDLE_TYPE);
    return nullptr;
  }
  return std::static_pointer_cast<T>(p);
}

HINTERNET Enregistrer(const std::shared_ptr<THandle> &h) {
  std::lock_guard<std::mutex> l(GMutexHandles);
  HINTERNET cle = h.get();
  GHandles[cle] = h;
  return cle;
}

// Extra certificate authorities.
std::mutex GMutexAutorites;
std::vector<X509 *> GAutorites;

void Notifier(THandle &h, HINTERNET cle, const std::vector<TNotification> &liste) {
  for (const TNotification &n : liste) {
    WINHTTP_STATUS_CALLBACK cb;
    DWORD masque;
    DWORD_PTR ctx;
    {
      std::lock_guard<std::mutex> l(h.M);
      cb = h.Callback;
      masque = h.Masque;
      ctx = h.Contexte;
    }
    if (!cb || !(masque & n.Statut)) continue;
    void *info = n.Pointeur ? n.Pointeur : const_cast<char *>(n.Info.constData());
    const DWORD lg = n.Pointeur ? n.Longueur : static_cast<DWORD>(n.Info.size());
    cb(cle, ctx, n.Statut, n.Info.isEmpty() && !n.Pointeur ? nullptr : info, lg);
  }
}

TNotification NotifDword(DWORD statut, DWORD valeur) {
  return {statut, QByteArray(reinterpret_cast<const char *>(&valeur), sizeof valeur)};
}

TNotification NotifErreur(DWORD_PTR api, DWORD code) {
  WINHTTP_ASYNC_RESULT r{api, code};
  return {WINHTTP_CALLBACK_STATUS_REQUEST_ERROR,
          QByteArray(reinterpret_cast<const char *>(&r), sizeof r)};
}

TNotification NotifTexte(DWORD statut, const QString &texte) {
  QByteArray b(reinterpret_cast<const char *>(texte.utf16()), (texte.size() + 1) * 2);
  return {statut, b};
}

class TMoteur;
TMoteur &Moteur();

// Works out which pending operations of a request can complete now; called under no lock, on
// the worker thread or on the caller's thread.
void Avancer(const std::shared_ptr<TRequete> &r);

class TMoteur {
 public:
  TMoteur() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
    thread_ = std::thread([this] { Boucle(); });
  }
  ~TMoteur() {
    {
      std::lock_guard<std::mutex> l(m_);
      arret_ = true;
    }
    curl_multi_wakeup(multi_);
    thread_.join();
    for (auto &r : actifs_) {
      curl_multi_remove_handle(multi_, r->Easy);
      r->DansMulti = false;
    }
    actifs_.clear();
    commandes_.clear();
    curl_multi_cleanup(multi_);
  }

  void Poster(std::function<void()> f) {
    {
      std::lock_guard<std::mutex> l(m_);
      commandes_.push_back(std::move(f));
      commandesPostees_.store(true);
    }
    // A worker that is not asleep in its poll sees the order before it sleeps (it reads the flag
    // after clearing its own): the wake-up, a write and a read on a socket pair, is spared.
    if (!eveille_.load()) curl_multi_wakeup(multi_);
  }

  bool SurThreadMoteur() const { return std::this_thread::get_id() == thread_.get_id(); }

  void Demarrer(const std::shared_ptr<TRequete> &r);
  void Arreter(const std::shared_ptr<TRequete> &r);
  void Retirer(const std::shared_ptr<TRequete> &r);
  void Relancer(const std::shared_ptr<TRequete> &r);

 private:
  void Boucle();
  void Terminer(const std::shared_ptr<TRequete> &r, CURLcode code);
  void Surveiller(long &prochain);
  bool AttendreCommandeActivement();

  CURLM *multi_ = nullptr;
  std::thread thread_;
  std::mutex m_;
  std::deque<std::function<void()>> commandes_;
  std::atomic<bool> commandesPostees_{false};  // under m_ when set; read without it
  std::atomic<bool> eveille_{true};            // false only around the worker's poll
  bool arret_ = false;
  std::set<std::shared_ptr<TRequete>> actifs_;
};

TMoteur &Moteur() {
  static TMoteur moteur;
  return moteur;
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

// ---- libcurl callbacks (worker thread) -------------------------------------------------------

TRequete *De(void *p) {
  return static_cast<TRequete *>(p);
}

std::shared_ptr<TRequete> Partager(TRequete *r) {
  return r->Moi.lock();
}

size_t RappelEntete(char *data, size_t taille, size_t n, void *p) {
  TRequete *r = De(p);
  const size_t lg = taille * n;
  QByteArray ligne(data, static_cast<qsizetype>(lg));
  while (ligne.endsWith('\n') || ligne.endsWith('\r')) ligne.chop(1);
  std::lock_guard<std::mutex> l(r->M);
  r->DerniereActivite = Horloge::now();
  if (ligne.startsWith("HTTP/")) {
    r->LignesEntetes.clear();
    const QList<QByteArray> parties = ligne.split(' ');
    r->VersionReponse = QString::fromLatin1(parties.value(0));
    r->Statut = parties.value(1).toInt();
    const int p2 = ligne.indexOf(' ', ligne.indexOf(' ') + 1);
    r->TexteStatut = p2 > 0 ? QString::fromLatin1(ligne.mid(p2 + 1)) : QString();
  }
  if (!ligne.isEmpty()) r->LignesEntetes.append(ligne);
  return lg;
}

size_t RappelEcriture(char *data, size_t taille, size_t n, void *p) {
  TRequete *r = De(p);
  const size_t lg = taille * n;
  {
    std::lock_guard<std::mutex> l(r->M);
    if (r->Disponible >= kTamponReceptionMax) {
      r->PauseReception = true;
      return CURL_WRITEFUNC_PAUSE;
    }
    r->Tampon.emplace_back(data, static_cast<qsizetype>(lg));
    r->Disponible += static_cast<qsizetype>(lg);
    r->EntetesPrets = true;
    r->DerniereActivite = Horloge::now();
  }
  if (auto s = Partager(r)) Avancer(s);
  return lg;
}

size_t RappelLecture(char *dest, size_t taille, size_t n, void *p) {
  TRequete *r = De(p);
  const size_t max = taille * n;
  size_t copie = 0;
  {
    std::lock_guard<std::mutex> l(r->M);
    const qint64 opt = r->Optionnel.size();
    if (r->Consomme < opt) {
      copie = std::min<size_t>(max, static_cast<size_t>(opt - r->Consomme));
      memcpy(dest, r->Optionnel.constData() + r->Consomme, copie);
    } else if (r->EcritureEnCours) {
      const qint64 dejaMorceau = r->Consomme - opt - r->Ecrit;
      const qint64 reste = r->Morceau.size() - dejaMorceau;
      if (reste > 0) {
        copie = std::min<size_t>(max, static_cast<size_t>(reste));
        memcpy(dest, r->Morceau.constData() + dejaMorceau, copie);
      }
    }
    if (copie == 0) {
      if (r->Consomme >= r->Total) return 0;
      r->PauseEnvoi = true;
      return CURL_READFUNC_PAUSE;
    }
    r->Consomme += static_cast<qint64>(copie);
    r->DerniereActivite = Horloge::now();
  }
  if (auto s = Partager(r)) Avancer(s);
  return copie;
}

int RappelPositionnement(void *p, curl_off_t offset, int origine) {
  TRequete *r = De(p);
  std::lock_guard<std::mutex> l(r->M);
  // Only a body given whole to WinHttpSendRequest can be sent again; a body streamed through
  // WinHttpWriteData is gone, and the caller is told to send the request again (12032).
  if (origine != SEEK_SET || r->Total != r->Optionnel.size() || offset > r->Total)
    return CURL_SEEKFUNC_CANTSEEK;
  r->Consomme = offset;
  return CURL_SEEKFUNC_OK;
}

curl_socket_t RappelSocket(void *p, curlsocktype, struct curl_sockaddr *adresse) {
  TRequete *r = De(p);
  const curl_socket_t s =
      ::socket(adresse->family, adresse->socktype | SOCK_CLOEXEC, adresse->protocol);
  if (s == CURL_SOCKET_BAD) return s;
  bool premiere;
  QString serveur;
  {
    std::lock_guard<std::mutex> l(r->M);
    premiere = !r->NouvelleConnexion;
    r->NouvelleConnexion = true;
    serveur = r->Connexion->Serveur;
  }
  if (premiere) {
    std::lock_guard<std::recursive_mutex> livraison(r->Livraison);
    char texte[64] = {};
    if (adresse->family == AF_INET)
      inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in *>(&adresse->addr)->sin_addr, texte,
                sizeof texte);
    else if (adresse->family == AF_INET6)
      inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6 *>(&adresse->addr)->sin6_addr, texte,
                sizeof texte);
    const QString adr = QString::fromLatin1(texte);
    Notifier(*r, r->Self,
             {NotifTexte(WINHTTP_CALLBACK_STATUS_RESOLVING_NAME, serveur),
              NotifTexte(WINHTTP_CALLBACK_STATUS_NAME_RESOLVED, adr),
              NotifTexte(WINHTTP_CALLBACK_STATUS_CONNECTING_TO_SERVER, adr)});
  }
  return s;
}

int RappelPrereq(void *p, char *ipDistante, char *, int, int) {
  TRequete *r = De(p);
  std::lock_guard<std::recursive_mutex> livraison(r->Livraison);
  std::vector<TNotification> liste;
  {
    std::lock_guard<std::mutex> l(r->M);
    r->Prereq = true;
    r->DerniereActivite = Horloge::now();
    if (r->NouvelleConnexion)
      liste.push_back(
          NotifTexte(WINHTTP_CALLBACK_STATUS_CONNECTED_TO_SERVER, QString::fromLatin1(ipDistante)));
    if (!r->EnvoiAnnonce) {
      r->EnvoiAnnonce = true;
      liste.push_back({WINHTTP_CALLBACK_STATUS_SENDING_REQUEST, {}});
    }
  }
  Notifier(*r, r->Self, liste);
  if (auto s = Partager(r)) Avancer(s);
  return CURL_PREREQFUNC_OK;
}

int IndexRequeteSsl() {
  static const int index = SSL_CTX_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
  return index;
}

int RappelCertificatClient(SSL *ssl, X509 **, EVP_PKEY **) {
  SSL_CTX *ctx = SSL_get_SSL_CTX(ssl);
  auto *r = static_cast<TRequete *>(SSL_CTX_get_ex_data(ctx, IndexRequeteSsl()));
  if (!r) return 0;
  std::lock_guard<std::mutex> l(r->M);
  if (r->ModeCertificat == TCertificatClient::Aucun) return 0;
  // The server asks for a certificate and the caller chose none: stop the handshake here, before
  // anything is sent, so that the caller hears 12044 and decides.
  r->CertificatDemande = true;
  return -1;
}

// What tells whether the machine's "ROOT" store may have changed: where it lives, which system
// bundle it includes, and its index, which lists its own certificates by their SHA-1 (each
// certificate file is named by its hash, so the index alone tells the content).
struct TSignatureRacines {
  QString Dossier;
  QByteArray Bundle;
  QByteArray Index;
  bool operator==(const TSignatureRacines &o) const = default;
};

TSignatureRacines SignatureRacines(const certstore::TMagasinInterne &magasin) {
  TSignatureRacines s;
  s.Dossier = magasin.Dossier();
  s.Bundle = qgetenv("VELMO_CERTSTORE_SYSTEM_BUNDLE");
  QFile index(s.Dossier + QStringLiteral("/index"));
  if (index.open(QIODevice::ReadOnly)) s.Index = index.readAll();
  return s;
}

// The certificates of the machine's "ROOT" store. Reading the store parses every certificate of
// the system bundle it includes, tens of milliseconds that every new connection would pay: the
// list is read again only when the store may have changed.
std::vector<certstore::PContexteCertificat> RacinesMachine() {
  struct TCache {
    std::mutex Verrou;
    std::optional<TSignatureRacines> Signature;
    std::vector<certstore::PContexteCertificat> Racines;
  };
  // Never destroyed: a connection may still be set up while the process ends.
  static auto *cache = new TCache;
  auto magasin = certstore::TMagasinInterne::OuvrirSysteme(QStringLiteral("ROOT"), true);
  if (!magasin) return {};
  std::lock_guard<std::mutex> l(cache->Verrou);
  TSignatureRacines actuelle = SignatureRacines(*magasin);
  if (cache->Signature != actuelle) {
    cache->Racines = magasin->Enumerer();
    // The index was read before the store: a change made in between shows at the next connection.
    cache->Signature = std::move(actuelle);
  }
  return cache->Racines;
}

// libcurl's built-in CA bundle (the system's), which it would otherwise parse again for every
// connection: parsed here once, and again whenever the file is replaced or rewritten.
class TBundleAutorites {
 public:
  static TBundleAutorites &Instance() {
    // Never destroyed: a connection may still be set up while the process ends.
    static auto *bundle = new TBundleAutorites;
    return *bundle;
  }
  const QByteArray &Chemin() const { return chemin_; }
  void Ajouter(X509_STORE *magasin) {
    if (chemin_.isEmpty()) return;
    std::lock_guard<std::mutex> l(m_);
    struct stat st {};
    const bool present = ::stat(chemin_.constData(), &st) == 0;
    const auto signature =
        std::make_tuple(present, st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec,
                        st.st_mtim.tv_nsec, st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
    if (!lu_ || signature != signature_) {
      Lire();
      signature_ = signature;
      lu_ = true;
    }
    for (X509 *x : certificats_) X509_STORE_add_cert(magasin, x);
    for (X509_CRL *c : revocations_) X509_STORE_add_crl(magasin, c);
  }

 private:
  TBundleAutorites() {
    // The default that libcurl gives every handle (CURLOPT_CAINFO).
    if (CURL *e = curl_easy_init()) {
      char *chemin = nullptr;
      if (curl_easy_getinfo(e, CURLINFO_CAINFO, &chemin) == CURLE_OK && chemin) chemin_ = chemin;
      curl_easy_cleanup(e);
    }
  }
  // As libcurl reads the file: certificates and revocation lists of a PEM file.
  void Lire() {
    for (X509 *x : certificats_) X509_free(x);
    for (X509_CRL *c : revocations_) X509_CRL_free(c);
    certificats_.clear();
    revocations_.clear();
    BIO *bio = BIO_new_file(chemin_.constData(), "r");
    if (!bio) {
      ERR_clear_error();
      return;
    }
    if (STACK_OF(X509_INFO) *infos = PEM_X509_INFO_read_bio(bio, nullptr, nullptr, nullptr)) {
      for (int i = 0; i < sk_X509_INFO_num(infos); ++i) {
        X509_INFO *info = sk_X509_INFO_value(infos, i);
        if (info->x509 && X509_up_ref(info->x509)) certificats_.push_back(info->x509);
        if (info->crl && X509_CRL_up_ref(info->crl)) revocations_.push_back(info->crl);
      }
      sk_X509_INFO_pop_free(infos, X509_INFO_free);
    }
    BIO_free(bio);
    ERR_clear_error();
  }

  QByteArray chemin_;
  std::mutex m_;
  bool lu_ = false;
  std::tuple<bool, dev_t, ino_t, off_t, time_t, long, time_t, long> signature_{};
  std::vector<X509 *> certificats_;
  std::vector<X509_CRL *> revocations_;
};

CURLcode RappelContexteSsl(CURL *, void *sslctx, void *p) {
  auto *ctx = static_cast<SSL_CTX *>(sslctx);
  X509_STORE *magasin = SSL_CTX_get_cert_store(ctx);
  TBundleAutorites::Instance().Ajouter(magasin);
  {
    std::lock_guard<std::mutex> l(GMutexAutorites);
    for (X509 *x : GAutorites) X509_STORE_add_cert(magasin, x);
  }
  // The machine's "ROOT" store, checked at each new connection so that a change is seen at once.
  for (const auto &c : RacinesMachine()) X509_STORE_add_cert(magasin, c->Certificat());
  ERR_clear_error();
  SSL_CTX_set_ex_data(ctx, IndexRequeteSsl(), p);
  SSL_CTX_set_client_cert_cb(ctx, RappelCertificatClient);
  return CURLE_OK;
}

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
  return un ? (min | max) : static_cast<long>(CURL_SSLVERSION_DEFAULT);
}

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

bool ContientEntete(const QString &entetes, const QString &nom) {
  for (const QString &l : entetes.split(QStringLiteral("\r\n")))
    if (l.section(u':', 0, 0).trimmed().compare(nom, Qt::CaseInsensitive) == 0) return true;
  return false;
}

// Prepares the easy handle for one attempt; returns 0 or the WinHTTP error that stops it.
DWORD Configurer(TRequete &r, const QString &entetesAppelant) {
  // A fresh handle for each attempt (curl_easy_reset keeps some state of the previous one);
  // connections live in the multi handle and are reused all the same.
  if (r.Easy) curl_easy_cleanup(r.Easy);
  r.Easy = curl_easy_init();
  if (!r.Easy) return ERROR_NOT_ENOUGH_MEMORY;
  CURL *e = r.Easy;
  if (r.Entetes) curl_slist_free_all(r.Entetes);
  r.Entetes = nullptr;

  const TConnexion &c = *r.Connexion;
  const TSession &s = *c.Session;
  const bool https = r.Drapeaux & WINHTTP_FLAG_SECURE;
  QString hote = c.Serveur;
  if (hote.contains(u':') && !hote.startsWith(u'[')) hote = u'[' + hote + u']';
  const Word port =
      c.Port ? c.Port : (https ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT);
  r.UrlUtf8 = (https ? QByteArrayLiteral("https://") : QByteArrayLiteral("http://")) +
              hote.toUtf8() + ':' + QByteArray::number(port) + EncoderObjet(r.Objet);

  curl_easy_setopt(e, CURLOPT_URL, r.UrlUtf8.constData());
  curl_easy_setopt(e, CURLOPT_PRIVATE, &r);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_PATH_AS_IS, 1L);
  curl_easy_setopt(
      e, CURLOPT_HTTP_VERSION,
      static_cast<long>(r.Version == QLatin1String("HTTP/1.0") ? CURL_HTTP_VERSION_1_0
                                                               : CURL_HTTP_VERSION_1_1));
  const DWORD desactivees = r.FonctionsDesactivees | s.FonctionsDesactivees;
  if (!(desactivees & WINHTTP_DISABLE_REDIRECTS)) {
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    // As WinHTTP's default policy: never from HTTPS down to HTTP.
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, https ? "https" : "http,https");
  }
  if (desactivees & WINHTTP_DISABLE_KEEP_ALIVE) curl_easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
  if (!(desactivees & WINHTTP_DISABLE_COOKIES) && s.Partage) {
    curl_easy_setopt(e, CURLOPT_SHARE, s.Partage);
    curl_easy_setopt(e, CURLOPT_COOKIEFILE, "");
  }

  // Proxy: never from the environment.
  const TInfoProxyWinHttp proxy = r.Proxy ? *r.Proxy : s.Proxy;
  r.ProxyUtf8 = ChoisirProxy(proxy, c.Serveur, https).toUtf8();
  curl_easy_setopt(e, CURLOPT_PROXY, r.ProxyUtf8.constData());
  curl_easy_setopt(e, CURLOPT_NOPROXY, "");
  curl_easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 0L);

  r.AgentUtf8 = s.Agent.toUtf8();
  if (!r.AgentUtf8.isEmpty()) curl_easy_setopt(e, CURLOPT_USERAGENT, r.AgentUtf8.constData());

  // Headers: the caller's, without the ones libcurl adds of its own accord.
  for (const QString &l : entetesAppelant.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
    r.Entetes = curl_slist_append(r.Entetes, l.toUtf8().constData());
  for (const char *nom : {"Accept", "Expect", "Content-Type"})
    if (!ContientEntete(entetesAppelant, QString::fromLatin1(nom)))
      r.Entetes = curl_slist_append(r.Entetes, (QByteArray(nom) + ':').constData());
  if (r.Drapeaux & WINHTTP_FLAG_REFRESH) {
    r.Entetes = curl_slist_append(r.Entetes, "Pragma: no-cache");
    r.Entetes = curl_slist_append(r.Entetes, "Cache-Control: no-cache");
  }
  curl_easy_setopt(e, CURLOPT_HTTPHEADER, r.Entetes);

  // Verb and body.
  const QByteArray verbe = r.Verbe.isEmpty() ? QByteArrayLiteral("GET") : r.Verbe.toUtf8();
  if (r.Total > 0 || verbe == "POST") {
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.Total));
    curl_easy_setopt(e, CURLOPT_READFUNCTION, RappelLecture);
    curl_easy_setopt(e, CURLOPT_READDATA, &r);
    curl_easy_setopt(e, CURLOPT_SEEKFUNCTION, RappelPositionnement);
    curl_easy_setopt(e, CURLOPT_SEEKDATA, &r);
    if (verbe != "POST") curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, verbe.constData());
  } else if (verbe == "GET") {
    curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  } else if (verbe == "HEAD") {
    curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
  } else {
    curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, verbe.constData());
  }

  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, RappelEntete);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &r);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, RappelEcriture);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &r);
  curl_easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, RappelSocket);
  curl_easy_setopt(e, CURLOPT_OPENSOCKETDATA, &r);
  curl_easy_setopt(e, CURLOPT_PREREQFUNCTION, RappelPrereq);
  curl_easy_setopt(e, CURLOPT_PREREQDATA, &r);

  // Time-outs: libcurl's connection time-out covers resolution, connection and handshakes; the
  // send and receive time-outs are watched by the worker thread.
  long connexion = r.Delais.Connexion > 0 ? r.Delais.Connexion : 0;
  if (connexion > 0 && r.Delais.Resolution > 0) connexion += r.Delais.Resolution;
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, connexion);

  // TLS: the server's certificate is always verified.
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(e, CURLOPT_CA_CACHE_TIMEOUT, 0L);
  // The system bundle goes into each connection's store from the parse kept above.
  if (!TBundleAutorites::Instance().Chemin().isEmpty())
    curl_easy_setopt(e, CURLOPT_CAINFO, nullptr);
  curl_easy_setopt(e, CURLOPT_SSLVERSION, ProtocolesCurl(s.Protocoles));
  curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, RappelContexteSsl);
  curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, &r);
  if (r.ModeCertificat == TCertificatClient::Defini) {
    if (r.ClePem.isEmpty()) return ERROR_WINHTTP_CLIENT_CERT_NO_PRIVATE_KEY;
    // Given to libcurl (not only to the TLS context) so that a connection made with another
    // certificate, or none, is never reused for this request.
    curl_blob cert{const_cast<char *>(r.CertificatDer.constData()),
                   static_cast<size_t>(r.CertificatDer.size()), CURL_BLOB_COPY};
    curl_blob cle{const_cast<char *>(r.ClePem.constData()), static_cast<size_t>(r.ClePem.size()),
                  CURL_BLOB_COPY};
    curl_easy_setopt(e, CURLOPT_SSLCERT_BLOB, &cert);
    curl_easy_setopt(e, CURLOPT_SSLCERTTYPE, "DER");
    curl_easy_setopt(e, CURLOPT_SSLKEY_BLOB, &cle);
    curl_easy_setopt(e, CURLOPT_SSLKEYTYPE, "PEM");
  }

  if (r.IdentiteProxy && !r.ProxyUtf8.isEmpty()) {
    curl_easy_setopt(e, CURLOPT_PROXYUSERNAME, r.IdentiteProxy->Utilisateur.constData());
    curl_easy_setopt(e, CURLOPT_PROXYPASSWORD, r.IdentiteProxy->MotDePasse.constData());
    curl_easy_setopt(e, CURLOPT_PROXYAUTH, SchemaCurl(r.IdentiteProxy->Schema));
  }
  if (r.IdentiteServeur && !(desactivees & WINHTTP_DISABLE_AUTHENTICATION)) {
    curl_easy_setopt(e, CURLOPT_USERNAME, r.IdentiteServeur->Utilisateur.constData());
    curl_easy_setopt(e, CURLOPT_PASSWORD, r.IdentiteServeur->MotDePasse.constData());
    curl_easy_setopt(e, CURLOPT_HTTPAUTH, SchemaCurl(r.IdentiteServeur->Schema));
  }
  return 0;
}

void TMoteur::Demarrer(const std::shared_ptr<TRequete> &r) {
  DWORD erreur;
  {
    std::lock_guard<std::mutex> l(r->M);
    if (r->Ferme) return;
    erreur = Configurer(*r, r->EntetesAppelant);
    if (erreur) {
      // Stopped before reaching the network: the request may be sent again at once.
      r->Actif = false;
      r->Termine = true;
      r->Erreur = erreur;
    } else {
      r->DerniereActivite = Horloge::now();
      r->Actif = true;
    }
  }
  if (!erreur) {
    actifs_.insert(r);
    curl_multi_add_handle(multi_, r->Easy);
    r->DansMulti = true;
  }
  Avancer(r);
}

void TMoteur::Retirer(const std::shared_ptr<TRequete> &r) {
  if (r->DansMulti) {
    curl_multi_remove_handle(multi_, r->Easy);
    r->DansMulti = false;
  }
  actifs_.erase(r);
}

void TMoteur::Arreter(const std::shared_ptr<TRequete> &r) {
  Retirer(r);
  std::lock_guard<std::mutex> l(r->M);
  r->Actif = false;
}

void TMoteur::Relancer(const std::shared_ptr<TRequete> &r) {
  bool envoi, reception;
  {
    std::lock_guard<std::mutex> l(r->M);
    envoi = r->RelancerEnvoi && r->PauseEnvoi;
    reception = r->RelancerReception && r->PauseReception;
    if (envoi) r->PauseEnvoi = false;
    if (reception) r->PauseReception = false;
    r->RelancerEnvoi = r->RelancerReception = false;
    if (!r->DansMulti || (!envoi && !reception)) return;
    r->DerniereActivite = Horloge::now();
  }
  // Resuming may deliver held data at once, through the callbacks, which take the lock.
  curl_easy_pause(r->Easy, CURLPAUSE_CONT);
}

void TMoteur::Terminer(const std::shared_ptr<TRequete> &r, CURLcode code) {
  long codeConnect = 0;
  curl_easy_getinfo(r->Easy, CURLINFO_HTTP_CONNECTCODE, &codeConnect);
  Retirer(r);
  {
    // Both in one step: a caller that asks for the answer meanwhile must find the request
    // either running or finished, never neither.
    std::lock_guard<std::mutex> l(r->M);
    r->Actif = false;
    r->Termine = true;
    if (r->CertificatDemande) {
      r->Erreur = ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED;
    } else if (code != CURLE_OK && codeConnect >= 300 && r->Statut == codeConnect) {
      // The proxy refused the tunnel: its answer is the response, as WinHTTP gives it.
      r->Erreur = 0;
      r->EntetesPrets = true;
    } else {
      r->Erreur = ErreurCurl(code);
      if (!r->Erreur) r->EntetesPrets = true;
    }
  }
  Avancer(r);
}

void TMoteur::Surveiller(long &prochain) {
  const auto maintenant = Horloge::now();
  std::vector<std::shared_ptr<TRequete>> expirees, annonces;
  for (const auto &r : actifs_) {
    std::lock_guard<std::mutex> l(r->M);
    if (r->EnvoiEnCours && r->EcheanceEnvoi) {
      if (maintenant >= *r->EcheanceEnvoi) {
        annonces.push_back(r);
      } else {
        prochain = std::min(prochain,
                            static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                  *r->EcheanceEnvoi - maintenant)
                                                  .count()) +
                                1);
      }
    }
    if (!r->Prereq || r->PauseReception || r->PauseEnvoi) continue;
    const int delai = r->Consomme < r->Total ? r->Delais.Envoi : r->Delais.Reception;
    if (delai <= 0) continue;
    const auto echeance = r->DerniereActivite + std::chrono::milliseconds(delai);
    if (maintenant >= echeance) {
      expirees.push_back(r);
    } else {
      const long reste = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               echeance - maintenant)
                                               .count()) +
                         1;
      prochain = std::min(prochain, reste);
    }
  }
  for (const auto &r : annonces) Avancer(r);
  for (const auto &r : expirees) Terminer(r, CURLE_OPERATION_TIMEDOUT);
}

bool TMoteur::AttendreCommandeActivement() {
  // On a single processor the client cannot give its order meanwhile.
  static const bool plusieursProcesseurs = std::thread::hardware_concurrency() > 1;
  if (!plusieursProcesseurs) return false;
  const auto fin = Horloge::now() + kAttenteActive;
  do {
    for (int i = 0; i < 64; ++i) {
      if (commandesPostees_.load(std::memory_order_relaxed)) return true;
      Patienter();
    }
  } while (Horloge::now() < fin);
  return false;
}

void TMoteur::Boucle() {
  for (;;) {
    std::deque<std::function<void()>> lot;
    {
      std::lock_guard<std::mutex> l(m_);
      if (arret_) return;
      lot.swap(commandes_);
    }
    bool travail = !lot.empty();
    for (auto &f : lot) f();
    int enCours = 0;
    curl_multi_perform(multi_, &enCours);
    int restants = 0;
    while (CURLMsg *msg = curl_multi_info_read(multi_, &restants)) {
      if (msg->msg != CURLMSG_DONE) continue;
      TRequete *brut = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &brut);
      std::shared_ptr<TRequete> r;
      for (const auto &a : actifs_)
        if (a.get() == brut) r = a;
      if (r) {
        Terminer(r, msg->data.result);
        travail = true;
      }
    }
    long prochain = 1000;
    Surveiller(prochain);
    long delaiCurl = -1;
    curl_multi_timeout(multi_, &delaiCurl);
    if (delaiCurl >= 0) prochain = std::min(prochain, delaiCurl);
    {
      std::lock_guard<std::mutex> l(m_);
      if (!commandes_.empty()) continue;
      commandesPostees_.store(false, std::memory_order_relaxed);
    }
    // A client that just got its answer, or just gave an order, usually gives the next one
    // within microseconds: catching it awake spares the cost of waking this thread up.
    if (travail && actifs_.empty() && AttendreCommandeActivement()) continue;
    eveille_.store(false);
    if (!commandesPostees_.load())
      curl_multi_poll(multi_, nullptr, 0, static_cast<int>(prochain), nullptr);
    eveille_.store(true);
  }
}

void Avancer(const std::shared_ptr<TRequete> &r) {
  std::lock_guard<std::recursive_mutex> livraison(r->Livraison);
  std::vector<TNotification> liste;
  bool relancerReception = false;
  {
    std::lock_guard<std::mutex> l(r->M);
    if (r->Ferme) return;
    const bool echec = r->Termine && r->Erreur != 0;
    const qint64 opt = r->Optionnel.size();
    if (r->EnvoiEnCours) {
      const bool envoye = r->Prereq && r->Consomme >= opt;
      if (envoye && !r->EcheanceEnvoi) r->EcheanceEnvoi = Horloge::now() + kDelaiAnnonceEnvoi;
      if (r->EntetesPrets || (envoye && (r->Total > opt || Horloge::now() >= *r->EcheanceEnvoi))) {
        r->EnvoiEnCours = false;
        if (!r->EnvoiAnnonce) {
          r->EnvoiAnnonce = true;
          liste.push_back({WINHTTP_CALLBACK_STATUS_SENDING_REQUEST, {}});
        }
        if (r->Total == opt)
          liste.push_back(
              NotifDword(WINHTTP_CALLBACK_STATUS_REQUEST_SENT, static_cast<DWORD>(opt)));
        liste.push_back({WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE, {}});
      } else if (echec) {
        r->EnvoiEnCours = false;
        liste.push_back(NotifErreur(API_SEND_REQUEST, r->Erreur));
      }
    }
    if (r->EcritureEnCours) {
      const qint64 n = r->Morceau.size();
      if (r->Consomme >= opt + r->Ecrit + n || (r->Termine && !echec)) {
        r->EcritureEnCours = false;
        r->Ecrit += n;
        r->Morceau.clear();
        if (opt + r->Ecrit >= r->Total)
          liste.push_back(NotifDword(WINHTTP_CALLBACK_STATUS_REQUEST_SENT, static_cast<DWORD>(n)));
        liste.push_back(NotifDword(WINHTTP_CALLBACK_STATUS_WRITE_COMPLETE, static_cast<DWORD>(n)));
      } else if (echec) {
        r->EcritureEnCours = false;
        liste.push_back(NotifErreur(API_WRITE_DATA, r->Erreur));
      }
    }
    if (r->ReceptionEnCours && !r->EnvoiEnCours && !r->EcritureEnCours) {
      if (r->EntetesPrets && !echec) {
        r->ReceptionEnCours = false;
        DWORD lg = 0;
        for (const QByteArray &e : r->LignesEntetes) lg += static_cast<DWORD>(e.size() + 2);
        liste.push_back({WINHTTP_CALLBACK_STATUS_RECEIVING_RESPONSE, {}});
        liste.push_back(NotifDword(WINHTTP_CALLBACK_STATUS_RESPONSE_RECEIVED, lg));
        liste.push_back({WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE, {}});
      } else if (echec) {
        r->ReceptionEnCours = false;
        liste.push_back(NotifErreur(API_RECEIVE_RESPONSE, r->Erreur));
      }
    }
    const qsizetype disponible = r->Disponible;
    if (r->InterrogationEnCours) {
      if (disponible > 0 || (r->Termine && !echec)) {
        r->InterrogationEnCours = false;
        liste.push_back(
            NotifDword(WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE, static_cast<DWORD>(disponible)));
      } else if (echec) {
        r->InterrogationEnCours = false;
        liste.push_back(NotifErreur(API_QUERY_DATA_AVAILABLE, r->Erreur));
      }
    }
    if (r->LectureEnCours) {
      if (disponible > 0 || (r->Termine && !echec)) {
        r->LectureEnCours = false;
        const DWORD n = static_cast<DWORD>(std::min<qsizetype>(disponible, r->TailleLecture));
        for (DWORD copie = 0; copie < n;) {
          const QByteArray &piece = r->Tampon.front();
          const qsizetype k = std::min<qsizetype>(n - copie, piece.size() - r->DebutTampon);
          memcpy(r->TamponLecture + copie, piece.constData() + r->DebutTampon,
                 static_cast<size_t>(k));
          copie += static_cast<DWORD>(k);
          r->DebutTampon += k;
          if (r->DebutTampon == piece.size()) {
            r->Tampon.pop_front();
            r->DebutTampon = 0;
          }
        }
        r->Disponible -= n;
        TNotification lu{WINHTTP_CALLBACK_STATUS_READ_COMPLETE, {}};
        lu.Pointeur = r->TamponLecture;
        lu.Longueur = n;
        liste.push_back(lu);
        if (r->PauseReception && !r->RelancerReception && r->Disponible < kTamponReceptionMax / 2) {
          r->RelancerReception = true;
          relancerReception = true;
        }
      } else if (echec) {
        r->LectureEnCours = false;
        liste.push_back(NotifErreur(API_READ_DATA, r->Erreur));
      }
    }
  }
  if (relancerReception) {
    std::weak_ptr<TRequete> w = r;
    Moteur().Poster([w] {
      if (auto s = w.lock()) Moteur().Relancer(s);
    });
  }
  Notifier(*r, r->Self, liste);
}

void Fermer(const std::shared_ptr<THandle> &h, HINTERNET cle) {
  if (h->Genre == TGenre::Requete && Moteur().SurThreadMoteur()) {
    auto r = std::static_pointer_cast<TRequete>(h);
    Moteur().Arreter(r);
  }
  std::lock_guard<std::recursive_mutex> livraison(h->Livraison);
  {
    // Nothing of this handle is notified after its closing.
    std::lock_guard<std::mutex> l(h->M);
    h->Ferme = true;
  }
  HINTERNET valeur = cle;
  TNotification n{WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING,
                  QByteArray(reinterpret_cast<const char *>(&valeur), sizeof valeur)};
  Notifier(*h, cle, {n});
  std::lock_guard<std::mutex> l(h->M);
  h->Callback = nullptr;
}

}  // namespace

// ---- API -------------------------------------------------------------------------------------

char16_t *GlobalAllocTexte(const QString &texte) {
  auto *p = static_cast<char16_t *>(::malloc((texte.size() + 1) * sizeof(char16_t)));
  if (!p) return nullptr;
  memcpy(p, texte.utf16(), texte.size() * sizeof(char16_t));
  p[texte.size()] = 0;
  return p;
}

void *GlobalFree(void *memoire) {
  ::free(memoire);
  return nullptr;
}

void WinHttpDefinirAutoritesSupplementaires(const QByteArray &pem) {
  std::vector<X509 *> nouvelles;
  BIO *bio = BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size()));
  while (X509 *x = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) nouvelles.push_back(x);
  ERR_clear_error();
  BIO_free(bio);
  std::lock_guard<std::mutex> l(GMutexAutorites);
  for (X509 *x : GAutorites) X509_free(x);
  GAutorites = std::move(nouvelles);
}

HINTERNET WinHttpOpen(const QString &agent, DWORD acces, const QString &proxy,
                      const QString &contournement, DWORD drapeaux) {
  if (acces != WINHTTP_ACCESS_TYPE_DEFAULT_PROXY && acces != WINHTTP_ACCESS_TYPE_NO_PROXY &&
      acces != WINHTTP_ACCESS_TYPE_NAMED_PROXY && acces != WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (acces == WINHTTP_ACCESS_TYPE_NAMED_PROXY && proxy.trimmed().isEmpty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Moteur();
  auto s = std::make_shared<TSession>();
  s->Agent = agent;
  s->Proxy = {acces, proxy, contournement};
  s->Partage = curl_share_init();
  curl_share_setopt(s->Partage, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
  return Enregistrer(s);
}

HINTERNET WinHttpConnect(HINTERNET hSession, const QString &serveur, Word port, DWORD) {
  auto s = TrouverGenre<TSession>(hSession, TGenre::Session);
  if (!s) return nullptr;
  if (serveur.isEmpty()) {
    SetLastError(ERROR_WINHTTP_INVALID_URL);
    return nullptr;
  }
  auto c = std::make_shared<TConnexion>();
  c->Session = s;
  c->Serveur = serveur;
  c->Port = port;
  std::lock_guard<std::mutex> l(s->M);
  c->Delais = s->Delais;
  c->Callback = s->Callback;
  c->Masque = s->Masque;
  return Enregistrer(c);
}

HINTERNET WinHttpOpenRequest(HINTERNET hConnect, const QString &verbe, const QString &objet,
                             const QString &version, const QString &, const void *,
                             DWORD drapeaux) {
  auto c = TrouverGenre<TConnexion>(hConnect, TGenre::Connexion);
  if (!c) return nullptr;
  auto r = std::make_shared<TRequete>();
  r->Connexion = c;
  r->Verbe = verbe.isEmpty() ? QStringLiteral("GET") : verbe;
  r->Objet = objet.isEmpty() ? QStringLiteral("/") : objet;
  r->Version = version;
  r->Drapeaux = drapeaux;
  {
    std::lock_guard<std::mutex> l(c->M);
    r->Delais = c->Delais;
    r->Callback = c->Callback;
    r->Masque = c->Masque;
  }
  r->Moi = r;
  r->Self = Enregistrer(r);
  return r->Self;
}

bool WinHttpCloseHandle(HINTERNET h) {
  std::shared_ptr<THandle> p;
  {
    std::lock_guard<std::mutex> l(GMutexHandles);
    auto it = GHandles.find(h);
    if (it == GHandles.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return false;
    }
    p = it->second;
    GHandles.erase(it);
  }
  // A request that the worker no longer drives is closed at once, on the caller's thread, as
  // WinHTTP may do; otherwise the worker takes it out of its transfers first.
  bool inactive = p->Genre != TGenre::Requete;
  if (!inactive) {
    auto *r = static_cast<TRequete *>(p.get());
    std::lock_guard<std::mutex> l(r->M);
    inactive = !r->Actif && !r->EnvoiEnCours;
  }
  if (inactive)
    Fermer(p, h);
  else
    Moteur().Poster([p, h] { Fermer(p, h); });
  return true;
}

bool WinHttpSetOption(HINTERNET h, DWORD option, const void *tampon, DWORD longueur) {
  auto p = Trouver(h);
  if (!p) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  auto dword = [&](DWORD &out) {
    if (!tampon || longueur < sizeof(DWORD)) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return false;
    }
    memcpy(&out, tampon, sizeof(DWORD));
    return true;
  };
  std::lock_guard<std::mutex> l(p->M);
  auto *s = p->Genre == TGenre::Session ? static_cast<TSession *>(p.get()) : nullptr;
  auto *r = p->Genre == TGenre::Requete ? static_cast<TRequete *>(p.get()) : nullptr;
  switch (option) {
    case WINHTTP_OPTION_CONTEXT_VALUE:
      if (!tampon || longueur < sizeof(DWORD_PTR)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return false;
      }
      memcpy(&p->Contexte, tampon, sizeof(DWORD_PTR));
      return true;
    case WINHTTP_OPTION_PROXY: {
      if (!s && !r) break;
      if (!tampon || longueur < sizeof(WINHTTP_PROXY_INFO)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return false;
      }
      const auto *info = static_cast<const WINHTTP_PROXY_INFO *>(tampon);
      TInfoProxyWinHttp ip{
          info->dwAccessType, info->lpszProxy ? QString::fromUtf16(info->lpszProxy) : QString(),
          info->lpszProxyBypass ? QString::fromUtf16(info->lpszProxyBypass) : QString()};
      if (s)
        s->Proxy = ip;
      else
        r->Proxy = ip;
      return true;
    }
    case WINHTTP_OPTION_SECURE_PROTOCOLS: {
      if (!s) break;
      DWORD v;
      if (!dword(v)) return false;
      constexpr DWORD connus =
          WINHTTP_FLAG_SECURE_PROTOCOL_TLS1 | WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_1 |
          WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_2 | WINHTTP_FLAG_SECURE_PROTOCOL_TLS1_3 |
          0x8 /* SSL2 */ | 0x20 /* SSL3 */;
      if (v & ~connus) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
      }
      s->Protocoles = v;
      return true;
    }
    case WINHTTP_OPTION_DISABLE_FEATURE: {
      if (!r) break;
      DWORD v;
      if (!dword(v)) return false;
      r->FonctionsDesactivees |= v;
      return true;
    }
    case WINHTTP_OPTION_CLIENT_CERT_CONTEXT:
      if (!r) break;
      r->CertificatDer.clear();
      r->ClePem.clear();
      if (!tampon) {
        r->ModeCertificat = TCertificatClient::Aucun;
      } else {
        const auto *ctx = static_cast<const certstore::TContexteCertificat *>(tampon);
        r->ModeCertificat = TCertificatClient::Defini;
        r->CertificatDer = ctx->Der();
        if (EVP_PKEY *cle = ctx->ClePrivee()) {
          BIO *bio = BIO_new(BIO_s_mem());
          PEM_write_bio_PrivateKey(bio, cle, nullptr, nullptr, 0, nullptr, nullptr);
          char *data = nullptr;
          const long lg = BIO_get_mem_data(bio, &data);
          r->ClePem = QByteArray(data, lg);
          BIO_free(bio);
        }
      }
      return true;
    default:
      SetLastError(ERROR_WINHTTP_INVALID_OPTION);
      return false;
  }
  SetLastError(ERROR_WINHTTP_INCORRECT_HANDLE_TYPE);
  return false;
}

bool WinHttpSetTimeouts(HINTERNET h, int resolution, int connexion, int envoi, int reception) {
  auto p = Trouver(h);
  if (!p) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  if (resolution < -1 || connexion < -1 || envoi < -1 || reception < -1) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  std::lock_guard<std::mutex> l(p->M);
  p->Delais = {resolution, connexion, envoi, reception};
  return true;
}

WINHTTP_STATUS_CALLBACK WinHttpSetStatusCallback(HINTERNET h, WINHTTP_STATUS_CALLBACK cb,
                                                 DWORD masque, DWORD_PTR) {
  auto p = Trouver(h);
  if (!p) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WINHTTP_INVALID_STATUS_CALLBACK;
  }
  std::lock_guard<std::mutex> l(p->M);
  WINHTTP_STATUS_CALLBACK ancien = p->Callback;
  p->Callback = cb;
  p->Masque = masque;
  return ancien;
}

bool WinHttpSendRequest(HINTERNET h, const QString &entetes, DWORD longueurEntetes,
                        const void *optionnel, DWORD longueurOptionnel, DWORD total, DWORD_PTR) {
  auto r = TrouverGenre<TRequete>(h, TGenre::Requete);
  if (!r) return false;
  if (total < longueurOptionnel || (longueurOptionnel && !optionnel)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  {
    std::lock_guard<std::mutex> l(r->M);
    if (r->Actif || r->EnvoiEnCours) {
      SetLastError(ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
      return false;
    }
    r->Optionnel = QByteArray(static_cast<const char *>(optionnel), longueurOptionnel);
    r->Total = total;
    r->Consomme = r->Ecrit = 0;
    r->Morceau.clear();
    r->EnvoiEnCours = true;
    r->EcritureEnCours = r->ReceptionEnCours = r->InterrogationEnCours = r->LectureEnCours = false;
    r->Prereq = r->NouvelleConnexion = r->EnvoiAnnonce = false;
    r->EcheanceEnvoi.reset();
    r->PauseEnvoi = r->PauseReception = r->RelancerEnvoi = r->RelancerReception = false;
    r->CertificatDemande = false;
    r->Statut = 0;
    r->VersionReponse.clear();
    r->LignesEntetes.clear();
    r->EntetesPrets = false;
    r->Tampon.clear();
    r->DebutTampon = 0;
    r->Disponible = 0;
    r->Termine = false;
    r->Erreur = 0;
    r->Actif = true;
    r->TexteStatut.clear();
    r->EntetesAppelant = longueurEntetes == DWORD(-1) || longueurEntetes >= DWORD(entetes.size())
                             ? entetes
                             : entetes.left(static_cast<qsizetype>(longueurEntetes));
  }
  Moteur().Poster([r] { Moteur().Demarrer(r); });
  return true;
}

bool WinHttpWriteData(HINTERNET h, const void *tampon, DWORD n, DWORD *ecrits) {
  auto r = TrouverGenre<TRequete>(h, TGenre::Requete);
  if (!r) return false;
  if (!tampon && n > 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  {
    std::lock_guard<std::mutex> l(r->M);
    if (r->EnvoiEnCours || r->EcritureEnCours || r->Termine ||
        r->Optionnel.size() + r->Ecrit + n > r->Total) {
      SetLastError(ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
      return false;
    }
    r->Morceau = QByteArray(static_cast<const char *>(tampon), n);
    r->EcritureEnCours = true;
    r->RelancerEnvoi = true;
  }
  if (ecrits) *ecrits = 0;
  Moteur().Poster([r] {
    Moteur().Relancer(r);
    Avancer(r);
  });
  return true;
}

bool WinHttpReceiveResponse(HINTERNET h, void *) {
  auto r = TrouverGenre<TRequete>(h, TGenre::Requete);
  if (!r) return false;
  {
    std::lock_guard<std::mutex> l(r->M);
    if (r->EnvoiEnCours || r->EcritureEnCours || r->Optionnel.size() + r->Ecrit < r->Total ||
        (!r->Actif && !r->Termine)) {
      SetLastError(ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
      return false;
    }
    r->ReceptionEnCours = true;
  }
  Avancer(r);
  return true;
}

bool WinHttpQueryDataAvailable(HINTERNET h, DWORD *disponible) {
  auto r = TrouverGenre<TRequete>(h, TGenre::Requete);
  if (!r) return false;
  {
    std::lock_guard<std::mutex> l(r->M);
    if (!r->EntetesPrets || r->ReceptionEnCours || r->LectureEnCours) {
      SetLastError(ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
      return false;
    }
    r->InterrogationEnCours = true;
  }
  if (disponible) *disponible = 0;
  Avancer(r);
  return true;
}

bool WinHttpReadData(HINTERNET h, void *tampon, DWORD n, DWORD *lus) {
  auto r = TrouverGenre<TRequete>(h, TGenre::Requete);
  if (!r) return false;
  if (!tampon && n > 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  {
    std::lock_guard<std::mutex> l(r->M);
    if (!r->EntetesPrets || r->ReceptionEnCours || r->LectureEnCours || r->InterrogationEnCours) {
      SetLastError(ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
      return false;
    }
    r->LectureEnCours = true;
    r->TamponLecture = static_cast<char *>(tampon);
    r->TailleLecture = n;
  }
  if (lus) *lus = 0;
  Avancer(r);
  return true;
}

bool WinHttpSetCredentials(HINTERNET h, DWORD cible, DWORD schema, const QString &utilisateur,
                           const QString &motDePasse, void *) {
  auto r = TrouverGenre<TRequete>(h, TGenre::Requete);
  if (!r) return false;
  if ((cible != WINHTTP_AUTH_TARGET_SERVER && cible != WINHTTP_AUTH_TARGET_PROXY) ||
      SchemaCurl(schema) == static_cast<long>(CURLAUTH_NONE)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  TIdentite id{schema, utilisateur.toUtf8(), motDePasse.toUtf8()};
  std::lock_guard<std::mutex> l(r->M);
  (cible == WINHTTP_AUTH_TARGET_PROXY ? r->IdentiteProxy : r->IdentiteServeur) = id;
  return true;
}

namespace {
QString ValeurEntete(const QList<QByteArray> &lignes, const QByteArray &nom, DWORD index,
                     bool &trouve) {
  DWORD vu = 0;
  for (qsizetype i = 1; i < lignes.size(); ++i) {
    const QByteArray &l = lignes[i];
    const int dp = l.indexOf(':');
    if (dp <= 0 || l.left(dp).trimmed().compare(nom, Qt::CaseInsensitive) != 0) continue;
    if (vu++ < index) continue;
    trouve = true;
    return QString::fromUtf8(l.mid(dp + 1).trimmed());
  }
  trouve = false;
  return {};
}
}  // namespace

bool WinHttpQueryHeaders(HINTERNET h, DWORD niveau, const QString &nom, void *tampon,
                         DWORD *longueur, DWORD *index) {
  auto r = TrouverGenre<TRequete>(h, TGenre::Requete);
  if (!r) return false;
  if (!longueur) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  QString valeur;
  {
    std::lock_guard<std::mutex> l(r->M);
    if (!r->EntetesPrets || r->Statut == 0) {
      SetLastError(ERROR_WINHTTP_INCORRECT_HANDLE_STATE);
      return false;
    }
    const DWORD base = niveau & 0xFFFF;
    bool trouve = true;
    const DWORD i = index ? *index : 0;
    switch (base) {
      case WINHTTP_QUERY_STATUS_CODE:
        valeur = QString::number(r->Statut);
        break;
      case WINHTTP_QUERY_VERSION:
        valeur = r->VersionReponse;
        break;
      case WINHTTP_QUERY_STATUS_TEXT:
        valeur = r->TexteStatut;
        break;
      case WINHTTP_QUERY_RAW_HEADERS_CRLF:
        for (const QByteArray &e : r->LignesEntetes)
          valeur += QString::fromUtf8(e) + QStringLiteral("\r\n");
        valeur += QStringLiteral("\r\n");
        break;
      case WINHTTP_QUERY_RAW_HEADERS:
        for (const QByteArray &e : r->LignesEntetes) valeur += QString::fromUtf8(e) + QChar(0);
        break;
      case WINHTTP_QUERY_CONTENT_TYPE:
        valeur = ValeurEntete(r->LignesEntetes, "Content-Type", i, trouve);
        break;
      case WINHTTP_QUERY_CONTENT_LENGTH:
        valeur = ValeurEntete(r->LignesEntetes, "Content-Length", i, trouve);
        break;
      case WINHTTP_QUERY_LOCATION:
        valeur = ValeurEntete(r->LignesEntetes, "Location", i, trouve);
        break;
      case WINHTTP_QUERY_WWW_AUTHENTICATE:
        valeur = ValeurEntete(r->LignesEntetes, "WWW-Authenticate", i, trouve);
        break;
      case WINHTTP_QUERY_PROXY_AUTHENTICATE:
        valeur = ValeurEntete(r->LignesEntetes, "Proxy-Authenticate", i, trouve);
        break;
      case WINHTTP_QUERY_CUSTOM:
        valeur = ValeurEntete(r->LignesEntetes, nom.toUtf8(), i, trouve);
        break;
      default:
        SetLastError(ERROR_WINHTTP_INVALID_OPTION);
        return false;
    }
    if (!trouve) {
      SetLastError(ERROR_WINHTTP_HEADER_NOT_FOUND);
      return false;
    }
  }
  if (niveau & WINHTTP_QUERY_FLAG_NUMBER) {
    bool ok = false;
    const DWORD v = valeur.toUInt(&ok);
    if (!ok) {
      SetLastError(ERROR_WINHTTP_INVALID_QUERY_REQUEST);
      return false;
    }
    if (*longueur < sizeof(DWORD) || !tampon) {
      *longueur = sizeof(DWORD);
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return false;
    }
    memcpy(tampon, &v, sizeof v);
    *longueur = sizeof v;
    return true;
  }
  const DWORD requis = static_cast<DWORD>((valeur.size() + 1) * sizeof(char16_t));
  if (!tampon || *longueur < requis) {
    *longueur = requis;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return false;
  }
  memcpy(tampon, valeur.utf16(), valeur.size() * sizeof(char16_t));
  static_cast<char16_t *>(tampon)[valeur.size()] = 0;
  *longueur = static_cast<DWORD>(valeur.size() * sizeof(char16_t));
  if (index) ++*index;
  return true;
}

bool WinHttpQueryAuthSchemes(HINTERNET h, DWORD *supportes, DWORD *premier, DWORD *cible) {
  auto r = TrouverGenre<TRequete>(h, TGenre::Requete);
  if (!r) return false;
  if (!supportes || !premier || !cible) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  std::lock_guard<std::mutex> l(r->M);
  if (!r->EntetesPrets || (r->Statut != 401 && r->Statut != 407)) {
    SetLastError(ERROR_INVALID_OPERATION);
    return false;
  }
  const QByteArray nom = r->Statut == 407 ? "Proxy-Authenticate" : "WWW-Authenticate";
  DWORD masque = 0, tete = 0;
  for (qsizetype i = 1; i < r->LignesEntetes.size(); ++i) {
    const QByteArray &l = r->LignesEntetes[i];
    const int dp = l.indexOf(':');
    if (dp <= 0 || l.left(dp).trimmed().compare(nom, Qt::CaseInsensitive) != 0) continue;
    const QByteArray schema = l.mid(dp + 1).trimmed().split(' ').value(0).toLower();
    DWORD bit = 0;
    if (schema == "basic")
      bit = WINHTTP_AUTH_SCHEME_BASIC;
    else if (schema == "ntlm")
      bit = WINHTTP_AUTH_SCHEME_NTLM;
    else if (schema == "digest")
      bit = WINHTTP_AUTH_SCHEME_DIGEST;
    else if (schema == "negotiate")
      bit = WINHTTP_AUTH_SCHEME_NEGOTIATE;
    else if (schema == "passport1.4")
      bit = WINHTTP_AUTH_SCHEME_PASSPORT;
    if (!bit) continue;
    if (!tete) tete = bit;
    masque |= bit;
  }
  if (!masque) {
    SetLastError(ERROR_INVALID_OPERATION);
    return false;
  }
  *supportes = masque;
  *premier = tete;
  *cible = r->Statut == 407 ? WINHTTP_AUTH_TARGET_PROXY : WINHTTP_AUTH_TARGET_SERVER;
  return true;
}
