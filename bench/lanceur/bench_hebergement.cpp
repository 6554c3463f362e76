// The hosting simulator: its start-up as a program, up to its ready line (the tests start one per
// suite; target: median under 200 ms), and one call's round trip through the launcher's client,
// the real transport and the simulator's installation service.
#include <csignal>
#include <vector>

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include "bench/Cibles.h"

#include "core/objets/AttenteBloquante.h"
#include "core/systeme/I_InformationApplication.h"
#include "launcher/soap/InterrogationService.h"
#include "network/http/ClientHttp.h"
#include "platform/winhttp/WinHttp.h"
#include "tests/support/TestEnv.h"
#include "tools/hebergement/SimulateurHebergement.h"

namespace {

struct TEnvironnementBanc {
  TEnvironnementBanc() { testenv::Initialiser(); }
  ~TEnvironnementBanc() { testenv::Terminer(); }
};

TEnvironnementBanc &Environnement() {
  static TEnvironnementBanc e;
  return e;
}

// One start: the program launched, its ready line read; then stopped outside the measure.
double DemarrerUneFois(const QString &ADossier) {
  QProcess p;
  QElapsedTimer chrono;
  chrono.start();
  p.start(QStringLiteral(VELMO_SIMULATEUR_HEBERGEMENT), {QStringLiteral("--etat"), ADossier});
  QByteArray sortie;
  while (!sortie.contains('\n') && p.waitForReadyRead(30000)) sortie += p.readAllStandardOutput();
  const double secondes = static_cast<double>(chrono.nsecsElapsed()) / 1e9;
  ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
  p.waitForFinished(30000);
  return sortie.startsWith("PRET ") ? secondes : -1;
}

void DemarrageSimulateur(benchmark::State &state) {
  Environnement();
  // The state folder keeps its authority from a first start, as a demo machine's does.
  const QString dossier = testenv::NouveauDossier(QStringLiteral("benchsim"));
  if (DemarrerUneFois(dossier) < 0) {
    state.SkipWithError("le simulateur ne démarre pas");
    return;
  }
  for (auto _ : state) {
    const double s = DemarrerUneFois(dossier);
    if (s < 0) {
      state.SkipWithError("le simulateur ne démarre pas");
      return;
    }
    state.SetIterationTime(s);
  }
}

void AllerRetourAppel(benchmark::State &state) {
  Environnement();
  simhebergement::TOptionsSimulateur options;
  options.DossierEtat = testenv::NouveauDossier(QStringLiteral("benchappel"));
  simhebergement::TSimulateurHebergement simulateur(options);
  QFile ca(simulateur.FichierAutorite());
  if (!ca.open(QIODevice::ReadOnly)) {
    state.SkipWithError("autorité illisible");
    return;
  }
  WinHttpDefinirAutoritesSupplementaires(ca.readAll());
  TypeInfoCreationSessionClientsHttp info;
  info.UserAgent = QStringLiteral("Velmo bench (Linux 64 bits)");
  info.InfoProxy = {WINHTTP_ACCESS_TYPE_NO_PROXY, {}, {}};
  TSessionClientsHttp session(info);
  TInterrogationService client(simulateur.UrlInstallation(), simulateur.UrlConsole(), &session,
                               NouvelleAttenteBloquante(), ComPtr<IInformationApplication>());
  for (auto _ : state) {
    const TRetourOptionsSaisieMotDePasse r =
        client.DemanderOptionsSaisieMotDePasse(QStringLiteral("12345"));
    benchmark::DoNotOptimize(r.TailleMinMotDePasse);
  }
}

}  // namespace

BENCHMARK(DemarrageSimulateur)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(20)
    ->ReportAggregatesOnly(true);
BENCHMARK(AllerRetourAppel)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);

namespace {
[[maybe_unused]] const int GCibles = (cibles::Valeur({"DemarrageSimulateur"}, 0.2), 0);
}  // namespace
