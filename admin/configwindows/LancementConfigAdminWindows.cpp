#include "admin/configwindows/LancementConfigAdminWindows.h"

#include <memory>

#include "admin/configwindows/FichesConfigAdminWindows.h"
#include "application/I_ClientSvcMaj.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/I_Attente.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "platform/base/ProcessusCourant.h"
#include "platform/crypto/GroupesProcessus.h"
#include "platform/systeme/Handles.h"
#include "platform/systeme/Processus.h"
#include "platform/vcl/boucle/Entrees.h"
#include "platform/vcl/boucle/Forms.h"
#include "platform/vcl/controles/Controls.h"

RESOURCESTRING(LancementConfigAdminWindows_RS_ParametreIncorrect, u"Paramètre incorrect");

namespace {

// pkexec's answers when the user dismissed the prompt or was not granted the elevation: the
// copy never ran, so the tool opens here as for a refusal.
constexpr DWORD PkexecRefuse = 126;
constexpr DWORD PkexecNonAutorise = 127;

class TFinProcessus : public TObjetInterfacable, public IConditionFinDAttente {
  INTERFACES_OBJET(TFinProcessus, TObjetInterfacable, IConditionFinDAttente);

 public:
  explicit TFinProcessus(THandle AProcessus) : TObjetInterfacable(true), FProcessus(AProcessus) {}
  bool EstAtteinte(bool AForcer, bool AArretApplication) override {
    if (AArretApplication) throw ExceptionArretApplication();
    DWORD code = STILL_ACTIVE;
    return AForcer || !GetExitCodeProcess(FProcessus, code) || code != STILL_ACTIVE;
  }

 private:
  THandle FProcessus;
};

struct TFermeProcessus {
  THandle Handle;
  ~TFermeProcessus() { (void)CloseHandle(Handle); }
};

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
  TShellExecuteInfo info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS;
  info.hwnd = AFenetre ? THandle(AFenetre->GetHandle()) : 0;
  info.lpVerb = QStringLiteral("runas");
  info.lpFile = CheminModule();
  info.lpParameters =
      QString::fromUtf16(ParametreConfigAdminWindows) + QStringLiteral(" \"") + texte + u'"';
  info.nShow = SW_SHOWNORMAL;
  if (!ShellExecuteEx(info) || info.hProcess == INVALID_HANDLE_VALUE) return false;
  const TFermeProcessus ferme{info.hProcess};
  if (AAttente) {
    AAttente->Attendre(CreerInterface<IConditionFinDAttente, TFinProcessus>(info.hProcess), 1000);
  } else {
    (void)WaitForMultipleObjects({info.hProcess}, INFINITE);
  }
  DWORD code = 0;
  (void)GetExitCodeProcess(info.hProcess, code);
  return code != PkexecRefuse && code != PkexecNonAutorise;
}

}  // namespace

void LancerConfigAdminWindows(TControl *AProprietaire, const TypeParamConfigAdminWindows &AParam,
                              const ComPtr<IConfigClientsHttp> &AConfigHttp) {
  TDictionnaireExtensions &services = TSingletonDictionnaireExtensions::GetDictionnaireExtensions();
  const ComPtr<IAttente> attente = services.Obtenir<IAttente>();
  auto *fenetre = dynamic_cast<TWinControl *>(AProprietaire);
  if (fenetre && !fenetre->HandleAllocated()) fenetre = nullptr;

  TypeParamConfigAdminWindows param = AParam;
  param.SignalementSvcMiseAJour = bool(services.TryObtenir<IClientSvcMaj>());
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
