// The windowed application object's start: the time from Execute to the first idle turn of the
// message loop, with one form created, the first phase's services and the toolkit's
// initialisation included (Finaliser and the destructor are outside the measure).
// Target: the start under 100 ms (median).
#include <benchmark/benchmark.h>

#include <chrono>

#include <QApplication>

#include "bench/Cibles.h"

#include "application/ApplicationVelmoVcl.h"
#include "core/application/ServiceVelmo.h"
#include "core/systeme/ImplInformationApplication.h"
#include "core/traduction/ModuleDeRessources.h"
#include "platform/vcl/fiches/Fiches.h"

namespace {
void PreparerQt() {
  static int argc = 1;
  static char nom[] = "bench_application";
  static char *argv[] = {nom, nullptr};
  // Kept to the end of the process: destroyed among the exit handlers, after Qt's own statics,
  // it would crash.
  static QApplication *const app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The start check of a windowed program wants a language module.
    auto m = std::make_shared<TModuleLangues>();
    m->NomFichier = QStringLiteral("memoire.langues");
    m->Version = TypeVersion{1, 0, 0, 0};
    m->Chaines.emplace_back(12, QByteArray(R"(<chaine numero="1" cle="Banc">x</chaine>)"));
    AttacherInstanceRessources(m);
    return CreerApplicationQt(argc, argv).release();
  }();
  (void)app;
}

using THorlogeBanc = std::chrono::steady_clock;

class TServicePremiereInactivite final : public TServiceVelmoNonReentrant {
 public:
  explicit TServicePremiereInactivite(THorlogeBanc::time_point &AFin) : fin_(AFin) {}
  bool Traiter() override {
    if (!vu_) {
      vu_ = true;
      fin_ = THorlogeBanc::now();
      Application->Terminate();
    }
    return true;
  }

 private:
  THorlogeBanc::time_point &fin_;
  bool vu_ = false;
};

class TApplicationBanc final : public TApplicationVelmoVcl {
 public:
  explicit TApplicationBanc(THorlogeBanc::time_point &AFin)
      : TApplicationVelmoVcl(
            ComPtr<IInformationApplication>(Creer<TInformationApplication>(
                QStringLiteral("DOZOREVIZAQO"), MODE_ENVIRONNEMENT_FIXE, FRANCE,
                PlateformeCompilation(), TypeVersion{1, 0}, GAI_Client, PQV_DOZOREVIZAQO)),
            nullptr),
        fin_(AFin) {}

 protected:
  void Initialiser() override {
    TApplicationVelmoVcl::Initialiser();
    TServicesApplication::Ajouter(ComPtr<IServiceVelmo>(Creer<TServicePremiereInactivite>(fin_)),
                                  dsiIdle, psiIndifferent, true);
  }
  void CreerFiches() override {
    TForm *fiche = nullptr;
    CreerFiche(fiche);
    fiche->SetBounds(0, 0, 400, 300);
  }

 private:
  THorlogeBanc::time_point &fin_;
};

void BM_ExecuteJusquALaPremiereInactivite(benchmark::State &state) {
  PreparerQt();
  for (auto _ : state) {
    TApplication vcl;
    THorlogeBanc::time_point fin{};
    TApplicationBanc app(fin);
    const THorlogeBanc::time_point debut = THorlogeBanc::now();
    app.Execute();
    state.SetIterationTime(std::chrono::duration<double>(fin - debut).count());
  }
}
BENCHMARK(BM_ExecuteJusquALaPremiereInactivite)->UseManualTime()->Unit(benchmark::kMillisecond);
}  // namespace

namespace {
[[maybe_unused]] const int GCibles =
    (cibles::Valeur({"BM_ExecuteJusquALaPremiereInactivite"}, 0.1), 0);
}  // namespace
