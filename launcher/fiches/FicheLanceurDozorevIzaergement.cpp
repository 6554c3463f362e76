/*
 * Builds the launcher's main form in code: menu, tool bar, title, country flag and product
 * picture. Before creating it, the program supplies services through PreparerCreation and actions
 * through CommandesExternes; the constructor copies the first and enables menu items according to
 * the second. Clicks look their action up again when they happen. The skin, the image cache and
 * the application information come from the service registry, and the form still opens without
 * them. The product's form adds its picture, its caption and its About box.
 */
#include "launcher/fiches/FicheLanceurDozorevIzaergement.h"

#include <memory>

#include "controls/boutons/QvLabel.h"
#include "controls/panneaux/QvComCtrlsConteneurs.h"
#include "controls/panneaux/QvSkinPanel.h"
#include "controls/skin/I_GestionSkin.h"
#include "core/objets/DictionnaireExtensions.h"
#include "core/objets/I_Attente.h"
#include "core/objets/SingletonDictionnaireExtensions.h"
#include "core/systeme/I_InformationApplication.h"
#include "core/systeme/Type_PaysDistribution.h"
#include "drawing/QvDrawControls.h"
#include "drawing/QvPNGImage.h"
#include "launcher/fiches/Fiche_APropos_Qo.h"
#include "network/sessionshttp/I_ConfigClientsHttp.h"
#include "platform/base/Exceptions.h"
#include "platform/base/ResourceString.h"
#include "platform/vcl/fiches/Menus.h"
#include "platform/vcl/images/Picture.h"
#include "platform/vcl/standards/ImageControle.h"

RESOURCESTRING(FicheLanceurDozorevIzaergement_RS_Configuration, u"Configuration");
RESOURCESTRING(FicheLanceurDozorevIzaergement_RS_ChoixLangues, u"Langues ...");
RESOURCESTRING(FicheLanceurDozorevIzaergement_RS_CmdAPropos, u"A propos ...");
RESOURCESTRING(FicheLanceurDozorevIzaergement_RS_TitreProduit,
               u"Accès à votre console d'hébergement");
RESOURCESTRING(I_SessionsClientsHttpAppGraphique_RS_MenuConfigClientsHttp,
               u"Configuration HTTP...");

namespace {
// Carries the services from PreparerCreation to the constructor, whose sole parameter is the
// owner.
struct TServicesPrepares {
  ComPtr<ISessionsClientsHttp> Sessions;
  ComPtr<IAttente> Attente;
};
// A local static is built at first use, so it does not depend on the initialisation order of other
// globals. It keeps its references after the form has copied them, until another PreparerCreation
// replaces them or the program ends.
TServicesPrepares &ServicesPrepares() {
  static TServicesPrepares services;
  return services;
}

// Gives null both when the registry does not exist and when it lacks the service: TryObtenir's
// result is dropped, so callers must test the pointer.
template <class I>
ComPtr<I> ServiceEnregistre() {
  ComPtr<I> service;
  if (TSingletonDictionnaireExtensions::Existe())
    (void)TSingletonDictionnaireExtensions::GetDictionnaireExtensions().TryObtenir(service);
  return service;
}

// The item of a command the program gave nothing for is disabled at the form's creation, so a
// click never reaches an empty one.
void Executer(const std::function<void(TFicheLanceurDozorevIzaergement &)> &ACommande,
              TFicheLanceurDozorevIzaergement &AFiche) {
  // Calling an empty std::function throws std::bad_function_call; the test covers a command
  // emptied after the form set its menu items.
  if (ACommande) ACommande(AFiche);
}

// Adds a menu item under AParent; AOwner is what frees it. Without AClic, OnClick stays unset, as
// for submenu headings and the separator.
TMenuItem *Element(TComponent *AOwner, TMenuItem *AParent, const QString &ANom,
                   const QString &ACaption, std::function<void()> AClic = {}) {
  auto *e = new TMenuItem(AOwner);
  e->SetName(ANom);
  e->SetCaption(ACaption);
  // The action is moved into the handler, which then lives as long as the item; the sender is
  // ignored.
  if (AClic) e->OnClick = [AClic = std::move(AClic)](TComponent *) { AClic(); };
  AParent->Add(e);
  return e;
}

TQvSkinPanel *Panneau(TComponent *AOwner, TWinControl *AParent, const QString &ANom,
                      TAlign AAlign) {
  auto *p = new TQvSkinPanel(AOwner);
  p->SetName(ANom);
  p->SetParent(AParent);
  p->SetAlign(AAlign);
  // Cleared after SetName because, in the VCL, naming a control may also copy the name into its
  // caption.
  p->SetCaption(QString());
  return p;
}
}  // namespace

QString MessageExceptionTestMenuVelmo() {
  return QStringLiteral("Exception de test du rapport d'erreur (MenuVelmo)");
}

// Must come before the form is built: the constructor copies these services once, so a later call
// leaves an existing form unchanged.
void TFicheLanceurDozorevIzaergement::PreparerCreation(
    const ComPtr<ISessionsClientsHttp> &ASessions, const ComPtr<IAttente> &AAttente) {
  ServicesPrepares() = {ASessions, AAttente};
}

// One set of commands shared by the whole program, returned by reference for the program to fill.
// Fill it before creating the form: the items are enabled once, in the constructor, and a command
// added later would stay behind a disabled item.
TFicheLanceurDozorevIzaergement::TCommandesExternes &
TFicheLanceurDozorevIzaergement::CommandesExternes() {
  static TCommandesExternes commandes;
  return commandes;
}

TFicheLanceurDozorevIzaergement::TFicheLanceurDozorevIzaergement(TComponent *AOwner)
    : TForm(AOwner) {
  SetName(QStringLiteral("FicheLanceurDozorevIzaergement"));
  SetBorderStyle(bsSingle);
  SetBorderIcons({biSystemMenu});
  SetPosition(poScreenCenter);
  SetClientWidth(613);
  SetClientHeight(392);
  // Comes before the settings below, which use the controls it creates. The client size is already
  // set, so the aligned panels are laid out in the final width.
  ConstruireControles();
  // The tool bar in the skin's colours of the moment. Until a set is chosen the current one is
  // empty, all black: the buttons would be black under the pointer, their black captions lost;
  // the skin's own set stands for it then.
  if (const ComPtr<IGestionSkin> skin = ServiceEnregistre<IGestionSkin>()) {
    TJeuxCouleurs couleurs = skin->GetJeuCouleursCourant();
    if (couleurs.CouleurClaire == 0 && couleurs.CouleurMoyen == 0 && couleurs.CouleurFoncee == 0)
      couleurs = skin->GetJeuCouleursSkin(1);
    itlbrMenuPrincipal->SetCouleurs(couleurs);
    // The bar is opaque, so it takes the form's own colour as background.
    itlbrMenuPrincipal->SetCouleurFond(GetColor());
  }
  FSessions = ServicesPrepares().Sessions;
  FAttente = ServicesPrepares().Attente;
  PanelSeparateur->SetColor(clBlack);
  // Bold first: the label sizes itself at each change of its font, and every face it measures
  // costs Qt a font engine matched through the whole system configuration; bold at the form's
  // size is drawn by the frame anyway, where regular at 22 points would be set up for nothing.
  LabelTitreProduit->GetFont()->SetStyle({fsBold});
  LabelTitreProduit->GetFont()->SetSize(22);
  LabelTitreProduit->SetCaption(LoadResString(FicheLanceurDozorevIzaergement_RS_TitreProduit));
  PlacerDrapeau();
  // An empty std::function converts to false, which greys the matching item.
  const TCommandesExternes &commandes = CommandesExternes();
  CmdConfigHttp->SetEnabled(static_cast<bool>(commandes.ConfigurationHttp));
  CmdMiseAJour->SetEnabled(static_cast<bool>(commandes.MiseAJour));
  CmdLangues->SetEnabled(static_cast<bool>(commandes.Langues));
  CmdOptionsDebug->SetEnabled(static_cast<bool>(commandes.OptionsDebug));
  // Without a MenuVelmo predicate the menu is hidden. The predicate receives a form whose base
  // part alone is under construction, so it must not count on the product's overrides, picture or
  // caption.
  const bool menuVelmo = CommandesExternes().MenuVelmo && CommandesExternes().MenuVelmo(*this);
  itlbrMenuPrincipal->ModifierVisibiliteMenu(CmdMenuVelmo, menuVelmo);
}

// The menu and controls were created with the form as owner, which frees them.
TFicheLanceurDozorevIzaergement::~TFicheLanceurDozorevIzaergement() = default;

// Creates the menu first, since the tool bar is attached to it, then the panels from the outside
// in. Creation order and the Top values matter to the aligned layout.
void TFicheLanceurDozorevIzaergement::ConstruireControles() {
  MainMenu = new TMainMenu(this);
  MainMenu->SetName(QStringLiteral("MainMenu"));
  TMenuItem *racine = MainMenu->GetItems();
  CmdConfiguration = Element(this, racine, QStringLiteral("CmdConfiguration"),
                             LoadResString(FicheLanceurDozorevIzaergement_RS_Configuration));
  CmdConfiguration->SetGroupIndex(10);
  // The handler reads CommandesExternes at the click rather than keeping a copy, so a command
  // replaced meanwhile is the one that runs.
  CmdConfigHttp = Element(this, CmdConfiguration, QStringLiteral("CmdConfigHttp"),
                          LoadResString(I_SessionsClientsHttpAppGraphique_RS_MenuConfigClientsHttp),
                          [this] { Executer(CommandesExternes().ConfigurationHttp, *this); });
  // A caption of "-" makes the item a separator line.
  Element(this, CmdConfiguration, QStringLiteral("N1"), QStringLiteral("-"));
  CmdMiseAJour = Element(this, CmdConfiguration, QStringLiteral("CmdMiseAJour"),
                         QStringLiteral("Mise à jour ..."),
                         [this] { Executer(CommandesExternes().MiseAJour, *this); });
  CmdLangues = Element(this, CmdConfiguration, QStringLiteral("CmdLangues"),
                       LoadResString(FicheLanceurDozorevIzaergement_RS_ChoixLangues),
                       [this] { Executer(CommandesExternes().Langues, *this); });
  // Bound in the base constructor but called at the click, when the product's form is complete and
  // its CmdAProposClick can answer.
  CmdAPropos = Element(this, CmdConfiguration, QStringLiteral("CmdAPropos"),
                       LoadResString(FicheLanceurDozorevIzaergement_RS_CmdAPropos),
                       [this] { CmdAProposClick(); });
  CmdMenuVelmo = Element(this, racine, QStringLiteral("CmdMenuVelmo"), QStringLiteral("MenuVelmo"));
  CmdMenuVelmo->SetGroupIndex(10);
  CmdOptionsDebug = Element(this, CmdMenuVelmo, QStringLiteral("CmdOptionsDebug"),
                            QStringLiteral("Options debug"),
                            [this] { Executer(CommandesExternes().OptionsDebug, *this); });
  // Nothing here catches the exception: it leaves the click handler and goes to whatever handles
  // errors around it.
  CmdDeclencherException = Element(this, CmdMenuVelmo, QStringLiteral("CmdDeclencherException"),
                                   QStringLiteral("Déclencher exception"),
                                   [] { throw Exception(MessageExceptionTestMenuVelmo()); });

  PanelMenu = Panneau(this, this, QStringLiteral("PanelMenu"), alTop);
  PanelMenu->SetHeight(22);
  pnlBoutons = Panneau(this, PanelMenu, QStringLiteral("pnlBoutons"), alRight);
  pnlBoutons->SetWidth(25);
  // Left without alignment or size; PlacerDrapeau places it when there is a flag to show.
  imgDrapeau = new TImage(this);
  imgDrapeau->SetName(QStringLiteral("imgDrapeau"));
  imgDrapeau->SetParent(pnlBoutons);
  itlbrMenuPrincipal = new TQvToolBar(this);
  itlbrMenuPrincipal->SetName(QStringLiteral("itlbrMenuPrincipal"));
  itlbrMenuPrincipal->SetParent(PanelMenu);
  // Fills what pnlBoutons leaves: 613 - 25 = 588 pixels at the form's initial width.
  itlbrMenuPrincipal->SetAlign(alClient);
  itlbrMenuPrincipal->SetButtonWidth(71);
  itlbrMenuPrincipal->SetShowCaptions(true);
  itlbrMenuPrincipal->SetTransparent(false);
  itlbrMenuPrincipal->SetMenu(MainMenu);

  PanelTitre = Panneau(this, this, QStringLiteral("PanelTitre"), alTop);
  // Equal to the menu panel's height: panels aligned to the top are stacked by their Top, so the
  // title goes under the menu.
  PanelTitre->SetTop(22);
  PanelTitre->SetHeight(69);
  PanelTitre->GetPadding().SetBounds(5, 5, 5, 5);
  PanelSeparateur = Panneau(this, PanelTitre, QStringLiteral("PanelSeparateur"), alBottom);
  PanelSeparateur->SetHeight(3);
  PanelSeparateur->SetAlignWithMargins(true);
  // The separator takes 3 pixels plus a margin of 5 above it. The panel's 69, less 5 of padding at
  // top and bottom, gives 59; less these 8, 51 remain, enough for the picture's 47.
  PanelSeparateur->GetMargins().SetBounds(0, 5, 0, 0);
  PanelImageClient = Panneau(this, PanelTitre, QStringLiteral("PanelImageClient"), alLeft);
  PanelImageClient->SetWidth(47);
  ImageClient = new TImage(this);
  ImageClient->SetName(QStringLiteral("ImageClient"));
  ImageClient->SetParent(PanelImageClient);
  ImageClient->SetBounds(0, 0, 47, 47);
  LabelTitreProduit = new TQvLabel(this);
  LabelTitreProduit->SetName(QStringLiteral("LabelTitreProduit"));
  LabelTitreProduit->SetParent(PanelTitre);
  // Takes the width left by the picture: 613 - 10 of padding - 47 = 556, then 536 once its side
  // margins of 10 are removed.
  LabelTitreProduit->SetAlign(alClient);
  LabelTitreProduit->SetAlignWithMargins(true);
  LabelTitreProduit->GetMargins().SetBounds(10, 0, 10, 0);
}

void TFicheLanceurDozorevIzaergement::PlacerDrapeau() {
  const ComPtr<IInformationApplication> information = ServiceEnregistre<IInformationApplication>();
  // Without the information service the country counts as FRANCE, which has no flag displayed.
  const TypePaysDistribution pays = information ? information->GetPaysDistribution() : FRANCE;
  imgDrapeau->SetVisible(pays != FRANCE);
  if (pays == FRANCE) return;
  try {
    // The resource's own load, which raises when the flag is missing.
    auto drapeau = std::make_unique<TQvPngImage>();
    drapeau->LoadFromResourceNameNoDPI(NomDrapeauPaysDistribution(pays));
    // The size is read before the image is moved into the picture, after which drapeau is null.
    const int largeur = drapeau->GetWidth();
    const int hauteur = drapeau->GetHeight();
    imgDrapeau->GetPicture()->SetGraphic(std::move(drapeau));
    imgDrapeau->SetAutoSize(true);
    imgDrapeau->SetCenter(true);
    imgDrapeau->SetStretch(false);
    // Sets the flag against the bottom right corner, held off by the panel's left and top margin
    // values. With a 16 x 11 flag and margins of 3, left is 25 - 16 - 3 = 6 and top is 22 - 11 - 3
    // = 8.
    imgDrapeau->SetBounds(pnlBoutons->GetWidth() - largeur - pnlBoutons->GetMargins().GetLeft(),
                          pnlBoutons->GetHeight() - hauteur - pnlBoutons->GetMargins().GetTop(),
                          largeur, hauteur);
  } catch (const Exception &) {
    // A flag that cannot be loaded is hidden again, and the form opens without it.
    imgDrapeau->SetVisible(false);
  }
}

// Runs after the base constructor, so ImageClient already exists. A missing service or image
// leaves the picture or the caption as it was.
TFicheLanceurDozorevIzaergementQo::TFicheLanceurDozorevIzaergementQo(TComponent *AOwner)
    : TFicheLanceurDozorevIzaergement(AOwner) {
  if (const ComPtr<IGestionCacheImages> cache = ServiceEnregistre<IGestionCacheImages>())
    if (TQvPngImage *image = cache->GetImage(QStringLiteral("Qo_IconeHebergement")))
      ImageClient->GetPicture()->SetGraphic(std::unique_ptr<TGraphic>(image->CloneNoDPI()));
  if (const ComPtr<IInformationApplication> information =
          ServiceEnregistre<IInformationApplication>())
    SetCaption(information->GetNomVersionne(
        4, OPTION_NOM_VERSIONNE_AVEC_GENRE | OPTION_NOM_VERSIONNE_PLATEFORME));
}

void TFicheLanceurDozorevIzaergementQo::CmdAProposClick() {
  auto *apropos = new TFicheAProposQo(this);
  apropos->ShowModal();
  // Freed as soon as it closes, or each opening would leave a box behind until the main form goes.
  // If ShowModal raises, the form still owns the box and frees it later.
  delete apropos;
}
