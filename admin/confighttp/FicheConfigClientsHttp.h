// The HTTP configuration dialog: how the program's requests reach the Internet (the system's
// default proxy settings, the program's own proxies, an automatic configuration address or WPAD
// detection), whether old TLS versions are allowed and which saved proxy credentials to forget.
// The dialog edits nothing itself: every change goes at once to the configuration service, which
// keeps and saves it and tells its subscribers; the dialog is one of them and redraws itself
// from the service on every notification, so closing needs no save and has no cancel. It can
// also copy the program's own settings to the system's default ones (through the administration
// tool), test the configuration and look for a better one. Main thread only.
#pragma once
#include <QString>

#include "controls/fiches/QvSkinForm.h"
#include "core/objets/I_Attente.h"
#include "network/sessionshttp/I_ConfigClientsHttp.h"
#include "platform/base/ResourceString.h"
#include "platform/vcl/graphique/Couleurs.h"

class TBoutonBouclier;
class TInfoColProxyAvecAuth;
class TQvButton;
class TQvCheckBox;
class TQvEdit;
class TQvGridPanel;
class TQvLabel;
class TQvPanelTitre;
class TQvRadioButton;
class TQvSkinListe;
class TQvSkinPanel;
class TScrollBox;

DECLARE_RESOURCESTRING(FicheConfigClientsHttp_RS_Titre);
DECLARE_RESOURCESTRING(FicheConfigClientsHttp_RS_ConfigSysteme);
DECLARE_RESOURCESTRING(FicheConfigClientsHttp_RS_ConfigSystemePlateforme_SS);
DECLARE_RESOURCESTRING(FicheConfigClientsHttp_RS_Netsh_S);
DECLARE_RESOURCESTRING(FicheConfigClientsHttp_RS_PasDeServeurProxy);
DECLARE_RESOURCESTRING(FicheConfigClientsHttp_RS_AucunServeur);
DECLARE_RESOURCESTRING(FicheConfigClientsHttp_RS_AdresseADefinir);
DECLARE_RESOURCESTRING(FicheConfigClientsHttp_RS_AucunAuthentifiant);
DECLARE_RESOURCESTRING(FicheConfigClientsHttp_RS_TestConfigCourante);
DECLARE_RESOURCESTRING(FicheConfigClientsHttp_RS_AucuneMeilleureConfig);

// The message the dialog posts itself to run the better-configuration search once it shows.
constexpr uint32_t WM_RECHERCHE_CONFIG_CLIENTS_HTTP = 0x0400 + 100;

// The greyed colour of the display-only edits that do not apply to the chosen kind.
constexpr TColor CouleurSaisieGrisee = TColor(0xF8F8F8);

class TFicheConfigClientsHttp : public TQvSkinForm, public IAbonneChangementConfigClientsHttp {
 public:
  // ARechercherConfig: the better-configuration search runs as soon as the dialog shows.
  // Checks the configuration (the system's settings included), draws it and subscribes.
  TFicheConfigClientsHttp(TComponent *AOwner, bool ARechercherConfig,
                          const ComPtr<IAttente> &AAttente,
                          const ComPtr<IConfigClientsHttp> &AConfigHttp);
  // Unsubscribes.
  ~TFicheConfigClientsHttp() override;

  HRESULT QueryInterface(const TGUID &iid, void **obj) override;
  int32_t _AddRef() override { return -1; }
  int32_t _Release() override { return -1; }

  // The notification: the dialog redraws from the service.
  void SurChangementConfig() override { Redessiner(); }
  void Redessiner();

  // The controls' actions. The choosers and the tests turn the main loop.
  void rbConfigSystemeClick();
  void rbConfigVelmoClick();
  void rbUrlConfigProxiesClick();
  void rbWpadClick();
  void btnProxyHttpVelmoClick();
  void btnProxyHttpsVelmoClick();
  void btnTabExceptionsProxiesVelmoClick();
  void btnUrlConfigProxiesClick();
  void btnCopierConfigVelmoVersConfigSystemeClick();
  void btnNetshClick();
  void cbAnciennesVersionsTLSClick();
  void lstProxiesAvecInfoAuthSurSuppression();
  QString lstProxiesAvecInfoAuthSurAccederInfoFantome(int ARow) const;
  void btnTesterClick();
  void btnFermerClick();

  // The better-configuration search and, with proposals, their dialog; else the information
  // that none was found. Turns the main loop.
  void RechercherMeilleureConfig();

  const QString &GetCaptionConfigSysteme() const { return FCaptionConfigSysteme; }
  const QString &GetCaptionConfigSystemePlateforme() const {
    return FCaptionConfigSystemePlateforme;
  }
  TInfoColProxyAvecAuth *GetColonneProxies() const { return FColonneProxies; }
  const ComPtr<IConfigClientsHttp> &GetConfigHttp() const { return FConfigHttp; }

  TQvPanelTitre *ptChoixProxy = nullptr;
  TQvRadioButton *rbConfigSysteme = nullptr;
  TQvGridPanel *gpConfigSysteme = nullptr;
  TQvLabel *lbProxyHttpSysteme = nullptr;
  TQvEdit *edProxyHttpSysteme = nullptr;
  TQvLabel *lbProxyHttpsSysteme = nullptr;
  TQvEdit *edProxyHttpsSysteme = nullptr;
  TQvLabel *lbTabExceptionsProxiesSysteme = nullptr;
  TQvEdit *edTabExceptionsProxiesSysteme = nullptr;
  TQvButton *btnNetsh = nullptr;
  TQvRadioButton *rbConfigVelmo = nullptr;
  TQvGridPanel *gpConfigVelmo = nullptr;
  TQvLabel *lbProxyHttpVelmo = nullptr;
  TQvEdit *edProxyHttpVelmo = nullptr;
  TQvButton *btnProxyHttpVelmo = nullptr;
  TQvLabel *lbProxyHttpsVelmo = nullptr;
  TQvEdit *edProxyHttpsVelmo = nullptr;
  TQvButton *btnProxyHttpsVelmo = nullptr;
  TQvLabel *lbTabExceptionsProxiesVelmo = nullptr;
  TQvEdit *edTabExceptionsProxiesVelmo = nullptr;
  TQvButton *btnTabExceptionsProxiesVelmo = nullptr;
  TBoutonBouclier *btnCopierConfigVelmoVersConfigSysteme = nullptr;
  TQvRadioButton *rbUrlConfigProxies = nullptr;
  TQvGridPanel *gpUrlConfigProxies = nullptr;
  TQvEdit *edUrlConfigProxies = nullptr;
  TQvButton *btnUrlConfigProxies = nullptr;
  TQvRadioButton *rbWpad = nullptr;
  TQvPanelTitre *ptAuthentification = nullptr;
  TQvSkinListe *lstProxiesAvecInfoAuth = nullptr;
  TQvPanelTitre *ptAnciennesVersionsTLS = nullptr;
  TQvCheckBox *cbAnciennesVersionsTLS = nullptr;
  // The groups, top to bottom; they scroll under the buttons when the form is cut to its
  // monitor (a small screen at a high DPI).
  TScrollBox *sbContenu = nullptr;
  TQvSkinPanel *pnlBoutons = nullptr;
  TQvButton *btnTester = nullptr;
  TQvButton *btnFermer = nullptr;

 protected:
  void DoShow() override;
  void WndProc(TMessage &Message) override;
  void Resize() override;

 private:
  void CreerControles();
  // The proxies that keep credentials, under their title.
  void CreerListeAuthentifiants(TScrollBox *contenu);
  void QvSkinFormCreate();
  void Disposer();
  // The height of the groups, one under the other.
  int HauteurContenu() const;
  // The credentials list showing its title row and ALignes rows.
  int HauteurListeProxies(int ALignes) const;
  // Greyed or in the window colour, with its button, as the kind allows.
  void ActiverSaisie(TQvEdit *ASaisie, TQvButton *ABouton, bool AActive);
  void SetGenre(TypeGenreConfigProxyClientsHttp AGenre);
  void PosterRecherche();

  bool FRechercherConfig;
  ComPtr<IAttente> FAttente;
  ComPtr<IConfigClientsHttp> FConfigHttp;
  TColor FCouleurGrisee = CouleurSaisieGrisee;
  TColor FCouleurNormale = clWindow;
  QString FCaptionConfigSysteme;
  QString FCaptionConfigSystemePlateforme;
  // Empty unless WinHTTP keeps a default proxy per platform here (never on this system).
  QString FCheminNetsh;
  TInfoColProxyAvecAuth *FColonneProxies = nullptr;
  bool FAbonne = false;
};
