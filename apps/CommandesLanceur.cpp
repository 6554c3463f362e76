/*
 * Fills the main form's table of external commands with one function per command. The functions
 * capture nothing: they work on the form passed to them, and those that need a service look for it
 * when the command runs, not when the table is filled. Filling the table again merely replaces
 * each entry with its equal.
 */
#include "apps/CommandesLanceur.h"

#include <memory>
#include <vector>

#include "admin/langues/ChoixLangue.h"
#include "admin/maj/ActionMiseAJour.h"
#include "admin/menus/MenuVelmo.h"
#include "admin/options/QvFicParametrageVelmo.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "core/systeme/I_InformationApplication.h"
#include "launcher/application/OptionsWrapperDozorevIzaergement.h"
#include "launcher/fiches/FicheLanceurDozorevIzaergement.h"
#include "network/sessionshttp/I_ConfigClientsHttp.h"
#include "network/sessionshttp/I_SessionsClientsHttpAppGraphique.h"
#include "platform/base/ResourceString.h"

RESOURCESTRING(CommandesLanceur_RS_OptionsDynamiques, u"Options dynamiques");

void InscrireCommandesLanceur() {
  TFicheLanceurDozorevIzaergement::TCommandesExternes &commandes =
      TFicheLanceurDozorevIzaergement::CommandesExternes();
  commandes.Langues = [](TFicheLanceurDozorevIzaergement &) { AfficherChoixLangue(); };
  commandes.MiseAJour = [](TFicheLanceurDozorevIzaergement &) {
    // Lives on the stack, so it is destroyed as soon as Execute has returned.
    TAction_MiseAJour action(nullptr);
    action.Execute();
  };
  commandes.MenuVelmo = [](TFicheLanceurDozorevIzaergement &AFiche) {
    ComPtr<IInformationApplication> information;
    // Without a dictionary the lookup is skipped and Configurer receives a null information. The
    // result of TryObtenir is dropped because only the pointer is passed on.
    if (TSingletonDictionnaireExtensions::Existe())
      (void)TSingletonDictionnaireExtensions::GetDictionnaireExtensions().TryObtenir(information);
    return TMenuVelmo::Configurer(AFiche.CmdMenuVelmo, information, {});
  };
  commandes.OptionsDebug = [](TFicheLanceurDozorevIzaergement &) {
    // The form owns the wrapper and frees it with itself when it closes; the main form has no
    // skin of its own to lend it.
    std::vector<std::unique_ptr<TOptionsWrapper>> wrappers;
    // Added by push_back because an initializer list only lets its elements be copied, which a
    // unique pointer forbids.
    wrappers.push_back(std::make_unique<TOptionsWrapperDozorevIzaergement>());
    OuvrirFicheParametrageNonModale(std::move(wrappers), CommandesLanceur_RS_OptionsDynamiques,
                                    true, nullptr);
  };
  // The HTTP configuration dialog, shown by the sessions when they are the graphical kind.
  commandes.ConfigurationHttp = [](TFicheLanceurDozorevIzaergement &AFiche) {
    ComPtr<ISessionsClientsHttpAppGraphique> graphique;
    // Sessions of another kind fail this query, and the command then does nothing.
    if (Supports(AFiche.GetSessionsClientsHttp(), graphique))
      graphique->AfficherConfigClientsHttp(&AFiche, AFiche.GetAttente(), false);
  };
}
