#include "apps/CommandesLanceur.h"

#include "admin/langues/ChoixLangue.h"
#include "admin/menus/MenuVelmo.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "core/systeme/I_InformationApplication.h"
#include "launcher/fiches/FicheLanceurDozorevIzaergement.h"

void InscrireCommandesLanceur() {
  TFicheLanceurDozorevIzaergement::TCommandesExternes &commandes =
      TFicheLanceurDozorevIzaergement::CommandesExternes();
  commandes.Langues = [](TFicheLanceurDozorevIzaergement &) { AfficherChoixLangue(); };
  commandes.MenuVelmo = [](TFicheLanceurDozorevIzaergement &AFiche) {
    ComPtr<IInformationApplication> information;
    if (TSingletonDictionnaireExtensions::Existe())
      (void)TSingletonDictionnaireExtensions::GetDictionnaireExtensions().TryObtenir(information);
    return TMenuVelmo::Configurer(AFiche.CmdMenuVelmo, information, {});
  };
}
