// Calls through the interlocutor over a real named pipe (both ends in this process, each behind
// its own connector, protocol 14 with a session key) against a ping-pong of the same bytes over
// the communication service alone: small calls per second, and a 1 MiB byte array there and back.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "core/communication/PointDAttacheTubesNommes.h"
#include "platform/systeme/TubesNommes.h"
#include "tests/peers/ProcessusPair.h"
#include "tests/peers/ServicePair.h"

namespace {
// Called for its side effect before a route makes its pipe ends: XDG_RUNTIME_DIR then points to a
// temporary folder. The folder is static, so every route in the process shares it and it is
// removed at exit.
const QTemporaryDir &DossierTubesInterlocuteur() {
  static QTemporaryDir d;
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(d.path()));
  return d;
}

ComPtr<IPointDAttacheCanauxCommunication> PointServeur(const QString &ANom) {
  return CreerInterface<IPointDAttacheCanauxCommunication, TPointDAttacheServeurTubeNomme>(
      ANom, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE, 255u);
}
// Asks for message read mode like the server end, so that both ends read whole messages rather
// than a byte stream.
ComPtr<IPointDAttacheCanauxCommunication> PointClient(const QString &ANom) {
  return CreerInterface<IPointDAttacheCanauxCommunication, TPointDAttacheClientTubeNomme>(
      ANom, GENERIC_READ | GENERIC_WRITE, PIPE_READMODE_MESSAGE);
}

// Both ends of the interlocutor road, and a proxy of the test service.
struct TRouteInterlocuteur {
  // The order matters: the service is declared and published before the server end goes active,
  // and the client end starts last. Both ends must be given the same pipe name and the same key.
  TRouteInterlocuteur() {
    (void)DossierTubesInterlocuteur();
    DeclarerServicePair();
    const QString nom = NomTubePair();
    const TBytes cle("clé du banc");
    serveur = std::make_unique<TBoutPair>(PointServeur(nom), attente, ProtocoleComplet, cle);
    PublierServicePair(*serveur, 0, nullptr);
    serveur->connecteur->SetActif(true);
    client = std::make_unique<TBoutPair>(PointClient(nom), attente, ProtocoleComplet, cle);
    client->connecteur->SetActif(true);
    // The proxy on the next line is addressed with client->Pair(), so the constructor waits until
    // each end knows its peer.
    boucle->AttendreQue([&] { return !client->Pair().IsEmpty() && !serveur->Pair().IsEmpty(); });
    service = client->Client(client->Pair(), 0);
  }
  // Declared before the two ends because members are initialised in this order and destroyed in
  // reverse: the proxy goes first, then the client, the server and the wait object they were
  // given.
  TAttentePair *boucle = Creer<TAttentePair>();
  ComPtr<IAttente> attente{static_cast<IAttente *>(boucle)};
  std::unique_ptr<TBoutPair> serveur, client;
  ComPtr<IServicePair> service;
};

// The server end sends every message back; the client end counts what comes back.
class TEcho final : public TObjetInterfacable, public IAbonneServiceCommunication {
  INTERFACES_OBJET(TEcho, TObjetInterfacable, IAbonneServiceCommunication);

 public:
  TEcho(IConnecteurServiceCommunication *AConnecteur, bool ARenvoyer)
      : TObjetInterfacable(true), connecteur_(AConnecteur), renvoyer_(ARenvoyer) {}
  void TraiterFinInitialisation() override {}
  // Keeps the channel opened last; a value other than CanalAucun is what TRouteCommunication waits
  // for. Closing a channel does not reset it.
  void TraiterOuvertureCanal(TCanal ACanal, const QString &) override { canal = ACanal; }
  void TraiterFermetureCanal(TCanal) override {}
  // With renvoyer_ set, the message goes back on the channel it came from and recus stays at 0;
  // otherwise it is only counted, which is how AllerRetour sees the reply.
  void TraiterReceptionDonnees(TCanal ACanal, TBytes &ADonnees) override {
    if (renvoyer_)
      connecteur_->EnvoyerDonnees(ACanal, ADonnees, 0);
    else
      ++recus;
  }
  void TraiterEnvoiDonnees(TCanal, int32_t) override {}
  void TraiterDiffusionParametre(TCanal, const ComPtr<IInterface> &) override {}
  void TraiterTrace(const QString &) override {}
  void TraiterErreur(TCanal, const QString &) override {}
  void TraiterFinService(int32_t) override {}
  TCanal canal = CanalAucun;
  int64_t recus = 0;

 private:
  // A plain pointer that keeps nothing alive: the connector must outlast any message handled here.
  IConnecteurServiceCommunication *connecteur_;
  bool renvoyer_;
};

// Same pipe ends and protocol constant as the interlocutor's route, but with bare connectors, so
// the gap between the two benchmarks shows what the calls add.
struct TRouteCommunication {
  TRouteCommunication() {
    (void)DossierTubesInterlocuteur();
    const QString nom = NomTubePair();
    serveur = CreerInterface<IConnecteurServiceCommunication, TConnecteurServiceCommunication>(
        PointServeur(nom), attente, nullptr, ProtocoleComplet);
    client = CreerInterface<IConnecteurServiceCommunication, TConnecteurServiceCommunication>(
        PointClient(nom), attente, nullptr, ProtocoleComplet);
    echo = Creer<TEcho>(serveur.get(), true);
    retour = Creer<TEcho>(client.get(), false);
    ComPtr<IInvocateurAbonnesServiceCommunication> inv;
    serveur->GetInvocateurAbonnes(inv);
    // Both subscriptions come before SetActif; an opening announced earlier would be missed, canal
    // would stay at CanalAucun and the wait below would not be met.
    inv->Abonner(ComPtr<IAbonneServiceCommunication>(echo), false);
    client->GetInvocateurAbonnes(inv);
    inv->Abonner(ComPtr<IAbonneServiceCommunication>(retour), false);
    serveur->SetActif(true);
    client->SetActif(true);
    boucle->AttendreQue([&] { return retour->canal != CanalAucun && echo->canal != CanalAucun; });
  }
  // Stops both connectors while the members they work with still exist, the client first.
  ~TRouteCommunication() {
    client->SetActif(false);
    serveur->SetActif(false);
  }
  void AllerRetour(const TBytes &AOctets) {
    // Read before sending, so that a reply arriving during the send still counts: with recus at 41
    // the wait ends at 42.
    const int64_t attendu = retour->recus + 1;
    // The caller's bytes are const and serve every pass, so the send gets its own copy; that copy
    // is part of the timed round trip.
    TBytes copie = AOctets;
    client->EnvoyerDonnees(retour->canal, copie, 0);
    boucle->AttendreQue([&] { return retour->recus >= attendu; });
  }
  TAttentePair *boucle = Creer<TAttentePair>();
  ComPtr<IAttente> attente{static_cast<IAttente *>(boucle)};
  ComPtr<IConnecteurServiceCommunication> serveur, client;
  TEcho *echo, *retour;
};

constexpr qsizetype UnMio = 1 << 20;
// What a small call writes each way, about: the frame of Tripler in its envelope.
constexpr qsizetype OctetsPetitAppel = 160;

void BM_InterlocuteurPetitsAppels(benchmark::State &AEtat) {
  TRouteInterlocuteur r;
  int32_t i = 0;
  for (auto _ : AEtat) benchmark::DoNotOptimize(r.service->Tripler(++i));
  AEtat.SetItemsProcessed(AEtat.iterations());
}
// Real time, because a call spends part of its life waiting on the pipe, which processor time
// would leave out of the rate.
BENCHMARK(BM_InterlocuteurPetitsAppels)->UseRealTime();

void BM_CommunicationPetitsAllersRetours(benchmark::State &AEtat) {
  TRouteCommunication r;
  const TBytes octets(OctetsPetitAppel, 'x');
  for (auto _ : AEtat) r.AllerRetour(octets);
  AEtat.SetItemsProcessed(AEtat.iterations());
}
BENCHMARK(BM_CommunicationPetitsAllersRetours)->UseRealTime();

void BM_InterlocuteurOctets1Mio(benchmark::State &AEtat) {
  TRouteInterlocuteur r;
  const TBytes octets(UnMio, 'x');
  for (auto _ : AEtat) benchmark::DoNotOptimize(r.service->EchoOctets(octets));
  // Counts the payload both ways: 2 x 1,048,576 = 2,097,152 bytes per pass, without envelopes.
  // BM_CommunicationOctets1Mio uses the same formula, so the two rates compare directly.
  AEtat.SetBytesProcessed(AEtat.iterations() * 2 * UnMio);
}
BENCHMARK(BM_InterlocuteurOctets1Mio)->UseRealTime();

void BM_CommunicationOctets1Mio(benchmark::State &AEtat) {
  TRouteCommunication r;
  const TBytes octets(UnMio, 'x');
  for (auto _ : AEtat) r.AllerRetour(octets);
  AEtat.SetBytesProcessed(AEtat.iterations() * 2 * UnMio);
}
BENCHMARK(BM_CommunicationOctets1Mio)->UseRealTime();
}  // namespace
