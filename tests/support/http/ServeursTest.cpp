#include "tests/support/http/ServeursTest.h"

#include "platform/certstore/CertStore.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <list>
#include <sstream>
#include <string>
#include <vector>

#include <httplib.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>

#include "platform/base/AnalyseThreads.h"
#include "tests/support/Programme.h"
#include "tests/support/TestEnv.h"
#include "tests/support/pki/TestPki.h"

namespace testhttp {

namespace {
QString SujetClient(const SSL *ssl) {
  if (!ssl) return QStringLiteral("aucun");
  X509 *x = SSL_get1_peer_certificate(ssl);
  if (!x) return QStringLiteral("aucun");
  char texte[512] = {};
  X509_NAME_oneline(X509_get_subject_name(x), texte, sizeof texte);
  X509_free(x);
  return QString::fromUtf8(texte);
}

// The inodes of the sockets listening on 127.0.0.1:port, as the kernel lists them.
std::vector<std::string> SocketsALEcoute(int port) {
  char adresse[16];
  std::snprintf(adresse, sizeof adresse, "0100007F:%04X", static_cast<unsigned>(port));
  std::vector<std::string> inodes;
  std::ifstream table("/proc/net/tcp");
  std::string ligne;
  std::getline(table, ligne);  // the titles
  while (std::getline(table, ligne)) {
    std::istringstream champs(ligne);
    std::string numero, locale, distante, etat, files, minuterie, relances, uid, delai, inode;
    if (champs >> numero >> locale >> distante >> etat >> files >> minuterie >> relances >> uid >>
            delai >> inode &&
        locale == adresse && etat == "0A")
      inodes.push_back(inode);
  }
  return inodes;
}

// Whether the process holds one of these sockets.
bool TientUnSocket(pid_t pid, const std::vector<std::string> &inodes) {
  const std::string dossier = "/proc/" + std::to_string(pid) + "/fd";
  DIR *d = ::opendir(dossier.c_str());
  if (!d) return false;
  bool tient = false;
  while (const dirent *e = ::readdir(d)) {
    char cible[64] = {};
    const std::string lien = dossier + '/' + e->d_name;
    if (::readlink(lien.c_str(), cible, sizeof cible - 1) <= 0) continue;
    for (const std::string &inode : inodes)
      tient = tient || std::string(cible) == "socket:[" + inode + "]";
  }
  ::closedir(d);
  return tient;
}

// Until the program started listens on `port` itself, or has ended (the port was taken
// meanwhile, by another program or another copy of the tests running at the same time: a
// listener on the port that is not the program's is never taken for it). The bound is only a
// guard against a program that hangs.
bool AttendrePort(test2p::TProgramme &programme, int port, int ms) {
  const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < fin) {
    if (TientUnSocket(programme.Pid(), SocketsALEcoute(port))) return true;
    if (programme.AttendreFin(20)) return false;
  }
  return false;
}

// A socket listening on a port of 127.0.0.1 that the system chooses; `quoi` names the peer in the
// exception when it cannot.
int EcouterLoopback(int attente, int &port, const char *quoi) {
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t lg = sizeof a;
  if (s < 0 || ::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
      ::listen(s, attente) != 0 || ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &lg) != 0) {
    if (s >= 0) ::close(s);
    throw std::runtime_error(std::string(quoi) + " could not listen");
  }
  port = ntohs(a.sin_port);
  return s;
}

// Starts `programme` with the arguments `preparer` gives for a free port of 127.0.0.1 (writing
// its configuration for that port), trying a few ports until it listens; null and port 0 when it
// never does.
std::unique_ptr<test2p::TProgramme> LancerSurPortLibre(
    const QString &programme, const std::function<QStringList(int)> &preparer, int &port) {
  port = 0;
  for (int essai = 0; essai < 5; ++essai) {
    const int candidat = PortLibre();
    auto processus = std::make_unique<test2p::TProgramme>();
    if (processus->Lancer(programme, preparer(candidat), {test2p::TProgramme::TSortie::Ignoree}) &&
        AttendrePort(*processus, candidat, 60000)) {
      port = candidat;
      return processus;
    }
    processus->Terminer();
  }
  return nullptr;
}

// The socket of 127.0.0.1:`port` whose peer is `adresse`:`portPair`, among the process's
// descriptors; -1 when none is. Called while that connection is open, so the descriptor found
// is that socket and no other.
int SocketDeLaConnexion(int port, const std::string &adresse, int portPair) {
  int trouve = -1;
  DIR *d = ::opendir("/proc/self/fd");
  if (!d) return -1;
  while (const dirent *e = ::readdir(d)) {
    if (e->d_name[0] < '0' || e->d_name[0] > '9') continue;
    const int s = std::atoi(e->d_name);
    sockaddr_in local{}, pair{};
    socklen_t lgLocal = sizeof local, lgPair = sizeof pair;
    char texte[INET_ADDRSTRLEN] = {};
    if (::getsockname(s, reinterpret_cast<sockaddr *>(&local), &lgLocal) == 0 &&
        local.sin_family == AF_INET && ntohs(local.sin_port) == port &&
        ::getpeername(s, reinterpret_cast<sockaddr *>(&pair), &lgPair) == 0 &&
        pair.sin_family == AF_INET && ntohs(pair.sin_port) == portPair &&
        ::inet_ntop(AF_INET, &pair.sin_addr, texte, sizeof texte) && adresse == texte) {
      trouve = s;
      break;
    }
  }
  ::closedir(d);
  return trouve;
}

}  // namespace

// The connections of a TServeurTest, each served on a thread of its own: the library's pool of
// a few threads would give each connection a client keeps open a thread until the idle time-out,
// and the next connections would wait for one. A connection says which socket it is at its first
// request (a copy of the descriptor, closed when its thread ends, so that the stop reaches that
// connection and never a descriptor the system gave to another since). The stop ends the
// reading side of each: a connection waiting for its next request sees the end and closes, an
// answer being written is finished first.
class TConnexionsServeur {
 public:
  ~TConnexionsServeur() { Joindre(); }

  void Lancer(std::function<void()> travail) {
    TVerrou verrou(verrou_);
    for (auto c = connexions_.begin(); c != connexions_.end();) {
      if (c->Finie && c->Fil.joinable()) c->Fil.join();
      c = c->Finie ? connexions_.erase(c) : std::next(c);
    }
    TConnexion &connexion = connexions_.emplace_back();
    connexion.Fil = std::thread([this, &connexion, travail = std::move(travail)] {
      courante_ = {this, &connexion};
      travail();
      TVerrou fin(verrou_);
      if (connexion.Copie >= 0) ::close(connexion.Copie);
      connexion.Copie = -1;
      connexion.Finie = true;
    });
  }

  // On the thread of a connection, while it serves a request on socket `s`.
  void Inscrire(int s) {
    if (courante_.Proprietaire != this || s < 0) return;
    TVerrou verrou(verrou_);
    TConnexion &c = *courante_.Connexion;
    if (c.Copie < 0) c.Copie = ::fcntl(s, F_DUPFD_CLOEXEC, 0);
  }

  void Couper() {
    TVerrou verrou(verrou_);
    for (TConnexion &c : connexions_)
      if (c.Copie >= 0) ::shutdown(c.Copie, SHUT_RD);
  }

  // Once no connection comes any more.
  void Joindre() {
    std::vector<std::thread> fils;
    {
      TVerrou verrou(verrou_);
      for (TConnexion &c : connexions_)
        if (c.Fil.joinable()) fils.push_back(std::move(c.Fil));
    }
    for (std::thread &f : fils) f.join();
  }

 private:
  struct TConnexion {
    std::thread Fil;
    int Copie = -1;
    bool Finie = false;
  };
  struct TCourante {
    const TConnexionsServeur *Proprietaire = nullptr;
    TConnexion *Connexion = nullptr;
  };
  static thread_local TCourante courante_;
  TMutex verrou_;
  std::list<TConnexion> connexions_ VELMO_GUARDED_BY(verrou_);
};

thread_local TConnexionsServeur::TCourante TConnexionsServeur::courante_;

namespace {
class TFileConnexions : public httplib::TaskQueue {
 public:
  explicit TFileConnexions(std::shared_ptr<TConnexionsServeur> connexions)
      : connexions_(std::move(connexions)) {}
  void enqueue(std::function<void()> travail) override { connexions_->Lancer(std::move(travail)); }
  void shutdown() override { connexions_->Joindre(); }

 private:
  std::shared_ptr<TConnexionsServeur> connexions_;
};
}  // namespace

namespace {
// Binds the socket AS to a port of 127.0.0.1 the system chooses: the port, 0 when it cannot.
int LierAuLoopback(int AS) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t lg = sizeof a;
  if (AS < 0 || ::bind(AS, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
      ::getsockname(AS, reinterpret_cast<sockaddr *>(&a), &lg) != 0)
    return 0;
  return ntohs(a.sin_port);
}
}  // namespace

int PortLibre(bool udp) {
  const int s = ::socket(AF_INET, udp ? SOCK_DGRAM : SOCK_STREAM, 0);
  const int port = LierAuLoopback(s);
  if (s >= 0) ::close(s);
  return port;
}

TPortRefuse::TPortRefuse()
    : socket_(::socket(AF_INET, SOCK_STREAM, 0)), port_(LierAuLoopback(socket_)) {}

TPortRefuse::~TPortRefuse() {
  if (socket_ >= 0) ::close(socket_);
}

TServeurRetenu::TServeurRetenu(const testpki::TCertificat &certificat) {
  TOptionsServeur o;
  o.CertificatServeur = &certificat;
  serveur_ = std::make_unique<TServeurTest>(o);
  serveur_->Http().Get("/retenu", [this](const httplib::Request &, httplib::Response &res) {
    {
      TVerrouUnique l(m_);
      arrivee_ = true;
      cv_.notify_all();
      // The bound only guards against a hang.
      cv_.wait_for(l.Natif(), std::chrono::minutes(1), [&] {
        m_.AffirmerTenu();
        return libere_;
      });
    }
    res.set_content("fin", "text/plain");
  });
  serveur_->Demarrer();
}

TServeurRetenu::~TServeurRetenu() {
  {
    TVerrou l(m_);
    libere_ = true;
  }
  cv_.notify_all();
  // The held requests answer and the server stops before the lock and its condition go.
  serveur_.reset();
}

bool TServeurRetenu::AttendreArrivee() {
  TVerrouUnique l(m_);
  return cv_.wait_for(l.Natif(), std::chrono::minutes(1), [&] {
    m_.AffirmerTenu();
    return arrivee_;
  });
}

TServeurTest::TServeurTest(const TOptionsServeur &options)
    : compteur_(std::make_shared<std::atomic<int>>(0)),
      connexions_(std::make_shared<TConnexionsServeur>()) {
  if (options.CertificatServeur) {
    tls_ = true;
    X509 *cert = options.CertificatServeur->Cert();
    EVP_PKEY *cle = options.CertificatServeur->Cle();
    X509 *autorite = options.AutoriteClients ? options.AutoriteClients->Cert() : nullptr;
    const TModeCertificatClient mode = options.ModeClient;
    const int versionMin = options.VersionTlsMin;
    serveur_ = std::make_unique<httplib::SSLServer>([=](SSL_CTX &ctx) {
      SSL_CTX_use_certificate(&ctx, cert);
      SSL_CTX_use_PrivateKey(&ctx, cle);
      if (versionMin) SSL_CTX_set_min_proto_version(&ctx, versionMin);
      if (mode != TModeCertificatClient::Aucun) {
        if (autorite) {
          X509_STORE *magasin = X509_STORE_new();
          X509_STORE_add_cert(magasin, autorite);
          SSL_CTX_set_cert_store(&ctx, magasin);
          STACK_OF(X509_NAME) *noms = sk_X509_NAME_new_null();
          sk_X509_NAME_push(noms, X509_NAME_dup(X509_get_subject_name(autorite)));
          SSL_CTX_set_client_CA_list(&ctx, noms);
        }
        SSL_CTX_set_verify(&ctx,
                           mode == TModeCertificatClient::Exige
                               ? SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT
                               : SSL_VERIFY_PEER,
                           nullptr);
      }
      return true;
    });
  } else {
    serveur_ = std::make_unique<httplib::Server>();
  }
  auto compteur = compteur_;
  auto connexions = connexions_;
  serveur_->new_task_queue = [connexions] { return new TFileConnexions(connexions); };
  serveur_->set_keep_alive_max_count(100000);
  // A client keeps its connections for the next exchanges, and a test that stalls on a loaded
  // machine must find them still open: an idle connection is ended by the client or by the
  // server's stop, never by the library's idle time-out.
  serveur_->set_keep_alive_timeout(std::chrono::seconds(std::chrono::minutes(10)).count());
  // The library's 5 s also bounds the TLS handshake: a client busy preparing its trust (seconds
  // on a loaded machine under the sanitizers) had its connection cut, which it can only report as
  // a failed handshake. The test decides how long it waits, never the server.
  serveur_->set_read_timeout(std::chrono::minutes(10));
  serveur_->set_write_timeout(std::chrono::minutes(10));
  serveur_->set_tcp_nodelay(true);
  serveur_->set_pre_routing_handler(
      [compteur, connexions](const httplib::Request &req, httplib::Response &) {
        compteur->fetch_add(1);
        connexions->Inscrire(
            req.ssl ? SSL_get_fd(req.ssl)
                    : SocketDeLaConnexion(req.local_port, req.remote_addr, req.remote_port));
        return httplib::Server::HandlerResponse::Unhandled;
      });
  serveur_->Get("/texte", [](const httplib::Request &, httplib::Response &res) {
    res.set_content("Bonjour", "text/plain");
  });
  serveur_->Post("/echo", [](const httplib::Request &req, httplib::Response &res) {
    res.set_content(req.body, "application/octet-stream");
  });
  serveur_->Post("/somme", [](const httplib::Request &req, httplib::Response &res) {
    res.set_content(SommeCorps(QByteArray::fromStdString(req.body)).toStdString(), "text/plain");
  });
  serveur_->Get("/lent", [](const httplib::Request &req, httplib::Response &res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(req.get_param_value("ms"))));
    res.set_content("fin", "text/plain");
  });
  serveur_->Get("/gros", [](const httplib::Request &req, httplib::Response &res) {
    const qint64 total = std::stoll(req.get_param_value("octets"));
    res.set_content_provider(static_cast<size_t>(total), "application/octet-stream",
                             [](size_t offset, size_t length, httplib::DataSink &sink) {
                               std::string bloc(std::min<size_t>(length, 256 * 1024), '\0');
                               for (size_t i = 0; i < bloc.size(); ++i)
                                 bloc[i] = OctetGros(static_cast<qint64>(offset + i));
                               sink.write(bloc.data(), bloc.size());
                               return true;
                             });
  });
  serveur_->Get("/entete", [](const httplib::Request &req, httplib::Response &res) {
    const int n = std::stoi(req.get_param_value("taille"));
    std::string v(static_cast<size_t>(n), 'v');
    for (int i = 0; i < n; i += 10)
      v[static_cast<size_t>(i)] = static_cast<char>('0' + (i / 10) % 10);
    res.set_header("X-Long", v);
    res.set_content("ok", "text/plain");
  });
  serveur_->Get("/client", [](const httplib::Request &req, httplib::Response &res) {
    res.set_content(SujetClient(req.ssl).toStdString(), "text/plain");
  });
}

TServeurTest::~TServeurTest() {
  Arreter();
}

void TServeurTest::Demarrer() {
  // cpp-httplib listens with a queue of 5: tens of clients connecting at once overflow it, and
  // a dropped connection attempt is tried again only a second later. Listening again on the
  // same socket widens the queue.
  int ecoute = -1;
  serveur_->set_socket_options([&ecoute](socket_t s) {
    httplib::default_socket_options(s);
    ecoute = s;
  });
  port_ = serveur_->bind_to_any_port("127.0.0.1");
  if (port_ > 0 && ecoute >= 0) (void)::listen(ecoute, SOMAXCONN);
  auto fini = std::make_shared<std::atomic<bool>>(false);
  thread_ = std::thread([this, fini] {
    serveur_->listen_after_bind();
    *fini = true;
  });
  // The port is bound already: connections wait in the backlog until the loop runs. A server
  // that could not start (no port, bad TLS set-up) ends its loop at once: fail, never hang.
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!serveur_->is_running()) {
    if (*fini || port_ <= 0 || std::chrono::steady_clock::now() > limite) {
      Arreter();
      throw std::runtime_error("test server did not start");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

void TServeurTest::Arreter() {
  if (thread_.joinable()) {
    // No connection comes after stop(), and each one leaves after the request it serves.
    serveur_->stop();
    connexions_->Couper();
    thread_.join();
  }
}

int TServeurTest::NombreRequetes() const {
  return compteur_->load();
}

QByteArray SommeCorps(const QByteArray &corps) {
  return QByteArray::number(corps.size()) + ' ' +
         QCryptographicHash::hash(corps, QCryptographicHash::Sha256).toHex();
}

// ---- Silent peer ---------------------------------------------------------------------------

TPairMuet::TPairMuet(bool fermer) {
  ecoute_ = EcouterLoopback(16, port_, "silent peer");
  // Without `fermer` nothing accepts: the system completes the connections in the backlog and
  // they stay unanswered.
  if (!fermer) return;
  thread_ = std::thread([this] {
    while (!arret_) {
      pollfd p{ecoute_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const int s = ::accept4(ecoute_, nullptr, nullptr, SOCK_CLOEXEC);
      if (s < 0) continue;
      // The connection is closed only once the client has begun its handshake.
      pollfd q{s, POLLIN, 0};
      while (!arret_ && ::poll(&q, 1, 50) == 0) {
      }
      char tampon[4096];
      (void)!::recv(s, tampon, sizeof tampon, 0);
      ::close(s);
    }
  });
}

TPairMuet::~TPairMuet() {
  arret_ = true;
  if (thread_.joinable()) thread_.join();
  ::close(ecoute_);
}

// ---- Peer whose kept-alive connections die when used again ----------------------------------

TPairConnexionsPerimees::TPairConnexionsPerimees() {
  ecoute_ = EcouterLoopback(64, port_, "stale-connection peer");
  thread_ = std::thread([this] { Boucle(); });
}

TPairConnexionsPerimees::~TPairConnexionsPerimees() {
  arret_ = true;
  if (thread_.joinable()) thread_.join();
  ::close(ecoute_);
}

namespace {
// Reads until `fin` holds on what was read, the peer closes or the test stops.
bool LireJusqua(int s, QByteArray &lu, const std::atomic<bool> &arret,
                const std::function<bool(const QByteArray &)> &fin) {
  char tampon[65536];
  while (!fin(lu)) {
    if (arret) return false;
    pollfd p{s, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    const ssize_t n = ::recv(s, tampon, sizeof tampon, 0);
    if (n <= 0) return false;
    lu.append(tampon, n);
  }
  return true;
}

qsizetype LongueurCorps(const QByteArray &entetes) {
  for (const QByteArray &l : entetes.split('\n')) {
    const int dp = l.indexOf(':');
    if (dp > 0 && l.left(dp).trimmed().toLower() == "content-length")
      return l.mid(dp + 1).trimmed().toLongLong();
  }
  return 0;
}
}  // namespace

bool TPairConnexionsPerimees::Servir(int s) {
  QByteArray lu;
  if (!LireJusqua(s, lu, arret_, [](const QByteArray &b) { return b.contains("\r\n\r\n"); }))
    return false;
  const qsizetype finEntetes = lu.indexOf("\r\n\r\n") + 4;
  const qsizetype total = finEntetes + LongueurCorps(lu.left(finEntetes));
  if (!LireJusqua(s, lu, arret_, [&](const QByteArray &b) { return b.size() >= total; }))
    return false;
  const QByteArray corps = lu.mid(finEntetes, total - finEntetes);
  const QByteArray reponse =
      "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
      "Connection: keep-alive\r\nContent-Length: " +
      QByteArray::number(corps.size()) + "\r\n\r\n" + corps;
  for (qsizetype envoye = 0; envoye < reponse.size();) {
    const ssize_t n = ::send(s, reponse.constData() + envoye,
                             static_cast<size_t>(reponse.size() - envoye), MSG_NOSIGNAL);
    if (n <= 0) return false;
    envoye += n;
  }
  reponses_.fetch_add(1);
  return true;
}

void TPairConnexionsPerimees::Boucle() {
  std::vector<int> inactives;  // answered once, waiting for the request that ends them
  while (!arret_) {
    std::vector<pollfd> p{{ecoute_, POLLIN, 0}};
    for (int s : inactives) p.push_back({s, POLLIN, 0});
    if (::poll(p.data(), p.size(), 50) <= 0) continue;
    for (size_t i = 1; i < p.size(); ++i) {
      if (!p[i].revents) continue;
      // A request (or the client's own closing): reset at once, the request left unread.
      const linger sansAttente{1, 0};
      ::setsockopt(p[i].fd, SOL_SOCKET, SO_LINGER, &sansAttente, sizeof sansAttente);
      ::close(p[i].fd);
      inactives.erase(std::find(inactives.begin(), inactives.end(), p[i].fd));
      coupures_.fetch_add(1);
    }
    if (!p[0].revents) continue;
    const int s = ::accept4(ecoute_, nullptr, nullptr, SOCK_CLOEXEC);
    if (s < 0) continue;
    connexions_.fetch_add(1);
    if (Servir(s))
      inactives.push_back(s);
    else
      ::close(s);
  }
  for (int s : inactives) ::close(s);
}

// ---- Peer answering fixed bytes ------------------------------------------------------------

TPairReponseBrute::TPairReponseBrute(QByteArray reponse) : reponse_(std::move(reponse)) {
  ecoute_ = EcouterLoopback(64, port_, "raw-answer peer");
  thread_ = std::thread([this] { Boucle(); });
}

TPairReponseBrute::~TPairReponseBrute() {
  arret_ = true;
  if (thread_.joinable()) thread_.join();
  ::close(ecoute_);
}

void TPairReponseBrute::Boucle() {
  // Answered connections stay open until the client closes them: closed at once with bytes of
  // the client still unread, the system would reset them and the answer could be lost.
  std::vector<int> finissantes;
  while (!arret_) {
    std::vector<pollfd> p{{ecoute_, POLLIN, 0}};
    for (int s : finissantes) p.push_back({s, POLLIN, 0});
    if (::poll(p.data(), p.size(), 50) <= 0) continue;
    for (size_t i = 1; i < p.size(); ++i) {
      if (!p[i].revents) continue;
      char tampon[4096];
      if (::recv(p[i].fd, tampon, sizeof tampon, 0) > 0) continue;
      ::close(p[i].fd);
      finissantes.erase(std::find(finissantes.begin(), finissantes.end(), p[i].fd));
    }
    if (!p[0].revents) continue;
    const int s = ::accept4(ecoute_, nullptr, nullptr, SOCK_CLOEXEC);
    if (s < 0) continue;
    QByteArray lu;
    bool ok = LireJusqua(s, lu, arret_, [](const QByteArray &b) { return b.contains("\r\n\r\n"); });
    const qsizetype finEntetes = lu.indexOf("\r\n\r\n") + 4;
    const qsizetype total = finEntetes + LongueurCorps(lu.left(finEntetes));
    ok = ok && LireJusqua(s, lu, arret_, [&](const QByteArray &b) { return b.size() >= total; });
    for (qsizetype envoye = 0; ok && envoye < reponse_.size();) {
      const ssize_t n = ::send(s, reponse_.constData() + envoye,
                               static_cast<size_t>(reponse_.size() - envoye), MSG_NOSIGNAL);
      ok = n > 0;
      envoye += std::max<ssize_t>(n, 0);
    }
    if (ok) reponses_.fetch_add(1);
    ::shutdown(s, SHUT_WR);
    finissantes.push_back(s);
  }
  for (int s : finissantes) ::close(s);
}

// ---- nginx -----------------------------------------------------------------------------------

TNginx::TNginx(const QByteArray &blocServeur, const testpki::TCertificat *certificat)
    : dossier_(testenv::NouveauDossier(QStringLiteral("nginx"))) {
  QDir().mkpath(Racine());
  QByteArray tls;
  if (certificat) {
    certificat->EcrireFichiers(dossier_, QStringLiteral("serveur"));
    tls = "ssl_certificate " + dossier_.toUtf8() + "/serveur.crt;\n    ssl_certificate_key " +
          dossier_.toUtf8() + "/serveur.key;\n";
  }
  const QByteArray d = dossier_.toUtf8();
  processus_ = LancerSurPortLibre(
      QStringLiteral("/usr/sbin/nginx"),
      [&](int port) {
        QByteArray texte;
        texte += "daemon off;\nmaster_process off;\nworker_processes 1;\n";
        // Run by root (a container), the worker would otherwise become "nobody", who cannot read
        // the test's folder.
        if (::geteuid() == 0) texte += "user root;\n";
        texte += "pid " + d + "/nginx.pid;\nerror_log " + d + "/error.log;\n";
        texte += "events { worker_connections 64; }\nhttp {\n  access_log off;\n";
        for (const char *t : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
          texte += QByteArray("  ") + t + "_temp_path " + d + "/tmp_" + t + ";\n";
        texte += "  server {\n    listen 127.0.0.1:" + QByteArray::number(port) +
                 (certificat ? " ssl" : "") + ";\n    server_name localhost;\n    root " +
                 Racine().toUtf8() + ";\n    " + tls + blocServeur + "\n  }\n}\n";
        QFile conf(dossier_ + QStringLiteral("/nginx.conf"));
        conf.open(QIODevice::WriteOnly | QIODevice::Truncate);
        conf.write(texte);
        return QStringList{QStringLiteral("-p"), dossier_, QStringLiteral("-c"), conf.fileName()};
      },
      port_);
}

TNginx::~TNginx() {
  if (processus_) processus_->Terminer();
}

// ---- openssl s_server ------------------------------------------------------------------------

TServeurOpenssl::TServeurOpenssl(const testpki::TCertificat &certificat,
                                 const QStringList &options) {
  const QString dossier = testenv::NouveauDossier(QStringLiteral("s_server"));
  certificat.EcrireFichiers(dossier, QStringLiteral("serveur"));
  processus_ = LancerSurPortLibre(
      QStringLiteral("/usr/bin/openssl"),
      [&](int port) {
        return QStringList{QStringLiteral("s_server"),
                           QStringLiteral("-quiet"),
                           QStringLiteral("-www"),
                           QStringLiteral("-accept"),
                           QStringLiteral("127.0.0.1:%1").arg(port),
                           QStringLiteral("-cert"),
                           dossier + QStringLiteral("/serveur.crt"),
                           QStringLiteral("-key"),
                           dossier + QStringLiteral("/serveur.key")} +
               options;
      },
      port_);
}

TServeurOpenssl::~TServeurOpenssl() {
  if (processus_) processus_->Terminer();
}

// ---- tinyproxy -------------------------------------------------------------------------------

TTinyproxy::TTinyproxy(const QString &utilisateur, const QString &motDePasse, bool via) {
  const QString dossier = testenv::NouveauDossier(QStringLiteral("tinyproxy"));
  {
    QFile filtre(dossier + QStringLiteral("/filtre"));
    filtre.open(QIODevice::WriteOnly);
    filtre.write("^127\\.0\\.0\\.1$\n^localhost$\n");
  }
  processus_ = LancerSurPortLibre(
      QStringLiteral("/usr/bin/tinyproxy"),
      [&](int port) {
        QFile conf(dossier + QStringLiteral("/tinyproxy.conf"));
        conf.open(QIODevice::WriteOnly | QIODevice::Truncate);
        QByteArray texte;
        texte += "Port " + QByteArray::number(port) + "\n";
        texte += "Listen 127.0.0.1\nTimeout 30\nMaxClients 50\nAllow 127.0.0.1\n";
        if (!utilisateur.isEmpty())
          texte += "BasicAuth " + utilisateur.toUtf8() + " " + motDePasse.toUtf8() + "\n";
        texte +=
            "Filter \"" + dossier.toUtf8() + "/filtre\"\nFilterDefaultDeny Yes\nFilterURLs Off\n";
        texte += via ? "LogLevel Critical\nDisableViaHeader No\n"
                     : "LogLevel Critical\nDisableViaHeader Yes\n";
        conf.write(texte);
        return QStringList{QStringLiteral("-d"), QStringLiteral("-c"), conf.fileName()};
      },
      port_);
}

void ArreterProcessus(QProcess &processus) {
  processus.terminate();
  if (!processus.waitForFinished(3000)) processus.kill();
  processus.waitForFinished(1000);
}

TTinyproxy::~TTinyproxy() {
  if (processus_) processus_->Terminer();
}

QString TTinyproxy::Adresse() const {
  return QStringLiteral("127.0.0.1:%1").arg(port_);
}

// ---- Python peers ----------------------------------------------------------------------------

TProxyPython::TProxyPython(const QStringList &arguments)
    : processus_(std::make_unique<test2p::TProgramme>()) {
  // The peer listens on a port the system chose and writes it first.
  if (processus_->Lancer(
          QStringLiteral("/usr/bin/python3"),
          QStringList{QStringLiteral(VELMO_SOURCE_DIR "/tests/peers/proxy_auth.py")} + arguments,
          {test2p::TProgramme::TSortie::Lue}))
    port_ = processus_->LireLigne(60000).value_or(QByteArray()).trimmed().toInt();
}

TProxyPython::~TProxyPython() {
  processus_->FermerEntree();  // the peer stops when its input closes
  if (!processus_->AttendreFin(3000)) processus_->Tuer();
}

QString TProxyPython::Adresse() const {
  return QStringLiteral("127.0.0.1:%1").arg(port_);
}

std::unique_ptr<TServeurTest> DemarrerServeurTls(const testpki::TCertificat &certificat,
                                                 const testpki::TCertificat &autoriteClients,
                                                 TModeCertificatClient mode) {
  TOptionsServeur o;
  o.CertificatServeur = &certificat;
  o.AutoriteClients = &autoriteClients;
  o.ModeClient = mode;
  auto s = std::make_unique<TServeurTest>(o);
  s->Demarrer();
  return s;
}

void FaireConfianceMachine(const testpki::TCertificat &autorite) {
  const certstore::PMagasin racines =
      certstore::TMagasinInterne::OuvrirSysteme(QStringLiteral("ROOT"), true);
  if (!racines || !racines->Ajouter(certstore::TContexteCertificat::Creer(autorite.Der()),
                                    certstore::CERT_STORE_ADD_REPLACE_EXISTING))
    throw std::runtime_error("testhttp: the authority cannot be added to the machine's roots");
}

}  // namespace testhttp
