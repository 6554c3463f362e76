// The processor time the launcher's main form costs while it shows the identification step and
// nobody touches it: a skinned form standing for the main form, the state machine in state 1,
// the loop turned for 10 s (getrusage: user + system time of every thread). Offscreen; prints
// the share of one core (target: under 1 %).
#include <cstdio>

#include <QApplication>

#include "bench/PartProcesseur.h"
#include "controls/ImplGestionCacheImages.h"
#include "controls/QvSkinForm.h"
#include "core/application/AttenteApplicationVcl.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "core/systeme/I_InformationApplication.h"
#include "drawing/QvDrawControls.h"
#include "launcher/GestionEtatApplicationQo.h"
#include "platform/vcl/Forms.h"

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

    std::printf("Fiche en état 1, 10 s sans action : %.3f %% d'un cœur\n",
                100 * MesurerPhase(app, 10));
    services.SupprimerExtension(IGestionEtatApplication::IID);
  }
  delete fiche;
  services.SupprimerExtension(IGestionCacheImages::IID);
  return 0;
}
