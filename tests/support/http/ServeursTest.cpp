#include "tests/support/http/ServeursTest.h"

#include "platform/certstore/CertStore.h"

#include <atomic>
#include <memory>
#include <stdexcept>
#include <chrono>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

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

bool AttendrePort(int port, int ms) {
  const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < fin) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    ::close(s);
    if (ok) return true;
    QThread::msleep(20);
  }
  return false;
}
}  // namespace

int PortLibre(bool udp) {
  const int s = ::socket(AF_INET, udp ? SOCK_DGRAM : SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a);
  socklen_t lg = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &lg);
  ::close(s);
  return ntohs(a.sin_port);
}

TServeurTest::TServeurTest(const TOptionsServeur &options)
    : compteur_(std::make_shared<std::atomic<int>>(0)) {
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
  serveur_->set_keep_alive_max_count(100000);
  // A connection kept open by the client holds the server's stop for this long.
  serveur_->set_keep_alive_timeout(1);
  // The library's 5 s also bounds the TLS handshake: a client busy preparing its trust (seconds
  // on a loaded machine under the sanitizers) had its connection cut, which it can only report as
  // a failed handshake. The test decides how long it waits, never the server.
  serveur_->set_read_timeout(std::chrono::minutes(10));
  serveur_->set_write_timeout(std::chrono::minutes(10));
  serveur_->set_tcp_nodelay(true);
  serveur_->set_pre_routing_handler([compteur](const httplib::Request &, httplib::Response &) {
    compteur->fetch_add(1);
    return httplib::Server::HandlerResponse::Unhandled;
  });
  serveur_->Get("/texte", [](const httplib::Request &, httplib::Response &res) {
    res.set_content("Bonjour", "text/plain");
  });
  serveur_->Post("/echo", [](const httplib::Request &req, httplib::Response &res) {
    res.set_content(req.body, "application/octet-stream");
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
  port_ = serveur_->bind_to_any_port("127.0.0.1");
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
    serveur_->stop();
    thread_.join();
  }
}

int TServeurTest::NombreRequetes() const {
  return compteur_->load();
}

// ---- Silent peer ---------------------------------------------------------------------------

TPairMuet::TPairMuet(bool fermer) {
  ecoute_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t lg = sizeof a;
  if (ecoute_ < 0 || ::bind(ecoute_, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
      ::listen(ecoute_, 16) != 0 ||
      ::getsockname(ecoute_, reinterpret_cast<sockaddr *>(&a), &lg) != 0) {
    if (ecoute_ >= 0) ::close(ecoute_);
    throw std::runtime_error("silent peer could not listen");
  }
  port_ = ntohs(a.sin_port);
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

// ---- tinyproxy -------------------------------------------------------------------------------

TTinyproxy::TTinyproxy(const QString &utilisateur, const QString &motDePasse, bool via) {
  const QString dossier = testenv::NouveauDossier(QStringLiteral("tinyproxy"));
  {
    QFile filtre(dossier + QStringLiteral("/filtre"));
    filtre.open(QIODevice::WriteOnly);
    filtre.write("^127\\.0\\.0\\.1$\n^localhost$\n");
  }
  for (int essai = 0; essai < 5 && !port_; ++essai) {
    const int port = PortLibre();
    QFile conf(dossier + QStringLiteral("/tinyproxy.conf"));
    conf.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QByteArray texte;
    texte += "Port " + QByteArray::number(port) + "\n";
    texte += "Listen 127.0.0.1\nTimeout 30\nMaxClients 50\nAllow 127.0.0.1\n";
    if (!utilisateur.isEmpty())
      texte += "BasicAuth " + utilisateur.toUtf8() + " " + motDePasse.toUtf8() + "\n";
    texte += "Filter \"" + dossier.toUtf8() + "/filtre\"\nFilterDefaultDeny Yes\nFilterURLs Off\n";
    texte += via ? "LogLevel Critical\nDisableViaHeader No\n"
                 : "LogLevel Critical\nDisableViaHeader Yes\n";
    conf.write(texte);
    conf.close();
    processus_ = std::make_unique<QProcess>();
    processus_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    processus_->start(QStringLiteral("/usr/bin/tinyproxy"),
                      {QStringLiteral("-d"), QStringLiteral("-c"), conf.fileName()});
    if (processus_->waitForStarted(5000) && AttendrePort(port, 5000))
      port_ = port;
    else
      processus_.reset();
  }
}

void ArreterProcessus(QProcess &processus) {
  processus.terminate();
  if (!processus.waitForFinished(3000)) processus.kill();
  processus.waitForFinished(1000);
}

TTinyproxy::~TTinyproxy() {
  if (processus_) ArreterProcessus(*processus_);
}

QString TTinyproxy::Adresse() const {
  return QStringLiteral("127.0.0.1:%1").arg(port_);
}

// ---- Python peers ----------------------------------------------------------------------------

TProxyPython::TProxyPython(const QStringList &arguments)
    : processus_(std::make_unique<QProcess>()) {
  processus_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  processus_->start(
      QStringLiteral("/usr/bin/python3"),
      QStringList{QStringLiteral(VELMO_SOURCE_DIR "/tests/peers/proxy_auth.py")} + arguments);
  if (processus_->waitForStarted(5000) && processus_->waitForReadyRead(10000))
    port_ = processus_->readLine().trimmed().toInt();
}

TProxyPython::~TProxyPython() {
  processus_->closeWriteChannel();  // the peer stops when its input closes
  if (!processus_->waitForFinished(3000)) processus_->kill();
  processus_->waitForFinished(1000);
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
