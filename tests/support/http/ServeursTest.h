// Peers for the HTTP tests, all on 127.0.0.1 with ports chosen by the system, started and stopped
// by the tests: an HTTP or HTTPS server (cpp-httplib) whose TLS side takes its certificates from
// the test PKI and can ask for a client certificate, the Debian tinyproxy with Basic
// authentication, and the small Python proxies of tests/peers.
#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <thread>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/base/AnalyseThreads.h"

namespace httplib {
class Server;
}
namespace testpki {
class TCertificat;
}
class QProcess;
namespace test2p {
class TProgramme;
}

namespace testhttp {

class TConnexionsServeur;

enum class TModeCertificatClient { Aucun, Optionnel, Exige };

struct TOptionsServeur {
  // Plain HTTP without a certificate.
  const testpki::TCertificat *CertificatServeur = nullptr;
  // The authority whose client certificates are accepted (Optionnel, Exige).
  const testpki::TCertificat *AutoriteClients = nullptr;
  TModeCertificatClient ModeClient = TModeCertificatClient::Aucun;
  // The lowest TLS version accepted, as OpenSSL numbers it (0: the library's default).
  int VersionTlsMin = 0;
};

// A server with a few fixed routes:
//   GET  /texte             "Bonjour"               GET /lent?ms=N     "fin" after N ms
//   POST /echo              the body back            GET /gros?octets=N N bytes of a fixed pattern
//   GET  /entete?taille=N   header "X-Long" of N characters
//   GET  /client            the subject of the client certificate, or "aucun"
//   POST /somme             SommeCorps of the body
// and any route the test adds through Http() before Demarrer() (the pre-routing handler is the
// server's own). Each connection is served on a thread of its own and kept open as long as its
// client wants: a loaded machine never sees the server drop an idle connection between two
// exchanges of a test. Arreter() ends the idle ones itself.
class TServeurTest {
 public:
  explicit TServeurTest(const TOptionsServeur &options = {});
  ~TServeurTest();
  httplib::Server &Http() { return *serveur_; }
  void Demarrer();
  void Arreter();
  int Port() const { return port_; }
  bool Tls() const { return tls_; }
  // Number of requests served (all routes).
  int NombreRequetes() const;

 private:
  std::unique_ptr<httplib::Server> serveur_;
  std::thread thread_;
  int port_ = 0;
  bool tls_ = false;
  std::shared_ptr<std::atomic<int>> compteur_;
  std::shared_ptr<TConnexionsServeur> connexions_;
};

// The body's length in decimal, a space and its SHA-256 in lower-case hexadecimal: what the
// server's /somme answers, which tells a body received whole from any other.
QByteArray SommeCorps(const QByteArray &corps);

// A started HTTPS server presenting `certificat` and accepting, in `mode`, the client
// certificates issued by `autoriteClients`.
std::unique_ptr<TServeurTest> DemarrerServeurTls(
    const testpki::TCertificat &certificat, const testpki::TCertificat &autoriteClients,
    TModeCertificatClient mode = TModeCertificatClient::Aucun);

// Makes the machine "ROOT" store of this test run trust `autorite`.
void FaireConfianceMachine(const testpki::TCertificat &autorite);

// The byte at position i of the /gros body.
inline char OctetGros(qint64 i) {
  return static_cast<char>('a' + (i * 7 + i / 251) % 26);
}

// A TCP port of 127.0.0.1 that nothing listens on at the time of the call (a UDP port with
// `udp`).
int PortLibre(bool udp = false);

// A TCP port of 127.0.0.1 that refuses every connection for the object's life: bound, never
// listening, and not shared, so that no other program (another copy of the tests) can listen on
// it meanwhile, as one may on a port PortLibre gave.
class TPortRefuse {
 public:
  TPortRefuse();
  ~TPortRefuse();
  TPortRefuse(const TPortRefuse &) = delete;
  TPortRefuse &operator=(const TPortRefuse &) = delete;
  int Port() const { return port_; }

 private:
  int socket_ = -1;
  int port_ = 0;
};

// An HTTPS server presenting `certificat` whose "/retenu" answers "fin" only once the object
// ends (its other routes are those of TServeurTest): a request to it waits for its answer as long
// as the test wants, however fast or slow the machine is, where "/lent" answers after a time of
// the real clock that a loaded machine may spend before the client even waits.
class TServeurRetenu {
 public:
  explicit TServeurRetenu(const testpki::TCertificat &certificat);
  ~TServeurRetenu();
  TServeurRetenu(const TServeurRetenu &) = delete;
  TServeurRetenu &operator=(const TServeurRetenu &) = delete;
  int Port() const { return serveur_->Port(); }
  // Waits until a request to "/retenu" is held; false when none came within a bound that only
  // guards against a hang.
  bool AttendreArrivee();

 private:
  TMutex m_;
  std::condition_variable cv_;
  bool arrivee_ VELMO_GUARDED_BY(m_) = false;
  bool libere_ VELMO_GUARDED_BY(m_) = false;
  std::unique_ptr<TServeurTest> serveur_;
};

// Stops a peer process started with QProcess: asked first, killed when it does not stop.
void ArreterProcessus(QProcess &processus);

// A TCP peer on 127.0.0.1 that takes connections and never says a word: a TLS handshake with it
// can only end by the client's own time-out. With `fermer`, it reads what a connection sends
// first (a TLS ClientHello) and closes that connection instead, as a server giving up would.
class TPairMuet {
 public:
  explicit TPairMuet(bool fermer = false);
  ~TPairMuet();
  int Port() const { return port_; }

 private:
  int ecoute_ = -1;
  int port_ = 0;
  std::atomic<bool> arret_{false};
  std::thread thread_;
};

// An HTTP/1.1 peer on 127.0.0.1 whose kept-alive connections die exactly when they are used
// again: each connection is answered once (200, the request's body echoed, kept alive), then the
// peer resets it the moment the next request arrives on it, before reading a byte of it. Every
// request after the first thus meets a stale connection, whatever the speed of the machine.
class TPairConnexionsPerimees {
 public:
  TPairConnexionsPerimees();
  ~TPairConnexionsPerimees();
  int Port() const { return port_; }
  int NombreConnexions() const { return connexions_.load(); }
  int NombreReponses() const { return reponses_.load(); }
  // Connections reset because a request arrived on them.
  int NombreCoupures() const { return coupures_.load(); }

 private:
  void Boucle();
  bool Servir(int s);
  int ecoute_ = -1;
  int port_ = 0;
  std::atomic<bool> arret_{false};
  std::atomic<int> connexions_{0}, reponses_{0}, coupures_{0};
  std::thread thread_;
};

// An HTTP peer on 127.0.0.1 that answers every request with the same bytes, written as they are
// given, then ends its side of the connection: answers that no server library writes (a body cut
// short of its Content-Length, header lines folded over several lines). The request's head and
// its body (by its Content-Length) are read first, so the answer never meets unread bytes.
class TPairReponseBrute {
 public:
  explicit TPairReponseBrute(QByteArray reponse);
  ~TPairReponseBrute();
  int Port() const { return port_; }
  int NombreReponses() const { return reponses_.load(); }

 private:
  void Boucle();
  QByteArray reponse_;
  int ecoute_ = -1;
  int port_ = 0;
  std::atomic<bool> arret_{false};
  std::atomic<int> reponses_{0};
  std::thread thread_;
};

// nginx from the system, started on a port of 127.0.0.1 with the server block given (the
// directives inside `server { }` after its `listen`), its configuration, logs and temporary files
// in a folder of the test. `tls` makes it listen with TLS and present `certificat`.
class TNginx {
 public:
  explicit TNginx(const QByteArray &blocServeur, const testpki::TCertificat *certificat = nullptr);
  ~TNginx();
  int Port() const { return port_; }
  // The folder served as the server's root.
  QString Racine() const { return dossier_ + QStringLiteral("/racine"); }

 private:
  std::unique_ptr<test2p::TProgramme> processus_;
  QString dossier_;
  int port_ = 0;
};

// openssl s_server on a port of 127.0.0.1 presenting `certificat` and answering every request with
// its status page (-www); `options` are its own (versions, suites).
class TServeurOpenssl {
 public:
  TServeurOpenssl(const testpki::TCertificat &certificat, const QStringList &options);
  ~TServeurOpenssl();
  int Port() const { return port_; }

 private:
  std::unique_ptr<test2p::TProgramme> processus_;
  int port_ = 0;
};

// tinyproxy with Basic authentication (none for an empty user), allowed to reach loopback
// addresses only; with `via`, it adds its Via header to what it forwards.
class TTinyproxy {
 public:
  TTinyproxy(const QString &utilisateur, const QString &motDePasse, bool via = false);
  ~TTinyproxy();
  int Port() const { return port_; }
  // "127.0.0.1:<port>"
  QString Adresse() const;

 private:
  std::unique_ptr<test2p::TProgramme> processus_;
  int port_ = 0;
};

// tests/peers/proxy_auth.py in one of its modes ("ntlm", "squid", "digest").
class TProxyPython {
 public:
  explicit TProxyPython(const QStringList &arguments);
  ~TProxyPython();
  int Port() const { return port_; }
  QString Adresse() const;

 private:
  std::unique_ptr<test2p::TProgramme> processus_;
  int port_ = 0;
};

}  // namespace testhttp
