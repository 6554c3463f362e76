// Named pipes and completion ports: the traps of message-mode sockets (records bounded by the
// send buffer, empty records, vanished peers), the opening failures, and the port's promise that
// each pending operation completes exactly once, and never for a descriptor that reuses a number.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <algorithm>
#include <future>
#include <set>
#include <thread>

#include <QDir>

#include "platform/base/ErreursSysteme.h"
#include "platform/base/Horloge.h"
#include "platform/systeme/PortsCompletion.h"
#include "platform/systeme/TubesNommes.h"
#include "tests/support/TestEnv.h"
#include "tests/support/VariableEnvironnement.h"

namespace {

QString NomTube(const char *ASuffixe) {
  static int compteur = 0;
  return QStringLiteral("\\\\.\\pipe\\Velmo\\Essai%1_%2_%3")
      .arg(::getpid())
      .arg(++compteur)
      .arg(QLatin1String(ASuffixe));
}

// A connected server instance and client of one pipe.
struct TPaire {
  THandle serveur = INVALID_HANDLE_VALUE;
  THandle client = INVALID_HANDLE_VALUE;
  TPaire(const QString &ANom, bool AMessages, const QString &ANomClient = QString()) {
    serveur =
        CreateNamedPipe(ANom, PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                        AMessages ? PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE : PIPE_TYPE_BYTE,
                        PIPE_UNLIMITED_INSTANCES, 65536, 65536, 0);
    client = CreateFile(ANomClient.isEmpty() ? ANom : ANomClient, GENERIC_READ | GENERIC_WRITE, 0,
                        OPEN_EXISTING, FILE_FLAG_OVERLAPPED);
    if (serveur != INVALID_HANDLE_VALUE && client != INVALID_HANDLE_VALUE) {
      const DWORD mode = AMessages ? PIPE_READMODE_MESSAGE : PIPE_READMODE_BYTE;
      if (!ConnectNamedPipe(serveur, nullptr) ||
          !SetNamedPipeHandleState(client, &mode, nullptr, nullptr))
        Fermer();
    }
  }
  ~TPaire() { Fermer(); }
  bool Valide() const { return serveur != INVALID_HANDLE_VALUE && client != INVALID_HANDLE_VALUE; }
  void Fermer() {
    if (serveur != INVALID_HANDLE_VALUE) [[maybe_unused]]
      bool r = CloseHandle(serveur);
    if (client != INVALID_HANDLE_VALUE) [[maybe_unused]]
      bool r = CloseHandle(client);
    serveur = client = INVALID_HANDLE_VALUE;
  }
};

QByteArray Motif(qsizetype ATaille, int AGraine) {
  QByteArray b(ATaille, Qt::Uninitialized);
  for (qsizetype i = 0; i < ATaille; ++i) b[i] = static_cast<char>((i * 31 + AGraine) & 0xFF);
  return b;
}

bool EcrireHandle(THandle h, const QByteArray &AOctets) {
  DWORD n = 0;
  return WriteFile(h, AOctets.constData(), static_cast<DWORD>(AOctets.size()), &n, nullptr) &&
         n == static_cast<DWORD>(AOctets.size());
}

// One read: its code and bytes.
std::pair<DWORD, QByteArray> Lire(THandle h, DWORD ATaille, OVERLAPPED *AOv = nullptr) {
  QByteArray b(ATaille, Qt::Uninitialized);
  DWORD n = 0;
  const bool ok = ReadFile(h, b.data(), ATaille, &n, AOv);
  b.truncate(n);
  return {ok ? 0 : GetLastError(), b};
}

// The next packet of the port within the wait.
struct TPaquetLu {
  bool ok;
  DWORD code;
  DWORD octets;
  OVERLAPPED *ov;
};
TPaquetLu Paquet(THandle APort, DWORD AAttente) {
  DWORD octets = 0;
  uintptr_t cle = 0;
  OVERLAPPED *ov = nullptr;
  const bool ok = GetQueuedCompletionStatus(APort, octets, cle, ov, AAttente);
  return {ok, ok ? 0 : GetLastError(), octets, ov};
}

}  // namespace

TEST(TubesNommes, UnMessagePlusGrandQueLaSocketArriveEntierEnMorceauxDeLaTailleLue) {
  TPaire p(NomTube("grand"), true);
  ASSERT_TRUE(p.Valide()) << GetLastError();
  const QByteArray message = Motif(600000, 7);  // far above the socket's send buffer
  std::thread ecrivain([&] {
    EXPECT_TRUE(EcrireHandle(p.serveur, message));
    EXPECT_TRUE(EcrireHandle(p.serveur, "fin"));
  });
  QByteArray recu;
  int morceaux = 0;
  for (;;) {
    const auto [code, octets] = Lire(p.client, 16384);
    recu += octets;
    ++morceaux;
    if (code == 0) break;
    ASSERT_EQ(code, ERROR_MORE_DATA);
    ASSERT_EQ(octets.size(), 16384);
  }
  ecrivain.join();
  EXPECT_EQ(recu, message);
  EXPECT_EQ(morceaux, (600000 + 16383) / 16384);
  // The next message keeps its own boundary.
  EXPECT_EQ(Lire(p.client, 16384), std::make_pair(DWORD{0}, QByteArray("fin")));
}

TEST(TubesNommes, UnMessageVideNEstPasLaFermetureDuPair) {
  TPaire p(NomTube("vide"), true);
  ASSERT_TRUE(p.Valide());
  ASSERT_TRUE(EcrireHandle(p.serveur, QByteArray()));
  ASSERT_TRUE(EcrireHandle(p.serveur, "x"));
  EXPECT_EQ(Lire(p.client, 100), std::make_pair(DWORD{0}, QByteArray()));
  EXPECT_EQ(Lire(p.client, 100), std::make_pair(DWORD{0}, QByteArray("x")));
  ASSERT_TRUE(CloseHandle(p.serveur));
  p.serveur = INVALID_HANDLE_VALUE;
  EXPECT_EQ(Lire(p.client, 100).first, ERROR_BROKEN_PIPE);
}

TEST(TubesNommes, EcrireVersUnPairDisparuDonneTubeBriseSansSignal) {
  for (const bool messages : {true, false}) {
    SCOPED_TRACE(messages ? "messages" : "octets");
    TPaire p(NomTube("disparu"), messages);
    ASSERT_TRUE(p.Valide());
    ASSERT_TRUE(CloseHandle(p.serveur));
    p.serveur = INVALID_HANDLE_VALUE;
    DWORD n = 0;
    EXPECT_FALSE(WriteFile(p.client, "abc", 3, &n, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_BROKEN_PIPE);
  }
}

TEST(TubesNommes, OuverturesRefusees) {
  // A socket left behind by a server that ended.
  const QString abandonne = NomTube("abandonne");
  {
    const THandle s = CreateNamedPipe(abandonne, PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE, 1, 0, 0, 0);
    ASSERT_NE(s, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(CloseHandle(s));
    const QByteArray chemin = QFile::encodeName(CheminSocketTube(abandonne));
    const int fd = ::socket(AF_UNIX, SOCK_SEQPACKET, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    ASSERT_LT(static_cast<size_t>(chemin.size()), sizeof a.sun_path);
    std::memcpy(a.sun_path, chemin.constData(), static_cast<size_t>(chemin.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    ::close(fd);
  }
  const struct {
    const char *cas;
    QString nom;
    DWORD code;
  } cas[] = {
      {"absent", NomTube("absent"), ERROR_FILE_NOT_FOUND},
      {"abandonne", abandonne, ERROR_FILE_NOT_FOUND},
      {"pas un tube", QStringLiteral("C:\\fichier.txt"), ERROR_INVALID_NAME},
      {"nom vide", QStringLiteral("\\\\.\\pipe\\"), ERROR_INVALID_NAME},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.cas);
    EXPECT_EQ(CreateFile(c.nom, GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING, 0),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), c.code);
  }
  // The server of the stale socket takes its place.
  const THandle s = CreateNamedPipe(abandonne, PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE, 1, 0, 0, 0);
  EXPECT_NE(s, INVALID_HANDLE_VALUE) << GetLastError();
  if (s != INVALID_HANDLE_VALUE) {
    EXPECT_TRUE(CloseHandle(s));
  }
}

TEST(TubesNommes, UneFileDeClientsPleineRepondOccupeSansBloquer) {
  const QString nom = NomTube("plein");
  const THandle s = CreateNamedPipe(nom, PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE, 1, 0, 0, 0);
  ASSERT_NE(s, INVALID_HANDLE_VALUE);
  std::vector<THandle> clients;
  DWORD code = 0;
  for (int i = 0; i < 16 && code == 0; ++i) {
    const THandle c = CreateFile(nom, GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING, 0);
    if (c == INVALID_HANDLE_VALUE)
      code = GetLastError();
    else
      clients.push_back(c);
  }
  EXPECT_EQ(code, ERROR_PIPE_BUSY);
  EXPECT_LE(clients.size(), 3u);
  for (THandle c : clients) EXPECT_TRUE(CloseHandle(c));
  EXPECT_TRUE(CloseHandle(s));
}

TEST(TubesNommes, LesNomsSeComparentSansCasseEtLeCheminTientToujours) {
  {
    const QString nom = NomTube("Casse");
    TPaire p(nom, true, nom.toUpper());
    ASSERT_TRUE(p.Valide()) << GetLastError();
    ASSERT_TRUE(EcrireHandle(p.client, "bonjour"));
    EXPECT_EQ(Lire(p.serveur, 100).second, QByteArray("bonjour"));
  }
  // A runtime folder too long for a socket address.
  const QString profond = testenv::NouveauDossier() + QLatin1Char('/') + QString(150, u'r');
  ASSERT_TRUE(QDir().mkpath(profond));
  const testenv::TVariableEnvironnement execution("XDG_RUNTIME_DIR", QFile::encodeName(profond));
  {
    TPaire p(NomTube("long"), false);
    EXPECT_TRUE(p.Valide()) << GetLastError();
    if (p.Valide()) {
      EXPECT_TRUE(EcrireHandle(p.client, "loin"));
      EXPECT_EQ(Lire(p.serveur, 100).second, QByteArray("loin"));
    }
  }
}

TEST(PortsCompletion, UneOperationTermineeAuDebutNEnvoiePasDePaquet) {
  TPaire p(NomTube("debut"), true);
  ASSERT_TRUE(p.Valide());
  const THandle port = CreateIoCompletionPort(p.client, 0, 5, 1);
  ASSERT_NE(port, 0);
  ASSERT_TRUE(EcrireHandle(p.serveur, "deja la"));
  OVERLAPPED ov{};
  EXPECT_EQ(Lire(p.client, 100, &ov), std::make_pair(DWORD{0}, QByteArray("deja la")));
  const TPaquetLu r = Paquet(port, 0);
  EXPECT_EQ(r.code, WAIT_TIMEOUT);
  EXPECT_EQ(r.ov, nullptr);
  EXPECT_TRUE(CloseHandle(port));
}

TEST(PortsCompletion, LesLecturesEnAttenteSeTerminentParLePortAvecLeursCodes) {
  TPaire p(NomTube("attente"), true);
  ASSERT_TRUE(p.Valide());
  const THandle port = CreateIoCompletionPort(p.client, 0, 5, 1);
  ASSERT_NE(port, 0);
  QByteArray tampon(16384, Qt::Uninitialized);
  OVERLAPPED ov{};
  EXPECT_FALSE(ReadFile(p.client, tampon.data(), 16384, nullptr, &ov));
  EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
  const QByteArray message = Motif(20000, 3);
  ASSERT_TRUE(EcrireHandle(p.serveur, message));
  TPaquetLu r = Paquet(port, INFINITE);
  EXPECT_EQ(r.ov, &ov);
  EXPECT_EQ(r.code, ERROR_MORE_DATA);
  EXPECT_EQ(r.octets, 16384u);
  EXPECT_EQ(tampon, message.left(16384));
  // The rest is there already: the next read ends at once.
  EXPECT_EQ(Lire(p.client, 16384, &ov), std::make_pair(DWORD{0}, message.mid(16384)));
  EXPECT_FALSE(ReadFile(p.client, tampon.data(), 16384, nullptr, &ov));
  ASSERT_TRUE(CloseHandle(p.serveur));
  p.serveur = INVALID_HANDLE_VALUE;
  r = Paquet(port, INFINITE);
  EXPECT_EQ(r.ov, &ov);
  EXPECT_EQ(r.code, ERROR_BROKEN_PIPE);
  EXPECT_TRUE(CloseHandle(port));
}

TEST(PortsCompletion, AnnulerEtFermerTerminentChaqueOperationUneSeuleFois) {
  TPaire p(NomTube("annuler"), false);
  ASSERT_TRUE(p.Valide());
  const THandle port = CreateIoCompletionPort(p.client, 0, 0, 1);
  ASSERT_NE(port, 0);
  QByteArray tampon(100, Qt::Uninitialized);
  OVERLAPPED lecture{}, ecriture{};
  ASSERT_FALSE(ReadFile(p.client, tampon.data(), 100, nullptr, &lecture));
  ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
  // Nobody reads at the other end: a large write must wait.
  const QByteArray gros = Motif(8 << 20, 1);
  ASSERT_FALSE(
      WriteFile(p.client, gros.constData(), static_cast<DWORD>(gros.size()), nullptr, &ecriture));
  ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
  ASSERT_TRUE(CancelIo(p.client));
  std::set<OVERLAPPED *> vus;
  for (int i = 0; i < 2; ++i) {
    const TPaquetLu r = Paquet(port, INFINITE);
    EXPECT_EQ(r.code, ERROR_OPERATION_ABORTED);
    vus.insert(r.ov);
  }
  EXPECT_EQ(vus, (std::set<OVERLAPPED *>{&lecture, &ecriture}));
  EXPECT_EQ(Paquet(port, 0).code, WAIT_TIMEOUT);

  // Closing the handle ends its pending read once; a socket that then gets its number is not
  // reached by anything left of the old one.
  ASSERT_FALSE(ReadFile(p.client, tampon.data(), 100, nullptr, &lecture));
  const THandle ancien = p.client;
  ASSERT_TRUE(CloseHandle(p.client));
  p.client = INVALID_HANDLE_VALUE;
  TPaquetLu r = Paquet(port, INFINITE);
  EXPECT_EQ(r.ov, &lecture);
  EXPECT_EQ(r.code, ERROR_OPERATION_ABORTED);
  int paire[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, paire), 0);
  EXPECT_TRUE(paire[0] == ancien || paire[1] == ancien);
  ASSERT_EQ(::write(paire[0], "x", 1), 1);
  ASSERT_EQ(::write(paire[1], "y", 1), 1);
  EXPECT_EQ(Paquet(port, 0).code, WAIT_TIMEOUT);
  ::close(paire[0]);
  ::close(paire[1]);
  EXPECT_TRUE(CloseHandle(port));
}

TEST(PortsCompletion, LAttenteSuitLHorlogeDuProcessusEtUnPaquetPosteLaReveille) {
  const THandle port = CreateIoCompletionPort(INVALID_HANDLE_VALUE, 0, 0, 1);
  ASSERT_NE(port, 0);
  {
    THorlogeManuelle h;
    TRemplacementHorloge remplacement(h);
    auto attente = std::async(std::launch::async, [&] { return Paquet(port, 1000); });
    // Whenever the wait began, the clock passes its deadline.
    do h.Avancer(1001);
    while (attente.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready);
    const TPaquetLu r = attente.get();
    EXPECT_EQ(r.code, WAIT_TIMEOUT);
    EXPECT_EQ(r.ov, nullptr);
  }
  OVERLAPPED ov{};
  auto attente = std::async(std::launch::async, [&] { return Paquet(port, INFINITE); });
  std::thread([&] { EXPECT_TRUE(PostQueuedCompletionStatus(port, 7, 9, &ov)); }).join();
  const TPaquetLu r = attente.get();
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.ov, &ov);
  EXPECT_EQ(r.octets, 7u);
  EXPECT_TRUE(CloseHandle(port));
}

TEST(PortsCompletion, LAvantBlocageNeSertQuAvantDeDormirEtCeQuIlPosteEstPrisSansDormir) {
  const THandle port = CreateIoCompletionPort(INVALID_HANDLE_VALUE, 0, 0, 1);
  ASSERT_NE(port, 0);
  OVERLAPPED depose{};
  OVERLAPPED pret{};
  int appels = 0;
  // What a thread that held back work for others does when it has nothing left: here it hands
  // over a packet to itself, so a wait that called it at the wrong moment, or not at all, either
  // finds the wrong packet or sleeps for ever.
  ASSERT_TRUE(DefinirAvantBlocagePort(port, [&] {
    ++appels;
    EXPECT_TRUE(PostQueuedCompletionStatus(port, 2, 0, &depose));
  }));
  // A wait of 0 never sleeps.
  for (int i = 0; i < 40; ++i) EXPECT_EQ(Paquet(port, 0).code, WAIT_TIMEOUT);
  EXPECT_EQ(appels, 0);
  // A packet at hand is taken without sleeping.
  ASSERT_TRUE(PostQueuedCompletionStatus(port, 1, 0, &pret));
  EXPECT_EQ(Paquet(port, INFINITE).ov, &pret);
  EXPECT_EQ(appels, 0);
  // Nothing at hand: called once, and what it posted ends the wait at once.
  const TPaquetLu r = Paquet(port, INFINITE);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.ov, &depose);
  EXPECT_EQ(appels, 1);
  // With a first short sleep: a packet at hand still needs no call, and a wait that finds
  // nothing calls it once that sleep is over.
  ASSERT_TRUE(DefinirAvantBlocagePort(
      port,
      [&] {
        ++appels;
        EXPECT_TRUE(PostQueuedCompletionStatus(port, 2, 0, &depose));
      },
      5));
  ASSERT_TRUE(PostQueuedCompletionStatus(port, 1, 0, &pret));
  EXPECT_EQ(Paquet(port, INFINITE).ov, &pret);
  EXPECT_EQ(appels, 1);
  EXPECT_EQ(Paquet(port, INFINITE).ov, &depose);
  EXPECT_EQ(appels, 2);
  // Removed: a bounded wait then times out without calling anything.
  ASSERT_TRUE(DefinirAvantBlocagePort(port, nullptr));
  EXPECT_EQ(Paquet(port, 1).code, WAIT_TIMEOUT);
  EXPECT_EQ(appels, 2);
  EXPECT_TRUE(CloseHandle(port));
  EXPECT_FALSE(DefinirAvantBlocagePort(port, [] {}));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

namespace {

// A server instance of a message-mode pipe whose client is a bare socket, to send it records as
// they are, well-formed or not.
struct TPairBrut {
  THandle serveur = INVALID_HANDLE_VALUE;
  int fd = -1;
  explicit TPairBrut(const QString &ANom) {
    serveur = CreateNamedPipe(ANom, PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE,
                              1, 0, 0, 0);
    if (serveur == INVALID_HANDLE_VALUE) return;
    const QByteArray chemin = QFile::encodeName(CheminSocketTube(ANom));
    fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, chemin.constData(), static_cast<size_t>(chemin.size()));
    if (::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
        !ConnectNamedPipe(serveur, nullptr)) {
      ::close(fd);
      fd = -1;
    }
  }
  ~TPairBrut() {
    if (fd >= 0) ::close(fd);
    if (serveur != INVALID_HANDLE_VALUE) [[maybe_unused]]
      bool r = CloseHandle(serveur);
  }
  bool Envoyer(const QByteArray &AEnregistrement) const {
    return ::send(fd, AEnregistrement.constData(), static_cast<size_t>(AEnregistrement.size()),
                  MSG_NOSIGNAL) == AEnregistrement.size();
  }
};

// A record of several messages, each behind its length; AReste is appended as it is.
QByteArray Lot(const std::vector<QByteArray> &AMessages, const QByteArray &AReste = {}) {
  QByteArray r(1, '\x02');
  for (const QByteArray &m : AMessages) {
    for (int k = 0; k < 4; ++k) r += static_cast<char>((m.size() >> (8 * k)) & 0xFF);
    r += m;
  }
  return r + AReste;
}

}  // namespace

TEST(TubesNommes, UnEnregistrementDePlusieursMessagesSeLitUnMessageParLecture) {
  using TLu = std::pair<DWORD, QByteArray>;
  const struct {
    const char *cas;
    std::vector<QByteArray> enregistrements;
    DWORD tailleLue;
    std::vector<TLu> lectures;
  } cas[] = {
      {"lot puis seul",
       {Lot({"ab", ""}), QByteArray("\x01"
                                    "c",
                                    2)},
       100,
       {{0, "ab"}, {0, ""}, {0, "c"}}},
      {"en morceaux", {Lot({"abcdef", "g"})}, 4, {{ERROR_MORE_DATA, "abcd"}, {0, "ef"}, {0, "g"}}},
      {"longueur au-delà", {Lot({}, QByteArray("\x0A\0\0\0abc", 7))}, 100, {{ERROR_BAD_PIPE, ""}}},
      {"longueur coupée", {Lot({"ab"}, "xy")}, 100, {{0, "ab"}, {ERROR_BAD_PIPE, ""}}},
      {"lot vide", {Lot({})}, 100, {{ERROR_BAD_PIPE, ""}}},
      {"dans un message commencé",
       {QByteArray("\x00"
                   "ab",
                   3),
        Lot({"c"})},
       100,
       {{ERROR_BAD_PIPE, "ab"}}},
      {"drapeau inconnu", {QByteArray("\x03x", 2)}, 100, {{ERROR_BAD_PIPE, ""}}},
  };
  for (const auto &c : cas) {
    SCOPED_TRACE(c.cas);
    TPairBrut p(NomTube("lot"));
    ASSERT_GE(p.fd, 0) << GetLastError();
    for (const QByteArray &e : c.enregistrements) ASSERT_TRUE(p.Envoyer(e));
    for (const TLu &attendu : c.lectures) EXPECT_EQ(Lire(p.serveur, c.tailleLue), attendu);
  }
}

// Small overlapped writes issued before the port's next wait leave together; the reader still
// gets each message whole, in order, in pieces of its read size, and each write completes once.
TEST(PortsCompletion, LesPetitesEcrituresAvantLAttenteArriventEntieresEtDansLOrdre) {
  TPaire p(NomTube("ensemble"), true);
  ASSERT_TRUE(p.Valide());
  const THandle port = CreateIoCompletionPort(p.client, 0, 0, 1);
  ASSERT_NE(port, 0);
  const qsizetype tailles[] = {0, 1, 700, 4096, 4097, 20000, 3, 4096, 0, 9};
  std::vector<QByteArray> messages;
  std::vector<OVERLAPPED> ov(std::size(tailles));
  std::set<OVERLAPPED *> attendus;
  for (size_t i = 0; i < std::size(tailles); ++i) {
    messages.push_back(Motif(tailles[i], static_cast<int>(i)));
    DWORD n = 0;
    if (WriteFile(p.client, messages[i].constData(), static_cast<DWORD>(messages[i].size()), &n,
                  &ov[i])) {
      EXPECT_EQ(n, static_cast<DWORD>(messages[i].size()));
    } else {
      ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
      attendus.insert(&ov[i]);
    }
  }
  std::set<OVERLAPPED *> vus;
  while (vus.size() < attendus.size()) {
    const TPaquetLu r = Paquet(port, INFINITE);
    EXPECT_EQ(r.code, 0u);
    EXPECT_TRUE(vus.insert(r.ov).second) << "une écriture terminée deux fois";
    EXPECT_EQ(r.octets, r.ov->InternalHigh);
    EXPECT_EQ(r.octets, static_cast<DWORD>(messages[static_cast<size_t>(r.ov - ov.data())].size()));
  }
  EXPECT_EQ(vus, attendus);
  for (const QByteArray &m : messages) {
    QByteArray recu;
    for (;;) {
      const auto [code, octets] = Lire(p.serveur, 1000);
      recu += octets;
      if (code != ERROR_MORE_DATA) {
        EXPECT_EQ(code, 0u);
        break;
      }
    }
    EXPECT_EQ(recu, m);
  }
  EXPECT_EQ(Paquet(port, 0).code, WAIT_TIMEOUT);
  EXPECT_TRUE(CloseHandle(port));
}

// A cancel or a close with small writes still waiting for the port's next wait: each write ends
// once, and as the socket had room when they were made, each leaves and ends well (a message
// written just before the close still arrives, as it would have at once), in order.
TEST(PortsCompletion, LesEcrituresQuiAttendentLePortSeTerminentUneSeuleFoisAvantLaFin) {
  for (const bool fermer : {false, true}) {
    SCOPED_TRACE(fermer ? "fermeture" : "CancelIo");
    TPaire p(NomTube("differees"), true);
    ASSERT_TRUE(p.Valide());
    const THandle port = CreateIoCompletionPort(p.client, 0, 0, 1);
    ASSERT_NE(port, 0);
    const QByteArray messages[] = {"un", "deux", "trois"};
    OVERLAPPED ov[3]{};
    std::set<OVERLAPPED *> attendus;
    std::vector<QByteArray> partis;
    for (size_t i = 0; i < std::size(ov); ++i) {
      if (WriteFile(p.client, messages[i].constData(), static_cast<DWORD>(messages[i].size()),
                    nullptr, &ov[i]))
        partis.push_back(messages[i]);
      else if (GetLastError() == ERROR_IO_PENDING)
        attendus.insert(&ov[i]);
    }
    if (fermer) {
      ASSERT_TRUE(CloseHandle(p.client));
      p.client = INVALID_HANDLE_VALUE;
    } else {
      ASSERT_TRUE(CancelIo(p.client));
    }
    std::set<OVERLAPPED *> vus;
    std::vector<size_t> terminees;
    for (size_t i = 0; i < attendus.size(); ++i) {
      const TPaquetLu r = Paquet(port, INFINITE);
      EXPECT_EQ(r.code, 0u);
      EXPECT_TRUE(vus.insert(r.ov).second) << "une écriture terminée deux fois";
      if (r.code == 0) terminees.push_back(static_cast<size_t>(r.ov - ov));
    }
    EXPECT_EQ(vus, attendus);
    EXPECT_EQ(Paquet(port, 0).code, WAIT_TIMEOUT);
    std::sort(terminees.begin(), terminees.end());
    for (const size_t i : terminees) partis.push_back(messages[i]);
    if (!fermer) {
      ASSERT_TRUE(CloseHandle(p.client));
      p.client = INVALID_HANDLE_VALUE;
    }
    for (const QByteArray &m : partis) EXPECT_EQ(Lire(p.serveur, 100), std::make_pair(DWORD{0}, m));
    EXPECT_EQ(Lire(p.serveur, 100).first, ERROR_BROKEN_PIPE);
    EXPECT_TRUE(CloseHandle(port));
  }
}

// A blocking write after overlapped ones still queued comes after them.
TEST(PortsCompletion, UneEcritureBloquanteSuitLesEcrituresEnAttente) {
  TPaire p(NomTube("ordre"), true);
  ASSERT_TRUE(p.Valide());
  const THandle port = CreateIoCompletionPort(p.client, 0, 0, 1);
  ASSERT_NE(port, 0);
  OVERLAPPED ov{};
  const bool fini = WriteFile(p.client, "avant", 5, nullptr, &ov);
  ASSERT_TRUE(fini || GetLastError() == ERROR_IO_PENDING);
  ASSERT_TRUE(EcrireHandle(p.client, "apres"));
  EXPECT_EQ(Lire(p.serveur, 100), std::make_pair(DWORD{0}, QByteArray("avant")));
  EXPECT_EQ(Lire(p.serveur, 100), std::make_pair(DWORD{0}, QByteArray("apres")));
  if (!fini) {
    EXPECT_EQ(Paquet(port, INFINITE).ov, &ov);
  }
  EXPECT_TRUE(CloseHandle(port));
}

// A write the socket has no room for completes through the port once the peer reads, whether
// the port's thread was already asleep then or not: the writable edge is asked for while the
// write waits.
TEST(PortsCompletion, UneEcritureSansPlaceSeTermineQuandLePairLit) {
  for (const bool messages : {false, true}) {
    SCOPED_TRACE(messages ? "messages" : "octets");
    TPaire p(NomTube("place"), messages);
    ASSERT_TRUE(p.Valide());
    const THandle port = CreateIoCompletionPort(p.client, 0, 0, 1);
    ASSERT_NE(port, 0);
    const QByteArray gros = Motif(4 << 20, 5);
    OVERLAPPED ov{};
    ASSERT_FALSE(
        WriteFile(p.client, gros.constData(), static_cast<DWORD>(gros.size()), nullptr, &ov));
    ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
    // Nothing has been read: the port has nothing to hand out.
    EXPECT_EQ(Paquet(port, 0).code, WAIT_TIMEOUT);
    // Bounded only so that a lost edge fails here instead of hanging the run.
    auto attente = std::async(std::launch::async, [&] { return Paquet(port, 60000); });
    QByteArray recu;
    while (recu.size() < gros.size()) {
      const auto [code, octets] = Lire(p.serveur, 65536);
      ASSERT_TRUE(code == 0 || code == ERROR_MORE_DATA) << code;
      ASSERT_FALSE(octets.isEmpty());
      recu += octets;
    }
    EXPECT_EQ(recu, gros);
    const TPaquetLu r = attente.get();
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.ov, &ov);
    EXPECT_EQ(r.octets, static_cast<DWORD>(gros.size()));
    EXPECT_TRUE(CloseHandle(port));
  }
}

// When epoll refuses to watch a socket for room, a write that waits for room would never hear of
// it: it ends through the port with the refusal instead. The refusal is made real by putting
// another socket under the handle's number while the first stays open elsewhere: epoll knows the
// number only with the first one, so asking it to change what it watches there fails.
TEST(PortsCompletion, UneEcritureSansPlaceSeTermineParLeRefusDEpoll) {
  TPaire p(NomTube("refus"), false);
  ASSERT_TRUE(p.Valide());
  const THandle port = CreateIoCompletionPort(p.client, 0, 0, 1);
  ASSERT_NE(port, 0);
  const int fd = static_cast<int>(p.client);
  const int garde = ::dup(fd);
  ASSERT_GE(garde, 0);
  int autre[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, autre), 0);
  ASSERT_EQ(::dup2(autre[0], fd), fd);
  ::close(autre[0]);

  // Nobody reads the other socket: the write fills it and waits for room.
  const QByteArray gros = Motif(8 << 20, 2);
  OVERLAPPED ov{};
  EXPECT_FALSE(
      WriteFile(p.client, gros.constData(), static_cast<DWORD>(gros.size()), nullptr, &ov));
  EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
  const TPaquetLu r = Paquet(port, 0);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.ov, &ov);
  EXPECT_NE(r.code, WAIT_TIMEOUT);
  EXPECT_NE(r.code, 0u);
  EXPECT_GT(r.octets, 0u);
  EXPECT_LT(r.octets, static_cast<DWORD>(gros.size()));
  EXPECT_EQ(Paquet(port, 0).code, WAIT_TIMEOUT);

  // The pipe's own socket back under its number, for the pair's end.
  ASSERT_EQ(::dup2(garde, fd), fd);
  ::close(garde);
  ::close(autre[1]);
  EXPECT_TRUE(CloseHandle(port));
}
