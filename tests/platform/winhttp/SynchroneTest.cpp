// Synchronous sessions (opened without WINHTTP_FLAG_ASYNC): each call of a request drives its
// transfer on the caller's thread and returns its outcome, the progress notifications come on that
// thread, and a request closed by another thread ends the call that waits for it.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <future>
#include <optional>
#include <mutex>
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
  auto serveur = testhttp::DemarrerServeurTls(Pki().Serveur, Pki().Autorite.Certificat());
  auto etranger = testhttp::DemarrerServeurTls(Pki().ServeurEtranger, Pki().Autorite.Certificat());
  struct TCas {
    const char *Nom;
    int Port;
    QString Objet;
    int DelaiReception;
    DWORD Erreur;
    DWORD Raisons;
  };
  const TCas cas[] = {
      {"receive time-out", serveur->Port(), QStringLiteral("/lent?ms=3000"), 300,
       ERROR_WINHTTP_TIMEOUT, 0},
      {"refused port", testhttp::PortLibre(), QStringLiteral("/texte"), 0,
       ERROR_WINHTTP_CANNOT_CONNECT, 0},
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
  std::promise<void> envoyee;
  std::atomic<bool> signale{false};
  temoin.Sur = [&](DWORD statut) {
    if (statut == WINHTTP_CALLBACK_STATUS_REQUEST_SENT && !signale.exchange(true))
      envoyee.set_value();
  };
  std::thread fermeture([&, f = envoyee.get_future()]() mutable {
    f.wait();
    EXPECT_TRUE(WinHttpCloseHandle(requete));
  });
  const bool ok = WinHttpSendRequest(requete, {}, 0, nullptr, 0, 0, 0) &&
                  WinHttpReceiveResponse(requete, nullptr);
  const DWORD erreur = GetLastError();
  fermeture.join();
  EXPECT_FALSE(ok);
  EXPECT_EQ(erreur, ERROR_WINHTTP_OPERATION_CANCELLED);
  std::lock_guard<std::mutex> l(temoin.M);
  EXPECT_EQ(temoin.Notifications.back(), WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING);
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
