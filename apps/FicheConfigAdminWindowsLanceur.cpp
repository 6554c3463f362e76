/*
 * Installs a factory that builds the administration form, configures it and hands it over only
 * when the configuration succeeded.
 */
#include "apps/FicheConfigAdminWindowsLanceur.h"

#include <memory>

#include "admin/configwindows/FichesConfigAdminWindows.h"
#include "launcher/autresapplications/ApplicationConfigAdminWindows.h"
#include "platform/vcl/boucle/Forms.h"

void InscrireFicheConfigAdminWindowsLanceur() {
  FabriqueFicheConfigAdminWindows() = [](const TypeParamConfigAdminWindows &AParam,
                                         const ComPtr<IConfigClientsHttp> &AConfigHttp,
                                         const ComPtr<IAttente> &AAttente) -> TCustomForm * {
    auto fiche = std::make_unique<TFicheConfigAdminWindows>(Application);
    // Until release, the unique pointer deletes the form if Configurer refuses or throws; the
    // caller then sees null or the exception.
    if (!fiche->Configurer(AParam, AConfigHttp, AAttente)) return nullptr;
    return fiche.release();
  };
}
