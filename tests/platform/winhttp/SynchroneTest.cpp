// Synchronous sessions (opened without WINHTTP_FLAG_ASYNC): each call of a request drives its
// transfer on the caller's thread and returns its outcome, the progress notifications come on that
// thread, and a request closed by another thread ends the call that waits for it.
#include <arpa/inet.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/Horloge.h"
#include "platform/winhttp/WinHttp.h"
#include "tests/platform/winhttp/PiloteWinHttp.h"
#include "tests/support/http/ServeursTest.h"
#include "tests/support/pki/TestPki.h"

// A namespace of its own: the test sources are compiled together, and their helpers have the same
// names.
namespace essais_synchrones {

using namespace testwinhttp;

struct TPki {
  testpki::TAutorite Autorite =
      testpki::TAutorite::Creer(QStringLiteral("CN=Velmo Test CA WinHttp synchrone"));
  testpki::TAutorite Etrangere = testpki::TAutorite::Creer(QStringLiteral("CN=Autorite inconnue"));
  testpki::TCertificat Serveur = Autorite.EmettreServeur();
  testpki::TCertificat ServeurEtranger = Etrangere.EmettreServeur();
  TPki() { testhttp::FaireConfianceMachine(Autorite.Certificat()); }
};

TPki &Pki() {
  static TPki pki;
  return pki;
}

HINTERNET OuvrirSynchrone() {
  return WinHttpOpen(QStringLiteral("Velmo tests"), WINHTTP_ACCESS_TYPE_NO_PROXY, {}, {}, 0);
}

HINTERNET Requete(HINTERNET connexion, const QString &verbe, const QString &objet, bool https) {
  return WinHttpOpenRequest(connexion, verbe, objet, QStringLiteral("HTTP/1.1"), {}, nullptr,
                            https ? WINHTTP_FLAG_SECURE : 0);
}

// What the callback of a request saw: the notifications, each with whether it came on the
// thread that made the calls.
struct TTemoin {
  std::mutex M;
  std::thread::id Appelant = std::this_thread::get_id();
  std::vector<DWORD> Notifications;
  bool AutreThread = false;
  DWORD RaisonsSecurite = 0;
  std::function<void(DWORD)> Sur;

  static void Rappel(HINTERNET, DWORD_PTR ctx, DWORD statut, void *info, DWORD lg) {
    auto *t = reinterpret_cast<TTemoin *>(ctx);
    std::function<void(DWORD)> sur;
    {
      std::lock_guard<std::mutex> l(t->M);
      t->Notifications.push_back(statut);
      if (std::this_thread::get_id() != t->Appelant) t->AutreThread = true;
      if (statut == WINHTTP_CALLBACK_STATUS_SECURE_FAILURE && info && lg >= sizeof(DWORD))
        memcpy(&t->RaisonsSecurite, info, sizeof(DWORD));
      sur = t->Sur;
    }
    if (sur) sur(statut);
  }
  void Installer(HINTERNET requete) {
    const DWORD_PTR ctx = reinterpret_cast<DWORD_PTR>(this);
    ASSERT_TRUE(WinHttpSetOption(requete, WINHTTP_OPTION_CONTEXT_VALUE, &ctx, sizeof ctx));
    ASSERT_NE(WinHttpSetStatusCallback(requete, &TTemoin::Rappel,
                                       WINHTTP_CALLBACK_FLAG_ALL_NOTIFICATIONS, 0),
              WINHTTP_INVALID_STATUS_CALLBACK);
  }
};

struct TEchangeSynchrone {
  bool Ok = false;
  DWORD Erreur = 0;  // the last error of the call that failed
  int Statut = 0;
  QByteArray Corps;
};

// Sends, writes the pieces, receives and reads to the end through the calls' own answers: what a
// synchronous caller does, with no notification to wait for.
TEchangeSynchrone Echanger(HINTERNET requete, const QByteArray &corps = {},
                           const std::vector<QByteArray> &morceaux = {}) {
  TEchangeSynchrone e;
  auto echec = [&] {
    e.Erreur = GetLastError();
    return e;
  };
  DWORD total = static_cast<DWORD>(corps.size());
  for (const QByteArray &m : morceaux) total += static_cast<DWORD>(m.size());
  if (!WinHttpSendRequest(requete, {}, 0, corps.isEmpty() ? nullptr : corps.constData(),
                          static_cast<DWORD>(corps.size()), total, 0))
    return echec();
  for (const QByteArray &m : morceaux) {
    DWORD ecrits = 0;
    if (!WinHttpWriteData(requete, m.constData(), static_cast<DWORD>(m.size()), &ecrits))
      return echec();
    EXPECT_EQ(ecrits, static_cast<DWORD>(m.size()));
  }
  if (!WinHttpReceiveResponse(requete, nullptr)) return echec();
  DWORD statut = 0, lg = sizeof statut;
  EXPECT_TRUE(WinHttpQueryHeaders(requete, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                                  {}, &statut, &lg, nullptr));
  e.Statut = static_cast<int>(statut);
  DWORD disponible = 0;
  if (!WinHttpQueryDataAvailable(requete, &disponible)) return echec();
  char tampon[4096];
  for (;;) {
    DWORD lus = 0;
    if (!WinHttpReadData(requete, tampon, sizeof tampon, &lus)) return echec();
    if (lus == 0) break;
    e.Corps.append(tampon, static_cast<qsizetype>(lus));
  }
  e.Ok = true;
  return e;
}

bool EstCompletion(DWORD statut) {
  return statut == WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE ||
         statut == WINHTTP_CALLBACK_STATUS_WRITE_COMPLETE ||
         statut == WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE ||
         statut == WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE ||
         statut == WINHTTP_CALLBACK_STATUS_READ_COMPLETE ||
         statut == WINHTTP_CALLBACK_STATUS_REQUEST_ERROR;
}

TEST(WinHttpSynchrone, LesAppelsRendentLeurIssueEtNotifientSurLeThreadAppelant) {
  auto serveur = testhttp::DemarrerServeurTls(Pki().Serveur, Pki().Autorite.Certificat());
  THandleAuto session(OuvrirSynchrone());
  THandleAuto connexion(
      WinHttpConnect(session, QStringLiteral("127.0.0.1"), Word(serveur->Port())));
  struct TCas {
    const char *Nom;
    QString Verbe, Objet;
    QByteArray Corps;
    std::vector<QByteArray> Morceaux;
    QByteArray Attendu;
  };
  const QByteArray grand = QByteArray("é-").repeated(40000);
  const TCas cas[] = {
      {"GET", QStringLiteral("GET"), QStringLiteral("/texte"), {}, {}, "Bonjour"},
      {"body given whole", QStringLiteral("POST"), QStringLiteral("/echo"), grand, {}, grand},
      {"body streamed",
       QStringLiteral("POST"),
       QStringLiteral("/echo"),
       "debut-",
       {QByteArray(70000, 'x'), QByteArray("-fin")},
       "debut-" + QByteArray(70000, 'x') + "-fin"},
      {"large answer", QStringLiteral("GET"), QStringLiteral("/gros?octets=3000000"), {}, {}, {}},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    TTemoin temoin;
    THandleAuto requete(Requete(connexion, c.Verbe, c.Objet, true));
    temoin.Installer(requete);
    const TEchangeSynchrone e = Echanger(requete, c.Corps, c.Morceaux);
    ASSERT_TRUE(e.Ok) << e.Erreur;
    EXPECT_EQ(e.Statut, 200);
    if (c.Attendu.isEmpty()) {
      ASSERT_EQ(e.Corps.size(), 3000000);
      qint64 faux = 0;
      for (qint64 i = 0; i < e.Corps.size(); ++i) faux += e.Corps[i] != testhttp::OctetGros(i);
      EXPECT_EQ(faux, 0);
    } else {
      EXPECT_EQ(e.Corps, c.Attendu);
    }
    std::lock_guard<std::mutex> l(temoin.M);
    EXPECT_FALSE(temoin.AutreThread);
    // The progress is told, the completions are the calls' own answers.
    EXPECT_NE(std::find(temoin.Notifications.begin(), temoin.Notifications.end(),
                        WINHTTP_CALLBACK_STATUS_RESPONSE_RECEIVED),
              temoin.Notifications.end());
    EXPECT_EQ(
        std::count_if(temoin.Notifications.begin(), temoin.Notifications.end(), EstCompletion), 0);
  }
  EXPECT_EQ(serveur->NombreRequetes(), 4);
}

TEST(WinHttpSynchrone, UnEchecEstLaReponseDeLAppelQuiLeRencontre) {
  // Its answer held until the test ends: only the time-out ends the wait, however slow the
  // machine (an answer on the real clock could come before a loaded caller read the deadline).
  testhttp::TServeurRetenu retenu(Pki().Serveur);
  auto etranger = testhttp::DemarrerServeurTls(Pki().ServeurEtranger, Pki().Autorite.Certificat());
  const testhttp::TPortRefuse refuse;
  ASSERT_NE(refuse.Port(), 0);
  struct TCas {
    const char *Nom;
    int Port;
    QString Objet;
    int DelaiReception;
    DWORD Erreur;
    DWORD Raisons;
  };
  const TCas cas[] = {
      {"receive time-out", retenu.Port(), QStringLiteral("/retenu"), 300, ERROR_WINHTTP_TIMEOUT, 0},
      {"refused port", refuse.Port(), QStringLiteral("/texte"), 0, ERROR_WINHTTP_CANNOT_CONNECT, 0},
      {"untrusted server certificate", etranger->Port(), QStringLiteral("/texte"), 0,
       ERROR_WINHTTP_SECURE_FAILURE, WINHTTP_CALLBACK_STATUS_FLAG_INVALID_CA},
  };
  for (const TCas &c : cas) {
    SCOPED_TRACE(c.Nom);
    THandleAuto session(OuvrirSynchrone());
    THandleAuto connexion(WinHttpConnect(session, QStringLiteral("127.0.0.1"), Word(c.Port)));
    TTemoin temoin;
    THandleAuto requete(Requete(connexion, QStringLiteral("GET"), c.Objet, true));
    temoin.Installer(requete);
    // The time-out runs on the process clock: a manual one, moved past the deadline once the
    // request is sent.
    THorlogeManuelle horloge;
    std::optional<TRemplacementHorloge> remplacement;
    if (c.DelaiReception) {
      ASSERT_TRUE(WinHttpSetTimeouts(requete, 0, 60000, 30000, c.DelaiReception));
      remplacement.emplace(horloge);
      temoin.Sur = [&](DWORD statut) {
        if (statut == WINHTTP_CALLBACK_STATUS_REQUEST_SENT)
          horloge.Avancer(static_cast<uint64_t>(c.DelaiReception) + 1);
      };
    }
    const TEchangeSynchrone e = Echanger(requete);
    EXPECT_FALSE(e.Ok);
    EXPECT_EQ(e.Erreur, c.Erreur);
    std::lock_guard<std::mutex> l(temoin.M);
    EXPECT_EQ(temoin.RaisonsSecurite & c.Raisons, c.Raisons);
    EXPECT_EQ(
        std::count_if(temoin.Notifications.begin(), temoin.Notifications.end(), EstCompletion), 0);
  }
}

// True once the thread is asleep (blocked in a wait), read from the kernel's own record of it.
bool ThreadEndormi(pid_t tid) {
  std::ifstream f("/proc/self/task/" + std::to_string(tid) + "/stat");
  std::string ligne;
  std::getline(f, ligne);
  const auto fin = ligne.rfind(')');
  return fin != std::string::npos && fin + 2 < ligne.size() && ligne[fin + 2] == 'S';
}

// A peer that never answers: only the closing of the request by another thread ends the call
// that waits for the answer (its time-outs are those of WinHTTP, 30 s and more).
TEST(WinHttpSynchrone, FermerLaRequeteDepuisUnAutreThreadTermineLAppelEnCours) {
  testhttp::TPairMuet muet;
  THandleAuto session(OuvrirSynchrone());
  THandleAuto connexion(WinHttpConnect(session, QStringLiteral("127.0.0.1"), Word(muet.Port())));
  HINTERNET requete = Requete(connexion, QStringLiteral("GET"), QStringLiteral("/"), false);
  ASSERT_NE(requete, nullptr);
  TTemoin temoin;
  temoin.Installer(requete);
  ASSERT_TRUE(WinHttpSendRequest(requete, {}, 0, nullptr, 0, 0, 0));
  // The close must land while the answer is awaited: closed before that call starts, the call
  // would meet a handle already gone, which proves nothing about ending a call in progress.
  // Once the caller has said it is entering the call (a lock-free flag, so that saying it never
  // puts it to sleep), the first time it sleeps is inside that call.
  std::atomic<bool> enReception{false};
  const pid_t appelant = gettid();
  std::thread fermeture([&] {
    while (!enReception.load()) std::this_thread::yield();
    while (!ThreadEndormi(appelant)) std::this_thread::yield();
    EXPECT_TRUE(WinHttpCloseHandle(requete));
  });
  enReception.store(true);
  const bool ok = WinHttpReceiveResponse(requete, nullptr);
  const DWORD erreur = GetLastError();
  fermeture.join();
  EXPECT_FALSE(ok);
  EXPECT_EQ(erreur, ERROR_WINHTTP_OPERATION_CANCELLED);
  std::lock_guard<std::mutex> l(temoin.M);
  EXPECT_EQ(temoin.Notifications.back(), WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING);
}

// An HTTP peer on 127.0.0.1 that answers its one request only when the test says so, then tells
// once the whole answer has reached the client's socket (the client acknowledged every byte): the
// client's next call finds its answer at hand, whatever the speed of the machine.
class TPairReponseSurSignal {
 public:
  explicit TPairReponseSurSignal(QByteArray reponse) : reponse_(std::move(reponse)) {
    ecoute_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t lg = sizeof a;
    if (ecoute_ < 0 || ::bind(ecoute_, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
        ::listen(ecoute_, 4) != 0 ||
        ::getsockname(ecoute_, reinterpret_cast<sockaddr *>(&a), &lg) != 0)
      throw std::runtime_error("peer could not listen");
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Servir(); });
  }
  ~TPairReponseSurSignal() {
    {
      std::lock_guard<std::mutex> l(m_);
      arret_ = true;
    }
    cv_.notify_all();
    thread_.join();
    ::close(ecoute_);
  }
  int Port() const { return port_; }
  // Lets the answer go and waits until it is in the client's socket; false when it never got
  // there (no request, a connection lost).
  bool RepondreEtAttendreArrivee() {
    std::unique_lock<std::mutex> l(m_);
    repondre_ = true;
    cv_.notify_all();
    cv_.wait(l, [&] { return arrivee_ || echec_; });
    return arrivee_;
  }

 private:
  void Servir() {
    auto arrete = [&] {
      std::lock_guard<std::mutex> l(m_);
      return arret_;
    };
    auto attendre = [&](int s, short evenement) {
      pollfd p{s, evenement, 0};
      while (!arrete())
        if (::poll(&p, 1, 20) > 0) return true;
      return false;
    };
    int s = -1;
    QByteArray lu;
    bool ok =
        attendre(ecoute_, POLLIN) && (s = ::accept4(ecoute_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;
    while (ok && !lu.contains("\r\n\r\n")) {
      char tampon[4096];
      ssize_t n = 0;
      ok = attendre(s, POLLIN) && (n = ::recv(s, tampon, sizeof tampon, 0)) > 0;
      if (ok) lu.append(tampon, n);
    }
    {
      std::unique_lock<std::mutex> l(m_);
      cv_.wait(l, [&] { return repondre_ || arret_; });
      ok = ok && !arret_;
    }
    ok = ok && ::send(s, reponse_.constData(), static_cast<size_t>(reponse_.size()),
                      MSG_NOSIGNAL) == reponse_.size();
    // Bytes not yet acknowledged by the client: none once all of them are in its socket.
    for (int enAttente = 1; ok && enAttente > 0;) {
      ok = ::ioctl(s, SIOCOUTQ, &enAttente) == 0 && !arrete();
      if (ok && enAttente > 0) std::this_thread::yield();
    }
    {
      std::unique_lock<std::mutex> l(m_);
      (ok ? arrivee_ : echec_) = true;
      cv_.notify_all();
      // Open until the test ends: the client reads its answer from a connection still alive.
      cv_.wait(l, [&] { return arret_; });
    }
    if (s >= 0) ::close(s);
  }

  QByteArray reponse_;
  int ecoute_ = -1;
  int port_ = 0;
  std::mutex m_;
  std::condition_variable cv_;
  bool arret_ = false, repondre_ = false, arrivee_ = false, echec_ = false;
  std::thread thread_;
};

long AttentesDuThread() {
  rusage r{};
  return getrusage(RUSAGE_THREAD, &r) == 0 ? r.ru_nvcsw : -1;
}

// An answer that libcurl reads whole in one turn ends its transfer there, and with it the last
// socket the engine would watch: the call must see its outcome and return at once, not sleep out
// the engine's wait, which nothing would end before its delay (a second a request on a kept-alive
// connection).
TEST(WinHttpSynchrone, UnAppelDontLaReponseEstArriveeRendLaMainSansAttendre) {
  TPairReponseSurSignal pair(
      "HTTP/1.1 200 OK\r\nContent-Length: 7\r\nContent-Type: text/plain\r\n\r\nBonjour");
  THandleAuto session(OuvrirSynchrone());
  THandleAuto connexion(WinHttpConnect(session, QStringLiteral("127.0.0.1"), Word(pair.Port())));
  THandleAuto requete(Requete(connexion, QStringLiteral("GET"), QStringLiteral("/"), false));
  // The peer holds its answer: the sending is over once the request went out.
  ASSERT_TRUE(WinHttpSendRequest(requete, {}, 0, nullptr, 0, 0, 0)) << GetLastError();
  ASSERT_TRUE(pair.RepondreEtAttendreArrivee());
  const long avant = AttentesDuThread();
  ASSERT_TRUE(WinHttpReceiveResponse(requete, nullptr)) << GetLastError();
  DWORD disponible = 0;
  ASSERT_TRUE(WinHttpQueryDataAvailable(requete, &disponible)) << GetLastError();
  char tampon[64];
  QByteArray corps;
  for (DWORD lus = 1; lus > 0;) {
    ASSERT_TRUE(WinHttpReadData(requete, tampon, sizeof tampon, &lus)) << GetLastError();
    corps.append(tampon, static_cast<qsizetype>(lus));
  }
  const long attentes = AttentesDuThread() - avant;
  EXPECT_EQ(corps, "Bonjour");
  EXPECT_EQ(attentes, 0) << "the calling thread slept although its answer was at hand";
}

// Threads that share a synchronous session take turns driving its transfers: each call ends,
// whichever thread drives when its answer comes.
TEST(WinHttpSynchrone, PlusieursThreadsPartagentUneSession) {
  auto serveur = testhttp::DemarrerServeurTls(Pki().Serveur, Pki().Autorite.Certificat());
  THandleAuto session(OuvrirSynchrone());
  THandleAuto connexion(
      WinHttpConnect(session, QStringLiteral("127.0.0.1"), Word(serveur->Port())));
  constexpr int kThreads = 4, kRequetes = 15;
  std::atomic<int> reussies{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < kRequetes; ++i) {
        // Slow answers and quick ones mixed, so that a thread often waits while another drives.
        const QString objet =
            (i + t) % 3 == 0 ? QStringLiteral("/lent?ms=20") : QStringLiteral("/texte");
        HINTERNET requete = Requete(connexion, QStringLiteral("GET"), objet, true);
        const TEchangeSynchrone e = Echanger(requete);
        EXPECT_TRUE(WinHttpCloseHandle(requete));
        if (e.Ok && e.Statut == 200 && !e.Corps.isEmpty()) ++reussies;
      }
    });
  for (std::thread &t : threads) t.join();
  EXPECT_EQ(reussies.load(), kThreads * kRequetes);
}

}  // namespace essais_synchrones
