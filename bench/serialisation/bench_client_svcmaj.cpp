// A request of the update client to the update-service simulator (a child process on the
// service's pipe, legacy protocol with system frames): NombreAutresClientsDeMemeExecutable there
// and back, against a ping-pong of the same size over the communication service alone on the
// same kind of pipe (both ends in this process, as bench_interlocuteur measures it).
// Target: the update client's request at most 2 times the ping-pong.
#include <benchmark/benchmark.h>

#include <QProcess>
#include <QTemporaryDir>

#include "bench/Cibles.h"
#include "bench/serialisation/RouteEchoCommunication.h"
#include "core/communication/PointDAttacheTubesNommes.h"
#include "core/parametres/PersistanceParametresApplicatif.h"
#include "core/systeme/ImplInformationApplication.h"
#include "platform/systeme/TubesNommes.h"
#include "serialisation/interlocuteur/ServicesProxies.h"
#include "serialisation/interlocuteur/TramesInterlocuteur.h"
#include "tests/peers/ServicePair.h"
#include "updateclient/client/ClientBasNiveauSvcMaj.h"

namespace {

const QTemporaryDir &Dossier() {
  static QTemporaryDir d;
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(d.path()));
  return d;
}

struct TRouteSimulateur {
  TRouteSimulateur() {
    const QTemporaryDir &d = Dossier();
    DeclarerServicePair();
    EnregistrerClientBasNiveauSvcMaj();
    // Its line per call goes to a file: a pipe nobody reads while the loop runs would fill up
    // and stop it.
    const QString sortie = d.filePath(QStringLiteral("simulateur.log"));
    simulateur.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    simulateur.setStandardOutputFile(sortie);
    simulateur.start(QStringLiteral(VELMO_SIMULATEUR_SVCMAJ), {});
    if (!simulateur.waitForStarted(30000)) throw std::runtime_error("simulateur absent");
    QFile f(sortie);
    for (int i = 0; i < 600 && !(f.open(QIODevice::ReadOnly) && f.readAll().startsWith("pret"));
         ++i) {
      f.close();
      simulateur.waitForFinished(100);  // the start-up's own pace, a bound of a minute
    }
    auto *info = Creer<TInformationApplication>(QStringLiteral("DOZ"), 0, FRANCE, 1,
                                                TypeVersion{26, 1}, GAI_Client, PQV_DOZOREVIZAQO);
    auto parametres =
        CreerInterface<IPersistanceParametresApplicatifPartages, TPersistanceParametresApplicatif>(
            d.filePath(QStringLiteral("banc.xcfg")), QStringLiteral("1"), nullptr);
    auto *objet = Creer<TClientBasNiveauSvcMaj>(
        ComPtr<IInformationApplication>(static_cast<IInformationApplication *>(info)), true,
        nullptr, nullptr, TypeParamClientSvcMajV1{}, nullptr, parametres, attente);
    client = ComPtr<IClientBasNiveauSvcMaj>(static_cast<IClientBasNiveauSvcMaj *>(objet));
    if (!client->EstPretAServir()) throw std::runtime_error("client non connecté");
  }
  ~TRouteSimulateur() {
    client = nullptr;
    simulateur.kill();
    simulateur.waitForFinished(30000);
  }
  QProcess simulateur;
  TAttentePair *boucle = Creer<TAttentePair>();
  ComPtr<IAttente> attente{static_cast<IAttente *>(boucle)};
  ComPtr<IClientBasNiveauSvcMaj> client;
};

// About what the request writes each way in the legacy protocol: its frame in the envelope.
constexpr qsizetype OctetsRequete = 120;

void BM_ClientSvcMajNombreAutresClients(benchmark::State &AEtat) {
  TRouteSimulateur r;
  for (auto _ : AEtat) benchmark::DoNotOptimize(r.client->NombreAutresClientsDeMemeExecutable());
  AEtat.SetItemsProcessed(AEtat.iterations());
}
BENCHMARK(BM_ClientSvcMajNombreAutresClients)->UseRealTime();

void BM_CommunicationAllersRetoursSvcMaj(benchmark::State &AEtat) {
  (void)Dossier();
  TRouteCommunication r(QStringLiteral("\\\\.\\pipe\\Velmo\\BancEchoSvcMaj"), 3);
  const TBytes octets(OctetsRequete, 'x');
  for (auto _ : AEtat) r.AllerRetour(octets);
  AEtat.SetItemsProcessed(AEtat.iterations());
}
BENCHMARK(BM_CommunicationAllersRetoursSvcMaj)->UseRealTime();

}  // namespace

namespace {
[[maybe_unused]] const int GCibles = (cibles::Ratio({"BM_ClientSvcMajNombreAutresClients"},
                                                    {"BM_CommunicationAllersRetoursSvcMaj"}, 2),
                                      0);
}  // namespace
