/*
 * Opens the administration tool, either in a second copy of the program started with the "runas"
 * verb or in a modal form of this process. LancerConfigAdminWindows completes its own copy of the
 * parameter, then tries the elevated copy when the process is not elevated. A copy that ran ends
 * the call, while a failed start or a refusal falls through to the form. The completed parameter
 * serves both roads: as quoted command-line text for the copy, as an object for the form's
 * Configurer.
 */
#include "admin/configwindows/LancementConfigAdminWindows.h"

#include <memory>

#include "admin/configwindows/FichesConfigAdminWindows.h"
#include "application/I_ClientSvcMaj.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/I_Attente.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "core/parametres/UtilitairesSysteme.h"
#include "platform/base/ProcessusCourant.h"
#include "platform/crypto/GroupesProcessus.h"
#include "platform/systeme/Processus.h"
#include "platform/vcl/boucle/Entrees.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/controles/Controls.h"

RESOURCESTRING(LancementConfigAdminWindows_RS_ParametreIncorrect, u"Paramètre incorrect");

namespace {

// The high bit of GetKeyState is set while a key is down. Alt must be up, so Ctrl+Shift+Alt does
// not count.
bool SeulsCtrlEtMajEnfonces() {
  auto enfoncee = [](int ATouche) { return (GetKeyState(ATouche) & 0x8000) != 0; };
  return enfoncee(VK_CONTROL) && enfoncee(VK_SHIFT) && !enfoncee(VK_MENU);
}

// True when the elevated copy ran to its end; false when it could not be started or the user
// refused it.
bool ExecuterCopieElevee(TWinControl *AFenetre, const TypeParamConfigAdminWindows &AParam,
                         const ComPtr<IAttente> &AAttente) {
  const QString texte = QString(AParam);
  if (texte.contains(u'"')) throw Exception(LancementConfigAdminWindows_RS_ParametreIncorrect);
  DWORD code = 0;
  if (!LancerProcessusExterneEtAttendre(
          CheminModule(),
          QString::fromUtf16(ParametreConfigAdminWindows) + QStringLiteral(" \"") + texte + u'"',
          QString(), 0, AAttente, code, AFenetre ? THandle(AFenetre->GetHandle()) : 0, false,
          SW_SHOWNORMAL, true, QStringLiteral("runas")))
    return false;
  // A refused elevation never ran the copy: the tool then opens here.
  return !ElevationRefusee(code);
}

}  // namespace

void LancerConfigAdminWindows(TControl *AProprietaire, const TypeParamConfigAdminWindows &AParam,
                              const ComPtr<IConfigClientsHttp> &AConfigHttp) {
  TDictionnaireExtensions &services = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  const ComPtr<IAttente> attente = services.Obtenir<IAttente>();
  auto *fenetre = dynamic_cast<TWinControl *>(AProprietaire);
  // A control without a window yet is treated as no window at all: the copy then gets owner handle
  // 0 and a null wait.
  if (fenetre && !fenetre->HandleAllocated()) fenetre = nullptr;

  TypeParamConfigAdminWindows param = AParam;
  param.SignalementSvcMiseAJour = bool(services.TryObtenir<IClientSvcMaj>());
  // Ctrl+Shift held at launch replaces the views the caller asked for. This comes before the copy
  // is started, so both roads receive the change.
  if (SeulsCtrlEtMajEnfonces()) param.Affichages = {cawServeurHttp, cawServices};

  if (!ProcessusEleve() && ExecuterCopieElevee(fenetre, param, fenetre ? attente : nullptr)) return;

  const std::unique_ptr<TFicheConfigAdminWindowsSkinnee> fiche(
      new TFicheConfigAdminWindowsSkinnee(AProprietaire));
  if (fiche->Configurer(param, AConfigHttp, attente)) {
    fiche->ShowModal();
  } else if (Application) {
    Application->ProcessMessages();
  }
}
