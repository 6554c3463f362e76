// A caller waiting behind a shown stacked message box.
//
// BM_AttenteDerriereBoiteEmpilee shows a stacked information box from the idle service, then
// has a caller raise a second one and wait for it while the first stays open for 10 s. It
// reports the CPU used by the main thread (user + system) over the wait as a percentage of one
// core; the wait blocks in the message-pumping wait, so it must stay far below 1 %.
// Target: the wait under 1 % of one core.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>

#include <QApplication>
#include <QTimer>

#include "bench/Cibles.h"

#include "controls/messages/ImplGestionMessageSimpleSkin.h"
#include "controls/messages/QvMessages.h"
#include "core/application/BouclePrincipale.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/controles/Ecran.h"

namespace {
QApplication &AppQt() {
  static int argc = 1;
  static char nom[] = "bench_messages";
  static char *argv[] = {nom, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static std::unique_ptr<QApplication> app = CreerApplicationQt(argc, argv);
  return *app;
}

double SecondesCpuThread() {
  rusage r{};
  getrusage(RUSAGE_THREAD, &r);
  return r.ru_utime.tv_sec + r.ru_utime.tv_usec / 1e6 + r.ru_stime.tv_sec +
         r.ru_stime.tv_usec / 1e6;
}

// The application's idle services connected and the skinned handler registered on its stack,
// for the life of the object.
struct TPileEnregistree {
  explicit TPileEnregistree(TApplication &AApp) {
    BrancherServicesApplication(AApp);
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().AjouterExtension(
        IPileGestionMessageSimple::IID,
        CreerInterface<IPileGestionMessageSimple, TPileGestionMessageSimple>(
            CreerInterface<IGestionMessageSimple, TGestionMessageSimpleSkin>(true)));
  }
  ~TPileEnregistree() {
    TSingletonDictionnaireExtensions::GetDictionnaireExtensions().SupprimerExtension(
        IPileGestionMessageSimple::IID);
  }
};

TCustomForm *BoiteVisible() {
  for (int i = 0; i < Screen().GetFormCount(); ++i)
    if (auto *b = dynamic_cast<TQvCustomMessage *>(Screen().GetForms(i)); b && b->GetVisible())
      return b;
  return nullptr;
}

// An idle service that runs its action at each idle step.
class TServiceAppelant final : public TServiceVelmoNonReentrant {
 public:
  explicit TServiceAppelant(std::function<void()> AAction) : FAction(std::move(AAction)) {}
  bool Traiter() override {
    FAction();
    return true;
  }

 private:
  std::function<void()> FAction;
};

void BM_AttenteDerriereBoiteEmpilee(benchmark::State &state) {
  AppQt();
  for (auto _ : state) {
    TApplication app;
    TPileEnregistree pile(app);
    double cpu = 0, duree = 0;
    bool fini = false;
    AfficherMessageSimple(true, QStringLiteral("Première"), QString(), GenreMessageInformation,
                          BoutonMessageFermer, nullptr, false, false, false, 0);
    // Once the first box is shown by the idle service, a caller raises the second one from an
    // idle step and waits behind the first; the first box closes 10 s later, then the caller's
    // box is closed at once.
    auto appelant = CreerInterface<IServiceVelmo, TServiceAppelant>([&] {
      TCustomForm *premiere = BoiteVisible();
      if (!premiere || fini) return;
      QTimer::singleShot(10000, qApp, [premiere] {
        premiere->Close();
        QTimer::singleShot(0, qApp, [premiere] {
          if (TCustomForm *seconde = BoiteVisible(); seconde && seconde != premiere)
            seconde->Close();
        });
      });
      const auto debut = std::chrono::steady_clock::now();
      const double cpu0 = SecondesCpuThread();
      MessageSimpleInformation(QStringLiteral("Seconde"));
      cpu = SecondesCpuThread() - cpu0;
      duree = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
      fini = true;
    });
    TServicesApplication::Ajouter(appelant, dsiIdle, psiIndifferent, true);
    while (!fini || BoiteVisible()) app.TraiterMessage(nullptr);
    TServicesApplication::Enlever(appelant);
    state.counters["cpu_pct_un_coeur"] = 100.0 * cpu / duree;
    state.counters["cpu_ms"] = cpu * 1000.0;
    state.counters["duree_s"] = duree;
  }
}
BENCHMARK(BM_AttenteDerriereBoiteEmpilee)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
}  // namespace

namespace {
// The reference: the same stacked box shown alone for 10 s, nobody waiting behind it.
void BM_BoiteEmpileeSeule(benchmark::State &state) {
  AppQt();
  for (auto _ : state) {
    TApplication app;
    TPileEnregistree pile(app);
    AfficherMessageSimple(true, QStringLiteral("Seule"), QString(), GenreMessageInformation,
                          BoutonMessageFermer, nullptr, false, false, false, 0);
    bool fini = false;
    const auto debut = std::chrono::steady_clock::now();
    const double cpu0 = SecondesCpuThread();
    QTimer::singleShot(10000, qApp, [&fini] {
      if (TCustomForm *b = BoiteVisible()) b->Close();
      fini = true;
    });
    while (!fini || BoiteVisible()) app.TraiterMessage(nullptr);
    const double cpu = SecondesCpuThread() - cpu0;
    const double duree =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
    state.counters["cpu_pct_un_coeur"] = 100.0 * cpu / duree;
    state.counters["cpu_ms"] = cpu * 1000.0;
  }
}
BENCHMARK(BM_BoiteEmpileeSeule)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
}  // namespace

namespace {
[[maybe_unused]] const int GCibles =
    (cibles::Valeur({"BM_AttenteDerriereBoiteEmpilee", "cpu_pct_un_coeur"}, 1, "%"), 0);
}  // namespace
