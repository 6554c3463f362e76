// The processor time the launcher's main form costs while it shows the identification step and
// nobody touches it: a skinned form standing for the main form, the state machine in state 1,
// the loop turned for 10 s (getrusage: user + system time of every thread). Offscreen; prints
// the share of one core (target: under 1 %).
#include <sys/resource.h>

#include <chrono>
#include <cstdio>

#include <QApplication>
#include <QTimer>

#include "controls/ImplGestionCacheImages.h"
#include "controls/QvSkinForm.h"
#include "core/application/AttenteApplicationVcl.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "drawing/QvDrawControls.h"
#include "launcher/GestionEtatApplicationQo.h"
#include "platform/vcl/Forms.h"

namespace {

double TempsProcesseurS() {
  rusage r{};
  getrusage(RUSAGE_SELF, &r);
  return static_cast<double>(r.ru_utime.tv_sec + r.ru_stime.tv_sec) +
         static_cast<double>(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  std::unique_ptr<QApplication> qt = CreerApplicationQt(argc, argv);
  TApplication app;
  TDictionnaireExtensions &services = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  services.Ajouter<IGestionCacheImages>(
      CreerInterface<IGestionCacheImages, TGestionCacheImages>(0, false));
  auto *fiche = new TQvSkinForm(nullptr);
  fiche->SetBounds(40, 40, 420, 400);
  app.SetMainForm(fiche);
  fiche->Show();
  {
    const ComPtr<IGestionEtatApplication> etats(Creer<TGestionEtatApplicationQo>(
        fiche, nullptr, NouvelleAttenteApplicationVcl(), ComPtr<IInformationApplication>()));
    services.Ajouter<IGestionEtatApplication>(etats);
    etats->ChangerEtat(1);
    // The showing settles first (layout, focus, first paints).
    app.ProcessMessages();

    bool fini = false;
    QTimer fin;
    fin.setSingleShot(true);
    QObject::connect(&fin, &QTimer::timeout, [&fini] { fini = true; });
    const double processeur0 = TempsProcesseurS();
    const auto debut = std::chrono::steady_clock::now();
    fin.start(10000);
    while (!fini) app.TraiterMessage(nullptr);
    const double reel =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
    std::printf("Fiche en état 1, 10 s sans action : %.3f %% d'un cœur\n",
                100 * (TempsProcesseurS() - processeur0) / reel);
    services.SupprimerExtension(IGestionEtatApplication::IID);
  }
  delete fiche;
  services.SupprimerExtension(IGestionCacheImages::IID);
  return 0;
}
