// The peer program of the interlocutor tests and benchmark: a separate process that serves a
// named pipe with the project's own communication service and interlocutor, in protocol 14 or
// the legacy protocol 3, publishes the test service, and misbehaves on command.
//
//   pair_interlocuteur <pipe> <14|3> [--cle <key>] [--bits <n>] [--client <pipe>] [--rejeter]
//                      [--notifications]
//
// --cle: the session key installed towards every peer (protocol 14). --bits: more bits on the
// published service (0x40000000 for callers that are not interrupted by termination). --client: a
// second interlocutor of this process, joined to the first, connects to another peer's pipe (a
// chain).
// --rejeter: no interlocutor; every channel is closed as soon as it opens.
// --notifications: the notifications service only (an image here fetches every service of its
// peer).
// Writes "pret <identifier>" once it serves; dies with the process that started it.
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "core/communication/PointDAttacheTubesNommes.h"
#include "platform/systeme/EnregistrementsTube.h"
#include "platform/systeme/TubesNommes.h"
#include "tests/peers/ServicePair.h"

namespace {
void Ecrire(const QString &ALigne) {
  std::printf("%s\n", ALigne.toUtf8().constData());
  std::fflush(stdout);
}

// The first record of a message that never ends, on every connected message-mode socket of this
// process; then the process ends, as one that crashes while writing.
[[noreturn]] void MourirEnCoursDeMessage() {
  char debut[1 + 64];
  debut[0] = static_cast<char>(tubes::DrapeauSuite);
  std::fill(debut + 1, debut + sizeof debut, 'x');
  for (const auto &entree : std::filesystem::directory_iterator("/proc/self/fd")) {
    const int fd = std::atoi(entree.path().filename().c_str());
    int type = 0, ecoute = 0;
    socklen_t l = sizeof type;
    if (::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &l) != 0 || type != SOCK_SEQPACKET) continue;
    l = sizeof ecoute;
    if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &ecoute, &l) != 0 || ecoute) continue;
    (void)::send(fd, debut, sizeof debut, MSG_NOSIGNAL);
  }
  ::_exit(0);
}

class TAbonneRejet final : public TObjetInterfacable, public IAbonneServiceCommunication {
  INTERFACES_OBJET(TAbonneRejet, TObjetInterfacable, IAbonneServiceCommunication);

 public:
  explicit TAbonneRejet(IConnecteurServiceCommunication *AConnecteur)
      : TObjetInterfacable(true), connecteur_(AConnecteur) {}
  void TraiterFinInitialisation() override {}
  void TraiterOuvertureCanal(TCanal ACanal, const QString &) override {
    connecteur_->FermerCanal(ACanal, QStringLiteral("rejet"));
  }
  void TraiterFermetureCanal(TCanal) override {}
  void TraiterReceptionDonnees(TCanal, TBytes &) override {}
  void TraiterEnvoiDonnees(TCanal, int32_t) override {}
  void TraiterDiffusionParametre(TCanal, const ComPtr<IInterface> &) override {}
  void TraiterTrace(const QString &) override {}
  void TraiterErreur(TCanal, const QString &) override {}
  void TraiterFinService(int32_t) override {}

 private:
  IConnecteurServiceCommunication *connecteur_;
};

ComPtr<IPointDAttacheCanauxCommunication> Serveur(const QString &ANom) {
  return CreerInterface<IPointDAttacheCanauxCommunication, TPointDAttacheServeurTubeNomme>(
      ANom, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE, 255u);
}

int Executer(int argc, char **argv) {
  if (argc < 3) {
    std::fprintf(
        stderr, "usage: %s <pipe> <14|3> [--cle K] [--client pipe] [--rejeter] [--notifications]\n",
        argv[0]);
    return 2;
  }
  const QString nom = QString::fromLocal8Bit(argv[1]);
  const int32_t version = std::atoi(argv[2]);
  TBytes cle;
  QString suivant;
  int32_t bitsEnPlus = 0;
  bool rejeter = false, notifications = false;
  for (int i = 3; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--cle" && i + 1 < argc)
      cle = TBytes(argv[++i]);
    else if (a == "--client" && i + 1 < argc)
      suivant = QString::fromLocal8Bit(argv[++i]);
    else if (a == "--bits" && i + 1 < argc)
      bitsEnPlus = static_cast<int32_t>(std::strtoul(argv[++i], nullptr, 0));
    else if (a == "--rejeter")
      rejeter = true;
    else if (a == "--notifications")
      notifications = true;
  }
  DeclarerServicePair();
  auto *attenteObjet = Creer<TAttentePair>();
  ComPtr<IAttente> attente(static_cast<IAttente *>(attenteObjet));

  if (rejeter) {
    auto connecteur =
        CreerInterface<IConnecteurServiceCommunication, TConnecteurServiceCommunication>(
            Serveur(nom), attente, nullptr, version);
    ComPtr<IInvocateurAbonnesServiceCommunication> inv;
    connecteur->GetInvocateurAbonnes(inv);
    inv->Abonner(CreerInterface<IAbonneServiceCommunication, TAbonneRejet>(connecteur.get()),
                 false);
    connecteur->SetActif(true);
    Ecrire(QStringLiteral("%1 {}").arg(QLatin1String(LignePret)));
    attenteObjet->AttendreQue([] { return false; });
    return 0;
  }

  const int32_t bits = (version == ProtocoleHistorique ? AutTrameSysteme : 0) | bitsEnPlus;
  TBoutPair serveur(Serveur(nom), attente, version, cle);
  TActionsPair actions;
  actions.MourirEnCoursDeMessage = [] { MourirEnCoursDeMessage(); };
  actions.FermerAussitot = [&serveur] {
    for (TCanal c : std::vector<TCanal>(serveur.canaux))
      serveur.connecteur->FermerCanal(c, QStringLiteral("fermeture demandée"));
  };
  actions.NeJamaisRepondre = [attenteObjet] {
    Ecrire(QLatin1String(LigneBloque));
    attenteObjet->AttendreQue([] { return false; });
  };
  actions.TrameAbimee = [&serveur, version] {
    TBytes abimee;
    AjouterEntier32(abimee, version);
    abimee.append("\x01\x02\x03", 3);
    for (TCanal c : serveur.canaux) serveur.connecteur->EnvoyerDonnees(c, abimee, 0);
  };
  if (notifications)
    PublierNotificationsPair(serveur, bits);
  else
    PublierServicePair(serveur, bits, &actions);
  serveur.connecteur->SetActif(true);

  std::unique_ptr<TBoutPair> client;
  if (!suivant.isEmpty()) {
    client = std::make_unique<TBoutPair>(
        CreerInterface<IPointDAttacheCanauxCommunication, TPointDAttacheClientTubeNomme>(
            suivant, GENERIC_READ | GENERIC_WRITE, PIPE_READMODE_MESSAGE),
        attente, version, cle);
    ConnecterInterlocuteursLocaux(serveur.interlocuteur, client->interlocuteur);
    client->connecteur->SetActif(true);
  }
  Ecrire(QStringLiteral("%1 %2").arg(QLatin1String(LignePret), serveur.Id().ToString()));
  attenteObjet->AttendreQue([] { return false; });
  return 0;
}
}  // namespace

int main(int argc, char **argv) {
  // Never outlives the test or benchmark that started it.
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() == 1) return 1;
  try {
    return Executer(argc, argv);
  } catch (const Exception &e) {
    std::fprintf(stderr, "pair_interlocuteur: %s\n", e.Message().toUtf8().constData());
  }
  return 1;
}
