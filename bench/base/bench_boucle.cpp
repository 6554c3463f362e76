// The main loop at rest, and the cost of one pass over the application services.
//
// BM_BoucleInactive runs the toolkit's loop with the services connected, as the windowed
// application does, for 10 s with nothing to do, and reports the CPU used (user + system) as a
// percentage of one core; the loop must stay far below 1 %.
// Target: the idle loop under 1 % of one core.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <thread>

#include <QApplication>

#include "bench/Cibles.h"

#include "core/application/BouclePrincipale.h"
#include "core/application/ServiceVelmo.h"
#include "platform/vcl/boucle/Forms.h"

namespace {
QApplication &AppQt() {
  static int argc = 1;
  static char nom[] = "bench_boucle";
  static char *argv[] = {nom, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static std::unique_ptr<QApplication> app = CreerApplicationQt(argc, argv);
  return *app;
}

double SecondesCpu() {
  rusage r{};
  getrusage(RUSAGE_SELF, &r);
  return r.ru_utime.tv_sec + r.ru_utime.tv_usec / 1e6 + r.ru_stime.tv_sec +
         r.ru_stime.tv_usec / 1e6;
}

class TServiceSatisfait final : public TServiceVelmoNonReentrant {
 public:
  explicit TServiceSatisfait(int64_t &compteur) : compteur_(compteur) {}
  bool Traiter() override {
    ++compteur_;
    return true;
  }

 private:
  int64_t &compteur_;
};

void BM_BoucleInactive(benchmark::State &state) {
  AppQt();
  for (auto _ : state) {
    TApplication app;
    TServicesApplication::Finaliser();
    BrancherServicesApplication(app);
    int64_t tours = 0;
    TServicesApplication::Ajouter(CreerInterface<IServiceVelmo, TServiceSatisfait>(tours),
                                  dsiBouclePrincApp, psiIndifferent, true);
    TServicesApplication::Ajouter(CreerInterface<IServiceVelmo, TServiceSatisfait>(tours), dsiIdle,
                                  psiIndifferent, true);
    std::thread arret([&app] {
      std::this_thread::sleep_for(std::chrono::seconds(10));
      app.Terminate();
    });
    const auto debut = std::chrono::steady_clock::now();
    const double cpu0 = SecondesCpu();
    ExecuterBoucleApplication(
        app, CreerInterface<IConditionFinDAttente, TConditionAttenteBouclePrincipale>());
    const double cpu = SecondesCpu() - cpu0;
    const double duree =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
    arret.join();
    TServicesApplication::Arreter();
    state.counters["cpu_pct_un_coeur"] = 100.0 * cpu / duree;
    state.counters["cpu_ms"] = cpu * 1000.0;
    state.counters["appels_services"] = static_cast<double>(tours);
  }
}
BENCHMARK(BM_BoucleInactive)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// One pass over 12 services spread over the three bands (the per-turn cost of the loop).
void BM_InvoquerServices(benchmark::State &state) {
  TServicesApplication::Finaliser();
  DefinirBoucleMessagesVclExiste(true);
  int64_t tours = 0;
  for (int i = 0; i < 12; ++i)
    TServicesApplication::Ajouter(CreerInterface<IServiceVelmo, TServiceSatisfait>(tours),
                                  dsiBouclePrincApp, static_cast<TypePrioriteServiceVelmo>(i % 3),
                                  true);
  for (auto _ : state) benchmark::DoNotOptimize(TServicesApplication::Invoquer(dsiBouclePrincApp));
  TServicesApplication::Arreter();
}
BENCHMARK(BM_InvoquerServices);
}  // namespace

namespace {
[[maybe_unused]] const int GCibles =
    (cibles::Valeur({"BM_BoucleInactive", "cpu_pct_un_coeur"}, 1, "%"), 0);
}  // namespace
