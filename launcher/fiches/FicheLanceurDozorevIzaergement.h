// The launcher's one window: the menu mirrored by a tool bar with the distribution country's
// flag at its right, the title band with the product picture, and the client area that the
// state machine's host frame fills. The product variant adds the picture, the caption and the
// about box.
#pragma once
#include <functional>

#include "platform/base/Interface.h"
#include "platform/vcl/fiches/Fiches.h"

struct IAttente;
struct ISessionsClientsHttp;
class TImage;
class TMainMenu;
class TMenuItem;
class TQvLabel;
class TQvSkinPanel;
class TQvToolBar;

class TFicheLanceurDozorevIzaergement : public TForm {
 public:
  explicit TFicheLanceurDozorevIzaergement(TComponent *AOwner);
  // Out of line: the services it holds are only declared here.
  ~TFicheLanceurDozorevIzaergement() override;

  // Stores the services the next main form takes at its creation (nil: none).
  static void PreparerCreation(const ComPtr<ISessionsClientsHttp> &ASessions,
                               const ComPtr<IAttente> &AAttente);

  // What a command of a later subsystem does, filled by the program entry before the form is
  // created; the item of one left empty is disabled. The HTTP configuration is shown when the
  // sessions answer their graphical interface (ConfigurationHttp is then given them).
  struct TCommandesExternes {
    std::function<void(TFicheLanceurDozorevIzaergement &)> ConfigurationHttp;
    std::function<void(TFicheLanceurDozorevIzaergement &)> Langues;
    std::function<void(TFicheLanceurDozorevIzaergement &)> MiseAJour;
    std::function<void(TFicheLanceurDozorevIzaergement &)> OptionsDebug;
    // Fills the internal-use menu (CmdMenuVelmo) and answers whether it is shown (staff
    // workstations only); without one the menu stays hidden.
    std::function<bool(TFicheLanceurDozorevIzaergement &)> MenuVelmo;
  };
  static TCommandesExternes &CommandesExternes();

  TQvSkinPanel *PanelMenu = nullptr;
  TQvToolBar *itlbrMenuPrincipal = nullptr;
  TQvSkinPanel *pnlBoutons = nullptr;
  TImage *imgDrapeau = nullptr;
  TQvSkinPanel *PanelTitre = nullptr;
  TQvSkinPanel *PanelImageClient = nullptr;
  TImage *ImageClient = nullptr;
  TQvLabel *LabelTitreProduit = nullptr;
  TQvSkinPanel *PanelSeparateur = nullptr;
  TMainMenu *MainMenu = nullptr;
  TMenuItem *CmdConfiguration = nullptr;
  TMenuItem *CmdConfigHttp = nullptr;
  TMenuItem *CmdMiseAJour = nullptr;
  TMenuItem *CmdLangues = nullptr;
  TMenuItem *CmdAPropos = nullptr;
  TMenuItem *CmdMenuVelmo = nullptr;
  TMenuItem *CmdOptionsDebug = nullptr;
  TMenuItem *CmdDeclencherException = nullptr;

  const ComPtr<ISessionsClientsHttp> &GetSessionsClientsHttp() const { return FSessions; }
  const ComPtr<IAttente> &GetAttente() const { return FAttente; }

 protected:
  virtual void CmdAProposClick() {}

 private:
  void ConstruireControles();
  void PlacerDrapeau();
  ComPtr<ISessionsClientsHttp> FSessions;
  ComPtr<IAttente> FAttente;
};

class TFicheLanceurDozorevIzaergementQo : public TFicheLanceurDozorevIzaergement {
 public:
  explicit TFicheLanceurDozorevIzaergementQo(TComponent *AOwner);

 protected:
  void CmdAProposClick() override;
};

// "Exception de test du rapport d'erreur (MenuVelmo)"
QString MessageExceptionTestMenuVelmo();
