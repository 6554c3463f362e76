// Calls through the interlocutor over a real named pipe (both ends in this process, each behind
// its own connector, protocol 14 with a session key) against a ping-pong of the same bytes over
// the communication service alone: small calls per second, and a 1 MiB byte array there and back.
// The 1 MiB echo is bound by the session cipher (AES-256-CBC, serial, about 1.4 GB/s per core, once
// each way), so with this wire format its ratio to the communication ping-pong cannot go below
// about 5.7x.
// Targets: small calls at most 2 times the ping-pong, the 1 MiB echo at most 6 times.
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "bench/Cibles.h"
#include "bench/serialisation/RouteEchoCommunication.h"
#include "core/communication/PointDAttacheTubesNommes.h"
#include "platform/systeme/TubesNommes.h"
#include "tests/peers/ProcessusPair.h"
#include "tests/peers/ServicePair.h"

namespace {
const QTemporaryDir &DossierTubesInterlocuteur() {
  static QTemporaryDir d;
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(d.path()));
  return d;
}

// Both ends of the interlocutor road, and a proxy of the test service.
struct TRouteInterlocuteur {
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
    boucle->AttendreQue([&] { return !client->Pair().IsEmpty() && !serveur->Pair().IsEmpty(); });
    service = client->Client(client->Pair(), 0);
  }
  TAttentePair *boucle = Creer<TAttentePair>();
  ComPtr<IAttente> attente{static_cast<IAttente *>(boucle)};
  std::unique_ptr<TBoutPair> serveur, client;
  ComPtr<IServicePair> service;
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
BENCHMARK(BM_InterlocuteurPetitsAppels)->UseRealTime();

void BM_CommunicationPetitsAllersRetours(benchmark::State &AEtat) {
  (void)DossierTubesInterlocuteur();
  TRouteCommunication r(NomTubePair(), ProtocoleComplet);
  const TBytes octets(OctetsPetitAppel, 'x');
  for (auto _ : AEtat) r.AllerRetour(octets);
  AEtat.SetItemsProcessed(AEtat.iterations());
}
BENCHMARK(BM_CommunicationPetitsAllersRetours)->UseRealTime();

void BM_InterlocuteurOctets1Mio(benchmark::State &AEtat) {
  TRouteInterlocuteur r;
  const TBytes octets(UnMio, 'x');
  for (auto _ : AEtat) benchmark::DoNotOptimize(r.service->EchoOctets(octets));
  AEtat.SetBytesProcessed(AEtat.iterations() * 2 * UnMio);
}
BENCHMARK(BM_InterlocuteurOctets1Mio)->UseRealTime();

void BM_CommunicationOctets1Mio(benchmark::State &AEtat) {
  (void)DossierTubesInterlocuteur();
  TRouteCommunication r(NomTubePair(), ProtocoleComplet);
  const TBytes octets(UnMio, 'x');
  for (auto _ : AEtat) r.AllerRetour(octets);
  AEtat.SetBytesProcessed(AEtat.iterations() * 2 * UnMio);
}
BENCHMARK(BM_CommunicationOctets1Mio)->UseRealTime();
}  // namespace

namespace {
[[maybe_unused]] const int GCibles = [] {
  cibles::Ratio({"BM_InterlocuteurPetitsAppels"}, {"BM_CommunicationPetitsAllersRetours"}, 2);
  cibles::Ratio({"BM_InterlocuteurOctets1Mio"}, {"BM_CommunicationOctets1Mio"}, 6);
  return 0;
}();
}  // namespace
