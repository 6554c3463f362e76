// The communication sequencer over named pipes, with the peer in another process where the
// behaviour crosses processes: messages of every size both ways, the framing seen from a raw
// peer, a peer killed in the middle of a message, many clients at once, a missing pipe, and the
// closes that must complete each pending operation exactly once.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <QJsonDocument>
#include <QJsonObject>
#include <csignal>
#include <future>

#include "core/communication/EncapsulationMessages.h"
#include "core/communication/PointDAttacheTubesNommes.h"
#include "platform/base/Exceptions.h"
#include "platform/base/Horloge.h"
#include "platform/systeme/TubesNommes.h"
#include "tests/core/communication/SequenceurEnThread.h"
#include "tests/support/ProcessusFils.h"

using namespace testseq;

namespace {

// The process id separates parallel runs and the counter separates the pipes of one run: the first
// name ends in _1. Tests with a child take the name before launching it, so that both processes
// hold the same one.
QString NomTube() {
  static int compteur = 0;
  return QStringLiteral("\\\\.\\pipe\\Velmo\\Sequenceur%1_%2").arg(::getpid()).arg(++compteur);
}

// Byte i is (i * 131 + AGraine) modulo 256: seed 1 gives 1, 132, 7, 138 and so on. As 131 is odd,
// the 256 values all appear before the pattern repeats, so a lost or shifted stretch shows unless
// its length is a multiple of 256.
QByteArray Motif(qsizetype ATaille, int AGraine) {
  QByteArray b(ATaille, Qt::Uninitialized);
  for (qsizetype i = 0; i < ATaille; ++i) b[i] = static_cast<char>((i * 131 + AGraine) & 0xFF);
  return b;
}

ComPtr<IPointDAttacheCanauxCommunication> Client(const QString &ANom, bool AMessages) {
  return CreerInterface<IPointDAttacheCanauxCommunication, TPointDAttacheClientTubeNomme>(
      ANom, GENERIC_READ | GENERIC_WRITE, AMessages ? PIPE_READMODE_MESSAGE : PIPE_READMODE_BYTE);
}

// The byte case needs no read mode flag, because PIPE_READMODE_BYTE is zero.
ComPtr<IPointDAttacheCanauxCommunication> Serveur(const QString &ANom, bool AMessages) {
  return CreerInterface<IPointDAttacheCanauxCommunication, TPointDAttacheServeurTubeNomme>(
      ANom, AMessages ? PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE : PIPE_TYPE_BYTE);
}

// A raw server instance of the pipe, for a peer that writes exactly the bytes a case needs.
THandle InstanceBrute(const QString &ANom, bool AMessages) {
  // One instance at most, and blocking calls: ConnectNamedPipe and ReadFile on this handle hold
  // their thread until the client acts.
  return CreateNamedPipe(ANom, PIPE_ACCESS_DUPLEX,
                         AMessages ? PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE : PIPE_TYPE_BYTE, 1,
                         0, 0, 0);
}

bool EcrireBrut(THandle h, const QByteArray &AOctets) {
  DWORD n = 0;
  return WriteFile(h, AOctets.constData(), static_cast<DWORD>(AOctets.size()), &n, nullptr);
}

// The child process's echo server: every message goes back on its channel; the first channel
// that closes stops the server. Answers 0 when the loop ended normally.
int ServeurEcho(const QString &ANom, bool AMessages, const test2p::TTube &APret) {
  auto abonne = ComPtr<TAbonne>(Creer<TAbonne>());
  // The receptions are still recorded and counted, but without their bytes, so large messages do
  // not pile up in the subscriber.
  abonne->FEnregistrerDonnees = false;
  TSequenceurCommunication s(Serveur(ANom, AMessages),
                             ComPtr<IAbonneSequenceurCommunication>(abonne.get()), true);
  // Holds the channels that have delivered at least one message. The close of a channel that never
  // delivered anything does not stop the server, and arret limits the request to one even if
  // several such channels close.
  std::set<TCanal> ouverts;
  bool arret = false;
  abonne->FSurReception = [&](TCanal k, const TBytes &d) {
    ouverts.insert(k);
    s.DemanderEnvoiDonnees(k, d, 0);
  };
  abonne->FSurFermeture = [&](TCanal k) {
    if (ouverts.count(k) && !arret) {
      arret = true;
      s.DemanderArret(false);
    }
  };
  s.Initialiser();
  // Signalled only after the initialisation and before the blocking loop: the parent waits for it
  // before starting its client, which would otherwise risk finding no pipe.
  APret.Signaler();
  s.Boucler();
  s.Finaliser();
  // The 3 makes an error told to the subscriber visible to the parent, which sees only the exit
  // code.
  return TAbonne::Compter(abonne->Evenements(), TGenre::Erreur) == 0 ? 0 : 3;
}

std::vector<QByteArray> Receptions(TAbonne &AAbonne) {
  std::vector<QByteArray> r;
  for (const TEvenementAbonne &e : AAbonne.DuGenre(TGenre::Reception)) r.push_back(e.donnees);
  return r;
}

// A client sequencer whose channel is connected to a raw server instance of a fresh pipe (the
// raw side writes exactly the bytes a case needs). Closing the raw side ends the client's loop.
struct TClientSurPairBrut {
  // The declaration order matters: members are initialised in this order, so the name exists
  // before its two users, and the server instance exists before the client can look for it.
  QString nom = NomTube();
  THandle pair = INVALID_HANDLE_VALUE;
  TSequenceurEnThread client;
  TCanal canal = CanalAucun;
  explicit TClientSurPairBrut(bool AMessages)
      : pair(InstanceBrute(nom, AMessages)), client(Client(nom, AMessages), true) {}
  // Starts the client and connects the raw side; false when the channel did not open.
  bool Connecter() {
    // The client must start first, because ConnectNamedPipe blocks this thread until someone opens
    // the pipe.
    client.Demarrer();
    if (pair == INVALID_HANDLE_VALUE || !ConnectNamedPipe(pair, nullptr) ||
        !client.Abonne().AttendreNombre(TGenre::Ouverture, 1))
      return false;
    canal = client.Abonne().DuGenre(TGenre::Ouverture)[0].canal;
    return true;
  }
  TAbonne &Abonne() { return client.Abonne(); }
  void FermerPair() {
    if (pair != INVALID_HANDLE_VALUE) [[maybe_unused]]
      const bool r = CloseHandle(pair);
    // Makes a second call harmless: a test may close the raw side itself and the destructor calls
    // this again.
    pair = INVALID_HANDLE_VALUE;
  }
  // The raw side has to be closed before the wait: that close is what ends the client's loop, and
  // joining first could block for ever.
  ~TClientSurPairBrut() {
    FermerPair();
    client.AttendreFin();
  }
};

// The parameter is true for a message pipe and false for a byte pipe, where the sequencer has to
// mark the message limits itself.
class SequenceurDeuxProcessus : public ::testing::TestWithParam<bool> {};

}  // namespace

TEST_P(SequenceurDeuxProcessus, LesMessagesDeToutesTaillesPassentEntiersEtDansLOrdre) {
  const bool messages = GetParam();
  const QString nom = NomTube();
  test2p::TTube pret;
  const pid_t fils = test2p::Lancer([&] { return ServeurEcho(nom, messages, pret); });
  ASSERT_TRUE(pret.Attendre());
  TSequenceurEnThread client(Client(nom, messages), true);
  // Framing is asked for in both modes, but kept only on the byte pipe, since a message pipe
  // already preserves the limits.
  EXPECT_EQ(client.Sequenceur().EncapsulerMessages(), !messages);
  client.Demarrer();
  ASSERT_TRUE(client.Abonne().AttendreNombre(TGenre::Ouverture, 1));
  const TCanal canal = client.Abonne().DuGenre(TGenre::Ouverture)[0].canal;
  // Growing, then after the largest smaller again, one still above the reads sized by it.
  const std::vector<QByteArray> envois = {Motif(1, 1),       Motif(16384, 2), Motif(16385, 3),
                                          Motif(4 << 20, 4), Motif(1, 5),     Motif(300000, 6),
                                          Motif(65536, 7),   Motif(16385, 8)};
  // All the sends are asked for in one command, without waiting for any to finish, so the
  // sequencer has to keep their order by itself. The identifiers are the index plus one, hence 1
  // to 8 below.
  client.Executer([&](TSequenceurCommunication &s) {
    for (size_t i = 0; i < envois.size(); ++i)
      s.DemanderEnvoiDonnees(canal, envois[i], static_cast<int32_t>(i + 1));
  });
  ASSERT_TRUE(client.Abonne().AttendreNombre(TGenre::Reception, envois.size()));
  EXPECT_EQ(Receptions(client.Abonne()), envois);
  std::vector<int32_t> ids;
  for (const TEvenementAbonne &e : client.Abonne().DuGenre(TGenre::Envoi)) ids.push_back(e.id);
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  // Closing the client's channel also ends the child: its echo server stops when a channel that
  // has delivered messages closes. The child is therefore awaited only after this stop.
  client.Executer([](TSequenceurCommunication &s) { s.DemanderArret(false); });
  client.AttendreFin();
  EXPECT_EQ(test2p::Attendre(fils), 0);
  EXPECT_EQ(client.Abonne().DuGenre(TGenre::Erreur).size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Modes, SequenceurDeuxProcessus, ::testing::Values(true, false),
                         [](const auto &i) { return i.param ? "Messages" : "OctetsEncapsules"; });

TEST(Sequenceur, EncapsulationVueDUnPairBrut) {
  const auto trame = [](const QByteArray &d) { return EncapsulerMessage(d); };
  const QByteArray grande = Motif(40000, 9);
  // Keeps the eight bytes that open a valid frame and replaces only the length field, with a raw 3
  // in little-endian order, so the refusal can come only from that field.
  const QByteArray enTeteLongueur3 =
      trame("").left(8) + QByteArray::fromHex("0300000000000000") + "abc";
  QByteArray champTropLong(8, '\0');
  {
    // The field holds the length multiplied by FacteurLongueurMessage, so this one is well formed
    // but one byte above the limit. The loop writes it lowest byte first, shifting v by eight bits
    // each turn.
    uint64_t v = static_cast<uint64_t>((TailleMaxMessageEncapsule + 1) * FacteurLongueurMessage);
    for (int i = 0; i < 8; ++i, v >>= 8) champTropLong[i] = static_cast<char>(v & 0xFF);
  }
  // A header takes 16 bytes, so the frame cut in three is 40016 bytes long: the first cut, at 10,
  // falls inside the header and the second, at 20010, inside the payload. The last piece holds the
  // remaining 20006 bytes.
  const struct {
    const char *cas;
    std::vector<QByteArray> ecritures;  // written one after the other
    std::vector<QByteArray> attendus;
    bool enTeteIncorrect;
  } table[] = {
      {"charge de cinq octets", {trame("hello")}, {"hello"}, false},
      {"deux trames d'une ecriture", {trame("un") + trame("deux")}, {"un", "deux"}, false},
      {"une trame en trois morceaux",
       {trame(grande).left(10), trame(grande).mid(10, 20000), trame(grande).mid(20010)},
       {grande},
       false},
      {"trame vide livree sans attendre", {trame("")}, {""}, false},
      {"longueur 3", {enTeteLongueur3}, {}, true},
      {"longueur au-dela du maximum", {trame("").left(8) + champTropLong}, {}, true},
  };
  for (const auto &cas : table) {
    SCOPED_TRACE(cas.cas);
    // Each case has its own pipe, because a refused header closes the channel and bytes left by
    // one case would disturb the next.
    TClientSurPairBrut c(false);
    ASSERT_TRUE(c.Connecter());
    for (const QByteArray &e : cas.ecritures) ASSERT_TRUE(EcrireBrut(c.pair, e));
    if (cas.enTeteIncorrect) {
      ASSERT_TRUE(c.Abonne().AttendreNombre(TGenre::Fermeture, 1));
      // Read only after the closure has been recorded, so the case also requires the error to be
      // reported before the close.
      const auto erreurs = c.Abonne().DuGenre(TGenre::Erreur);
      ASSERT_EQ(erreurs.size(), 1u);
      EXPECT_EQ(erreurs[0].texte, QStringLiteral("En-tête de message incorrect."));
    } else {
      // The empty frame counts as one delivery: its header alone must be enough to produce it,
      // without any further byte.
      ASSERT_TRUE(c.Abonne().AttendreNombre(TGenre::Reception, cas.attendus.size()));
    }
    EXPECT_EQ(Receptions(c.Abonne()), cas.attendus);
  }
}

TEST(Sequenceur, UnEnvoiArriveEncapsuleChezLePairBrut) {
  TClientSurPairBrut c(false);
  ASSERT_TRUE(c.Connecter());
  c.client.Executer(
      [&](TSequenceurCommunication &s) { s.DemanderEnvoiDonnees(c.canal, "hello", 0); });
  QByteArray recu;
  // Sixteen bytes of header and five of payload make 21. In byte mode a read may return any part
  // of them, so the pieces are joined before the comparison.
  while (recu.size() < 21) {
    char tampon[64];
    DWORD n = 0;
    ASSERT_TRUE(ReadFile(c.pair, tampon, sizeof tampon, &n, nullptr));
    recu.append(tampon, n);
  }
  // Fixes the format on the wire: eight opening bytes, eight bytes of length field, then the
  // payload unchanged. The other tests take both directions from the same code and would not
  // notice a change that breaks existing peers.
  EXPECT_EQ(recu.toHex(), QByteArray("a056656c6d6f5078"
                                     "0207d87b02000000") +
                              QByteArray("hello").toHex());
}

TEST(Sequenceur, UnPairTueAuMilieuDUnMessageNeLivreRienDePartiel) {
  for (const bool messages : {true, false}) {
    SCOPED_TRACE(messages ? "messages" : "octets");
    const QString nom = NomTube();
    // Two signals for two steps: pret says that the pipe exists, ecrit that the partial message
    // has been written and the child may be killed.
    test2p::TTube pret, ecrit;
    const pid_t fils = test2p::Lancer([&] {
      const THandle h = InstanceBrute(nom, messages);
      if (h == INVALID_HANDLE_VALUE) return 1;
      pret.Signaler();
      if (!ConnectNamedPipe(h, nullptr)) return 1;
      if (messages) {
        // The first record of a long message; its end never comes.
        QByteArray enregistrement(1 + 100000, 'm');
        // A leading zero byte marks a record that is followed by others. It is sent directly on
        // the socket behind the handle, since WriteFile would send the message to its end.
        enregistrement[0] = 0;
        if (::send(static_cast<int>(h), enregistrement.constData(),
                   static_cast<size_t>(enregistrement.size()), 0) < 0)
          return 2;
      } else {
        // The header announces 4 MiB but only the first 1 MiB of the frame is written, so the
        // receiver knows that bytes are still due when the peer dies.
        const QByteArray trame = EncapsulerMessage(Motif(4 << 20, 5));
        if (!EcrireBrut(h, trame.left(1 << 20))) return 2;
      }
      ecrit.Signaler();
      ::pause();
      return 0;
    });
    ASSERT_TRUE(pret.Attendre());
    TSequenceurEnThread client(Client(nom, messages), true);
    // Must precede the wait for ecrit: the child is blocked in ConnectNamedPipe until this client
    // opens the pipe, and writes only afterwards.
    client.Demarrer();
    ASSERT_TRUE(ecrit.Attendre());
    ::kill(fils, SIGKILL);
    client.AttendreFin();  // the only channel closed: the loop is over
    // A child ended by the signal is reported as -2, which sets it apart from the codes 1 and 2 it
    // returns when its own steps fail.
    EXPECT_EQ(test2p::Attendre(fils), -2);
    const auto evenements = client.Abonne().Evenements();
    EXPECT_EQ(TAbonne::Compter(evenements, TGenre::Ouverture), 1u);
    EXPECT_EQ(TAbonne::Compter(evenements, TGenre::Fermeture), 1u);
    // The part already received is dropped, not delivered, and the death of the peer counts as an
    // ordinary close, without an error.
    EXPECT_EQ(TAbonne::Compter(evenements, TGenre::Reception), 0u);
    EXPECT_EQ(TAbonne::Compter(evenements, TGenre::Erreur), 0u);
  }
}

TEST(Sequenceur, SoixanteQuatreClientsRecoiventChacunLeursMessages) {
  const QString nom = NomTube();
  TSequenceurEnThread serveur(Serveur(nom, true), true);
  serveur.Abonne().FEnregistrerDonnees = false;
  // Runs on the worker thread, from which the sequencer may be called directly, without going
  // through a command.
  serveur.Abonne().FSurReception = [&](TCanal k, const TBytes &d) {
    serveur.Sequenceur().DemanderEnvoiDonnees(k, d, 0);
  };
  serveur.Demarrer();
  // The child is launched only once the server has announced the end of its initialisation, so its
  // first CreateFile finds the pipe.
  ASSERT_TRUE(serveur.Abonne().AttendreNombre(TGenre::FinInitialisation, 1));
  const pid_t fils = test2p::Lancer([&] {
    constexpr int Clients = 64;
    std::vector<THandle> h(Clients);
    for (int i = 0; i < Clients; ++i) {
      h[i] = CreateFile(nom, GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING, 0);
      const DWORD mode = PIPE_READMODE_MESSAGE;
      // A client handle opens in byte read mode, even on a message pipe; without this call a read
      // could join two replies.
      if (h[i] == INVALID_HANDLE_VALUE || !SetNamedPipeHandleState(h[i], &mode, nullptr, nullptr))
        return 1;
    }
    // Every client writes both messages before any reply is read, so the 64 channels are busy
    // together. The text and the length both depend on i, which exposes a reply sent to the wrong
    // client.
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < Clients; ++i)
        if (!EcrireBrut(h[i], QByteArray("client ") + QByteArray::number(i) + " message " +
                                  QByteArray::number(j) + QByteArray(i * 1000, 'x')))
          return 2;
    for (int i = 0; i < Clients; ++i) {
      for (int j = 0; j < 2; ++j) {
        // The longest message is 63 * 1000 + 19 = 63019 bytes, so one read always takes a whole
        // reply.
        QByteArray tampon(100000, Qt::Uninitialized);
        DWORD n = 0;
        if (!ReadFile(h[i], tampon.data(), static_cast<DWORD>(tampon.size()), &n, nullptr))
          return 3;
        if (tampon.left(static_cast<qsizetype>(n)) !=
            QByteArray("client ") + QByteArray::number(i) + " message " + QByteArray::number(j) +
                QByteArray(i * 1000, 'x'))
          return 4;
      }
      if (!CloseHandle(h[i])) return 5;
    }
    return 0;
  });
  // Each step of the child has its own exit code, from 1 for the opening to 5 for the close, so a
  // failure here tells which one broke.
  EXPECT_EQ(test2p::Attendre(fils), 0);
  ASSERT_TRUE(serveur.Abonne().AttendreNombre(TGenre::Fermeture, 64));
  // Two messages from each of the 64 clients.
  EXPECT_EQ(TAbonne::Compter(serveur.Abonne().Evenements(), TGenre::Reception), 128u);
  EXPECT_EQ(TAbonne::Compter(serveur.Abonne().Evenements(), TGenre::Erreur), 0u);
  serveur.Arreter();
}

TEST(Sequenceur, UnTubeAbsentEstSignaleSansAnnoncerLaFinDInitialisation) {
  TSequenceurEnThread client(Client(NomTube(), true), true);
  client.Demarrer();
  // Nobody asks for a stop: with no connection there is no pending operation, and the loop ends by
  // itself.
  client.AttendreFin();
  const auto evenements = client.Abonne().Evenements();
  // A single event in all: the failed connection must produce neither an end of initialisation nor
  // the closure of a channel that never opened.
  ASSERT_EQ(evenements.size(), 1u);
  EXPECT_EQ(evenements[0].genre, TGenre::Erreur);
  EXPECT_EQ(evenements[0].canal, CanalAucun);
  EXPECT_EQ(
      evenements[0].texte,
      QStringLiteral("Erreur de connexion (0x00000002) : Le fichier spécifié est introuvable."));
}

TEST(Sequenceur, UneEcritureEnCoursRetientLeCanalSaufFermetureForcee) {
  TClientSurPairBrut c(false);  // the raw side never reads
  ASSERT_TRUE(c.Connecter());
  // The number of channels is taken inside the command, on the worker thread, right after the stop
  // request; reading it from the test thread would race with the loop.
  std::promise<size_t> canauxApres;
  c.client.Executer([&](TSequenceurCommunication &s) {
    // Far more than the pipe can hold while nobody reads, so the write is still pending when the
    // stop is requested.
    s.DemanderEnvoiDonnees(c.canal, Motif(8 << 20, 2), 5);
    s.DemanderArret(false);
    canauxApres.set_value(s.Canaux().size());
  });
  // Waiting on the future also makes sure that the first command has run before the closures are
  // counted and the forced stop is sent.
  EXPECT_EQ(canauxApres.get_future().get(), 1u);
  EXPECT_EQ(TAbonne::Compter(c.Abonne().Evenements(), TGenre::Fermeture), 0u);
  c.client.Executer([](TSequenceurCommunication &s) { s.DemanderArret(true); });
  // The loop ends only once the cancelled write has completed; completed twice, it would be
  // reported as unknown.
  c.client.AttendreFin();
  const auto evenements = c.Abonne().Evenements();
  EXPECT_EQ(TAbonne::Compter(evenements, TGenre::Fermeture), 1u);
  // A cancelled write is not acknowledged: the subscriber must not believe that message 5 went
  // out.
  EXPECT_EQ(TAbonne::Compter(evenements, TGenre::Envoi), 0u);
  EXPECT_EQ(TAbonne::Compter(evenements, TGenre::Trace), 0u);
  EXPECT_EQ(TAbonne::Compter(evenements, TGenre::Erreur), 0u);
}

// A stop without force that a write in progress held back closes the channel as soon as that
// write has ended, and the loop ends without a forced close.
TEST(Sequenceur, UnArretSansForceFermeLeCanalQuandLEcritureEnCoursSeTermine) {
  TClientSurPairBrut c(false);
  ASSERT_TRUE(c.Connecter());
  const QByteArray message = Motif(8 << 20, 3);
  std::promise<size_t> canauxApres;
  c.client.Executer([&](TSequenceurCommunication &s) {
    TBytes d = message;
    s.DemanderEnvoiDonnees(c.canal, d, 5);
    s.DemanderArret(false);
    canauxApres.set_value(s.Canaux().size());
  });
  EXPECT_EQ(canauxApres.get_future().get(), 1u);
  // The raw side takes the whole message: the write ends.
  const qsizetype attendus = EncapsulerMessage(message).size();
  QByteArray lus;
  std::vector<char> tampon(1 << 16);
  while (lus.size() < attendus) {
    DWORD n = 0;
    ASSERT_TRUE(ReadFile(c.pair, tampon.data(), static_cast<DWORD>(tampon.size()), &n, nullptr));
    lus.append(tampon.data(), n);
  }
  EXPECT_EQ(lus, EncapsulerMessage(message));
  // No second stop is requested: the one made earlier must have been remembered and applied when
  // the write completed.
  ASSERT_TRUE(c.Abonne().AttendreNombre(TGenre::Fermeture, 1));
  c.client.AttendreFin();
  const auto evenements = c.Abonne().Evenements();
  ASSERT_EQ(TAbonne::Compter(evenements, TGenre::Envoi), 1u);
  // Unlike in the forced case, the write went to its end, so it is acknowledged with its own
  // identifier before the channel goes.
  EXPECT_EQ(c.Abonne().DuGenre(TGenre::Envoi)[0].id, 5);
  EXPECT_EQ(TAbonne::Compter(evenements, TGenre::Erreur), 0u);
}

TEST(Sequenceur, UneEcritureIncompleteEstUneErreurJamaisAcquittee) {
  TClientSurPairBrut c(true);
  ASSERT_TRUE(c.Connecter());
  // Reports the end of a write by hand, on the worker thread, because a real pipe cannot easily be
  // made to stop short.
  c.client.Executer([&](TSequenceurCommunication &s) { s.FinEcriture(c.canal, 10, 7, 0, 5); });
  // The raw side is still open here, so the loop can end only if the error itself closes the
  // channel.
  c.client.AttendreFin();
  const auto erreurs = c.Abonne().DuGenre(TGenre::Erreur);
  ASSERT_EQ(erreurs.size(), 1u);
  EXPECT_EQ(erreurs[0].texte.toStdString(),
            "Erreur d'écriture (WriteFile, 0x0000001D) : Le système ne peut pas écrire sur le "
            "périphérique spécifié.");
  EXPECT_EQ(TAbonne::Compter(c.Abonne().Evenements(), TGenre::Envoi), 0u);
}

// Without framing, what a subscriber leaves of a delivery comes back in front of the next
// message, for a short message (delivered as a copy of its own) as for a long one (the read
// buffer itself).
TEST(Sequenceur, LaFinLaisseeParLAbonnePrecedeLeMessageSuivant) {
  // The second size needs several reads of TailleLectureCanal bytes, which leads to the other way
  // of delivering.
  for (const qsizetype taille : {qsizetype(6), qsizetype(3 * TailleLectureCanal + 5)}) {
    SCOPED_TRACE(taille);
    TClientSurPairBrut c(true);
    // Set before Connecter starts the worker thread, which reads this field without a lock.
    c.Abonne().FOctetsConsommes = 2;
    ASSERT_TRUE(c.Connecter());
    const QByteArray premier = Motif(taille, 1);
    ASSERT_TRUE(EcrireBrut(c.pair, premier));
    // The second message is written only after the first delivery, so that there is a remainder
    // waiting in front of it.
    ASSERT_TRUE(c.Abonne().AttendreNombre(TGenre::Reception, 1));
    ASSERT_TRUE(EcrireBrut(c.pair, "xyz"));
    ASSERT_TRUE(c.Abonne().AttendreNombre(TGenre::Reception, 2));
    const auto recus = c.Abonne().DuGenre(TGenre::Reception);
    // The subscriber records a delivery before taking its two bytes from it, so the first one
    // appears whole. With six bytes, four remain and the second delivery holds those four and then
    // xyz, seven in all.
    EXPECT_EQ(recus[0].donnees, premier);
    EXPECT_EQ(recus[1].donnees, premier.mid(2) + "xyz");
  }
}

TEST(Sequenceur, UnMessageRassembleAuDelaDuMaximumEstRefuse) {
  TClientSurPairBrut c(true);
  c.Abonne().FEnregistrerDonnees = false;
  ASSERT_TRUE(c.Connecter());
  // One byte above the limit. A message pipe carries no length field, so the excess can be noticed
  // only while the records are being put together.
  const QByteArray enorme(TailleMaxMessageEncapsule + 1, 'e');
  DWORD n = 0;
  // Whether the last records still fit in the socket before the reader gave up does not matter.
  [[maybe_unused]] const bool ecrit =
      WriteFile(c.pair, enorme.constData(), static_cast<DWORD>(enorme.size()), &n, nullptr);
  ASSERT_TRUE(c.Abonne().AttendreNombre(TGenre::Fermeture, 1));
  const auto erreurs = c.Abonne().DuGenre(TGenre::Erreur);
  ASSERT_EQ(erreurs.size(), 1u);
  // The same text as for a bad header in a framed message, although no header is involved here.
  EXPECT_EQ(erreurs[0].texte, QStringLiteral("En-tête de message incorrect."));
  // Not even the part below the limit may be delivered.
  EXPECT_EQ(TAbonne::Compter(c.Abonne().Evenements(), TGenre::Reception), 0u);
}

TEST(Sequenceur, LaDescriptionDuClientEstDuJsonQuiNommeLeTubeEtLeHandle) {
  TClientSurPairBrut c(true);
  ASSERT_TRUE(c.Connecter());
  const TEvenementAbonne ouverture = c.Abonne().DuGenre(TGenre::Ouverture)[0];
  QJsonParseError erreur{};
  const QJsonObject o = QJsonDocument::fromJson(ouverture.texte.toUtf8(), &erreur).object();
  EXPECT_EQ(erreur.error, QJsonParseError::NoError) << ouverture.texte.toStdString();
  EXPECT_EQ(o.value("type").toString(), "namedpipe");
  EXPECT_EQ(o.value("role").toString(), "client");
  // Parsing removes the escapes, so this compares the real name, with its single backslashes.
  EXPECT_EQ(o.value("name").toString(), c.nom);
  // The channel identifier is the handle itself, written in lower case hexadecimal without
  // padding.
  EXPECT_EQ(o.value("handle").toString(), "0x" + QString::number(ouverture.canal, 16));
  // Checked on the raw text because a parsed object loses the order of the keys and the escapes:
  // each backslash of the name must appear doubled.
  EXPECT_TRUE(
      ouverture.texte.startsWith(R"({"type":"namedpipe","role":"client","name":"\\\\.\\pipe\\)"));
}

TEST(Sequenceur, UnPointDAttacheNeSertQuUnSequenceur) {
  const auto point = Client(NomTube(), true);
  auto abonne = ComPtr<TAbonne>(Creer<TAbonne>());
  // The end point is taken as soon as this sequencer is constructed; neither of the two is ever
  // started.
  TSequenceurCommunication premier(point, ComPtr<IAbonneSequenceurCommunication>(abonne.get()),
                                   true);
  try {
    TSequenceurCommunication second(point, ComPtr<IAbonneSequenceurCommunication>(abonne.get()),
                                    true);
    FAIL() << "second sequencer accepted";
  } catch (const Exception &e) {
    EXPECT_EQ(e.Message(),
              QStringLiteral("Impossible d'accéder aux mêmes canaux de communication depuis "
                             "plusieurs threads."));
  }
  // The failed construction must not release the lock, which still belongs to the first sequencer.
  EXPECT_TRUE(point->EstVerrouille());
}

namespace {
// An operation that notes its completion in a shared journal.
class TOperationNotee final : public TParamOperationOverlapped {
 public:
  TOperationNotee(std::vector<std::string> &AJournal, std::string ANom)
      : journal_(AJournal), nom_(std::move(ANom)) {}
  void Terminer(DWORD ACode, DWORD ANbOctets) override {
    // An entry reads name:code:bytes, so "b:234:7" is operation b ended with code 234 and seven
    // bytes.
    journal_.push_back(nom_ + ":" + std::to_string(ACode) + ":" + std::to_string(ANbOctets));
  }

 private:
  // Held by reference: the journal must outlive every operation that writes to it. No lock is
  // needed, as the loop runs on the test's own thread in these tests.
  std::vector<std::string> &journal_;
  std::string nom_;
};
}  // namespace

TEST(SequenceurOperations, LesOperationsFiniesAuDebutPassentUneParTourAvantLAttenteMax) {
  THorlogeManuelle h;
  // Puts the manual clock in place for the length of the test, so the maximum wait of 1000 ms
  // passes without a real second going by.
  TRemplacementHorloge remplacement(h);
  std::vector<std::string> journal;
  TSequenceurOperationsOverlapped s;
  s.SetAttenteMax(1000);
  // The commands operation: at the time-out it sends the packet that ends the waiting operation.
  struct TCommandesDelai final : TParamOperationOverlapped {
    TSequenceurOperationsOverlapped *s = nullptr;
    TParamOperationOverlapped *attente = nullptr;
    std::vector<std::string> *journal = nullptr;
    void Terminer(DWORD ACode, DWORD ANbOctets) override {
      journal->push_back("commandes:" + std::to_string(ACode) + ":" + std::to_string(ANbOctets));
      // The pointer is emptied as it is used, so that a later time-out cannot signal an operation
      // that has already ended.
      if (ACode == WAIT_TIMEOUT && attente)
        s->SignalerParamOperation(std::exchange(attente, nullptr));
    }
  };
  auto *commandes = new TCommandesDelai;
  commandes->s = &s;
  commandes->journal = &journal;
  s.SetParamCommandes(commandes);
  // Only the operation marked ERROR_IO_PENDING really waits. The others are filed as already
  // finished, with the code and byte count the loop has to pass on; ERROR_MORE_DATA, 234, counts
  // as finished too.
  for (const auto &[nom, code, octets] : {std::tuple{"a", 0u, 3u},
                                          {"attente", ERROR_IO_PENDING, 0u},
                                          {"b", ERROR_MORE_DATA, 7u},
                                          {"c", 0u, 0u}}) {
    auto op = std::make_unique<TOperationNotee>(journal, nom);
    op->FCodeDebut = code;
    op->FNbOctetsDebut = octets;
    // The address is noted before the move below hands the operation over to the sequencer.
    if (code == ERROR_IO_PENDING) commandes->attente = op.get();
    s.AjouterParamOperation(std::move(op));
  }
  // The clock keeps passing the loop's deadline, whenever the loop starts waiting.
  std::atomic<bool> fini{false};
  std::thread horloge([&] {
    while (!fini) {
      // 1001 ms is just over the maximum wait. Repeating the step matters: a single one made
      // before the loop starts waiting would be lost and the loop would never time out.
      h.Avancer(1001);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  s.Boucler();
  fini = true;
  horloge.join();
  // The commands operation is released separately, and only once the loop has ended.
  s.DetruireParamCommandes();
  // a, b and c come first, in filing order; only then may the wait expire, with WAIT_TIMEOUT, 258.
  // That time-out releases the pending operation, which ends last with code and count zero.
  EXPECT_EQ(journal, (std::vector<std::string>{"a:0:3", "b:234:7", "c:0:0", "commandes:258:0",
                                               "attente:0:0"}));
}

// An operation taken out and filed again takes its new place in the filing order: what was
// noted of its first filing no longer counts.
TEST(SequenceurOperations, UneOperationRefileeReprendSaPlaceDansLOrdre) {
  std::vector<std::string> journal;
  TSequenceurOperationsOverlapped s;
  auto a = std::make_unique<TOperationNotee>(journal, "a");
  TOperationNotee *brutA = a.get();
  s.AjouterParamOperation(std::move(a));
  auto b = std::make_unique<TOperationNotee>(journal, "b");
  b->FCodeDebut = 0;
  s.AjouterParamOperation(std::move(b));
  // Taking the operation out gives its ownership back to the caller, which is why the raw pointer
  // is wrapped again when it is filed the second time.
  s.EnleverParamOperation(brutA);
  brutA->FCodeDebut = 0;
  brutA->FNbOctetsDebut = 4;
  s.AjouterParamOperation(std::unique_ptr<TParamOperationOverlapped>(brutA));
  s.Boucler();
  // a was filed first, but its second filing comes after that of b, and it carries the count set
  // in between.
  EXPECT_EQ(journal, (std::vector<std::string>{"b:0:0", "a:0:4"}));
}

TEST(SequenceurOperations, UnSignalementInconnuDevientUneTrace) {
  TClientSurPairBrut c(true);
  ASSERT_TRUE(c.Connecter());
  // An address that the sequencer has never been given. It must stay alive until the signal has
  // been handled, which the wait for the trace ensures.
  OVERLAPPED etranger{};
  c.client.Sequenceur().SignalerPtrOverlapped(&etranger);
  ASSERT_TRUE(c.Abonne().AttendreNombre(TGenre::Trace, 1));
  EXPECT_EQ(c.Abonne().DuGenre(TGenre::Trace)[0].texte,
            QStringLiteral("Signalement inattendu de fin d'opération overlapped"));
}
