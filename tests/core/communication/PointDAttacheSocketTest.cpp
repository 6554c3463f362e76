// The TCP client end point under the communication sequencer: a connection made through the
// completion port and described by both its ends, bytes both ways over it, and a refused
// connection reported with its Winsock code.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QRegularExpression>

#include "core/communication/PointDAttacheClientSocket.h"
#include "tests/core/communication/SequenceurEnThread.h"

namespace testsocket {

using testseq::TGenre;
using testseq::TSequenceurEnThread;

// A listening socket of the loopback (its port chosen by the system), or a port nothing
// listens on when AEcouter is false.
struct TEcoute {
  int fd = -1;
  SOCKADDR_STORAGE adresse{};
  TEcoute(int AFamille, bool AEcouter) {
    fd = ::socket(AFamille, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The length must match the family for bind; getsockname then uses the same variable as both
    // input and output.
    socklen_t l = AFamille == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
    if (AFamille == AF_INET6) {
      auto *a = reinterpret_cast<sockaddr_in6 *>(&adresse);
      a->sin6_family = AF_INET6;
      a->sin6_addr = in6addr_loopback;
    } else {
      auto *a = reinterpret_cast<sockaddr_in *>(&adresse);
      a->sin_family = AF_INET;
      a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    }
    // The port is still zero from the initialiser, so bind lets the system choose one. getsockname
    // must come after it, to write that port back into adresse, which the tests hand to the end
    // point.
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&adresse), l), 0);
    EXPECT_EQ(::getsockname(fd, reinterpret_cast<sockaddr *>(&adresse), &l), 0);
    if (AEcouter) {
      EXPECT_EQ(::listen(fd, 4), 0);
    } else {
      ::close(fd);
      // The address keeps the port just given up, so a connection to it is refused; the -1 keeps
      // the destructor from closing the descriptor twice.
      fd = -1;
    }
  }
  ~TEcoute() {
    if (fd >= 0) ::close(fd);
  }
  int Port() const {
    return ntohs(adresse.ss_family == AF_INET6
                     ? reinterpret_cast<const sockaddr_in6 *>(&adresse)->sin6_port
                     : reinterpret_cast<const sockaddr_in *>(&adresse)->sin_port);
  }
};

TEST(PointDAttacheClientSocket, UneConnexionSeDecritEtPorteLesOctetsDansLesDeuxSens) {
  const struct {
    int famille;
    // A fragment of regular expression, hence the escaped dots and brackets; IPv6 hosts are
    // written between brackets.
    const char *hote;
  } cas[] = {{AF_INET, "127\\.0\\.0\\.1"}, {AF_INET6, "\\[::1\\]"}};
  for (const auto &c : cas) {
    SCOPED_TRACE(c.hote);
    TEcoute ecoute(c.famille, true);
    TSequenceurEnThread s(
        CreerInterface<IPointDAttacheCanauxCommunication, TPointDAttacheClientSocket>(
            ecoute.adresse),
        false);
    s.Demarrer();
    ASSERT_TRUE(s.Abonne().AttendreNombre(TGenre::Ouverture, 1));
    const auto ouverture = s.Abonne().DuGenre(TGenre::Ouverture).front();
    // The first arg fills both %1 marks with the host, the second fills %2 with the listening
    // port. The local port is chosen by the system, so only its digits are checked.
    const QRegularExpression nom(
        QStringLiteral(R"(^\{"type":"tcp","role":"client","localaddress":"%1:\d+",)"
                       R"("remoteaddress":"%1:%2","handle":"0x[0-9a-f]+"\}$)")
            .arg(QString::fromLatin1(c.hote))
            .arg(ecoute.Port()));
    EXPECT_TRUE(nom.match(ouverture.texte).hasMatch()) << ouverture.texte.toStdString();

    // The system completes the connection from the listen queue, so the opening can be awaited
    // before anything is accepted.
    const int pair = ::accept4(ecoute.fd, nullptr, nullptr, SOCK_CLOEXEC);
    ASSERT_GE(pair, 0);
    const TCanal canal = ouverture.canal;
    s.Executer([canal](TSequenceurCommunication &q) {
      q.DemanderEnvoiDonnees(canal, QByteArrayLiteral("EHLO\r\n"), 1);
    });
    char tampon[6] = {};
    size_t lus = 0;
    // TCP keeps no message limits: a read may return fewer than the six bytes, so the loop adds up
    // the pieces.
    while (lus < sizeof tampon) {
      const ssize_t n = ::read(pair, tampon + lus, sizeof tampon - lus);
      ASSERT_GT(n, 0);
      lus += static_cast<size_t>(n);
    }
    EXPECT_EQ(QByteArray(tampon, 6), QByteArrayLiteral("EHLO\r\n"));
    ASSERT_EQ(::write(pair, "250 OK\r\n", 8), 8);
    ASSERT_TRUE(s.Abonne().AttendreNombre(TGenre::Reception, 1));
    // The sequencer was built without framing, so the reply must arrive exactly as the peer wrote
    // it, with no header.
    EXPECT_EQ(s.Abonne().DuGenre(TGenre::Reception).front().donnees,
              QByteArrayLiteral("250 OK\r\n"));
    // The peer's close ends the channel, and then the loop.
    ::close(pair);
    ASSERT_TRUE(s.Abonne().AttendreNombre(TGenre::Fermeture, 1));
    s.AttendreFin();
    EXPECT_TRUE(s.Abonne().DuGenre(TGenre::Erreur).empty());
  }
}

TEST(PointDAttacheClientSocket, UneConnexionRefuseeEstSignaleeAvecSonCodeWinsock) {
  TEcoute libre(AF_INET, false);
  TSequenceurEnThread s(
      CreerInterface<IPointDAttacheCanauxCommunication, TPointDAttacheClientSocket>(libre.adresse),
      false);
  s.Demarrer();
  s.AttendreFin();
  // The worker thread has been joined, so the list of events can no longer grow while it is
  // checked.
  const auto erreurs = s.Abonne().DuGenre(TGenre::Erreur);
  ASSERT_EQ(erreurs.size(), 1u);
  // 0x274D is 10061, WSAECONNREFUSED: the Winsock number is expected here, not the errno of the
  // platform.
  EXPECT_TRUE(erreurs.front().texte.startsWith(QStringLiteral("Erreur de connexion (0x0000274D)")))
      << erreurs.front().texte.toStdString();
  EXPECT_TRUE(s.Abonne().DuGenre(TGenre::Ouverture).empty());
}

}  // namespace testsocket
